/*
 * Tests the network-backed serial device, the URL parser and the COM-PORT payload helpers it is
 * built on. The parser and payload tests call the helpers directly. The ser2net tests run a real
 * server in front of a pseudo-terminal, so bytes and line settings can be checked at the far tty.
 * The FakePeer tests use a local listener that scripts what the server says, which covers failed
 * handshakes, garbage, RTS traffic, line-state reports and release. Device tests open through a
 * URL, configure the device, then poll its status through waitFor instead of sleeping for a fixed
 * time.
 */
#include "platform/NetworkSerialDevice.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "platform/NetworkPort.h"
#include "support/Loopback.h"
#include "support/Pty.h"
#include "support/Ser2Net.h"
#include "support/Wait.h"

namespace zep {
namespace {

using test::Pty;
using test::Ser2Net;
using test::waitFor;

// Every byte value, 0xFF several times over, as a radio answer can carry them.
std::string everyByte() {
    std::string s;
    for (int i = 0; i < 256; ++i)
        s += static_cast<char>(i);
    // The 256 values are followed by 2 + 3 + 2 more bytes, 263 in all, with runs of 0xFF next to
    // command-like text.
    return s + "\xff\xff" + "FA\xff" + "0;";
}

// Reads from the device until `count` bytes came or the wait ends.
std::string readFrom(SerialDevice& dev, size_t count) {
    std::string got;
    // The lambda ends the wait once `count` bytes have gathered, or as soon as a read reports
    // failure with a negative value, so a lost device returns what arrived without waiting out the
    // whole wait.
    waitFor([&] {
        char buf[512];
        const long n = dev.readAvailable(buf, sizeof buf);
        // Data may arrive over several reads, so each chunk is appended instead of replacing what
        // came before.
        if (n > 0) got.append(buf, static_cast<size_t>(n));
        return got.size() >= count || n < 0;
    });
    return got;
}

// A peer on 127.0.0.1 that accepts one connection and runs `talk` on it, for the servers
// ser2net cannot play: one that never answers, one that sends garbage.
class FakePeer {
  public:
    explicit FakePeer(std::function<void(int)> talk) {
        // Binding to port 0 lets the system choose a free port, and getsockname below reads back
        // the one it chose.
        listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a = test::loopbackAddress(0);
        socklen_t len = sizeof a;
        bind(listener_, reinterpret_cast<sockaddr*>(&a), sizeof a);
        listen(listener_, 1);
        getsockname(listener_, reinterpret_cast<sockaddr*>(&a), &len);
        port_ = ntohs(a.sin_port);
        // The thread waits up to 5 s for one connection and then runs `talk`. If nothing connects
        // in that time it returns, so the destructor's join cannot block forever.
        thread_ = std::thread([this, talk = std::move(talk)] {
            pollfd p{listener_, POLLIN, 0};
            if (poll(&p, 1, 5000) <= 0) return;
            const int fd = accept(listener_, nullptr, nullptr);
            if (fd < 0) return;
            talk(fd);
            // Holds the connection until the test is done with it, keeping what arrives.
            while (!done_) {
                char buf[256];
                pollfd q{fd, POLLIN, 0};
                // The 10 ms poll rechecks done_ often, so the thread exits soon after the
                // destructor sets it, even on a quiet connection.
                if (poll(&q, 1, 10) <= 0) continue;
                const ssize_t n = recv(fd, buf, sizeof buf, 0);
                // A closed or failed connection ends the drain loop early, and the socket is then
                // closed.
                if (n <= 0) break;
                // received() reads this buffer from the test thread, so every append is made under
                // the same mutex.
                std::lock_guard lock(mutex_);
                received_.append(buf, static_cast<size_t>(n));
            }
            close(fd);
        });
    }
    ~FakePeer() {
        // done_ has to be set before join, or the drain loop would never end. The listener is
        // closed only after join because the thread polls it.
        done_ = true;
        thread_.join();
        close(listener_);
    }
    std::string received() {
        std::lock_guard lock(mutex_);
        return received_;
    }
    std::string url(const char* scheme = "rfc2217") const {
        return std::string(scheme) + "://127.0.0.1:" + std::to_string(port_);
    }

  private:
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> done_{false};
    std::mutex mutex_;
    std::string received_;
    std::thread thread_;
};

void sendAll(int fd, const std::string& bytes) {
    // This is a single send call. MSG_NOSIGNAL turns a closed peer into an error return instead of
    // a SIGPIPE that would end the test process.
    send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
}

TEST(NetworkPort, ParsesBothKindsAndRefusesWhatIsNotAPort) {
    const struct {
        const char* url;
        bool ok;
        NetworkPort::Kind kind;
        const char* host;
        int port;
        const char* reasonNames;  // part of the reason on a refusal
    } cases[] = {
        {"rfc2217://127.0.0.1:7000", true, NetworkPort::Kind::Rfc2217, "127.0.0.1", 7000, ""},
        {"tcp://shack.example.org:2000", true, NetworkPort::Kind::RawTcp, "shack.example.org", 2000,
         ""},
        {"RFC2217://radio:1/", true, NetworkPort::Kind::Rfc2217, "radio", 1, ""},
        {"tcp://[::1]:65535", true, NetworkPort::Kind::RawTcp, "::1", 65535, ""},
        {"tcp://radio:0", false, {}, "", 0, "radio port 0"},
        {"rfc2217://radio:70000", false, {}, "", 0, "radio port 70000"},
        {"tcp://radio", false, {}, "", 0, "radio"},
        {"tcp://radio:", false, {}, "", 0, "radio"},
        {"tcp://:7000", false, {}, "", 0, "7000"},
        {"tcp://radio:70a", false, {}, "", 0, "70a"},
        {"tcp://ra dio:7000", false, {}, "", 0, "ra dio"},
        {"tcp://[::1:7000", false, {}, "", 0, "]"},
        {"udp://radio:7000", false, {}, "", 0, "udp"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        // Every case, even a refused one, has a scheme prefix, so it counts as a network port.
        // Recognising a URL and accepting it are separate steps.
        EXPECT_TRUE(isNetworkPort(c.url));
        std::string error;
        const auto parsed = parseNetworkPort(c.url, &error);
        ASSERT_EQ(parsed.has_value(), c.ok) << error;
        if (c.ok) {
            EXPECT_EQ(parsed->kind, c.kind);
            EXPECT_EQ(parsed->host, c.host);
            EXPECT_EQ(parsed->port, c.port);
        } else {
            // A refusal must put the offending part of the URL into the reason text.
            EXPECT_NE(error.find(c.reasonNames), std::string::npos) << error;
        }
    }
    // Plain paths are not network ports, even one that contains "://" after a slash.
    for (const char* path : {"/dev/ttyUSB0", "/tmp/a://b", "ttyS0", ""})
        EXPECT_FALSE(isNetworkPort(path)) << path;
}

TEST(NetworkPort, ComPortPayloadsCarryTheLineSettings) {
    // Only the first six of the eight payloads are checked here.
    const auto settings = comport::lineSettings(19200);
    ASSERT_EQ(settings.size(), 8u);
    // The rate is sent as four big-endian bytes after the command byte: 19200 is 0x00004B00.
    EXPECT_EQ(settings[0], std::string("\x01\x00\x00\x4b\x00", 5));  // SET-BAUDRATE 19200
    EXPECT_EQ(settings[1], "\x02\x08");                              // 8 data bits
    EXPECT_EQ(settings[2], "\x03\x01");                              // no parity
    EXPECT_EQ(settings[3], "\x04\x02");                              // two stop bits
    EXPECT_EQ(settings[4], "\x05\x0e");                              // no inbound flow control
    EXPECT_EQ(settings[5], "\x05\x03");                              // hardware outbound flow
    EXPECT_EQ(comport::rts(true), "\x05\x0b");
    EXPECT_EQ(comport::rts(false), "\x05\x0c");
}

// Each case feeds a two-byte line-state payload. The bits map one by one to error flags and
// combine by OR: 0x1A is 0x10 | 0x08 | 0x02, which gives break, frame and overrun.
TEST(NetworkPort, ServerLineStateBecomesTheErrorWord) {
    const struct {
        uint8_t lineState;
        uint32_t errors;
    } cases[] = {
        {0x00, 0},
        {0x01, 0},  // data ready is no error
        {0x02, CE_OVERRUN},
        {0x04, CE_RXPARITY},
        {0x08, CE_FRAME},
        {0x10, CE_BREAK},
        {0x60, 0},  // transmitter empty
        {0x1A, CE_OVERRUN | CE_FRAME | CE_BREAK},
    };
    for (const auto& c : cases) {
        comport::ServerReport report;
        comport::readServerPayload(std::string{'\x6a', static_cast<char>(c.lineState)}, report);
        EXPECT_EQ(report.errors, c.errors) << int(c.lineState);
    }
    comport::ServerReport report;
    // This payload carries the rate as four big-endian bytes: 0x00002580 is 9600.
    comport::readServerPayload(std::string("\x65\x00\x00\x25\x80", 5), report);
    EXPECT_EQ(report.baud, 9600u);
    comport::readServerPayload(std::string("\x65\x00", 2), report);  // short: ignored
    EXPECT_EQ(report.baud, 9600u);
    // Only a line-state payload sets errors, and none was read into this report, so it stays 0.
    EXPECT_EQ(report.errors, 0u);
}

// The suite is parametrised by accepter kind, so each TEST_P runs once over RFC 2217 and once over
// raw TCP.
class ThroughSer2Net : public ::testing::TestWithParam<Ser2Net::Accepter> {};

TEST_P(ThroughSer2Net, CarriesEveryByteBothWays) {
    Pty pty;
    Ser2Net server(pty.slavePath(), GetParam());
    ASSERT_TRUE(server.start()) << server.error();
    std::string error;
    auto dev = SerialDevice::open(server.url(), &error);
    ASSERT_NE(dev, nullptr) << error;
    ASSERT_TRUE(dev->configure(38400));
    EXPECT_FALSE(dev->checkStatus().lost);

    const std::string bytes = everyByte();
    // Every byte must be taken in one call within the 1000 ms timeout, including the runs of 0xFF.
    ASSERT_EQ(dev->write(bytes.data(), bytes.size(), 1000), static_cast<long>(bytes.size()));
    EXPECT_EQ(pty.read(bytes.size()), bytes);

    pty.write(bytes);
    // Waiting until inQueue counts every byte means the read that follows does not depend on how
    // the bytes were split in transit. This also requires inQueue to count data bytes, not bytes
    // on the wire.
    ASSERT_TRUE(waitFor([&] { return dev->checkStatus().inQueue == bytes.size(); }));
    EXPECT_EQ(readFrom(*dev, bytes.size()), bytes);
}

TEST_P(ThroughSer2Net, StoppedServerIsALostLine) {
    Pty pty;
    Ser2Net server(pty.slavePath(), GetParam());
    ASSERT_TRUE(server.start()) << server.error();
    auto dev = SerialDevice::open(server.url());
    ASSERT_NE(dev, nullptr);
    ASSERT_TRUE(dev->configure(9600));
    // Once the server stops, the device must report the line as lost, and after that both reads
    // and writes return -1.
    server.stop();
    EXPECT_TRUE(waitFor([&] { return dev->checkStatus().lost; }));
    char buf[8];
    EXPECT_EQ(dev->readAvailable(buf, sizeof buf), -1);
    EXPECT_EQ(dev->write("PS;", 3, 100), -1);
}

INSTANTIATE_TEST_SUITE_P(Accepters, ThroughSer2Net,
                         ::testing::Values(Ser2Net::Accepter::Rfc2217, Ser2Net::Accepter::RawTcp),
                         [](const auto& param) {
                             // The name generator turns each parameter into a readable suffix for
                             // the test name.
                             return param.param == Ser2Net::Accepter::Rfc2217 ? "Rfc2217"
                                                                              : "RawTcp";
                         });

TEST(NetworkSerialDevice, SetsTheFarLineOnConnectAndOnEveryChange) {
    Pty pty;
    Ser2Net server(pty.slavePath(), Ser2Net::Accepter::Rfc2217);
    ASSERT_TRUE(server.start()) << server.error();
    auto dev = NetworkSerialDevice::open(server.url());
    ASSERT_NE(dev, nullptr);
    // reportedBitRate exists only on the network device, so the test downcasts the pointer that
    // open returned.
    auto& net = static_cast<NetworkSerialDevice&>(*dev);
    const struct {
        int baud;
        speed_t speed;
    } rates[] = {{4800, B4800}, {19200, B19200}, {9600, B9600}, {38400, B38400}};
    for (const auto& r : rates) {
        SCOPED_TRACE(r.baud);
        ASSERT_TRUE(dev->configure(r.baud));
        // The test waits for the server to report the new rate back, so the pty settings are read
        // only after the server has applied them.
        ASSERT_TRUE(waitFor([&] { return net.reportedBitRate() == uint32_t(r.baud); }));
        const termios t = pty.lineSettings();
        EXPECT_EQ(cfgetospeed(&t), r.speed);
        EXPECT_EQ(t.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
        EXPECT_EQ(t.c_cflag & PARENB, 0u);
        EXPECT_NE(t.c_cflag & CSTOPB, 0u);
        EXPECT_NE(t.c_cflag & CRTSCTS, 0u);
    }
    // 1200 is refused, just as the local device refuses it.
    EXPECT_FALSE(dev->configure(1200));
}

TEST(NetworkSerialDevice, RefusedOrUnresolvableEndsWithAReasonNamingHostAndPort) {
    // closedPort is a loopback port with nothing listening on it, so each connect there is refused
    // at once.
    const int closedPort = test::freeLoopbackPort();
    const struct {
        std::string url;
        std::string reasonNames;
    } cases[] = {
        {"rfc2217://127.0.0.1:" + std::to_string(closedPort),
         "127.0.0.1 port " + std::to_string(closedPort)},
        {"tcp://127.0.0.1:" + std::to_string(closedPort),
         "127.0.0.1 port " + std::to_string(closedPort)},
        // An empty label: the resolver refuses the name without asking any server.
        {"tcp://no..such.host:7000", "no..such.host port 7000"},
        {"tcp://127.0.0.1:70000", "127.0.0.1 port 70000"},
        {"rfc2217://127.0.0.1:0", "127.0.0.1 port 0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        std::string error;
        // Refusals from the network, the resolver and the port range all end in nullptr, with a
        // reason that names both host and port.
        EXPECT_EQ(SerialDevice::open(c.url, &error), nullptr);
        EXPECT_NE(error.find(c.reasonNames), std::string::npos) << error;
    }
}

TEST(NetworkSerialDevice, PeersThatAreNoPortServersAreRefused) {
    const struct {
        const char* name;
        std::string says;
        const char* reason;
    } cases[] = {
        {"silent", "", "no RFC 2217 answer from 127.0.0.1"},
        {"refuses the option", "\xff\xfe\x2c", "no RFC 2217 answer from 127.0.0.1"},
        {"hangs up", "\xff\xfb\x03", "closed"},
        {"endless subnegotiation", "\xff\xfa\x2c" + std::string(20000, 'x'), "telnet protocol"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Only the "closed" case shuts the socket; the other peers stay connected and go quiet.
        const bool hangUp = std::string(c.reason) == "closed";
        FakePeer peer([&](int fd) {
            sendAll(fd, c.says);
            if (hangUp) shutdown(fd, SHUT_RDWR);
        });
        std::string error;
        // The third argument gives a 500 ms handshake wait, so the silent peer fails quickly.
        EXPECT_EQ(NetworkSerialDevice::open(peer.url(), &error, 500), nullptr);
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        // Every reason must also name the peer's address, whichever way the handshake failed.
        EXPECT_NE(error.find("127.0.0.1"), std::string::npos) << error;
    }
}

TEST(NetworkSerialDevice, GarbageAfterTheHandshakeIsALostLine) {
    // The peer thread publishes the accepted socket through this atomic, so the test can write to
    // it after the handshake is done.
    std::atomic<int> connection{-1};
    FakePeer peer([&](int fd) {
        sendAll(fd, "\xff\xfd\x2c");  // DO COM-PORT-OPTION
        connection = fd;
    });
    auto dev = NetworkSerialDevice::open(peer.url(), nullptr, 2000);
    ASSERT_NE(dev, nullptr);
    ASSERT_TRUE(waitFor([&] { return connection.load() >= 0; }));
    // Answer text with 0xFF bytes is followed by an overlong subnegotiation, and the device must
    // give up on the link.
    sendAll(connection, "FA\xff\xff;" + std::string("\xff\xfa\x2c") + std::string(20000, 'x'));
    EXPECT_TRUE(waitFor([&] { return dev->checkStatus().lost; }));
}

TEST(NetworkSerialDevice, RtsGoesOutOnlyWhenItChanges) {
    FakePeer peer([](int fd) { sendAll(fd, "\xff\xfd\x2c"); });  // DO COM-PORT-OPTION
    auto dev = NetworkSerialDevice::open(peer.url(), nullptr, 2000);
    ASSERT_NE(dev, nullptr);
    const std::string rtsOn = "\xff\xfa\x2c\x05\x0b\xff\xf0";
    const std::string rtsOff = "\xff\xfa\x2c\x05\x0c\xff\xf0";
    // The receive side asks for its level on every read tick.
    for (bool raised : {true, true, true, false, false, true})
        EXPECT_TRUE(dev->setRts(raised));
    // The data byte 0xFF must go out doubled. Waiting for that escaped form proves that every RTS
    // message sent earlier on the same stream has already arrived.
    ASSERT_EQ(dev->write("\xff;", 2, 500), 2);
    const std::string escaped = "\xff\xff;";
    ASSERT_TRUE(waitFor([&] { return peer.received().find(escaped) != std::string::npos; }));
    const std::string got = peer.received();
    // The RTS messages must arrive in call order, directly before the escaped data.
    const std::string wanted = rtsOn + rtsOff + rtsOn + escaped;
    EXPECT_NE(got.find(wanted), std::string::npos);
    const auto count = [&](const std::string& what) {
        size_t n = 0;
        for (size_t at = got.find(what); at != std::string::npos; at = got.find(what, at + 1))
            ++n;
        return n;
    };
    // Counting every occurrence catches a duplicate that the sequence check alone would miss.
    EXPECT_EQ(count(rtsOn), 2u);
    EXPECT_EQ(count(rtsOff), 1u);
}

TEST(NetworkSerialDevice, LineStateReportsBecomeTheErrorWordUntilRead) {
    // DO COM-PORT-OPTION, then NOTIFY-LINESTATE with a framing error and a break.
    FakePeer peer([](int fd) { sendAll(fd, "\xff\xfd\x2c\xff\xfa\x2c\x6a\x18\xff\xf0"); });
    auto dev = NetworkSerialDevice::open(peer.url(), nullptr, 2000);
    ASSERT_NE(dev, nullptr);
    uint32_t errors = 0;
    // The report arrives asynchronously, so the test polls until a non-zero error word shows up.
    // 0x18 maps to CE_FRAME | CE_BREAK.
    ASSERT_TRUE(waitFor([&] { return (errors = dev->checkStatus().errors) != 0; }));
    EXPECT_EQ(errors, static_cast<uint32_t>(CE_FRAME | CE_BREAK));
    // Reading the error word clears it, so the second call returns 0.
    EXPECT_EQ(dev->checkStatus().errors, 0u);
}

// Closing the port releases the device while the receiver may still hold it: the connection
// ends within a bounded time whether the far end goes quiet or keeps on sending.
TEST(NetworkSerialDevice, ReleaseEndsTheConnectionAgainstAnyFarEnd) {
    // The same release test runs against a far end that stays silent and one that floods the
    // connection with answers.
    for (const bool streams : {false, true}) {
        SCOPED_TRACE(streams ? "streams" : "silent");
        FakePeer peer([streams](int fd) {
            sendAll(fd, "\xff\xfd\x2c");  // DO COM-PORT-OPTION
            const std::string answer = "FA00700000;";
            while (streams && send(fd, answer.data(), answer.size(), MSG_NOSIGNAL) > 0) {
            }
        });
        std::shared_ptr<SerialDevice> dev = NetworkSerialDevice::open(peer.url(), nullptr, 2000);
        ASSERT_NE(dev, nullptr);
        // This second shared_ptr stands for the receiver's copy, so the object outlives release
        // and can still be queried.
        const auto held = dev;  // the receiver's reference
        dev->release();
        EXPECT_TRUE(held->checkStatus().lost);
        char buf[64];
        // Data buffered before the release may still be read out; once it is drained, the device
        // must return -1.
        while (held->readAvailable(buf, sizeof buf) > 0) {
        }
        EXPECT_EQ(held->readAvailable(buf, sizeof buf), -1);
    }
}

}  // namespace
}  // namespace zep
