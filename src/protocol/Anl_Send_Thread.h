#pragma once

#include <cstdint>

#include "platform/MessageThread.h"

namespace zep {

// The command generation thread: the only producer of announcements to the serial sender.
class Anl_Send_Thread final : public MessageThread {
  public:
    Anl_Send_Thread();
    ~Anl_Send_Thread() override;
};

// Puts `length` bytes of `text` in the send queue and, when the queue took it, announces it
// to the serial sender. Returns whether it was queued.
bool queueCommand(const char* text, int32_t length);

}  // namespace zep
