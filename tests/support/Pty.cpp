/*
 * Opens a pseudo-terminal pair, puts the slave side in raw mode and keeps it open, and drives the
 * non-blocking master side: writes retry through poll until every byte is out, reads poll against
 * a deadline or a quiet interval.
 */
#include "support/Pty.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <stdexcept>

namespace zep::test {

Pty::Pty() {
    int slave = -1;
    char name[256] = {};
    if (openpty(&master_, &slave, name, nullptr, nullptr) != 0) {
        throw std::runtime_error("openpty failed");
    }
    termios t{};
    tcgetattr(slave, &t);
    // Raw mode turns off echo and line editing so bytes pass through unchanged.
    cfmakeraw(&t);
    tcsetattr(slave, TCSANOW, &t);
    slaveKeeper_ = slave;
    slavePath_ = name;
    // With the master non-blocking, a full or empty buffer gives EAGAIN, which write and read
    // handle by polling instead of hanging.
    fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
}

Pty::~Pty() {
    if (slaveKeeper_ >= 0) close(slaveKeeper_);
    hangUp();
}

void Pty::hangUp() {
    if (master_ >= 0) close(master_);
    master_ = -1;
}

void Pty::write(const std::string& bytes) const {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(master_, bytes.data() + done, bytes.size() - done);
        if (n > 0) {
            done += static_cast<size_t>(n);
        } else if (n < 0 && errno != EAGAIN && errno != EINTR) {
            throw std::runtime_error("pty write failed");
        } else {
            pollfd p{master_, POLLOUT, 0};
            // On EAGAIN, EINTR or a zero-byte write it waits up to 100 ms for room and tries
            // again; the loop itself has no overall deadline.
            poll(&p, 1, 100);
        }
    }
}

std::string Pty::read(size_t count, int timeoutMs) const {
    std::string out;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (out.size() < count) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                              deadline - std::chrono::steady_clock::now())
                              .count();
        if (left <= 0) break;
        pollfd p{master_, POLLIN, 0};
        // A poll timeout or error loops back, where the recomputed time left ends the loop once
        // the deadline has passed.
        if (poll(&p, 1, static_cast<int>(left)) <= 0) continue;
        char buf[512];
        // Reads at most the bytes still missing, so the result never exceeds `count`.
        const ssize_t n = ::read(master_, buf, std::min(sizeof buf, count - out.size()));
        if (n > 0) out.append(buf, static_cast<size_t>(n));
        if (n < 0 && errno != EAGAIN && errno != EINTR) break;
    }
    return out;
}

termios Pty::lineSettings() const {
    termios t{};
    tcgetattr(master_, &t);  // a master reports its slave's settings
    return t;
}

std::string Pty::readAvailable(int timeoutMs) const {
    std::string out;
    for (;;) {
        pollfd p{master_, POLLIN, 0};
        // Stops at the first poll that sees no data within `timeoutMs`, so the call lasts longer
        // while data keeps arriving.
        if (poll(&p, 1, timeoutMs) <= 0) break;
        char buf[512];
        const ssize_t n = ::read(master_, buf, sizeof buf);
        if (n <= 0) break;
        out.append(buf, static_cast<size_t>(n));
    }
    return out;
}

}  // namespace zep::test
