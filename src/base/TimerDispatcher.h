#pragma once

#include <cstdint>

namespace zep {

// What the window itself does on its own timers. The headless window does nothing; the front
// panel draws.
class WindowTimerActions {
  public:
    virtual ~WindowTimerActions() = default;
    // Timers 1, 2, 18, 19 and 22 belong to the panel controls.
    virtual void controlTimer(uint32_t /*id*/) {}
    virtual void redrawMainReadout() {}
    virtual void redrawSubReadout() {}
    virtual void startupPaint() {}
    virtual void fullRedraw() {}
    virtual void peakHoldEnded() {}
    virtual void destroySplash() {}
    virtual void macroNext() {}
};

// What the link does on the two timers that look at the line itself: the answer watchdog
// (timer 17) and the rotator poll (timer 20). The serial layer implements them.
class LineTimerActions {
  public:
    virtual ~LineTimerActions() = default;
    virtual void answerWatchdog() = 0;
    virtual void rotatorPoll() = 0;
};

// The table of main-window timer ids and their actions: link timers post to the worker
// threads, window timers call the window, and timers 17 and 20 look at the line.
class TimerDispatcher {
  public:
    TimerDispatcher(WindowTimerActions& window, LineTimerActions& line)
        : window_(window), line_(line) {}
    void onTimer(uint32_t id);

  private:
    WindowTimerActions& window_;
    LineTimerActions& line_;
};

// Timer 17's period and its restart by the answer analysis after every frame.
inline constexpr int kWatchdogPeriodMs = 3000;
void stopAnswerWatchdog();
void restartAnswerWatchdog();

}  // namespace zep
