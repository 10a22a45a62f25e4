/*
 * Test doubles for the window and thread interfaces. RecordingWindow logs every post, send, timer
 * set and timer kill under one mutex, and its getters return copies of those logs. RecordingThread
 * is a MessageThread whose handlers append each message to a list; flush() posts a private marker
 * message and waits until the handler has counted it, so every message posted earlier has been
 * handled.
 */
#pragma once

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <vector>

#include "platform/MessageThread.h"
#include "platform/WindowLink.h"

namespace zep::test {

// A main window that only records what the threads ask of it.
class RecordingWindow final : public WindowLink {
  public:
    void post(uint32_t id, uintptr_t w, intptr_t l) override {
        std::lock_guard lock(mutex_);
        posted_.push_back({id, w, l});
    }
    intptr_t send(uint32_t id, uintptr_t w, intptr_t l) override {
        std::lock_guard lock(mutex_);
        sent_.push_back({id, w, l});
        // The caller of send always gets 0.
        return 0;
    }
    void setTimer(uint32_t id, int ms) override {
        std::lock_guard lock(mutex_);
        // Setting a timer again overwrites its interval; killTimer forgets it and logs the id even
        // when no timer was set.
        timers_[id] = ms;
    }
    void killTimer(uint32_t id) override {
        std::lock_guard lock(mutex_);
        timers_.erase(id);
        killed_.push_back(id);
    }
    std::vector<Message> posted() const {
        std::lock_guard lock(mutex_);
        return posted_;
    }
    std::vector<Message> sent() const {
        std::lock_guard lock(mutex_);
        return sent_;
    }
    int timer(uint32_t id) const {
        std::lock_guard lock(mutex_);
        auto it = timers_.find(id);
        // 0 means no timer with that id is currently set.
        return it == timers_.end() ? 0 : it->second;
    }
    std::vector<uint32_t> killed() const {
        std::lock_guard lock(mutex_);
        return killed_;
    }
    size_t countPosted(uint32_t id, uintptr_t w, intptr_t l) const {
        std::lock_guard lock(mutex_);
        return static_cast<size_t>(std::count_if(
            posted_.begin(), posted_.end(),
            [&](const Message& m) { return m.id == id && m.wParam == w && m.lParam == l; }));
    }

  private:
    mutable std::mutex mutex_;
    std::vector<Message> posted_;
    std::vector<Message> sent_;
    std::map<uint32_t, int> timers_;
    std::vector<uint32_t> killed_;
};

// A worker thread that records every message it gets; optionally ignores UM_THREAD_QUIT.
class RecordingThread final : public MessageThread {
  public:
    explicit RecordingThread(bool ignoreQuit = false) : MessageThread("recording") {
        // onOther records messages that have no handler of their own; the marker and, when asked,
        // the quit message get theirs below.
        onOther([this](const Message& m) {
            std::lock_guard lock(mutex_);
            seen_.push_back(m);
        });
        on(kFlushMark, [this](const Message&) {
            {
                std::lock_guard lock(mutex_);
                ++flushes_;
            }
            // Notifying after the lock is released lets the waiting flush() take the mutex at
            // once.
            flushed_.notify_all();
        });
        if (ignoreQuit) {
            // Registering a handler that only records UM_THREAD_QUIT is how ignoreQuit keeps the
            // thread running past a quit request.
            on(UM_THREAD_QUIT, [this](const Message& m) {
                std::lock_guard lock(mutex_);
                seen_.push_back(m);
            });
        }
    }
    ~RecordingThread() override { stopAndJoin(); }
    // Waits until every message posted before the call has been handled (false when the thread
    // does not get there within `timeoutMs`, e.g. because it has ended).
    bool flush(int timeoutMs = 3000) {
        std::unique_lock lock(mutex_);
        // The target is read before posting, so a flush already counted cannot satisfy this call:
        // with two flushes done the target is 3. The lock is dropped around post so the thread's
        // handler can take it.
        const int target = flushes_ + 1;
        lock.unlock();
        // A failed post returns false at once.
        if (!post(kFlushMark)) return false;
        lock.lock();
        return flushed_.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                 [&] { return flushes_ >= target; });
    }
    std::vector<uint32_t> ids() const {
        std::lock_guard lock(mutex_);
        std::vector<uint32_t> out;
        for (const auto& m : seen_)
            out.push_back(m.id);
        return out;
    }
    size_t count(uint32_t id) const {
        std::lock_guard lock(mutex_);
        return static_cast<size_t>(std::count_if(seen_.begin(), seen_.end(),
                                                 [id](const Message& m) { return m.id == id; }));
    }

  private:
    // Messages with this id only bump flushes_ and never reach seen_, so ids() and count() do not
    // list them.
    static constexpr uint32_t kFlushMark = 0x7FFE;
    mutable std::mutex mutex_;
    std::condition_variable flushed_;
    int flushes_ = 0;
    std::vector<Message> seen_;
};

}  // namespace zep::test
