/*
 * Two timer callbacks that look at the serial line through a throwaway SerialPort and post
 * messages to other threads: the watchdog reports a lost link to the answer analyser, the poll
 * asks the command generator for a rotator reading.
 */
#include "serial/LineWatch.h"

#include "base/Flags.h"
#include "base/Messages.h"
#include "base/ThreadRegistry.h"
#include "serial/SerialPort.h"

namespace zep {

void LineWatch::answerWatchdog() {
    SerialPort port;
    const bool open = port.isOpen();
    const LineStatus status = port.checkStatus();
    // exchange(false) reads and clears the flag in one step, so each batch of writes is judged by
    // one watchdog tick only.
    if (flags::writtenSinceCheck.exchange(false)) {
        // Something was written since the last frame and nothing came back.
        if (status.inQueue == 0) threads().post(ThreadId::AnswerAnalyser, UM_LINK_LOST);
    } else if (status.lost || !open) {
        threads().post(ThreadId::AnswerAnalyser, UM_LINK_LOST);
    }
}

void LineWatch::rotatorPoll() {
    SerialPort port;
    if (!port.isOpen()) return;
    if (port.checkStatus().lost) return;
    threads().post(ThreadId::CommandGenerator, UM_ROTATOR_POLL);
}

}  // namespace zep
