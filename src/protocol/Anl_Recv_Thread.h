#pragma once

#include <atomic>
#include <cstdint>

#include "platform/MessageThread.h"

namespace zep {

// The answer analysis: takes one frame from the receive queue per announcement, with the
// answer watchdog stopped while it works and restarted after every frame.
class Anl_Recv_Thread final : public MessageThread {
  public:
    Anl_Recv_Thread();
    ~Anl_Recv_Thread() override;

    // Handles one announcement; returns 1 when a display update was posted.
    int frameReceived();
    // Frames taken so far (for the headless status and tests).
    uint64_t framesTaken() const { return framesTaken_.load(); }

  private:
    std::atomic<uint64_t> framesTaken_{0};
};

}  // namespace zep
