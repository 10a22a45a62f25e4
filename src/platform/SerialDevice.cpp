/*
 * Opens and drives serial devices. SerialDevice::open sends network paths to NetworkSerialDevice
 * and everything else to TtyDevice, which wraps a non-blocking descriptor claimed with flock and,
 * on terminals, TIOCEXCL. After configure() sets raw 8N2 with CTS flow control, reads and writes
 * poll rather than block. checkStatus() turns the kernel's cumulative line-error counters into
 * per-call bits by comparing them with the last snapshot kept under countMutex_. release() gives
 * up the claim early while the descriptor stays open until destruction; the free helpers build
 * error text and identify device nodes.
 */
#include "platform/SerialDevice.h"

#include <fcntl.h>
#include <grp.h>
#include <linux/serial.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <mutex>

#include "platform/NetworkSerialDevice.h"

namespace zep {

namespace {

// Only these four rates are supported; any other gives B0, which configure() treats as refusal,
// e.g. 115200 gives B0 and configure() returns false.
speed_t speedFor(int baud) {
    switch (baud) {
        case 4800:
            return B4800;
        case 9600:
            return B9600;
        case 19200:
            return B19200;
        case 38400:
            return B38400;
        default:
            return B0;
    }
}

// Errno values meaning the descriptor or its device is gone rather than a passing failure;
// checkStatus() uses it when FIONREAD fails.
bool goneErrno(int e) {
    return e == EIO || e == ENXIO || e == ENODEV || e == EBADF;
}

// A local terminal device over POSIX termios.
class TtyDevice final : public SerialDevice {
  public:
    TtyDevice(int fd, std::string path);
    ~TtyDevice() override;

    static std::unique_ptr<SerialDevice> open(const std::string& path, std::string* error,
                                              int* errorCode);

    bool configure(int baud) override;
    bool relax() override;
    LineStatus checkStatus() override;
    bool setRts(bool raised) override;
    long readAvailable(char* buffer, size_t max) override;
    long write(const char* data, size_t length, int timeoutMs) override;
    void release() override;
    int fd() const override { return fd_; }

  private:
    int fd_ = -1;
    // Set once from isatty(); false for plain files or pipes, whose termios, modem-line and
    // counter ioctls are skipped.
    bool isTty_ = false;
    // Atomic because release() and the destructor can run on different threads; exchange() makes a
    // second release() do nothing.
    std::atomic<bool> released_{false};
    std::mutex countMutex_;
    // False until the first successful TIOCGICOUNT, so the first check only records a baseline and
    // reports no errors.
    bool haveCounts_ = false;
    int lastFrame_ = 0, lastOverrun_ = 0, lastParity_ = 0, lastBrk_ = 0, lastBufOverrun_ = 0;
};

TtyDevice::TtyDevice(int fd, std::string path) : SerialDevice(std::move(path)), fd_(fd) {
    isTty_ = isatty(fd_) == 1;
}

TtyDevice::~TtyDevice() {
    if (fd_ >= 0) {
        // After release() the exclusive flag may belong to a newer open of the same device.
        if (isTty_ && !released_.load()) ioctl(fd_, TIOCNXCL);
        ::close(fd_);
    }
}

std::unique_ptr<SerialDevice> TtyDevice::open(const std::string& path, std::string* error,
                                              int* errorCode) {
    const auto fail = [&](int code) {
        if (error) *error = std::strerror(code);
        if (errorCode) *errorCode = code;
    };
    // Non-blocking, so read and write return EAGAIN instead of waiting; O_NOCTTY keeps the device
    // from becoming the controlling terminal.
    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        fail(errno);
        return nullptr;
    }
    // Not shared: a second program (or a second instance of this one) must not open it too.
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // A non-blocking flock fails with EWOULDBLOCK when another descriptor holds the lock; it
        // is reported as EBUSY so openFailureText() adds its "another program" note.
        fail(errno == EWOULDBLOCK ? EBUSY : errno);
        ::close(fd);
        return nullptr;
    }
    // TIOCEXCL also refuses later opens of the terminal by processes that do not use flock.
    if (isatty(fd) == 1 && ioctl(fd, TIOCEXCL) != 0) {
        fail(errno);
        ::close(fd);
        return nullptr;
    }
    return std::make_unique<TtyDevice>(fd, path);
}

bool TtyDevice::configure(int baud) {
    const speed_t speed = speedFor(baud);
    if (speed == B0) return false;
    if (!isTty_) return true;  // a plain file or pipe in tests: nothing to configure
    termios t{};
    if (tcgetattr(fd_, &t) != 0) return false;
    cfmakeraw(&t);
    t.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
    // Eight data bits, no parity, two stop bits, receiver on, modem-control lines ignored, and
    // RTS/CTS hardware flow control.
    t.c_cflag |= CS8 | CSTOPB | CREAD | CLOCAL | CRTSCTS;
    t.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY);
    // With both at 0, read() returns at once with whatever is waiting, which readAvailable()
    // depends on.
    t.c_cc[VMIN] = 0;
    t.c_cc[VTIME] = 0;
    cfsetispeed(&t, speed);
    cfsetospeed(&t, speed);
    return tcsetattr(fd_, TCSANOW, &t) == 0;
}

bool TtyDevice::relax() {
    if (!isTty_) return true;
    termios t{};
    if (tcgetattr(fd_, &t) != 0) return false;
    // Clears only flow control and the second stop bit; speed and raw mode stay.
    t.c_cflag &= ~static_cast<tcflag_t>(CRTSCTS | CSTOPB);
    return tcsetattr(fd_, TCSANOW, &t) == 0;
}

LineStatus TtyDevice::checkStatus() {
    LineStatus s;
    pollfd p{fd_, POLLIN, 0};
    // A zero time-out poll only samples the line: hang-up, error or an invalid descriptor marks it
    // lost.
    if (poll(&p, 1, 0) < 0 || (p.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) s.lost = true;
    int n = 0;
    if (ioctl(fd_, FIONREAD, &n) == 0) {
        s.inQueue = n > 0 ? static_cast<uint32_t>(n) : 0;
    } else if (goneErrno(errno)) {
        s.lost = true;
    }
    if (isTty_) {
        if (ioctl(fd_, TIOCOUTQ, &n) == 0) s.outQueue = n > 0 ? static_cast<uint32_t>(n) : 0;
        serial_icounter_struct c{};
        if (ioctl(fd_, TIOCGICOUNT, &c) == 0) {
            std::lock_guard lock(countMutex_);
            // The counters only grow, so any change since the snapshot sets the bit once, e.g.
            // frame going from 3 to 5 sets CE_FRAME.
            if (haveCounts_) {
                if (c.frame != lastFrame_) s.errors |= CE_FRAME;
                if (c.overrun != lastOverrun_) s.errors |= CE_OVERRUN;
                if (c.parity != lastParity_) s.errors |= CE_RXPARITY;
                if (c.brk != lastBrk_) s.errors |= CE_BREAK;
                if (c.buf_overrun != lastBufOverrun_) s.errors |= CE_RXOVER;
            }
            haveCounts_ = true;
            lastFrame_ = c.frame;
            lastOverrun_ = c.overrun;
            lastParity_ = c.parity;
            lastBrk_ = c.brk;
            lastBufOverrun_ = c.buf_overrun;
        }
    }
    return s;
}

bool TtyDevice::setRts(bool raised) {
    if (!isTty_) return false;
    int bits = TIOCM_RTS;
    return ioctl(fd_, raised ? TIOCMBIS : TIOCMBIC, &bits) == 0;
}

long TtyDevice::readAvailable(char* buffer, size_t max) {
    if (max == 0) return 0;
    for (;;) {
        // EINTR retries the read; EAGAIN means nothing is waiting and gives 0; any other error
        // gives -1.
        const ssize_t n = ::read(fd_, buffer, max);
        if (n > 0) return n;
        if (n == 0) {
            // With VMIN and VTIME at 0 a terminal returns 0 when nothing is waiting; only a
            // hang-up makes it the end.
            if (!isTty_) return -1;
            pollfd p{fd_, POLLIN, 0};
            return poll(&p, 1, 0) > 0 && (p.revents & (POLLHUP | POLLERR | POLLNVAL)) ? -1 : 0;
        }
        if (errno == EINTR) continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK) return 0;
        return -1;
    }
}

long TtyDevice::write(const char* data, size_t length, int timeoutMs) {
    using namespace std::chrono;
    // One deadline for the whole call, so waits after partial writes share the budget: with 100 ms
    // and 60 ms already spent, the next poll gets 40 ms.
    const auto deadline = steady_clock::now() + milliseconds(timeoutMs);
    size_t done = 0;
    while (done < length) {
        const ssize_t n = ::write(fd_, data + done, length - done);
        if (n > 0) {
            done += static_cast<size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        // A return of 0 or EAGAIN falls through to wait for room.
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) return -1;
        const auto left = duration_cast<milliseconds>(deadline - steady_clock::now()).count();
        if (left <= 0) break;
        pollfd p{fd_, POLLOUT, 0};
        // A poll time-out or readiness just loops back; the next pass rechecks the deadline and
        // breaks when it has passed.
        const int r = poll(&p, 1, static_cast<int>(left));
        if (r > 0 && (p.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) return -1;
    }
    return static_cast<long>(done);
}

void TtyDevice::release() {
    if (released_.exchange(true)) return;
    // The lock and exclusive flag are dropped but the descriptor stays open, so another thread's
    // read or write can still finish.
    flock(fd_, LOCK_UN);
    if (isTty_) ioctl(fd_, TIOCNXCL);
}

}  // namespace

std::unique_ptr<SerialDevice> SerialDevice::open(const std::string& path, std::string* error,
                                                 int* errorCode) {
    // Cleared first because the network path does not report an errno.
    if (errorCode) *errorCode = 0;
    if (isNetworkPort(path)) return NetworkSerialDevice::open(path, error);
    return TtyDevice::open(path, error, errorCode);
}

std::string openFailureText(const std::string& path, int errorCode, const std::string& reason,
                            const std::string& group) {
    // For example, "/dev/ttyUSB0" with EBUSY and reason "busy" gives "/dev/ttyUSB0: busy (another
    // program is using it)"; an empty path reads "no device".
    std::string text = (path.empty() ? std::string("no device") : path) + ": " + reason;
    if (errorCode == EBUSY) text += " (another program is using it)";
    if (errorCode == EACCES || errorCode == EPERM) {
        if (group.empty()) {
            text += "\nTo use it, join the group that owns the device, then log in again.";
        } else {
            text += "\nTo use it, join the group \"" + group + "\" (sudo usermod -aG " + group +
                    " $USER), then log in again.";
        }
    }
    return text;
}

std::string deviceNodeStamp(const std::string& path) {
    struct stat name {};
    struct stat target {};
    // lstat describes the name itself (for example, a symlink), stat what it leads to; either
    // failing gives "".
    if (::lstat(path.c_str(), &name) != 0 || ::stat(path.c_str(), &target) != 0) return {};
    // A recreated name changes the first inode and change time, and a different device node
    // changes rdev and the target inode, so a replug at the same path gives a different stamp.
    return std::to_string(name.st_ino) + ':' + std::to_string(name.st_ctim.tv_sec) + '.' +
           std::to_string(name.st_ctim.tv_nsec) + ':' + std::to_string(target.st_rdev) + ':' +
           std::to_string(target.st_ino);
}

std::string deviceGroupName(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return {};
    group g{};
    group* found = nullptr;
    char buffer[4096];
    // getgrgid_r fails, for example with ERANGE when the entry does not fit in 4096 bytes, and
    // then gives "", as does an unknown gid.
    if (getgrgid_r(st.st_gid, &g, buffer, sizeof buffer, &found) != 0 || found == nullptr) {
        return {};
    }
    return found->gr_name;
}

}  // namespace zep
