#pragma once

#include <atomic>
#include <cstdint>

#include "platform/MessageThread.h"

namespace zep {

// The answer analysis: takes one frame from the receive queue per announcement, decodes it
// into the state store and tells the main window what changed. The identity, auto-information
// and power answers and the link-loss message also steer the link.
class AnswerAnalyser final : public MessageThread {
  public:
    AnswerAnalyser();
    ~AnswerAnalyser() override;

    // Handles one announcement; returns 1 when a display update was posted.
    int frameReceived();
    // Decodes one frame (without its ';', readable to index 511) with the watchdog stopped
    // meanwhile and restarted after; returns 1 when a display update was posted.
    int dispatch(const char* frame);
    // The transceiver is taken to be gone; while the link is wanted, it is retried.
    void linkLost();

    // Frames taken so far.
    uint64_t framesTaken() const { return framesTaken_.load(); }

  private:
    int decodeLinkAnswer(int row, const char* frame);
    int identityAnswer(const char* frame);
    void zeroMeters();

    std::atomic<uint64_t> framesTaken_{0};
};

}  // namespace zep
