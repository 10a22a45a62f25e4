#pragma once

#include "base/TimerDispatcher.h"

namespace zep {

// The timers that look at the line.
class LineWatch final : public LineTimerActions {
  public:
    // The answer watchdog: posts UM_LINK_LOST when commands were written since the last frame
    // and nothing is waiting, or when nothing was written and the line is down or closed.
    void answerWatchdog() override;
    // The rotator poll: asks for the rotator reading while the port is open and up.
    void rotatorPoll() override;
};

}  // namespace zep
