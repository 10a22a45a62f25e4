#include "serial/SerialPort.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>

#include "base/Messages.h"
#include "support/Loopback.h"
#include "support/PortFixture.h"
#include "support/Wait.h"

namespace zep {
namespace {

using SerialPortTest = test::PortFixture;

TEST_F(SerialPortTest, OpenConfiguresTheLineAndAnnouncesAutoInformationOff) {
    SerialPort port;
    ASSERT_TRUE(port.open());
    EXPECT_TRUE(port.isOpen());
    EXPECT_EQ(pty.read(4), "AI0;");
    termios t{};
    ASSERT_EQ(tcgetattr(port.device()->fd(), &t), 0);
    EXPECT_EQ(cfgetospeed(&t), static_cast<speed_t>(B4800));
    EXPECT_NE(t.c_cflag & CSTOPB, 0u);
    EXPECT_FALSE(port.open());  // already open
    EXPECT_TRUE(window.posted().empty());
}

TEST_F(SerialPortTest, OpenAsksForAutoInformationWhenTheMirrorHasItOn) {
    stateMirror().ai.set(1);
    ASSERT_TRUE(SerialPort().open());
    EXPECT_EQ(pty.read(4), "AI1;");
}

TEST_F(SerialPortTest, StoredSettingsChooseDeviceAndBitRate) {
    test::Pty other;
    portMap().overrideForRun(3, other.slavePath());
    dir.write("CommoFiles/CommSetting.csv", "3,19200,0\n");
    SerialPort port;
    ASSERT_TRUE(port.loadSettings());
    EXPECT_EQ(port.portNumber(), 3);
    EXPECT_EQ(port.bitRate(), 19200);
    EXPECT_TRUE(window.sent().empty());
    ASSERT_TRUE(port.open());
    EXPECT_EQ(port.devicePath(), other.slavePath());
    EXPECT_EQ(other.read(4), "AI0;");
    termios t{};
    ASSERT_EQ(tcgetattr(port.device()->fd(), &t), 0);
    EXPECT_EQ(cfgetospeed(&t), static_cast<speed_t>(B19200));
}

TEST_F(SerialPortTest, MissingSettingsFileGivesDefaultsAndAsksForErrorRowTwo) {
    SerialPort port;
    port.setPortNumber(7);
    EXPECT_TRUE(port.loadSettings());
    EXPECT_EQ(port.portNumber(), 1);
    EXPECT_EQ(port.bitRate(), 4800);
    const auto sent = window.sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].id, UM_SHOW_ERROR);
    EXPECT_EQ(sent[0].lParam, 2);
}

TEST_F(SerialPortTest, SaveKeepsTheThirdValueAndClampsBadValues) {
    dir.write("CommoFiles/CommSetting.csv", "25,1200,7\n");
    SerialPort port;
    port.loadSettings();
    EXPECT_EQ(port.portNumber(), 1);
    EXPECT_EQ(port.bitRate(), 4800);
    EXPECT_EQ(port.thirdValue(), 7);
    ASSERT_TRUE(port.saveSettings());
    EXPECT_EQ(dir.read("CommoFiles/CommSetting.csv"), "1,4800,7\n");
}

TEST_F(SerialPortTest, SettersApplyTheirRanges) {
    struct Case {
        int32_t value;
        bool ok;
        int32_t stored;
    };
    SerialPort port;
    for (const Case& c :
         {Case{1, true, 1}, Case{20, true, 20}, Case{0, false, 1}, Case{21, false, 1}}) {
        EXPECT_EQ(port.setPortNumber(c.value), c.ok) << c.value;
        EXPECT_EQ(port.portNumber(), c.stored);
    }
    for (const Case& c : {Case{9600, true, 9600}, Case{38400, true, 38400}, Case{1200, false, 4800},
                          Case{57600, false, 4800}}) {
        EXPECT_EQ(port.setBitRate(c.value), c.ok) << c.value;
        EXPECT_EQ(port.bitRate(), c.stored);
    }
}

TEST_F(SerialPortTest, FailedOpenPostsErrorRowZero) {
    portMap().overrideForRun(1, "/dev/does-not-exist-zep");
    SerialPort port;
    EXPECT_FALSE(port.open());
    EXPECT_FALSE(port.isOpen());
    EXPECT_EQ(window.countPosted(UM_SHOW_ERROR, 0, 0), 1u);
    EXPECT_NE(port.lastOpenError().find("/dev/does-not-exist-zep"), std::string::npos);
}

TEST_F(SerialPortTest, OpenIsRefusedSilentlyWhileAnErrorBoxIsOpen) {
    flags::messageBoxBusy = true;
    EXPECT_FALSE(SerialPort().open());
    EXPECT_TRUE(window.posted().empty());
    EXPECT_EQ(pty.readAvailable(20), "");
}

TEST_F(SerialPortTest, CloseRelaxesTheLineOnce) {
    SerialPort port;
    ASSERT_TRUE(port.open());
    // Bytes waiting in the driver: the device outlives the close below (the test holds it), so
    // a status check that still reached it would report them.
    pty.write("RT1;");
    ASSERT_TRUE(test::waitFor([&] { return port.checkStatus().inQueue == 4u; }));
    auto device = port.device();
    EXPECT_TRUE(port.close());
    EXPECT_FALSE(port.isOpen());
    EXPECT_EQ(port.device(), nullptr);
    termios t{};
    ASSERT_EQ(tcgetattr(device->fd(), &t), 0);
    EXPECT_EQ(t.c_cflag & (CSTOPB | CRTSCTS), 0u);
    EXPECT_FALSE(port.close());
    EXPECT_EQ(port.checkStatus().inQueue, 0u);
}

// The receiver and sender close the port when the device they hold is lost; by then another
// thread may have closed it and opened the device again, and that newer open must stay.
TEST_F(SerialPortTest, ALostOldDeviceDoesNotCloseTheNewerOpen) {
    SerialPort port;
    ASSERT_TRUE(port.open());
    const auto old = port.device();
    ASSERT_TRUE(port.close());
    ASSERT_TRUE(port.open());
    const auto current = port.device();
    ASSERT_NE(current, old);
    EXPECT_FALSE(port.close(old.get()));
    EXPECT_TRUE(port.isOpen());
    EXPECT_EQ(port.device(), current);
    EXPECT_TRUE(port.close(current.get()));
    EXPECT_FALSE(port.isOpen());
}

TEST_F(SerialPortTest, ProbeTellsAnOpenableDeviceFromAMissingOne) {
    EXPECT_TRUE(probeSerialDevice(pty.slavePath(), 9600));
    EXPECT_FALSE(probeSerialDevice("/dev/does-not-exist-zep", 9600));
    ASSERT_TRUE(SerialPort().open());
    EXPECT_FALSE(probeSerialDevice(pty.slavePath(), 9600));  // in use by the port
}

// Connecting to a remote port can take seconds (a host that does not answer); the answer
// watchdog on the window thread looks at the line meanwhile and must not wait for it.
TEST_F(SerialPortTest, LookingAtTheLineDoesNotWaitForAnOpenInProgress) {
    // A server that accepts the connection and then says nothing until the test is done.
    const int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(listener, 0);
    sockaddr_in address = test::loopbackAddress(0);
    socklen_t length = sizeof address;
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(listen(listener, 1), 0);
    ASSERT_EQ(getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length), 0);
    portMap().overrideForRun(1, "rfc2217://127.0.0.1:" + std::to_string(ntohs(address.sin_port)));

    std::atomic<bool> openEnded{false};
    std::thread opener([&] {
        SerialPort().open(false);
        openEnded = true;
    });
    pollfd p{listener, POLLIN, 0};
    ASSERT_EQ(poll(&p, 1, 5000), 1);
    const int connection = accept(listener, nullptr, nullptr);
    // The open now waits for the telnet handshake that does not come.
    const LineStatus status = SerialPort().checkStatus();
    EXPECT_FALSE(openEnded.load()) << "the status check waited for the open";
    EXPECT_FALSE(status.lost);
    EXPECT_EQ(SerialPort().device(), nullptr);
    ::close(connection);
    opener.join();
    ::close(listener);
    EXPECT_FALSE(SerialPort().isOpen());
}

}  // namespace
}  // namespace zep
