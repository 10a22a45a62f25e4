#pragma once

#include "platform/MessageThread.h"

namespace zep {

// The serial sender: one command from the send queue per announcement, written after the
// port has been opened if needed and its line status checked.
class SerialSender final : public MessageThread {
  public:
    SerialSender();
    ~SerialSender() override;

    // Handles one announcement; public so tests can drive it without the thread.
    void sendNext();
};

// The driver's output queue at which the port is taken to be stuck.
inline constexpr uint32_t kOutputQueueLimit = 5120;

}  // namespace zep
