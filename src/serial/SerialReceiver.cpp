#include "serial/SerialReceiver.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>

#include "base/Flags.h"
#include "base/Messages.h"
#include "base/ThreadRegistry.h"
#include "serial/SerialPort.h"

namespace zep {

namespace {

bool stillReadable(int fd) {
    pollfd p{fd, POLLIN, 0};
    return fd >= 0 && poll(&p, 1, 0) > 0 && p.revents != 0;
}

}  // namespace

SerialReceiver::SerialReceiver()
    : MessageThread("SerialReceiver"),
      framer_(receiveQueue(), [] { threads().post(ThreadId::AnswerAnalyser, UM_FRAME_RECEIVED); }) {
    wakeFd_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    on(UM_READ_TICK, [this](const Message&) {
        quietDevice_ = false;
        readAndFrame();
    });
    if (wakeFd_ >= 0) onIdle([this] { waitForLine(); }, [this] { wake(); });
}

SerialReceiver::~SerialReceiver() {
    stopAndJoin();
    if (wakeFd_ >= 0) ::close(wakeFd_);
    wakeFd_ = -1;
}

bool SerialReceiver::initInstance() {
    framer_.reset();
    return wakeFd_ >= 0;
}

void SerialReceiver::wake() {
    const uint64_t one = 1;
    // A full counter already wakes the thread, so a failed write loses nothing.
    [[maybe_unused]] const ssize_t n = ::write(wakeFd_, &one, sizeof one);
}

void SerialReceiver::waitForLine() {
    // Holding the device keeps its descriptor valid while another thread closes the port.
    const auto device = flags::menuReady.load() ? SerialPort().device() : nullptr;
    pollfd fds[2] = {{wakeFd_, POLLIN, 0}, {device ? device->fd() : -1, POLLIN, 0}};
    // A network device may hold bytes it has already taken from its socket, which the socket's
    // descriptor no longer shows: while it does, the line is looked at again at once.
    const bool more = moreWaiting_ && framer_.freeSpace() > 0;
    const int r = poll(fds, device && !quietDevice_ ? 2 : 1, more ? 0 : kQuietLineCheckMs);
    if (r < 0 && errno != EINTR) return;
    if ((fds[0].revents & POLLIN) != 0) {
        uint64_t count = 0;
        [[maybe_unused]] const ssize_t n = ::read(wakeFd_, &count, sizeof count);
    }
    wakeUps_.fetch_add(1);
    // A wake-up for a message returns first, so the message is handled before the next wait.
    if ((fds[0].revents & POLLIN) != 0) return;
    // Bytes, a hang-up, or the periodic look: in every case the line is looked at.
    const size_t got = readAndFrame();
    // A device that says it is readable but gives nothing, and still says so, would wake the
    // thread without end: it is then only looked at periodically until bytes come again. (A
    // network device that took only telnet control bytes is not readable any more.)
    quietDevice_ = device && fds[1].revents != 0 && got == 0 && SerialPort().isOpen() &&
                   stillReadable(device->fd());
}

size_t SerialReceiver::readAndFrame() {
    if (!flags::menuReady.load()) return 0;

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
        port.close(device.get());
        device.reset();
    }

    size_t got = 0;
    moreWaiting_ = false;
    if (device && status.inQueue > 0) {
        if (heldFrom_.lock() != device) {
            if (framer_.count() > 0) framer_.reset();
            heldFrom_ = device;
        }
        const size_t want = std::min<size_t>(status.inQueue, framer_.freeSpace());
        const long n = device->readAvailable(reinterpret_cast<char*>(framer_.tail()), want);
        if (n < 0) {
            framer_.forgetLength();
            port.close(device.get());
        } else {
            got = static_cast<size_t>(n);
            moreWaiting_ = got > 0 && status.inQueue > got;
        }
    }
    framer_.take(got, status.errors == CE_FRAME || status.errors == CE_BREAK);
    return got;
}

}  // namespace zep
