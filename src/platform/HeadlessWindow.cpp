/*
 * Runs the window's message loop on a MessageThread subclass and keeps the window's timers in a
 * map guarded by timerMutex_. A post goes straight to the loop's queue. send and invoke wrap the
 * work in an Invocation, post it as kInvokeMessage and block on its promise, unless the caller is
 * already on the loop thread. Timer expiries become kTickMessage posts, either from the timer
 * thread (Real mode) or from runDueTimers (Manual mode). handleTick clears the pending mark and
 * calls the timer handler on the window thread. stop() halts the timers first, then ends the loop
 * through its own queue.
 */
#include "platform/HeadlessWindow.h"

#include <algorithm>
#include <chrono>
#include <future>

#include "platform/Clock.h"

namespace zep {

namespace {
constexpr uint32_t kTickMessage = 0x0113;    // a timer expiry; wParam is the timer id
constexpr uint32_t kInvokeMessage = 0x7F01;  // lParam points at an Invocation
struct Invocation {
    std::function<void()> fn;
    std::promise<void> done;
};
}  // namespace

class HeadlessWindow::Loop final : public MessageThread {
  public:
    // All bindings are made here, before start(), as MessageThread requires; a tick carries its
    // timer id in wParam.
    explicit Loop(HeadlessWindow& owner) : MessageThread("window"), owner_(owner) {
        on(kTickMessage,
           [this](const Message& m) { owner_.handleTick(static_cast<uint32_t>(m.wParam)); });
        on(kInvokeMessage, [](const Message& m) {
            auto* inv = reinterpret_cast<Invocation*>(m.lParam);
            inv->fn();
            inv->done.set_value();
        });
        onOther([this](const Message& m) {
            if (owner_.onMessage_) owner_.onMessage_(m);
        });
    }
    ~Loop() override { stopAndJoin(); }
    std::thread::id loopThreadId() const { return threadId_.load(); }

  protected:
    // Records the loop thread's id so that invoke, called on that thread, runs its work directly
    // instead of posting it and waiting on itself.
    bool initInstance() override {
        threadId_.store(std::this_thread::get_id());
        return true;
    }

  private:
    HeadlessWindow& owner_;
    std::atomic<std::thread::id> threadId_{};
};

HeadlessWindow::HeadlessWindow(Timers mode) : mode_(mode), loop_(std::make_unique<Loop>(*this)) {}

HeadlessWindow::~HeadlessWindow() {
    stop();
}

void HeadlessWindow::setHandlers(MessageHandler onMessage, TimerHandler onTimer) {
    onMessage_ = std::move(onMessage);
    onTimer_ = std::move(onTimer);
}

void HeadlessWindow::start() {
    loop_->start();
    // Only Real mode gets a timer thread, and the joinable check keeps a second start() from
    // launching another.
    if (mode_ == Timers::Real && !timerThread_.joinable()) {
        timerThread_ = std::thread([this] { timerThreadRun(); });
    }
}

void HeadlessWindow::stop() {
    {
        // Setting timerStop_ and emptying the map under the lock turns later setTimer calls into
        // no-ops and makes handleTick drop ticks that are already queued.
        std::lock_guard lock(timerMutex_);
        timerStop_ = true;
        timers_.clear();
    }
    timerCv_.notify_all();
    if (timerThread_.joinable()) timerThread_.join();
    // Pending invocations must not leave their callers waiting forever: let the loop drain
    // by ending it through its queue, after everything already posted.
    loop_->post(UM_THREAD_QUIT);
    // The quit is queued behind pending messages; waitEnded bounds the wait for it to 5000 ms of
    // real time before the join.
    loop_->waitEnded(5000);
    loop_->join();
}

bool HeadlessWindow::onWindowThread() const {
    return loop_->loopThreadId() == std::this_thread::get_id();
}

void HeadlessWindow::post(uint32_t id, uintptr_t wParam, intptr_t lParam) {
    loop_->post(id, wParam, lParam);
}

intptr_t HeadlessWindow::send(uint32_t id, uintptr_t wParam, intptr_t lParam) {
    intptr_t result = 0;
    const Message m{id, wParam, lParam};
    // result stays 0 when there is no message handler or the loop drops the invocation.
    invoke([&] {
        if (onMessage_) result = onMessage_(m);
    });
    return result;
}

void HeadlessWindow::invoke(const std::function<void()>& fn) {
    if (onWindowThread()) {
        fn();
        return;
    }
    // inv lives in this stack frame and the loop gets only its address, so the wait below lasts
    // until the loop has either run it or ended.
    Invocation inv{fn, {}};
    auto done = inv.done.get_future();
    // A refused post (loop ending or ended) returns at once without running fn.
    if (!loop_->post(kInvokeMessage, 0, reinterpret_cast<intptr_t>(&inv))) return;
    // The loop either runs the invocation or, when it ends first, drops it; do not wait on a
    // loop that is gone.
    while (done.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready) {
        if (loop_->hasEnded()) {
            if (done.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready) return;
        }
    }
}

void HeadlessWindow::setTimer(uint32_t id, int periodMs) {
    // Periods below 1 ms are raised to 1; for example, 0 or -5 become 1.
    if (periodMs < 1) periodMs = 1;
    {
        std::lock_guard lock(timerMutex_);
        if (timerStop_) return;
        // Setting an existing id replaces its period and restarts its due time from now; its
        // tickPending mark is kept.
        TimerEntry& t = timers_[id];
        t.periodMs = periodMs;
        t.dueMs = clock().nowMs() + periodMs;
    }
    timerCv_.notify_all();
}

void HeadlessWindow::killTimer(uint32_t id) {
    {
        std::lock_guard lock(timerMutex_);
        timers_.erase(id);
    }
    timerCv_.notify_all();
}

bool HeadlessWindow::timerActive(uint32_t id) const {
    std::lock_guard lock(timerMutex_);
    return timers_.count(id) != 0;
}

int HeadlessWindow::timerPeriod(uint32_t id) const {
    std::lock_guard lock(timerMutex_);
    auto it = timers_.find(id);
    return it == timers_.end() ? 0 : it->second.periodMs;
}

void HeadlessWindow::postTick(uint32_t id) {
    loop_->post(kTickMessage, id, 0);
}

void HeadlessWindow::handleTick(uint32_t id) {
    {
        std::lock_guard lock(timerMutex_);
        auto it = timers_.find(id);
        if (it == timers_.end()) return;  // killed after the tick was queued
        // Clearing the mark before the handler runs lets the next expiry queue a fresh tick, so at
        // most one tick per timer waits in the queue.
        it->second.tickPending = false;
    }
    if (onTimer_) onTimer_(id);
}

std::vector<uint32_t> HeadlessWindow::takeDueTimersLocked(int64_t now, int64_t* nextDueMs) {
    std::vector<uint32_t> due;
    for (auto& [id, t] : timers_) {
        if (t.dueMs <= now) {
            // Rescheduling from now drops missed periods: a 30 ms timer checked 100 ms late fires
            // once and is next due 30 ms after the check.
            t.dueMs = now + t.periodMs;
            if (!t.tickPending) {
                t.tickPending = true;
                due.push_back(id);
            }
        }
        // Every timer, due or not, lowers nextDueMs, so it ends as the earliest due time after
        // rescheduling.
        if (nextDueMs) *nextDueMs = std::min(*nextDueMs, t.dueMs);
    }
    return due;
}

void HeadlessWindow::runDueTimers() {
    std::vector<uint32_t> due;
    {
        std::lock_guard lock(timerMutex_);
        due = takeDueTimersLocked(clock().nowMs());
    }
    for (uint32_t id : due)
        postTick(id);
    // flush returns only after the ticks posted above have been handled.
    flush();
}

void HeadlessWindow::timerThreadRun() {
    std::unique_lock lock(timerMutex_);
    while (!timerStop_) {
        const int64_t now = clock().nowMs();
        // With no timers the thread still wakes every 1000 ms; setTimer, killTimer and stop notify
        // it sooner.
        int64_t next = now + 1000;
        const std::vector<uint32_t> due = takeDueTimersLocked(now, &next);
        if (!due.empty()) {
            // The lock is dropped while posting so that handleTick on the window thread can take
            // timerMutex_; continue then rechecks the timers with a fresh time.
            lock.unlock();
            for (uint32_t id : due)
                postTick(id);
            lock.lock();
            continue;
        }
        timerCv_.wait_for(lock, std::chrono::milliseconds(next - now));
    }
}

}  // namespace zep
