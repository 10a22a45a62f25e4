#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/MessageThread.h"
#include "platform/WindowLink.h"

namespace zep {

// The main window without a display: a message thread of its own that stands in for the GUI
// thread, with the window's timers. Posted and sent messages reach the message handler, timer
// expiries reach the timer handler, both on the window thread. Real timers run on a timer
// thread; manual timers fire only when runDueTimers() is called (tests, with a manual clock).
class HeadlessWindow final : public WindowLink {
  public:
    using MessageHandler = std::function<intptr_t(const Message&)>;
    using TimerHandler = std::function<void(uint32_t)>;
    enum class Timers { Real, Manual };

    explicit HeadlessWindow(Timers mode = Timers::Real);
    ~HeadlessWindow() override;
    HeadlessWindow(const HeadlessWindow&) = delete;
    HeadlessWindow& operator=(const HeadlessWindow&) = delete;

    // Handlers are set before start().
    void setHandlers(MessageHandler onMessage, TimerHandler onTimer);
    void start();
    // Stops the timers and the window thread; later posts are dropped.
    void stop();

    void post(uint32_t id, uintptr_t wParam = 0, intptr_t lParam = 0) override;
    intptr_t send(uint32_t id, uintptr_t wParam = 0, intptr_t lParam = 0) override;
    void setTimer(uint32_t id, int periodMs) override;
    void killTimer(uint32_t id) override;

    // Runs `fn` on the window thread and waits for it.
    void invoke(const std::function<void()>& fn);
    // Waits until every message posted before the call has been handled.
    void flush() {
        invoke([] {});
    }
    bool onWindowThread() const;

    bool timerActive(uint32_t id) const;
    int timerPeriod(uint32_t id) const;
    // Manual timers: every active timer whose due time has come on the process clock expires
    // once (as a window timer does when its ticks pile up), in id order; then waits until the
    // ticks are handled.
    void runDueTimers();

  private:
    struct TimerEntry {
        int periodMs = 0;
        int64_t dueMs = 0;
        bool tickPending = false;
    };
    class Loop;

    void timerThreadRun();
    // With timerMutex_ held: every timer due at `now` is rescheduled one period from now (ticks
    // that fell behind are not made up) and, unless its last tick is still pending, marked
    // pending and returned. `nextDueMs`, when given, is lowered to the earliest due time left.
    std::vector<uint32_t> takeDueTimersLocked(int64_t now, int64_t* nextDueMs = nullptr);
    void postTick(uint32_t id);
    void handleTick(uint32_t id);

    Timers mode_;
    MessageHandler onMessage_;
    TimerHandler onTimer_;
    std::unique_ptr<Loop> loop_;

    mutable std::mutex timerMutex_;
    std::condition_variable timerCv_;
    std::map<uint32_t, TimerEntry> timers_;
    bool timerStop_ = false;
    std::thread timerThread_;
};

}  // namespace zep
