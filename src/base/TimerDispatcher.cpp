/*
 * Turns each main-window timer tick into work: window timers call the WindowTimerActions it holds,
 * and every walk, poll, power, keyer and link-retry timer posts one message to the
 * CommandGenerator thread. The watchdog and rotator ticks are handed to line_. Only the peak-hold,
 * splash and macro timers are killed here before they act, so each of them fires once per set.
 */
#include "base/TimerDispatcher.h"

#include "base/Flags.h"
#include "base/Messages.h"
#include "base/ThreadRegistry.h"
#include "platform/WindowLink.h"

namespace zep {

void TimerDispatcher::onTimer(uint32_t id) {
    switch (id) {
        case 1:
        case 2:
        case 18:
        case 19:
        case 22:
            window_.controlTimer(id);
            break;
        case timer::kReadWalk:
            threads().post(ThreadId::CommandGenerator, UM_READ_WALK_STEP);
            break;
        case timer::kMenuWalk:
            threads().post(ThreadId::CommandGenerator, UM_MENU_WALK_STEP);
            break;
        case timer::kMainReadout:
            window_.redrawMainReadout();
            break;
        case timer::kSubReadout:
            window_.redrawSubReadout();
            break;
        case timer::kPoll:
            threads().post(ThreadId::CommandGenerator, UM_POLL);
            break;
        case timer::kStartupPaint:
            window_.startupPaint();
            break;
        case timer::kFullRedraw:
            window_.fullRedraw();
            break;
        case timer::kPeakHold:
            killMainWindowTimer(timer::kPeakHold);
            window_.peakHoldEnded();
            break;
        case timer::kSplash:
            killMainWindowTimer(timer::kSplash);
            window_.destroySplash();
            break;
        case timer::kWatchdog:
            line_.answerWatchdog();
            break;
        case timer::kRotatorPoll:
            line_.rotatorPoll();
            break;
        case timer::kPowerOnRead:
            threads().post(ThreadId::CommandGenerator, UM_POWER_ON_READ);
            break;
        case timer::kPowerOffRead:
            threads().post(ThreadId::CommandGenerator, UM_POWER_OFF_READ);
            break;
        case timer::kKeyerRead:
            threads().post(ThreadId::CommandGenerator, UM_KEYER_READ_STEP);
            break;
        // Each tick asks for one link retry, so retries repeat at this timer's period until it is
        // killed.
        case timer::kLinkRetry:
            threads().post(ThreadId::CommandGenerator, UM_RETRY_LINK);
            break;
        case timer::kMacro:
            killMainWindowTimer(timer::kMacro);
            window_.macroNext();
            break;
        default:
            break;
    }
}

// Kills timer kWatchdog, so no watchdog checks run until restartAnswerWatchdog sets it again with
// kWatchdogPeriodMs.
void stopAnswerWatchdog() {
    killMainWindowTimer(timer::kWatchdog);
}

void restartAnswerWatchdog() {
    setMainWindowTimer(timer::kWatchdog, kWatchdogPeriodMs);
}

}  // namespace zep
