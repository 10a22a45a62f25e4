/*
 * Tests the serial receiver's read-and-frame step against a pseudo-terminal that plays the
 * transceiver: first driven by hand through readAndFrame(), then as a running thread. SetUp opens
 * the port, which writes "AI0;" to the line. It also registers a recording thread as the answer
 * analyser, so UM_FRAME_RECEIVED announcements can be counted. Delivered frames are drained from
 * the receive queue without their ';'. arrive() blocks until the driver holds every written byte,
 * so the next readAndFrame() sees the whole chunk at once. The thread tests cover waking on
 * arriving bytes, hang-ups, and ports closed and reopened while the receiver waits.
 */
#include "serial/SerialReceiver.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/Messages.h"
#include "state/MenuDefinitions.h"
#include "state/MenuStore.h"
#include "support/PortFixture.h"
#include "support/QueueDrain.h"
#include "support/Wait.h"

namespace zep {
namespace {

class ReceiveTickTest : public test::PortFixture {
  protected:
    void SetUp() override {
        PortFixture::SetUp();
        // The recorder stands in for the answer analyser; analysis keeps a plain pointer to it
        // after ownership moves to the thread registry.
        auto recorder = std::make_unique<test::RecordingThread>();
        analysis = recorder.get();
        threads().start(ThreadId::AnswerAnalyser, std::move(recorder));
        ASSERT_TRUE(SerialPort().open());
        // Opening always announces auto-information off; reading those 4 bytes here keeps them out
        // of later pty.read() checks.
        ASSERT_EQ(pty.read(4), "AI0;");
    }
    // Sends `bytes` from the transceiver's side and waits until the driver holds them.
    void arrive(const std::string& bytes) {
        // Comparing against the count before the write lets arrive() work even when earlier bytes
        // still sit unread in the driver.
        const uint32_t before = SerialPort().checkStatus().inQueue;
        pty.write(bytes);
        ASSERT_TRUE(test::waitFor(
            [&] { return SerialPort().checkStatus().inQueue >= before + bytes.size(); }));
    }
    std::vector<std::string> frames() { return test::drainQueue(receiveQueue()); }
    size_t announcements() {
        // Counting only after flush() makes announcements posted by readAndFrame() visible; a
        // failed flush fails the test rather than giving a short count.
        EXPECT_TRUE(analysis->flush());
        return analysis->count(UM_FRAME_RECEIVED);
    }

    SerialReceiver receiver;  // driven by hand through readAndFrame()
    test::RecordingThread* analysis = nullptr;
};

TEST_F(ReceiveTickTest, DoesNothingUntilTheMenuTableIsReady) {
    // While menuReady is false readAndFrame() must not read at all, so the 4 bytes of "RT1;" stay
    // in the driver and the framer holds nothing.
    flags::menuReady = false;
    arrive("RT1;");
    receiver.readAndFrame();
    EXPECT_EQ(receiver.framer().count(), 0u);
    EXPECT_EQ(SerialPort().checkStatus().inQueue, 4u);  // still in the driver
    flags::menuReady = true;
    receiver.readAndFrame();
    EXPECT_EQ(frames(), std::vector<std::string>{"RT1"});
}

TEST_F(ReceiveTickTest, SplitFrameIsDeliveredAndAnnouncedOnce) {
    arrive("FA007");
    receiver.readAndFrame();
    // Five bytes suffice to fix the length: "FA" plus 8 digits plus ';' is 11, though the
    // delivered frame "FA00700000" has 10.
    EXPECT_TRUE(receiver.framer().lengthKnown());
    EXPECT_EQ(receiver.framer().expectedLength(), 11u);
    arrive("00000;");
    receiver.readAndFrame();
    EXPECT_EQ(frames(), std::vector<std::string>{"FA00700000"});
    EXPECT_EQ(announcements(), 1u);
}

TEST_F(ReceiveTickTest, EveryFrameOfOneReadIsDeliveredAndAnnounced) {
    arrive("FA00700000;SM0123;");
    receiver.readAndFrame();
    EXPECT_EQ(announcements(), 2u);
    EXPECT_EQ(frames(), (std::vector<std::string>{"FA00700000", "SM0123"}));
}

// 0xFF also marks free bytes in the framer's buffer; a received one is dropped and the frame after
// it still comes out, leaving nothing held.
TEST_F(ReceiveTickTest, AReadStartingWithTheFreeMarkIsNotLost) {
    arrive(
        "\xFF"
        "FA14250000;");
    receiver.readAndFrame();
    EXPECT_EQ(frames(), std::vector<std::string>{"FA14250000"});
    EXPECT_EQ(receiver.framer().count(), 0u);
}

TEST_F(ReceiveTickTest, HangUpClosesThePortButHeldBytesAreStillFramed) {
    arrive("RT1;XT1;");
    receiver.readAndFrame();
    pty.hangUp();
    // This read finds the line hung up and closes the port; the two frames cut by the first read
    // stay in the queue.
    receiver.readAndFrame();
    EXPECT_FALSE(SerialPort().isOpen());
    EXPECT_EQ(frames(), (std::vector<std::string>{"RT1", "XT1"}));
}

// A frame cut short by a hang-up is not finished by the first bytes of the next connection.
TEST_F(ReceiveTickTest, AFrameCutByAHangUpIsNotJoinedToTheNextConnection) {
    // These are 7 of FA's 11 bytes; if they were kept, "AI1;" would complete an 11-byte
    // "FA00714AI1;", so getting "AI1" alone shows the remnant was discarded.
    arrive("FA00714");
    receiver.readAndFrame();
    pty.hangUp();
    receiver.readAndFrame();
    ASSERT_FALSE(SerialPort().isOpen());
    test::Pty second;
    portMap().overrideForRun(1, second.slavePath());
    ASSERT_TRUE(SerialPort().open());
    ASSERT_EQ(second.read(4), "AI0;");
    const uint32_t before = SerialPort().checkStatus().inQueue;
    second.write("AI1;");
    ASSERT_TRUE(test::waitFor([&] { return SerialPort().checkStatus().inQueue >= before + 4; }));
    receiver.readAndFrame();
    EXPECT_EQ(frames(), std::vector<std::string>{"AI1"});
}

TEST_F(ReceiveTickTest, ClosedPortReadsNothing) {
    arrive("RT1;");
    // After close() readAndFrame() has no line to read, so the 4 waiting bytes never reach the
    // framer.
    SerialPort().close();
    receiver.readAndFrame();
    EXPECT_EQ(receiver.framer().count(), 0u);
    EXPECT_TRUE(frames().empty());
}

// The receiver as its own thread: it wakes when bytes arrive, without any timer.
class ReceiverThreadTest : public ReceiveTickTest {
  protected:
    void SetUp() override {
        // The base SetUp has already opened the port, so the thread starts against an open line.
        ReceiveTickTest::SetUp();
        auto thread = std::make_unique<SerialReceiver>();
        running = thread.get();
        threads().start(ThreadId::SerialReceiver, std::move(thread));
    }
    bool announced(size_t n) {
        // Counts only grow during a test, so callers pass the running total expected, not the
        // number for one step.
        return test::waitFor([&] {
            analysis->flush();
            return analysis->count(UM_FRAME_RECEIVED) >= n;
        });
    }
    SerialReceiver* running = nullptr;
};

TEST_F(ReceiverThreadTest, FramesArriveAsTheBytesDo) {
    // The FA frame is split over two writes; the thread has to join pieces from separate wake-ups.
    pty.write("FA00700");
    pty.write("000;SM0123;");
    ASSERT_TRUE(announced(2));
    pty.write("RT1;");
    ASSERT_TRUE(announced(3));
    EXPECT_EQ(frames(), (std::vector<std::string>{"FA00700000", "SM0123", "RT1"}));
}

TEST_F(ReceiverThreadTest, AHangUpClosesThePortAndStopEndsAWaitingThread) {
    pty.write("RT1;");
    ASSERT_TRUE(announced(1));
    pty.hangUp();
    EXPECT_TRUE(test::waitFor([] { return !SerialPort().isOpen(); }));
    EXPECT_TRUE(threads().stop(ThreadId::SerialReceiver));
}

TEST_F(ReceiverThreadTest, APortOpenedLaterIsWaitedOn) {
    SerialPort().close();
    test::Pty second;
    portMap().overrideForRun(1, second.slavePath());
    ASSERT_TRUE(SerialPort().open());
    ASSERT_EQ(second.read(4), "AI0;");
    second.write("XT1;");
    ASSERT_TRUE(announced(1));
    EXPECT_EQ(frames(), std::vector<std::string>{"XT1"});
}

// Reconnecting closes and opens the same device at once (a link retry, a new bit rate) while the
// receiver is waiting on the descriptor it took before the close.
TEST_F(ReceiverThreadTest, TheSameDeviceReopensAtOnceWhileTheReceiverWaits) {
    // Each round adds one announcement, so round r waits for r + 1; after 5 rounds "XT1;" makes
    // the sixth.
    for (int round = 0; round < 5; ++round) {
        pty.write("RT1;");
        ASSERT_TRUE(announced(static_cast<size_t>(round) + 1));
        // The close and reopen happen while the thread may still wait on the descriptor of the
        // previous open.
        ASSERT_TRUE(SerialPort().close());
        ASSERT_TRUE(SerialPort().open())
            << "round " << round << ": " << SerialPort().lastOpenError();
        ASSERT_EQ(pty.read(4), "AI0;");
    }
    pty.write("XT1;");
    ASSERT_TRUE(announced(6));
    EXPECT_EQ(frames().back(), "XT1");
}

}  // namespace
}  // namespace zep
