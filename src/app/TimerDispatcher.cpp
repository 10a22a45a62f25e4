/*
 * Turns each main-window timer tick into work: window timers call the WindowTimerActions the
 * dispatcher holds, and link and walk timers post one message to a worker thread through
 * threads(). The watchdog and rotator ticks check the serial port directly on the timer's own
 * thread. A post to a thread that is not registered is dropped by the registry, so a tick before
 * the threads start does nothing.
 */
#include "app/TimerDispatcher.h"

#include "app/Flags.h"
#include "app/Messages.h"
#include "app/ThreadRegistry.h"
#include "platform/WindowLink.h"
#include "serial/CCom_Port.h"

namespace zep {

// Panel control ids 1, 2, 18, 19 and 22 go to the window with their id unchanged; an id with no
// case falls to default and is ignored.
void TimerDispatcher::onTimer(uint32_t id) {
    switch (id) {
        case 1:
        case 2:
        case 18:
        case 19:
        case 22:
            window_.controlTimer(id);
            break;
        case timer::kReadTick:
            threads().post(ThreadId::SioRecv, UM_READ_TICK);
            break;
        case timer::kReadWalk:
            threads().post(ThreadId::AnlSend, UM_READ_WALK_STEP);
            break;
        case timer::kMenuWalk:
            threads().post(ThreadId::AnlSend, UM_MENU_WALK_STEP);
            break;
        case timer::kMainReadout:
            window_.redrawMainReadout();
            break;
        case timer::kSubReadout:
            window_.redrawSubReadout();
            break;
        case timer::kPoll:
            threads().post(ThreadId::AnlSend, UM_POLL);
            break;
        case timer::kStartupPaint:
            window_.startupPaint();
            break;
        case timer::kFullRedraw:
            window_.fullRedraw();
            break;
        case timer::kPeakHold:
            // The peak-hold, splash and macro timers are killed before their action, so each acts
            // once per set.
            killMainWindowTimer(timer::kPeakHold);
            window_.peakHoldEnded();
            break;
        case timer::kSplash:
            killMainWindowTimer(timer::kSplash);
            window_.destroySplash();
            break;
        case timer::kWatchdog:
            answerWatchdog();
            break;
        case timer::kRotatorPoll:
            rotatorPoll();
            break;
        case timer::kPowerOnRead:
            threads().post(ThreadId::AnlSend, UM_POWER_ON_READ);
            break;
        case timer::kPowerOffRead:
            threads().post(ThreadId::AnlSend, UM_POWER_OFF_READ);
            break;
        case timer::kKeyerRead:
            threads().post(ThreadId::AnlSend, UM_KEYER_READ_STEP);
            break;
        case timer::kMacro:
            killMainWindowTimer(timer::kMacro);
            window_.macroNext();
            break;
        default:
            break;
    }
}

void TimerDispatcher::answerWatchdog() {
    CCom_Port port;
    const bool open = port.isOpen();
    const LineStatus status = port.checkStatus();
    // exchange(false) reads and clears the flag in one step, so a write flagged after this check
    // counts toward the next tick. A write with an empty input queue means no answer came within
    // the period. With bytes queued, the answer is taken as still arriving and nothing is posted,
    // whatever the line status says.
    if (flags::writtenSinceCheck.exchange(false)) {
        // Something was written since the last frame and nothing came back.
        if (status.inQueue == 0) threads().post(ThreadId::AnlRecv, UM_LINK_LOST);
    } else if (status.lost || !open) {
        threads().post(ThreadId::AnlRecv, UM_LINK_LOST);
    }
}

// Skips the request while the port is closed or reports the line lost, so no rotator command is
// queued for a dead link.
void TimerDispatcher::rotatorPoll() {
    CCom_Port port;
    if (!port.isOpen()) return;
    if (port.checkStatus().lost) return;
    threads().post(ThreadId::AnlSend, UM_ROTATOR_POLL);
}

void stopAnswerWatchdog() {
    killMainWindowTimer(timer::kWatchdog);
}

void restartAnswerWatchdog() {
    setMainWindowTimer(timer::kWatchdog, kWatchdogPeriodMs);
}

}  // namespace zep
