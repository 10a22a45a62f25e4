#pragma once

#include <atomic>
#include <cstddef>
#include <memory>

#include "platform/MessageThread.h"
#include "platform/SerialDevice.h"
#include "serial/FrameRecogniser.h"

namespace zep {

// The serial receiver: waits on the open device until bytes arrive, pulls what the driver holds
// into its buffer, steers RTS by the buffer's fill, and cuts every complete frame into the
// receive queue, announcing each to the answer analysis. While the line is quiet it wakes only
// for a periodic look at the line (errors, a device that went away) and for its messages;
// UM_READ_TICK asks for a look at once (the port opening sends it).
class SerialReceiver final : public MessageThread {
  public:
    SerialReceiver();
    ~SerialReceiver() override;

    // One look at the line: status, RTS, read what is waiting, frame. Returns the bytes read.
    // Public so that tests and benchmarks can drive it without the thread.
    size_t readAndFrame();
    const ReceiveFramer& framer() const { return framer_; }
    // Times the thread has woken to look at the line.
    uint64_t wakeUps() const { return wakeUps_.load(); }

  protected:
    bool initInstance() override;

  private:
    void waitForLine();
    void wake();

    ReceiveFramer framer_;
    int wakeFd_ = -1;  // an eventfd that post() and stop signal
    std::atomic<uint64_t> wakeUps_{0};
    bool quietDevice_ = false;  // the device woke the thread without bytes: not waited on
    bool moreWaiting_ = false;  // the last read left bytes the device had already taken in
    // The device the held bytes came from: an incomplete frame from a closed device is dropped
    // rather than completed by the bytes of the next one.
    std::weak_ptr<SerialDevice> heldFrom_;
};

// RTS thresholds of the receive buffer: raise at or below the low mark, lower at the high mark.
inline constexpr size_t kRtsRaiseAtMost = 1024;
inline constexpr size_t kRtsLowerAtLeast = 2048;
// How often a quiet line is looked at anyway, in milliseconds.
inline constexpr int kQuietLineCheckMs = 250;

}  // namespace zep
