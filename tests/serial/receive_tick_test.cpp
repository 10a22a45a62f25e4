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
        auto recorder = std::make_unique<test::RecordingThread>();
        analysis = recorder.get();
        threads().start(ThreadId::AnswerAnalyser, std::move(recorder));
        ASSERT_TRUE(SerialPort().open());
        ASSERT_EQ(pty.read(4), "AI0;");
    }
    // Sends `bytes` from the transceiver's side and waits until the driver holds them.
    void arrive(const std::string& bytes) {
        const uint32_t before = SerialPort().checkStatus().inQueue;
        pty.write(bytes);
        ASSERT_TRUE(test::waitFor(
            [&] { return SerialPort().checkStatus().inQueue >= before + bytes.size(); }));
    }
    std::vector<std::string> frames() { return test::drainQueue(receiveQueue()); }
    size_t announcements() {
        EXPECT_TRUE(analysis->flush());
        return analysis->count(UM_FRAME_RECEIVED);
    }

    SerialReceiver receiver;  // driven by hand through tick()
    test::RecordingThread* analysis = nullptr;
};

TEST_F(ReceiveTickTest, DoesNothingUntilTheMenuTableIsReady) {
    flags::menuReady = false;
    arrive("RT1;");
    receiver.tick();
    EXPECT_EQ(receiver.framer().count(), 0u);
    EXPECT_EQ(SerialPort().checkStatus().inQueue, 4u);  // still in the driver
    flags::menuReady = true;
    receiver.tick();
    EXPECT_EQ(frames(), std::vector<std::string>{"RT1"});
}

TEST_F(ReceiveTickTest, SplitFrameIsDeliveredAndAnnouncedOnce) {
    arrive("FA007");
    receiver.tick();
    EXPECT_TRUE(receiver.framer().lengthKnown());
    EXPECT_EQ(receiver.framer().expectedLength(), 11u);
    arrive("00000;");
    receiver.tick();
    EXPECT_EQ(frames(), std::vector<std::string>{"FA00700000"});
    EXPECT_EQ(announcements(), 1u);
}

TEST_F(ReceiveTickTest, EveryFrameOfOneReadIsDeliveredAndAnnounced) {
    arrive("FA00700000;SM0123;");
    receiver.tick();
    EXPECT_EQ(announcements(), 2u);
    EXPECT_EQ(frames(), (std::vector<std::string>{"FA00700000", "SM0123"}));
}

TEST_F(ReceiveTickTest, AReadStartingWithTheFreeMarkIsNotLost) {
    arrive(
        "\xFF"
        "FA14250000;");
    receiver.tick();
    EXPECT_EQ(frames(), std::vector<std::string>{"FA14250000"});
    EXPECT_EQ(receiver.framer().count(), 0u);
}

TEST_F(ReceiveTickTest, HangUpClosesThePortButHeldBytesAreStillFramed) {
    arrive("RT1;XT1;");
    receiver.tick();
    pty.hangUp();
    receiver.tick();
    EXPECT_FALSE(SerialPort().isOpen());
    EXPECT_EQ(frames(), (std::vector<std::string>{"RT1", "XT1"}));
}

TEST_F(ReceiveTickTest, ClosedPortReadsNothing) {
    arrive("RT1;");
    SerialPort().close();
    receiver.tick();
    EXPECT_EQ(receiver.framer().count(), 0u);
    EXPECT_TRUE(frames().empty());
}

}  // namespace
}  // namespace zep
