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

// The table of main-window timer ids and their actions: link timers post to the worker
// threads, window timers call the window, and timer 17 is the answer watchdog.
class TimerDispatcher {
  public:
    explicit TimerDispatcher(WindowTimerActions& window) : window_(window) {}
    void onTimer(uint32_t id);

    // The answer watchdog: posts UM_LINK_LOST when commands were written since the last frame
    // and nothing is waiting, or when nothing was written and the line is down or closed.
    static void answerWatchdog();
    // The rotator poll: asks for the rotator reading while the port is open and up.
    static void rotatorPoll();

  private:
    WindowTimerActions& window_;
};

// Timer 17's period and its restart by the answer analysis after every frame.
inline constexpr int kWatchdogPeriodMs = 3000;
void stopAnswerWatchdog();
void restartAnswerWatchdog();

}  // namespace zep
