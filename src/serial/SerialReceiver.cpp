#include "serial/SerialReceiver.h"

#include <algorithm>

#include "base/Flags.h"
#include "base/Messages.h"
#include "base/ThreadRegistry.h"
#include "serial/SerialPort.h"

namespace zep {

SerialReceiver::SerialReceiver()
    : MessageThread("SerialReceiver"),
      framer_(receiveQueue(), [] { threads().post(ThreadId::AnswerAnalyser, UM_FRAME_RECEIVED); }) {
    on(UM_READ_TICK, [this](const Message&) { tick(); });
}

SerialReceiver::~SerialReceiver() {
    stopAndJoin();
}

bool SerialReceiver::initInstance() {
    framer_.reset();
    return true;
}

void SerialReceiver::tick() {
    if (!flags::menuReady.load()) return;

    SerialPort port;
    auto device = port.device();
    const LineStatus status = device ? device->checkStatus() : LineStatus{};

    if (device) {
        const size_t held = framer_.count();
        if (held <= kRtsRaiseAtMost && status.errors != CE_RXOVER) device->setRts(true);
        if (status.errors == CE_RXOVER || held >= kRtsLowerAtLeast) device->setRts(false);
    }
    if (device && status.lost) {
        framer_.forgetLength();
        port.close();
        device.reset();
    }

    size_t got = 0;
    if (device && status.inQueue > 0) {
        const size_t want = std::min<size_t>(status.inQueue, framer_.freeSpace());
        const long n = device->readAvailable(reinterpret_cast<char*>(framer_.tail()), want);
        if (n < 0) {
            framer_.forgetLength();
            port.close();
        } else {
            got = static_cast<size_t>(n);
        }
    }
    framer_.take(got, status.errors == CE_FRAME || status.errors == CE_BREAK);
}

}  // namespace zep
