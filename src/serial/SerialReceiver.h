#pragma once

#include "platform/MessageThread.h"
#include "serial/FrameRecogniser.h"

namespace zep {

// The serial receiver: on every read tick it pulls what the driver holds into its buffer,
// steers RTS by the buffer's fill, and cuts at most one frame into the receive queue,
// announcing it to the answer analysis.
class SerialReceiver final : public MessageThread {
  public:
    SerialReceiver();
    ~SerialReceiver() override;

    // One read tick; public so tests and benchmarks can drive it without the thread.
    void tick();
    const ReceiveFramer& framer() const { return framer_; }

  protected:
    bool initInstance() override;

  private:
    ReceiveFramer framer_;
};

// RTS thresholds of the receive buffer: raise at or below the low mark, lower at the high mark.
inline constexpr size_t kRtsRaiseAtMost = 1024;
inline constexpr size_t kRtsLowerAtLeast = 2048;

}  // namespace zep
