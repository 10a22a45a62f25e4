#include "serial/SerialSender.h"

#include <cstring>

#include "base/Flags.h"
#include "base/Messages.h"
#include "serial/RingQueue.h"
#include "serial/SerialPort.h"

namespace zep {

SerialSender::SerialSender() : MessageThread("SerialSender") {
    on(UM_SEND_NEXT, [this](const Message&) { sendNext(); });
}

SerialSender::~SerialSender() {
    stopAndJoin();
}

void SerialSender::sendNext() {
    // Before the menu table is built the command stays queued for a later announcement.
    if (!flags::menuReady.load()) return;

    char command[RingQueue::kSlotSize] = {};
    const int16_t length = sendQueue().dequeue(command);
    if (length <= 0) return;

    SerialPort port;
    if (!port.isOpen()) port.open();
    auto device = port.device();
    if (!device) return;  // no port: the command is dropped

    const LineStatus status = device->checkStatus();
    if (status.outQueue >= kOutputQueueLimit || status.lost) {
        port.close(device.get());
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

    if (length >= 4 && std::memcmp(command, "AI1;", 4) == 0) flags::aiRequested.store(true);
    if (length >= 4 && std::memcmp(command, "AI0;", 4) == 0) flags::aiRequested.store(false);

    if (device->write(command, static_cast<size_t>(length), commandWriteTimeoutMs(length)) < 0) {
        port.close(device.get());  // the device went away under the write
    }
    flags::writtenSinceCheck.store(true);
}

}  // namespace zep
