#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>

namespace zep {

// The quit message every worker thread maps to the end of its loop.
inline constexpr uint32_t UM_THREAD_QUIT = 0x8105;

struct Message {
    uint32_t id = 0;
    uintptr_t wParam = 0;
    intptr_t lParam = 0;
};

// A worker thread with its own message queue and a message map: handlers bound by message id,
// run one at a time on the thread, in the order the messages were posted. Posting never blocks.
// A post to a thread that has ended is dropped.
class MessageThread {
  public:
    using Handler = std::function<void(const Message&)>;

    explicit MessageThread(std::string name);
    virtual ~MessageThread();
    MessageThread(const MessageThread&) = delete;
    MessageThread& operator=(const MessageThread&) = delete;

    // Creates the OS thread; it runs initInstance() and then the message loop. False when it
    // was started before.
    bool start();
    // Queues a message. False when the thread has ended (the message is dropped).
    bool post(uint32_t id, uintptr_t wParam = 0, intptr_t lParam = 0);
    // True once the loop has returned: the thread's work is over (it may still need a join).
    bool hasEnded() const;
    // Waits up to `ms` for the end. Real time, for shutdown and tests.
    bool waitEnded(int64_t ms) const;
    // Joins the OS thread if it is joinable. Call only when hasEnded() or the thread will end.
    void join();
    // Leaves a thread that would not end to run on; the object must then outlive it.
    void detach();
    const std::string& name() const { return name_; }
    // Number of messages waiting.
    size_t pending() const;

  protected:
    // Binds `id` to `handler` (replacing an earlier binding). Call before start().
    void on(uint32_t id, Handler handler);
    // Handler for every id without a binding of its own. Call before start().
    void onOther(Handler handler) { other_ = std::move(handler); }
    // For a thread that also waits on something else (a device): whenever its queue is empty the
    // loop calls `idle` instead of sleeping on the queue. `idle` may block, but must return soon
    // after `wake` is called; post() and the stop request call `wake` after queueing. Call
    // before start().
    void onIdle(std::function<void()> idle, std::function<void()> wake) {
        idle_ = std::move(idle);
        wake_ = std::move(wake);
    }
    virtual bool initInstance() { return true; }
    // Ends the loop once the running handler returns; later messages are dropped.
    void endThread();
    // Asks the loop to stop and waits for it. Subclasses whose handlers touch their own members
    // call this from their destructor, before those members go.
    void stopAndJoin();

  private:
    void run();

    std::string name_;
    std::unordered_map<uint32_t, Handler> handlers_;
    Handler other_;
    std::function<void()> idle_;
    std::function<void()> wake_;
    mutable std::mutex mutex_;
    mutable std::condition_variable cv_;
    std::deque<Message> queue_;
    bool started_ = false;
    bool ending_ = false;         // no more messages are taken or accepted
    bool stopRequested_ = false;  // stopAndJoin() has run once
    bool ended_ = false;          // the loop has returned
    std::thread thread_;
};

}  // namespace zep
