/*
 * Tests the local SerialDevice against pseudo-terminals. The tests cover open failures with their
 * errno and text, exclusive opening, line settings checked through tcgetattr, reads that return
 * only waiting data, whole writes, and hang-up detection. They also cover the helpers that build
 * an open-failure message and look up a device's group.
 */
#include "platform/SerialDevice.h"

#include <gtest/gtest.h>
#include <termios.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "support/Pty.h"
#include "support/Wait.h"

namespace zep {
namespace {

using test::Pty;
using test::waitFor;

TEST(SerialDevice, OpenFailsWithAReasonForAMissingDevice) {
    std::string error;
    int code = 0;
    EXPECT_EQ(SerialDevice::open("/dev/does-not-exist-zep", &error, &code), nullptr);
    // open reports only the strerror text. openFailureText, tested below, builds the fuller
    // message.
    EXPECT_EQ(error, "No such file or directory");
    EXPECT_EQ(code, ENOENT);
}

TEST(SerialDevice, IsExclusive) {
    Pty pty;
    auto first = SerialDevice::open(pty.slavePath());
    ASSERT_NE(first, nullptr);
    std::string error;
    int code = 0;
    // A second open fails with EBUSY while the first device is held, and succeeds once the first
    // is released.
    EXPECT_EQ(SerialDevice::open(pty.slavePath(), &error, &code), nullptr);
    EXPECT_EQ(code, EBUSY);
    EXPECT_EQ(error, "Device or resource busy");
    first.reset();
    EXPECT_NE(SerialDevice::open(pty.slavePath()), nullptr);
}

TEST(SerialDevice, ConfiguresRawEightBitsNoParityTwoStopBitsAndCtsFlow) {
    Pty pty;
    auto dev = SerialDevice::open(pty.slavePath());
    ASSERT_NE(dev, nullptr);
    const struct {
        int baud;
        speed_t speed;
    } rates[] = {{4800, B4800}, {9600, B9600}, {19200, B19200}, {38400, B38400}};
    for (const auto& r : rates) {
        ASSERT_TRUE(dev->configure(r.baud));
        termios t{};
        ASSERT_EQ(tcgetattr(dev->fd(), &t), 0);
        EXPECT_EQ(cfgetospeed(&t), r.speed);
        EXPECT_EQ(t.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
        EXPECT_EQ(t.c_cflag & PARENB, 0u);
        EXPECT_NE(t.c_cflag & CSTOPB, 0u);
        EXPECT_NE(t.c_cflag & CRTSCTS, 0u);
        EXPECT_EQ(t.c_lflag & (ICANON | ECHO), 0u);
    }
    EXPECT_FALSE(dev->configure(1200));
    // relax clears both the two-stop-bit setting and CTS flow control.
    ASSERT_TRUE(dev->relax());
    termios t{};
    ASSERT_EQ(tcgetattr(dev->fd(), &t), 0);
    EXPECT_EQ(t.c_cflag & (CSTOPB | CRTSCTS), 0u);
}

TEST(SerialDevice, ReadsOnlyWhatIsWaitingAndWritesWhole) {
    Pty pty;
    auto dev = SerialDevice::open(pty.slavePath());
    ASSERT_NE(dev, nullptr);
    ASSERT_TRUE(dev->configure(38400));
    char buf[64] = {};
    // With nothing waiting, the read returns 0 at once instead of blocking.
    EXPECT_EQ(dev->readAvailable(buf, sizeof buf), 0);

    pty.write("FA00700000;SM0");
    // The 14 bytes are "FA00700000;" and "SM0". Reading 11 leaves 3 in the queue.
    ASSERT_TRUE(waitFor([&] { return dev->checkStatus().inQueue == 14; }));
    EXPECT_EQ(dev->readAvailable(buf, 11), 11);
    EXPECT_EQ(std::string(buf, 11), "FA00700000;");
    EXPECT_EQ(dev->checkStatus().inQueue, 3u);
    EXPECT_EQ(dev->readAvailable(buf, sizeof buf), 3);

    EXPECT_EQ(dev->write("AI1;", 4, 500), 4);
    EXPECT_EQ(pty.read(4), "AI1;");
}

TEST(SerialDevice, ReportsAHangUpAsLost) {
    Pty pty;
    auto dev = SerialDevice::open(pty.slavePath());
    ASSERT_NE(dev, nullptr);
    ASSERT_TRUE(dev->configure(4800));
    EXPECT_FALSE(dev->checkStatus().lost);
    pty.hangUp();
    // After the far side hangs up, the device reports the line lost, and reads and writes return
    // -1.
    EXPECT_TRUE(dev->checkStatus().lost);
    char buf[8];
    EXPECT_EQ(dev->readAvailable(buf, sizeof buf), -1);
    EXPECT_EQ(dev->write("PS;", 3, 100), -1);
}

TEST(SerialDevice, OpenFailureTextNamesTheDeviceTheReasonAndTheGroupToJoin) {
    struct Case {
        int code;
        const char* group;
        const char* text;
    };
    // EBUSY adds a note that another program holds the device. EACCES adds how to join the owning
    // group, or a generic hint when the group name is empty.
    const Case cases[] = {
        {ENOENT, "dialout", "/dev/ttyUSB1: No such file or directory"},
        {EBUSY, "dialout", "/dev/ttyUSB1: Device or resource busy (another program is using it)"},
        {EACCES, "dialout",
         "/dev/ttyUSB1: Permission denied\nTo use it, join the group \"dialout\" (sudo usermod "
         "-aG dialout $USER), then log in again."},
        {EACCES, "",
         "/dev/ttyUSB1: Permission denied\nTo use it, join the group that owns the device, then "
         "log in again."},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(openFailureText("/dev/ttyUSB1", c.code, std::strerror(c.code), c.group), c.text)
            << c.code;
    }
}

TEST(SerialDevice, GroupNameOfADevice) {
    // A path that does not exist gives an empty group name.
    EXPECT_EQ(deviceGroupName("/dev/null"), "root");
    EXPECT_EQ(deviceGroupName("/dev/does-not-exist-zep"), "");
}

}  // namespace
}  // namespace zep
