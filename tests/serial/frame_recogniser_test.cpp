#include "serial/FrameRecogniser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "base/Flags.h"
#include "state/MenuDefinitions.h"
#include "state/MenuStore.h"
#include "state/RadioState.h"
#include "support/QueueDrain.h"

namespace zep {
namespace {

// The receive buffer fed chunk by chunk, one chunk per tick, as the serial receiver does.
class FramerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        radioState().reset();
        ASSERT_EQ(storeMenuDefinitions(), kMenuItemCount);
        queue.reset();
    }

    // One read with `bytes` arriving; returns the number of frames delivered.
    size_t tick(const std::string& bytes = "", bool frameError = false) {
        std::memcpy(framer.tail(), bytes.data(), bytes.size());
        return framer.take(bytes.size(), frameError);
    }
    // Frames in the receive queue, oldest first.
    std::vector<std::string> frames() { return test::drainQueue(queue); }
    std::string held() const {
        return std::string(reinterpret_cast<const char*>(framer.data()), framer.count());
    }

    RingQueue queue;
    int announced = 0;
    ReceiveFramer framer{queue, [this] { ++announced; }};
};

struct StreamCase {
    const char* name;
    std::vector<std::string> chunks;  // one per tick; then idle ticks until nothing changes
    std::vector<std::string> frames;  // delivered, in order
    std::string left;                 // bytes still held at the end
};

TEST_F(FramerTest, CutsStreamsIntoFrames) {
    const std::string km = "KM1" + std::string(50, 'A') + ";";
    const StreamCase cases[] = {
        {"fixed length split over two reads", {"FA007", "00000;"}, {"FA00700000"}, ""},
        {"identity waits for its ';'", {"ID02", "", "", "51;"}, {"ID0251"}, ""},
        {"option identity", {"IDORVN123;"}, {"IDORVN123"}, ""},
        {"error answer consumed without a frame", {"?;"}, {}, ""},
        {"two frames from one read", {"FA00700000;SM0123;"}, {"FA00700000", "SM0123"}, ""},
        {"wrong terminator dropped through ';'", {"FA123456789;SM0001;"}, {"SM0001"}, ""},
        {"wrong terminator without any ';' empties", {"FA1234567890"}, {}, ""},
        {"keyer memory cut at its ';'", {km}, {km.substr(0, 53)}, ""},
        {"keyer memory with a bad byte dropped", {"KM1ab;FA00700000;"}, {"FA00700000"}, ""},
        {"unknown code cut at its ';'", {"ZZ12;"}, {"ZZ12"}, ""},
        {"unknown code waits for its ';'", {"ZZ12"}, {}, "ZZ12"},
        {"leading garbage dropped",
         {"\x01\x02"
          "FA00700000;"},
         {"FA00700000"},
         ""},
        {"lower-case start dropped", {"fa;FA00700000;"}, {"FA00700000"}, ""},
        {"partial frame start waits", {"F"}, {}, "F"},
        {"menu item by its width", {"EX0010300;"}, {"EX0010300"}, ""},
        {"menu item split", {"EX00103", "00;"}, {"EX0010300"}, ""},
        {"menu item number out of range cut at ';'",
         {"EX1501;FA00700000;"},
         {"EX1501", "FA00700000"},
         ""},
        {"menu item number not digits cut at ';'", {"EXA01;RT1;"}, {"EXA01", "RT1"}, ""},
    };
    for (const StreamCase& c : cases) {
        SCOPED_TRACE(c.name);
        framer.reset();
        queue.reset();
        announced = 0;
        for (const auto& chunk : c.chunks)
            tick(chunk);
        EXPECT_EQ(tick(), 0u);  // a read without bytes changes nothing
        EXPECT_EQ(frames(), c.frames);
        EXPECT_EQ(announced, static_cast<int>(c.frames.size()));
        EXPECT_EQ(held(), c.left);
    }
}

TEST_F(FramerTest, DeliversEveryCompleteFrameOfOneReadInOrder) {
    EXPECT_EQ(tick("RT1;XT0;SF8;FA0070"), 3u);
    EXPECT_EQ(held(), "FA0070");
    EXPECT_EQ(frames(), (std::vector<std::string>{"RT1", "XT0", "SF8"}));
    EXPECT_EQ(announced, 3);
    EXPECT_EQ(tick("0000;"), 1u);
    EXPECT_EQ(frames(), std::vector<std::string>{"FA00700000"});
}

TEST_F(FramerTest, ErrorAnswerIsConsumedWithoutAFrame) {
    EXPECT_EQ(tick("?;"), 0u);
    EXPECT_EQ(held(), "");
    EXPECT_TRUE(frames().empty());
}

TEST_F(FramerTest, ReceivedFreeMarkBytesAreGarbage) {
    // 0xFF marks the buffer's free bytes, but the line can carry it like any other noise: it is
    // dropped, and the frames around it are delivered, also when it starts a read into an empty
    // buffer.
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<std::string> frames;
    };
    const Case cases[] = {
        {"first byte of a read into an empty buffer",
         "\xFF"
         "FA14250000;",
         {"FA14250000"}},
        {"several at the start",
         "\xFF\xFF\xFF"
         "SM0123;",
         {"SM0123"}},
        {"between two frames",
         "RT1;\xFF"
         "XT0;",
         {"RT1", "XT0"}},
        {"alone", "\xFF", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        framer.reset();
        announced = 0;
        tick(c.bytes);
        EXPECT_EQ(frames(), c.frames);
        EXPECT_EQ(held(), "");
    }
}

TEST_F(FramerTest, ALongRunOfGarbageDrainsInOneRead) {
    // A full buffer of digits (each drops on its own) or of random bytes ahead of good answers:
    // the answers come out with the same read, in order, and nothing is left.
    std::string digits(ReceiveFramer::kBufferSize - 1 - 18, '7');
    EXPECT_EQ(tick(digits + "FA14250000;SM0123;"), 2u);
    EXPECT_EQ(frames(), (std::vector<std::string>{"FA14250000", "SM0123"}));
    EXPECT_EQ(held(), "");

    std::string noise;
    uint32_t x = 12345;
    for (size_t i = 0; i < 8000; ++i) {
        x = x * 1103515245u + 12345u;
        noise.push_back(static_cast<char>(0x80 | (x >> 24)));  // never a frame character
    }
    tick(noise.substr(0, 4000));
    EXPECT_EQ(held(), "");
    EXPECT_EQ(tick(noise.substr(4000) + "RT1;ID0251;"), 2u);
    EXPECT_EQ(frames(), (std::vector<std::string>{"RT1", "ID0251"}));
    for (size_t i = framer.count(); i < ReceiveFramer::kBufferSize; ++i)
        ASSERT_EQ(framer.data()[i], 0xFF) << i;
}

TEST_F(FramerTest, MenuWidthShrinksForShortItemsWhileAutoInformationIsOn) {
    // Item 128 (kind 32) has a two-character field; with no option identity and auto-information
    // on, its answer is one character shorter.
    struct Case {
        int32_t idOption;
        int32_t ai;
        const char* stream;
        const char* frame;
    };
    const Case cases[] = {
        {0, 1, "EX1283;", "EX1283"},
        {0, 0, "EX12803;", "EX12803"},
        {5, 1, "EX12803;", "EX12803"},
    };
    for (const Case& c : cases) {
        radioState().id_option.set(c.idOption);
        radioState().ai.set(c.ai);
        framer.reset();
        tick(c.stream);
        EXPECT_EQ(frames(), std::vector<std::string>{c.frame}) << c.stream;
    }
}

TEST_F(FramerTest, FramingErrorResynchronisesToAPlausibleStart) {
    tick(std::string("\xFE\x80\x01"
                     "FA00700000;"),
         true);
    EXPECT_EQ(frames(), std::vector<std::string>{"FA00700000"});
}

TEST_F(FramerTest, DeliveryClearsTheWrittenSinceCheckFlag) {
    flags::writtenSinceCheck = true;
    tick("FA007");
    EXPECT_TRUE(flags::writtenSinceCheck);
    tick("00000;");
    EXPECT_FALSE(flags::writtenSinceCheck);
}

TEST_F(FramerTest, AFrameTooLongForTheQueueIsDroppedWithoutAnnouncement) {
    const std::string longFrame = "ZZ" + std::string(600, '1') + ";";
    tick(longFrame);
    EXPECT_EQ(announced, 0);
    EXPECT_TRUE(frames().empty());
    EXPECT_EQ(held(), "");
}

TEST_F(FramerTest, EndlessFrameStartDoesNotStallTheBuffer) {
    // Letters without any ';' could be the start of an unknown frame; past a slot's length
    // they are given up, so the buffer never climbs to the mark where RTS stays low.
    size_t most = 0;
    for (int i = 0; i < 100; ++i) {
        tick(std::string(40, 'Q'));
        most = std::max(most, framer.count());
    }
    EXPECT_LT(most, 512u + 40u);
    tick(";FA00700000;");
    const auto got = frames();
    ASSERT_FALSE(got.empty());
    EXPECT_EQ(got.back(), "FA00700000");
}

TEST_F(FramerTest, ReadsNeverOverrunTheBuffer) {
    EXPECT_EQ(framer.freeSpace(), ReceiveFramer::kBufferSize - 1);
    tick("FA0070");
    EXPECT_EQ(framer.freeSpace(), ReceiveFramer::kBufferSize - 7);

    // A read reported longer than the free space counts only what fits: the bytes at tail()
    // finish the 11-byte frame, which leaves, and the frame that follows fills the buffer to
    // its last byte; the 3 bytes reported beyond it were never taken.
    const size_t room = framer.freeSpace();
    const std::string rest = "0000;" + std::string(room - 5 - 1, 'Q') + ";";
    std::memcpy(framer.tail(), rest.data(), room);
    EXPECT_EQ(framer.take(room + 3, false), 1u);
    EXPECT_EQ(frames(), std::vector<std::string>{"FA00700000"});
    // That frame is too long for a queue slot: dropped, every byte free again.
    EXPECT_EQ(framer.count(), 0u);
    for (size_t i = 0; i < ReceiveFramer::kBufferSize; ++i)
        ASSERT_EQ(framer.data()[i], 0xFF) << i;
}

TEST(RecogniseFrame, FailsOnShortOrInvalidStarts) {
    const uint8_t q[] = {'?', ';', 0xFF};
    const uint8_t zero[] = {0, 'A', 0xFF};
    const uint8_t one[] = {'F', 0xFF};
    EXPECT_EQ(recogniseFrame(q, 2, sizeof q), 0u);
    EXPECT_EQ(recogniseFrame(zero, 2, sizeof zero), 0u);
    EXPECT_EQ(recogniseFrame(one, 1, sizeof one), 0u);
}

}  // namespace
}  // namespace zep
