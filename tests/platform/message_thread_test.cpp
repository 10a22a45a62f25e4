/*
 * Tests MessageThread through small subclasses that register a handler per message id with on(), a
 * catch-all with onOther(), and an idle wait plus its wake function with onIdle(). Recorder stores
 * the lParam of ids 1 and 2 and the id of everything else, each under one mutex, and remembers the
 * thread a handler ran on. Its initInstance result decides whether the thread handles anything at
 * all. Each subclass calls stopAndJoin in its own destructor: its handlers use its members, and
 * those are destroyed before the base destructor runs, so the thread must end first.
 */
#include "platform/MessageThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace zep {
namespace {

class Recorder final : public MessageThread {
  public:
    // init is what initInstance returns; false makes the thread end without handling the queue.
    explicit Recorder(bool init = true) : MessageThread("recorder"), init_(init) {
        on(1, [this](const Message& m) { record(m); });
        on(2, [this](const Message& m) { record(m); });
        // Any id with no on() handler lands here, such as 0x7777 below.
        onOther([this](const Message& m) {
            std::lock_guard lock(mutex_);
            other_.push_back(m.id);
        });
    }
    ~Recorder() override { stopAndJoin(); }
    std::vector<intptr_t> seen() const {
        std::lock_guard lock(mutex_);
        return seen_;
    }
    std::vector<uint32_t> other() const {
        std::lock_guard lock(mutex_);
        return other_;
    }
    std::thread::id handlerThread() const {
        std::lock_guard lock(mutex_);
        return thread_;
    }

  protected:
    bool initInstance() override { return init_; }

  private:
    void record(const Message& m) {
        std::lock_guard lock(mutex_);
        seen_.push_back(m.lParam);
        // Overwritten on every record, so it holds the thread of the most recent handler call.
        thread_ = std::this_thread::get_id();
    }
    bool init_;
    mutable std::mutex mutex_;
    std::vector<intptr_t> seen_;
    std::vector<uint32_t> other_;
    std::thread::id thread_;
};

TEST(MessageThread, RunsHandlersInPostOrderOnItsOwnThread) {
    Recorder t;
    ASSERT_TRUE(t.start());
    // A second start on a running thread returns false.
    EXPECT_FALSE(t.start());
    for (intptr_t i = 0; i < 100; ++i)
        ASSERT_TRUE(t.post(i % 2 ? 1 : 2, 0, i));
    t.post(0x7777);
    t.post(UM_THREAD_QUIT);
    ASSERT_TRUE(t.waitEnded(5000));
    const auto seen = t.seen();
    ASSERT_EQ(seen.size(), 100u);
    for (intptr_t i = 0; i < 100; ++i)
        EXPECT_EQ(seen[static_cast<size_t>(i)], i);
    EXPECT_EQ(t.other(), std::vector<uint32_t>{0x7777});
    // Handlers ran on a thread other than the one that posted.
    EXPECT_NE(t.handlerThread(), std::this_thread::get_id());
}

TEST(MessageThread, QuitDropsLaterMessagesAndLaterPosts) {
    Recorder t;
    // Posting before start() is accepted and queued.
    t.post(1, 0, 1);  // queued before the start: handled
    t.post(UM_THREAD_QUIT);
    t.post(1, 0, 2);  // behind the quit: never handled
    t.start();
    ASSERT_TRUE(t.waitEnded(5000));
    // Once the thread has ended, post returns false instead of queueing.
    EXPECT_FALSE(t.post(1, 0, 3));
    EXPECT_EQ(t.seen(), std::vector<intptr_t>{1});
    // The message posted behind the quit is discarded rather than left waiting in the queue.
    EXPECT_EQ(t.pending(), 0u);
}

TEST(MessageThread, FailedInitEndsTheThreadAtOnce) {
    Recorder t(false);
    t.post(1, 0, 1);
    t.start();
    ASSERT_TRUE(t.waitEnded(5000));
    // Handler 1 was queued before start but never ran because initInstance returned false.
    EXPECT_TRUE(t.seen().empty());
}

TEST(MessageThread, ManyPostersLoseNothing) {
    Recorder t;
    t.start();
    std::vector<std::thread> posters;
    for (int p = 0; p < 4; ++p) {
        posters.emplace_back([&t] {
            for (int i = 0; i < 500; ++i)
                t.post(1, 0, i);
        });
    }
    for (auto& p : posters)
        p.join();
    t.post(UM_THREAD_QUIT);
    ASSERT_TRUE(t.waitEnded(5000));
    // 4 posters times 500 posts: all 2000 arrive even though they raced each other.
    EXPECT_EQ(t.seen().size(), 2000u);
}

TEST(MessageThread, DestroyingARunningThreadWaitsForItsHandlerAndSkipsTheRest) {
    std::atomic<bool> started{false};
    std::atomic<int> finished{0};
    {
        class Slow final : public MessageThread {
          public:
            Slow(std::atomic<bool>& s, std::atomic<int>& f) : MessageThread("slow") {
                // Captures the atomics by reference; they are declared outside the scope, so they
                // outlive t.
                on(1, [&s, &f](const Message&) {
                    s = true;
                    std::this_thread::sleep_for(std::chrono::milliseconds(30));
                    ++f;
                });
            }
            ~Slow() override { stopAndJoin(); }
        } t(started, finished);
        t.start();
        t.post(1);
        t.post(1);
        // Spins until the first handler has begun, so leaving the scope destroys t while that
        // handler is mid-sleep.
        while (!started)
            std::this_thread::yield();
    }
    // Exactly 1: stopAndJoin let the running handler finish its 30 ms, and the second queued
    // message never ran.
    EXPECT_EQ(finished.load(), 1);
}

// A thread that waits on something of its own when idle: here a condition that only its wake
// function sets, so every handled message proves that post() woke the wait, and the end of the
// test proves that stopping does too.
TEST(MessageThread, IdleWaitIsWokenByPostsAndByStop) {
    class Waiter final : public MessageThread {
      public:
        Waiter() : MessageThread("waiter") {
            on(1, [this](const Message&) { ++handled; });
            // The idle function blocks until woken is set; resetting it afterwards means each wake
            // releases a single idle wait.
            onIdle(
                [this] {
                    std::unique_lock lock(mutex);
                    ++idles;
                    cv.wait(lock, [this] { return woken; });
                    woken = false;
                },
                [this] {
                    std::lock_guard lock(mutex);
                    woken = true;
                    cv.notify_all();
                });
        }
        ~Waiter() override { stopAndJoin(); }
        std::atomic<int> handled{0};
        std::mutex mutex;
        std::condition_variable cv;
        bool woken = false;
        int idles = 0;
    } t;
    t.start();
    for (int i = 1; i <= 3; ++i) {
        t.post(1);
        // Polls for up to about five seconds for the message to be handled before the next post is
        // made.
        for (int spin = 0; t.handled.load() < i && spin < 5000; ++spin)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ASSERT_EQ(t.handled.load(), i);
    }
    {
        std::lock_guard lock(t.mutex);
        // Each post is made only after the previous message was handled, so the thread is expected
        // to have gone idle at least once per message.
        EXPECT_GE(t.idles, 3);
    }
}

}  // namespace
}  // namespace zep
