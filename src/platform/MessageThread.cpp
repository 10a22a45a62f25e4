/*
 * Implements a queue-driven worker. post appends under mutex_ and signals cv_. run, on the thread
 * that start creates, takes messages one at a time and dispatches each outside the lock to its
 * bound handler or to the catch-all. Shutdown moves through the flags: ending_ stops new messages
 * from being taken or accepted, stopRequested_ marks the first stop request, and ended_ is set
 * once the loop has left. After the loop leaves, leftover messages are discarded and every waiter
 * on cv_ is woken.
 */
#include "platform/MessageThread.h"

#include <chrono>
#include <utility>

namespace zep {

MessageThread::MessageThread(std::string name) : name_(std::move(name)) {
    // Every thread binds the quit id to endThread, so a posted quit ends the loop after the
    // messages queued before it.
    on(UM_THREAD_QUIT, [this](const Message&) { endThread(); });
}

MessageThread::~MessageThread() {
    stopAndJoin();
}

void MessageThread::stopAndJoin() {
    bool first = false;
    {
        std::lock_guard lock(mutex_);
        first = !stopRequested_;
        stopRequested_ = true;
        ending_ = true;
    }
    cv_.notify_all();
    // Only the first request wakes the idle wait: a subclass calls this from its destructor, and
    // the base destructor's second call must not reach back into the part already destroyed.
    if (first && wake_) wake_();
    join();
}

void MessageThread::on(uint32_t id, Handler handler) {
    handlers_[id] = std::move(handler);
}

bool MessageThread::start() {
    {
        std::lock_guard lock(mutex_);
        if (started_) return false;
        started_ = true;
    }
    thread_ = std::thread([this] { run(); });
    return true;
}

bool MessageThread::post(uint32_t id, uintptr_t wParam, intptr_t lParam) {
    {
        std::lock_guard lock(mutex_);
        if (ending_ || ended_) return false;
        queue_.push_back(Message{id, wParam, lParam});
    }
    cv_.notify_one();
    if (wake_) wake_();
    return true;
}

bool MessageThread::hasEnded() const {
    std::lock_guard lock(mutex_);
    return ended_;
}

bool MessageThread::waitEnded(int64_t ms) const {
    std::unique_lock lock(mutex_);
    return cv_.wait_for(lock, std::chrono::milliseconds(ms), [this] { return ended_; });
}

size_t MessageThread::pending() const {
    std::lock_guard lock(mutex_);
    return queue_.size();
}

void MessageThread::join() {
    // The id check skips joining from the thread itself, which std::thread does not allow.
    if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id()) thread_.join();
}

void MessageThread::detach() {
    if (thread_.joinable()) thread_.detach();
}

void MessageThread::endThread() {
    std::lock_guard lock(mutex_);
    ending_ = true;
}

void MessageThread::run() {
    const bool ok = initInstance();
    for (;;) {
        Message msg;
        {
            std::unique_lock lock(mutex_);
            // A failed initInstance ends the loop before any message is handled.
            if (!ok) ending_ = true;
            // With an idle hook the loop never sleeps on cv_ while the queue is empty; it calls
            // idle_ unlocked and then checks again.
            if (idle_ && !ending_ && queue_.empty()) {
                lock.unlock();
                idle_();
                continue;
            }
            cv_.wait(lock, [this] { return ending_ || !queue_.empty(); });
            if (ending_) break;
            msg = queue_.front();
            queue_.pop_front();
        }
        auto it = handlers_.find(msg.id);
        if (it != handlers_.end()) {
            it->second(msg);
        } else if (other_) {
            other_(msg);
        }
    }
    {
        std::lock_guard lock(mutex_);
        queue_.clear();
        ended_ = true;
    }
    cv_.notify_all();
}

}  // namespace zep
