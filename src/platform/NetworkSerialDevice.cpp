#include "platform/NetworkSerialDevice.h"

#include <arpa/inet.h>
#include <libtelnet.h>
#include <linux/sockios.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <thread>

namespace zep {

namespace {

using Deadline = std::chrono::steady_clock::time_point;

int msLeft(Deadline deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                          deadline - std::chrono::steady_clock::now())
                          .count();
    return left > 0 ? static_cast<int>(left) : 0;
}

// Unacknowledged data older than this breaks the connection: a network that has dropped is
// found while the link is busy, and keep-alive probes find it while idle.
constexpr int kUserTimeoutMs = 10000;
constexpr int kKeepIdleS = 5, kKeepIntervalS = 2, kKeepCount = 3;

// The options this end takes part in: binary and suppress go-ahead both ways, and the COM Port
// Control Option on this end only. Everything else the server offers is refused.
const telnet_telopt_t kTelnetOptions[] = {
    {TELNET_TELOPT_BINARY, TELNET_WILL, TELNET_DO},
    {TELNET_TELOPT_SGA, TELNET_WILL, TELNET_DO},
    {comport::kOption, TELNET_WILL, TELNET_DONT},
    {-1, 0, 0},
};

struct AddressList {
    addrinfo* list = nullptr;
    ~AddressList() {
        if (list) freeaddrinfo(list);
    }
};

// A name lookup that may outlive the caller who stops waiting for it.
struct Lookup {
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    int result = 0;
    addrinfo* list = nullptr;
    ~Lookup() {
        if (list) freeaddrinfo(list);
    }
};

// Resolves the host within the deadline. Numeric addresses are taken at once; a name is looked
// up on a thread of its own, because the system's resolver cannot be given a time-out, and is
// left to finish alone when the deadline passes.
bool resolve(const NetworkPort& where, Deadline deadline, AddressList& out, std::string& error) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_NUMERICHOST | AI_NUMERICSERV;
    const std::string service = std::to_string(where.port);
    if (getaddrinfo(where.host.c_str(), service.c_str(), &hints, &out.list) == 0) return true;

    auto lookup = std::make_shared<Lookup>();
    std::thread([lookup, host = where.host, service] {
        addrinfo h{};
        h.ai_family = AF_UNSPEC;
        h.ai_socktype = SOCK_STREAM;
        h.ai_flags = AI_ADDRCONFIG | AI_NUMERICSERV;
        addrinfo* list = nullptr;
        const int result = getaddrinfo(host.c_str(), service.c_str(), &h, &list);
        std::lock_guard lock(lookup->mutex);
        lookup->result = result;
        lookup->list = list;
        lookup->finished = true;
        lookup->done.notify_all();
    }).detach();

    std::unique_lock lock(lookup->mutex);
    if (!lookup->done.wait_until(lock, deadline, [&] { return lookup->finished; })) {
        error = where.where() + ": the name did not resolve in time";
        return false;
    }
    if (lookup->result != 0 || !lookup->list) {
        error = where.where() + ": the name does not resolve (" +
                std::string(gai_strerror(lookup->result)) + ")";
        return false;
    }
    out.list = lookup->list;
    lookup->list = nullptr;
    return true;
}

void setOption(int fd, int level, int name, int value) {
    setsockopt(fd, level, name, &value, sizeof value);
}

// Connects a non-blocking socket to the first address that answers within the deadline.
int connectWithin(const NetworkPort& where, Deadline deadline, std::string& error) {
    AddressList addresses;
    if (!resolve(where, deadline, addresses, error)) return -1;
    std::string lastError = "no address";
    for (const addrinfo* a = addresses.list; a; a = a->ai_next) {
        const int fd =
            socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
        if (fd < 0) {
            lastError = std::strerror(errno);
            continue;
        }
        int result = ::connect(fd, a->ai_addr, a->ai_addrlen);
        if (result != 0 && errno == EINPROGRESS) {
            pollfd p{fd, POLLOUT, 0};
            int ready = 0;
            do {
                ready = poll(&p, 1, msLeft(deadline));
            } while (ready < 0 && errno == EINTR);
            int soError = 0;
            socklen_t len = sizeof soError;
            if (ready == 0) {
                soError = ETIMEDOUT;
            } else if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &soError, &len) != 0) {
                soError = errno;
            }
            result = soError == 0 ? 0 : -1;
            errno = soError;
        }
        if (result == 0) {
            setOption(fd, IPPROTO_TCP, TCP_NODELAY, 1);
            setOption(fd, IPPROTO_TCP, TCP_USER_TIMEOUT, kUserTimeoutMs);
            setOption(fd, SOL_SOCKET, SO_KEEPALIVE, 1);
            setOption(fd, IPPROTO_TCP, TCP_KEEPIDLE, kKeepIdleS);
            setOption(fd, IPPROTO_TCP, TCP_KEEPINTVL, kKeepIntervalS);
            setOption(fd, IPPROTO_TCP, TCP_KEEPCNT, kKeepCount);
            return fd;
        }
        lastError = errno == ETIMEDOUT ? "no answer in time" : std::strerror(errno);
        ::close(fd);
        if (msLeft(deadline) == 0) break;
    }
    error = "cannot connect to " + where.where() + ": " + lastError;
    return -1;
}

bool supportedBaud(int baud) {
    return baud == 4800 || baud == 9600 || baud == 19200 || baud == 38400;
}

}  // namespace

NetworkSerialDevice::NetworkSerialDevice(std::string url, NetworkPort where, int socket)
    : SerialDevice(std::move(url)), where_(std::move(where)), socket_(socket) {
    if (where_.kind == NetworkPort::Kind::Rfc2217) {
        telnet_ = telnet_init(kTelnetOptions, &NetworkSerialDevice::onTelnetEvent, 0, this);
    }
}

NetworkSerialDevice::~NetworkSerialDevice() {
    {
        // What is still queued (the relaxed settings, the last command) gets one last chance.
        std::lock_guard lock(mutex_);
        flush();
    }
    ::close(socket_);
    if (telnet_) telnet_free(telnet_);
}

std::unique_ptr<SerialDevice> NetworkSerialDevice::open(const std::string& url, std::string* error,
                                                        int timeoutMs) {
    std::string why;
    const auto where = parseNetworkPort(url, &why);
    if (!where) {
        if (error) *error = why;
        return nullptr;
    }
    const Deadline deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    const int fd = connectWithin(*where, deadline, why);
    if (fd < 0) {
        if (error) *error = why;
        return nullptr;
    }
    std::unique_ptr<NetworkSerialDevice> device(new NetworkSerialDevice(url, *where, fd));
    if (where->kind == NetworkPort::Kind::Rfc2217 && !device->negotiate(msLeft(deadline), why)) {
        if (error) *error = why;
        return nullptr;
    }
    return device;
}

bool NetworkSerialDevice::negotiate(int timeoutMs, std::string& error) {
    const Deadline deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    {
        std::lock_guard lock(mutex_);
        if (!telnet_) {
            error = "the telnet state cannot be made";
            return false;
        }
        telnet_negotiate(telnet_, TELNET_WILL, TELNET_TELOPT_BINARY);
        telnet_negotiate(telnet_, TELNET_DO, TELNET_TELOPT_BINARY);
        telnet_negotiate(telnet_, TELNET_WILL, TELNET_TELOPT_SGA);
        telnet_negotiate(telnet_, TELNET_DO, TELNET_TELOPT_SGA);
        telnet_negotiate(telnet_, TELNET_WILL, comport::kOption);
        flush();
    }
    for (;;) {
        {
            std::lock_guard lock(mutex_);
            pump();
            if (comPortAccepted_) return true;
            if (lost_) {
                error = where_.where() + ": " + lostWhy_;
                return false;
            }
        }
        const int left = msLeft(deadline);
        if (left == 0) {
            // A server that refuses the option says nothing more either.
            error = "no RFC 2217 answer from " + where_.where() +
                    " in time (a raw port is written tcp://)";
            return false;
        }
        pollfd p{socket_, POLLIN, 0};
        poll(&p, 1, left);
    }
}

bool NetworkSerialDevice::configure(int baud) {
    if (!supportedBaud(baud)) return false;
    std::lock_guard lock(mutex_);
    if (telnet_) {
        for (const std::string& payload : comport::lineSettings(static_cast<uint32_t>(baud)))
            sendComPort(payload);
        rts_.reset();  // the server's line may have been reopened: RTS is sent again
        flush();
    }
    return !lost_;
}

bool NetworkSerialDevice::relax() {
    std::lock_guard lock(mutex_);
    if (telnet_) {
        for (const std::string& payload : comport::relaxedSettings())
            sendComPort(payload);
        flush();
    }
    return !lost_;
}

LineStatus NetworkSerialDevice::checkStatus() {
    std::lock_guard lock(mutex_);
    pump();
    LineStatus s;
    s.errors = errors_;
    errors_ = 0;
    s.lost = lost_;
    s.inQueue = static_cast<uint32_t>(input_.size());
    int unsent = 0;
    if (ioctl(socket_, SIOCOUTQ, &unsent) != 0 || unsent < 0) unsent = 0;
    s.outQueue = static_cast<uint32_t>(output_.size()) + static_cast<uint32_t>(unsent);
    return s;
}

bool NetworkSerialDevice::setRts(bool raised) {
    std::lock_guard lock(mutex_);
    if (!telnet_) return false;  // a raw port has no modem lines
    // The receive side asks on every tick; only a change goes over the network.
    if (rts_ != raised) {
        sendComPort(comport::rts(raised));
        flush();
        rts_ = raised;
    }
    return !lost_;
}

long NetworkSerialDevice::readAvailable(char* buffer, size_t max) {
    std::lock_guard lock(mutex_);
    if (input_.empty()) pump();
    if (input_.empty()) return lost_ ? -1 : 0;
    const size_t n = std::min(max, input_.size());
    std::memcpy(buffer, input_.data(), n);
    input_.erase(0, n);
    return static_cast<long>(n);
}

long NetworkSerialDevice::write(const char* data, size_t length, int timeoutMs) {
    const Deadline deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        {
            std::lock_guard lock(mutex_);
            if (lost_) return -1;
            flush();
            if (output_.size() + length <= kOutputLimit) {
                if (telnet_) {
                    telnet_send(telnet_, data, length);
                } else {
                    output_.append(data, length);
                }
                flush();
                return lost_ ? -1 : static_cast<long>(length);
            }
        }
        const int left = msLeft(deadline);
        if (left == 0) return 0;
        pollfd p{socket_, POLLOUT, 0};
        poll(&p, 1, left);
    }
}

void NetworkSerialDevice::release() {
    std::lock_guard lock(mutex_);
    flush();
    if (!lost_) {
        // The far end serves one connection at a time and takes a new one only once it has
        // finished with this one: this end stops sending and waits (briefly) for it to close.
        ::shutdown(socket_, SHUT_WR);
        const Deadline deadline =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(kReleaseWaitMs);
        for (;;) {
            char chunk[512];
            const ssize_t n = recv(socket_, chunk, sizeof chunk, MSG_DONTWAIT);
            if (n == 0) break;
            const bool empty = n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
            if (n < 0 && errno != EINTR && !empty) break;
            // Bounded even while the far end keeps sending.
            const int left = msLeft(deadline);
            if (left == 0) break;
            if (empty) {
                pollfd p{socket_, POLLIN, 0};
                poll(&p, 1, left);
            }
        }
    }
    ::shutdown(socket_, SHUT_RDWR);
    fail("the port was closed");
}

std::optional<uint32_t> NetworkSerialDevice::reportedBitRate() {
    std::lock_guard lock(mutex_);
    pump();
    return reportedBaud_;
}

void NetworkSerialDevice::sendComPort(const std::string& payload) {
    telnet_subnegotiation(telnet_, comport::kOption, payload.data(), payload.size());
}

void NetworkSerialDevice::pump() {
    flush();
    char chunk[4096];
    size_t taken = 0;
    // Bounded per call, so that a peer that never stops sending cannot hold the caller.
    while (!lost_ && input_.size() < kInputLimit && taken < kInputLimit) {
        const size_t want = std::min(sizeof chunk, kInputLimit - input_.size());
        const ssize_t n = recv(socket_, chunk, want, MSG_DONTWAIT);
        if (n > 0) {
            taken += static_cast<size_t>(n);
            // Acknowledge at once: the far end sends the radio's bytes as they come, in small
            // segments, and one that waits for our delayed acknowledgement (Nagle's rule at the
            // far end) would hold the next answer back by up to 40 ms. The kernel clears this
            // after a while, so it is set again after every read.
            setOption(socket_, IPPROTO_TCP, TCP_QUICKACK, 1);
            if (telnet_) {
                telnet_recv(telnet_, chunk, static_cast<size_t>(n));
            } else {
                input_.append(chunk, static_cast<size_t>(n));
            }
            continue;
        }
        if (n == 0) {
            fail("the connection was closed by the far end");
        } else if (errno == EINTR) {
            continue;
        } else if (errno != EAGAIN && errno != EWOULDBLOCK) {
            fail(std::strerror(errno));
        }
        break;
    }
    flush();  // answers to the server's negotiation
}

void NetworkSerialDevice::flush() {
    while (!lost_ && !output_.empty()) {
        const ssize_t n =
            send(socket_, output_.data(), output_.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
        if (n > 0) {
            output_.erase(0, static_cast<size_t>(n));
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) fail(std::strerror(errno));
        break;
    }
}

void NetworkSerialDevice::fail(std::string why) {
    if (lost_) return;
    lost_ = true;
    lostWhy_ = std::move(why);
}

void NetworkSerialDevice::onTelnetEvent(telnet_t*, telnet_event_t* event, void* self) {
    static_cast<NetworkSerialDevice*>(self)->handle(*event);
}

void NetworkSerialDevice::handle(const telnet_event_t& event) {
    switch (event.type) {
        case TELNET_EV_DATA:
            input_.append(event.data.buffer, event.data.size);
            break;
        case TELNET_EV_SEND:
            output_.append(event.data.buffer, event.data.size);
            break;
        case TELNET_EV_DO:
            if (event.neg.telopt == comport::kOption) comPortAccepted_ = true;
            break;
        case TELNET_EV_SUBNEGOTIATION:
            if (event.sub.telopt == comport::kOption) {
                comport::ServerReport report;
                comport::readServerPayload(std::string_view(event.sub.buffer, event.sub.size),
                                           report);
                errors_ |= report.errors;
                if (report.baud) reportedBaud_ = report.baud;
            }
            break;
        case TELNET_EV_WARNING:
        case TELNET_EV_ERROR:
            // A server that breaks the protocol (an endless subnegotiation, a bad sequence) can
            // no longer be trusted to tell data from commands.
            fail(std::string("the far end broke the telnet protocol: ") + event.error.msg);
            break;
        default:
            break;
    }
}

}  // namespace zep
