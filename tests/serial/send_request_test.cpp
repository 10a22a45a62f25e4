/*
 * Tests SerialSender::sendNext(), which takes one command from the send queue and writes it to the
 * port, opening a closed port first. Opening writes "AI0;" ahead of the first command, so reads
 * expect both. Expectations cover the aiRequested and writtenSinceCheck flags, and a command left
 * queued while menuReady is false. They also cover a command dropped, with nothing marked written,
 * when the port cannot open or the line is lost.
 */
#include "serial/SerialSender.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "base/Messages.h"
#include "support/PortFixture.h"

namespace zep {
namespace {

class SendRequestTest : public test::PortFixture {
  protected:
    void queue(const std::string& command) {
        ASSERT_GT(sendQueue().enqueue(static_cast<int32_t>(command.size()), command.data()), 0);
    }
    SerialSender sender;  // driven by hand through sendNext()
};

TEST_F(SendRequestTest, OpensAClosedPortThenWritesTheCommand) {
    queue("FA;");
    sender.sendNext();
    EXPECT_TRUE(SerialPort().isOpen());
    // 7 bytes: the 4 of "AI0;" written by the open, then "FA;".
    EXPECT_EQ(pty.read(7), "AI0;FA;");
    EXPECT_TRUE(flags::writtenSinceCheck);
    EXPECT_EQ(sendQueue().size(), 0);
}

TEST_F(SendRequestTest, AutoInformationCommandsSetTheRequestFlag) {
    struct Case {
        const char* command;
        bool before;
        bool after;
    };
    // Only a whole "AI1;" or "AI0;" changes aiRequested; "AI;" and the unterminated "AI1" leave it
    // as it was, as does any other command.
    const Case cases[] = {
        {"AI1;", false, true}, {"AI0;", true, false},       {"AI;", true, true},
        {"AI1", false, false}, {"FA00700000;", true, true},
    };
    // Opening beforehand and reading off "AI0;" leaves each case's read holding only its own
    // command.
    ASSERT_TRUE(SerialPort().open());
    pty.read(4);
    for (const Case& c : cases) {
        flags::aiRequested = c.before;
        queue(c.command);
        sender.sendNext();
        EXPECT_EQ(flags::aiRequested.load(), c.after) << c.command;
        EXPECT_EQ(pty.read(std::strlen(c.command)), c.command);
    }
}

TEST_F(SendRequestTest, CommandWaitsInTheQueueUntilTheMenuTableIsReady) {
    flags::menuReady = false;
    queue("PS;");
    sender.sendNext();
    // The command stays queued and the port is not even opened while the menu table is not ready.
    EXPECT_EQ(sendQueue().size(), 1);
    EXPECT_FALSE(SerialPort().isOpen());
    flags::menuReady = true;
    queue("ID;");
    sender.sendNext();
    // The earlier command goes out first; one item stays for the missing announcement.
    EXPECT_EQ(pty.read(7), "AI0;PS;");
    EXPECT_EQ(sendQueue().size(), 1);
    sender.sendNext();
    EXPECT_EQ(pty.read(3), "ID;");
}

TEST_F(SendRequestTest, CommandIsDroppedWhenThePortCannotOpen) {
    // With a device that cannot open, the command is dropped, nothing is marked written and one
    // error post with both values 0 goes to the window.
    portMap().overrideForRun(1, "/dev/does-not-exist-zep");
    queue("PS;");
    sender.sendNext();
    EXPECT_EQ(sendQueue().size(), 0);
    EXPECT_FALSE(flags::writtenSinceCheck);
    EXPECT_EQ(window.countPosted(UM_SHOW_ERROR, 0, 0), 1u);
}

TEST_F(SendRequestTest, LostLineClosesThePortAndDropsTheCommand) {
    ASSERT_TRUE(SerialPort().open());
    // The hang-up comes before the send, so sendNext() finds the line lost, closes the port and
    // drops the command.
    pty.hangUp();
    queue("PS;");
    sender.sendNext();
    EXPECT_FALSE(SerialPort().isOpen());
    EXPECT_EQ(sendQueue().size(), 0);
    EXPECT_FALSE(flags::writtenSinceCheck);
}

TEST_F(SendRequestTest, EmptyQueueWritesNothing) {
    sender.sendNext();
    EXPECT_FALSE(SerialPort().isOpen());
    EXPECT_FALSE(flags::writtenSinceCheck);
}

}  // namespace
}  // namespace zep
