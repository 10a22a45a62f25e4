/*
 * Each UM_FRAME_RECEIVED takes one frame from the receive queue with the answer watchdog stopped,
 * and counts it when it is non-empty.
 */
#include "protocol/Anl_Recv_Thread.h"

#include "app/Messages.h"
#include "app/TimerDispatcher.h"
#include "serial/RingQueue.h"

namespace zep {

Anl_Recv_Thread::Anl_Recv_Thread() : MessageThread("Anl_Recv_Thread") {
    on(UM_FRAME_RECEIVED, [this](const Message&) { frameReceived(); });
}

Anl_Recv_Thread::~Anl_Recv_Thread() {
    stopAndJoin();
}

int Anl_Recv_Thread::frameReceived() {
    stopAnswerWatchdog();
    char frame[RingQueue::kSlotSize] = {};
    const int16_t length = receiveQueue().dequeue(frame);
    // A dequeue returning 0 or less takes no frame and is not counted, but the watchdog still
    // restarts.
    if (length > 0) framesTaken_.fetch_add(1);
    restartAnswerWatchdog();
    return 0;
}

}  // namespace zep
