#include "serial/Sio_Send_Thread.h"

#include <cstring>

#include "app/Flags.h"
#include "app/Messages.h"
#include "serial/CCom_Port.h"
#include "serial/RingQueue.h"

namespace zep {

Sio_Send_Thread::Sio_Send_Thread() : MessageThread("Sio_Send_Thread") {
    on(UM_SEND_NEXT, [this](const Message&) { sendNext(); });
}

Sio_Send_Thread::~Sio_Send_Thread() {
    stopAndJoin();
}

void Sio_Send_Thread::sendNext() {
    // Before the menu table is built the command stays queued for a later announcement.
    if (!flags::menuReady.load()) return;

    char command[RingQueue::kSlotSize] = {};
    const int16_t length = sendQueue().dequeue(command);
    if (length <= 0) return;

    CCom_Port port;
    if (!port.isOpen()) port.open();
    auto device = port.device();
    if (!device) return;  // no port: the command is dropped

    const LineStatus status = device->checkStatus();
    if (status.outQueue >= kOutputQueueLimit || status.lost) {
        port.close();
        return;
    }
    // A single line error drops the command; a combination of errors does not.
    switch (status.errors) {
        case CE_RXOVER:
        case CE_OVERRUN:
        case CE_RXPARITY:
        case CE_FRAME:
        case CE_BREAK:
        case CE_TXFULL:
        case CE_IOE:
        case CE_MODE:
            return;
        default:
            break;
    }

    if (length >= 4 && std::memcmp(command, "AI1;", 4) == 0) flags::ai_requested.store(true);
    if (length >= 4 && std::memcmp(command, "AI0;", 4) == 0) flags::ai_requested.store(false);

    if (device->write(command, static_cast<size_t>(length), commandWriteTimeoutMs(length)) < 0) {
        port.close();  // the device went away under the write
    }
    flags::writtenSinceCheck.store(true);
}

}  // namespace zep
