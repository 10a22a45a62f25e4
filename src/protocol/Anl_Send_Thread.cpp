#include "protocol/Anl_Send_Thread.h"

#include "app/Messages.h"
#include "app/ThreadRegistry.h"
#include "serial/RingQueue.h"

namespace zep {

Anl_Send_Thread::Anl_Send_Thread() : MessageThread("Anl_Send_Thread") {
    // A command another thread queued itself: pass its announcement on.
    on(UM_QUEUED_COMMAND, [](const Message&) { threads().post(ThreadId::SioSend, UM_SEND_NEXT); });
}

Anl_Send_Thread::~Anl_Send_Thread() {
    stopAndJoin();
}

bool queueCommand(const char* text, int32_t length) {
    if (sendQueue().enqueue(length, text) <= 0) return false;
    threads().post(ThreadId::SioSend, UM_SEND_NEXT);
    return true;
}

}  // namespace zep
