/*
 * Tests SimulatedTransceiver, which serves a radio model on a device path that the test opens like
 * a serial port. start() must succeed before devicePath() is used, and stop/start and
 * hangUp/comeBack keep the same path. The radio's state lives across reconnects. received() lists
 * the frames the radio heard, in order, and stats() counts frames, writes, dropped reports, junk
 * bytes and error answers. SimOptions set the identity, line pacing, seeded faults, silences and
 * live motion. Line is the program's side of the cable.
 */
#include "sim/SimulatedTransceiver.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "state/Catalogue.h"
#include "state/MenuDefinitions.h"
#include "support/TempDir.h"
#include "support/Wait.h"

namespace zep::sim {
namespace {

using Clock = std::chrono::steady_clock;

// The program's end of the cable, opened the way a serial device is opened.
class Line {
  public:
    explicit Line(const std::string& path) {
        // The device is opened non-blocking and without becoming the controlling terminal, then
        // switched to raw mode so bytes pass unchanged. A failed open leaves fd_ at -1, which
        // isOpen reports.
        fd_ = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        if (fd_ < 0) return;
        termios t{};
        tcgetattr(fd_, &t);
        cfmakeraw(&t);
        tcsetattr(fd_, TCSANOW, &t);
    }
    ~Line() {
        if (fd_ >= 0) close(fd_);
    }
    Line(const Line&) = delete;
    Line& operator=(const Line&) = delete;

    bool isOpen() const { return fd_ >= 0; }

    void send(const std::string& bytes) const {
        size_t done = 0;
        // Writes until every byte is out. When a write takes nothing it waits up to a second for
        // room, and gives up silently if none comes.
        while (done < bytes.size()) {
            const ssize_t n = write(fd_, bytes.data() + done, bytes.size() - done);
            if (n > 0) {
                done += static_cast<size_t>(n);
            } else {
                pollfd p{fd_, POLLOUT, 0};
                if (poll(&p, 1, 1000) <= 0) return;
            }
        }
    }

    // Everything that arrives until `frames` ";" have come, or `timeoutMs` passed.
    std::string readFrames(int frames, int timeoutMs = 3000) {
        const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
        std::string out;
        int seen = 0;
        while (seen < frames && Clock::now() < deadline) {
            pollfd p{fd_, POLLIN, 0};
            // Polling in 20 ms slices keeps the deadline checked even when nothing arrives.
            if (poll(&p, 1, 20) <= 0) continue;
            char c = 0;
            // Reading one byte at a time stops at the last wanted ";", so later frames stay on the
            // line for the next call.
            while (seen < frames && read(fd_, &c, 1) == 1) {
                out += c;
                if (c == ';') ++seen;
            }
        }
        return out;
    }

    std::string transact(const std::string& command, int timeoutMs = 3000) {
        // Returns the reply up to its first ";", or whatever came before the timeout, possibly "".
        send(command);
        return readFrames(1, timeoutMs);
    }

    // True once the far end has gone (hang-up or end of file) within `timeoutMs`.
    bool sawHangUp(int timeoutMs) const {
        return test::waitFor(
            [this] {
                pollfd p{fd_, POLLIN, 0};
                if (poll(&p, 1, 10) <= 0) return false;
                // The far end going away shows as POLLHUP or POLLERR, as a zero-length read, or as
                // EIO.
                if ((p.revents & (POLLHUP | POLLERR)) != 0) return true;
                char c = 0;
                const ssize_t n = read(fd_, &c, 1);
                return n == 0 || (n < 0 && errno == EIO);
            },
            timeoutMs);
    }

  private:
    int fd_ = -1;
};

SimOptions quiet() {
    SimOptions o;
    // Live motion off keeps unasked meter reports from mixing with answers.
    o.liveMotion = false;
    return o;
}

std::string menuRead(int n) {
    // Three digits padded with zeros, e.g. 7 gives "EX007;".
    char text[8];
    std::snprintf(text, sizeof text, "EX%03d;", n);
    return text;
}

class SimulatedTransceiverTest : public ::testing::Test {
  protected:
    // Each fixture test begins with a quiet radio that has already started.
    void SetUp() override { ASSERT_TRUE(radio.start()); }
    SimulatedTransceiver radio{quiet()};
};

// The program's whole read walk and menu walk over the line: every answer has the catalogue's
// (or the menu item's) length, and the radio heard exactly what was sent.
TEST_F(SimulatedTransceiverTest, ReadWalkAndMenuWalkAreAnsweredWithExactLengths) {
    Line line(radio.devicePath());
    ASSERT_TRUE(line.isOpen());
    std::vector<std::string> sent;
    const auto expect = [&](const std::string& read, size_t length) {
        sent.push_back(read);
        const std::string answer = line.transact(read);
        EXPECT_EQ(answer.size(), length) << read << " -> " << answer;
        EXPECT_EQ(answer.substr(0, 2), read.substr(0, 2)) << read;
    };
    // "ID0251;" is 7 characters and "IDORVN000;" is 10.
    expect("ID;", 7);
    expect("IDORVN;", 10);
    // Row 1 upward, because row 0 sends no reads of its own.
    for (int row = 1; row < kReadCommandRowCount; ++row) {
        const char* reads[kMaxReadCommandsPerRow] = {};
        const int n = readFormCommands(row, reads, kMaxReadCommandsPerRow);
        const char* code = ReadCommandTable[row].code;
        for (int i = 0; i < n; ++i)
            expect(reads[i],
                   static_cast<size_t>(AnswerTable[findAnswerRow(code[0], code[1])].length));
    }
    for (int n = 1; n <= kMenuItemCount; ++n) {
        MenuItem item{};
        ASSERT_TRUE(menuDefinition(n, item));
        // A menu answer is the five-character head, the item's digits and ";".
        expect(menuRead(n), static_cast<size_t>(item.digits + 6));
    }
    // Every frame sent must be logged once and in order, with nothing lost or merged on the line.
    EXPECT_EQ(radio.received(), sent);
    radio.clearReceived();
    EXPECT_TRUE(radio.received().empty());
    ASSERT_TRUE(radio.hangUp());
    // Once hung up, inject has no line to write to and fails.
    EXPECT_FALSE(radio.inject("ID0250;"));  // the line is down
}

TEST_F(SimulatedTransceiverTest, SetsAreSilentWithoutAutoInformationAndReportedWithIt) {
    Line line(radio.devicePath());
    ASSERT_TRUE(line.isOpen());
    // Nothing may come before the read's answer.
    line.send("SQ0077;");
    // Without auto-information the set got no reply, so the first frame back is the read's answer.
    EXPECT_EQ(line.transact("SQ0;"), "SQ0077;");
    EXPECT_EQ(radio.field("sq[0]"), 77);

    EXPECT_EQ(line.transact("AI1;"), "AI1;");
    line.send("SQ0088;MD03;");
    // With auto-information each set comes back as a report; MD03 stores if_p6 = 3.
    EXPECT_EQ(line.readFrames(2), "SQ0088;MD03;");
    EXPECT_EQ(radio.fields().at("if_p6"), 3);

    // The radio's own controls are reported too.
    ASSERT_TRUE(radio.setField("rs", 2));
    EXPECT_EQ(line.readFrames(1), "RS2;");
    ASSERT_TRUE(radio.setMenuValue(92, -20));
    EXPECT_EQ(line.readFrames(1), "EX092-20;");
    ASSERT_TRUE(radio.setKeyerText(5, "AGN"));
    EXPECT_EQ(line.readFrames(1), "KM5AGN" + std::string(47, ' ') + ";");

    line.send("AI0;");
    EXPECT_EQ(line.transact("AI;"), "AI0;");
    line.send("SQ0099;");
    // After AI0 the SQ set is silent again, and the unknown ZZ is refused while the set still
    // applies.
    EXPECT_EQ(line.transact("ZZ;"), "?;");
    EXPECT_EQ(radio.field("sq[0]"), 99);
}

TEST_F(SimulatedTransceiverTest, PoweredOffRadioAnswersOnlyPowerReads) {
    Line line(radio.devicePath());
    ASSERT_TRUE(line.isOpen());
    EXPECT_EQ(line.transact("AI1;"), "AI1;");
    EXPECT_EQ(line.transact("PS0;"), "PS0;");
    line.send("FA;ZZ;ID;EX001;FA07100000;");
    // None of the batch sent while off is answered, so the first frame back answers "PS;", and the
    // FA set was dropped.
    EXPECT_EQ(line.transact("PS;"), "PS0;");
    EXPECT_EQ(radio.field("fa"), 14074000);
    EXPECT_EQ(line.transact("PS1;"), "PS1;");
    EXPECT_EQ(line.transact("FA;"), "FA14074000;");
}

TEST(SimulatedTransceiverOptionsTest, IdentityAndOptionIdComeFromTheOptions) {
    struct Case {
        int identity;
        int optionId;
        const char* id;
        const char* option;
    };
    for (const Case c :
         {Case{251, 0, "ID0251;", "IDORVN000;"}, Case{252, 123, "ID0252;", "IDORVN123;"},
          Case{1234, 9, "ID1234;", "IDORVN009;"}}) {
        SimOptions o = quiet();
        o.identity = c.identity;
        o.optionId = c.optionId;
        SimulatedTransceiver radio(o);
        ASSERT_TRUE(radio.start());
        Line line(radio.devicePath());
        ASSERT_TRUE(line.isOpen());
        line.send("ID;IDORVN;");
        EXPECT_EQ(line.readFrames(2), std::string(c.id) + c.option);
    }
}

// Runs the same reads against a radio made with `o` and returns every byte that came back.
std::string byteStream(const SimOptions& o, SimStats* stats = nullptr) {
    SimulatedTransceiver radio(o);
    if (!radio.start()) return "no radio";
    Line line(radio.devicePath());
    std::string out;
    // Three rounds of eight reads make the 24 frames that the stats wait for.
    for (int i = 0; i < 3; ++i) {
        for (const char* read : {"FA;", "IF;", "KM1;", "SQ1;", "EX124;", "PE211;", "RO;", "ID;"})
            out += line.transact(read);
    }
    if (stats != nullptr) {
        // The last frame is counted just after its bytes went out.
        test::waitFor([&radio] { return radio.stats().framesWritten >= 24; });
        *stats = radio.stats();
    }
    return out;
}

TEST(SimulatedTransceiverFaultTest, SplitFramesReassembleToTheSameBytes) {
    SimOptions split = quiet();
    split.splitFrames = true;
    split.seed = 3;
    SimStats stats;
    const std::string plain = byteStream(quiet());
    EXPECT_EQ(byteStream(split, &stats), plain);
    EXPECT_EQ(stats.framesWritten, 24);
    // The same bytes leave in more writes than frames, so at least one frame was split.
    EXPECT_GT(stats.writes, stats.framesWritten);
}

// A paced line carries the same bytes, and never faster than 11 bits a byte: the whole exchange
// cannot end before the answers' own time on the wire.
TEST(SimulatedTransceiverPacingTest, PacedLineCarriesTheSameBytesNoFasterThanTheRate) {
    SimOptions paced = quiet();
    paced.bitRate = 4800;
    const auto begin = Clock::now();
    const std::string got = byteStream(paced);
    const auto elapsed = Clock::now() - begin;
    EXPECT_EQ(got, byteStream(quiet()));
    // At 4800 bit/s and 11 bits a byte, 100 bytes take 100 × 11 / 4800 s, about 229 ms.
    const auto wireTime =
        std::chrono::nanoseconds(static_cast<int64_t>(got.size()) * 11 * 1'000'000'000 / 4800);
    EXPECT_GE(elapsed, wireTime) << got.size() << " bytes";
}

TEST(SimulatedTransceiverFaultTest, GarbageAndErrorsFollowTheSeed) {
    SimOptions faulty = quiet();
    faulty.garbageRate = 0.3;
    faulty.errorRate = 0.25;
    faulty.seed = 11;
    SimStats stats;
    const std::string first = byteStream(faulty, &stats);
    EXPECT_EQ(byteStream(faulty), first);  // same seed, same faults
    faulty.seed = 12;
    // A different seed must place the faults differently.
    EXPECT_NE(byteStream(faulty), first);

    EXPECT_GT(stats.garbageBytes, 0);
    EXPECT_GT(stats.errorAnswers, 0);
    EXPECT_LT(stats.errorAnswers, 24);
    // Junk is never a letter or ";", so the frames stand out: errors where answers were.
    std::string clean;
    // Only bytes outside printable ASCII are dropped, and their count must equal garbageBytes.
    for (const char c : first) {
        const auto u = static_cast<unsigned char>(c);
        if (u >= 0x20 && u < 0x7F) clean += c;
    }
    EXPECT_EQ(static_cast<int64_t>(first.size() - clean.size()), stats.garbageBytes);
    int64_t errors = 0;
    // Each "?;" left in the cleaned stream is an error answer the stats counted.
    for (size_t at = clean.find("?;"); at != std::string::npos; at = clean.find("?;", at + 1))
        ++errors;
    EXPECT_EQ(errors, stats.errorAnswers);
    // Not every answer is lost to errors: at least one FA answer came through whole.
    EXPECT_NE(clean.find("FA14074000;"), std::string::npos);
}

TEST(SimulatedTransceiverFaultTest, SilenceSwallowsCommandsUntilItEnds) {
    SimOptions o = quiet();
    // After one answered frame the radio goes silent for 300 ms.
    o.silenceAfterFrames = 1;
    o.silenceMs = 300;
    SimulatedTransceiver radio(o);
    ASSERT_TRUE(radio.start());
    Line line(radio.devicePath());
    ASSERT_TRUE(line.isOpen());
    EXPECT_EQ(line.transact("FA;"), "FA14074000;");
    line.send("FB;");
    // Ask until the radio talks again; the first thing it says answers a later command.
    std::string answer;
    ASSERT_TRUE(test::waitFor(
        [&] {
            answer = line.transact("ID;", 100);
            return !answer.empty();
        },
        10000));
    EXPECT_EQ(answer, "ID0251;");
    // The FB sent during the silence was heard and logged but never answered.
    EXPECT_EQ(radio.received().at(1), "FB;");

    // silence() starts another silent spell on demand, with the same effect.
    radio.silence(200);
    line.send("FB;");
    ASSERT_TRUE(test::waitFor(
        [&] {
            answer = line.transact("SC;", 100);
            return !answer.empty();
        },
        10000));
    EXPECT_EQ(answer, "SC0;");
}

TEST_F(SimulatedTransceiverTest, HangUpDropsTheLineAndComeBackRestoresTheSamePath) {
    const std::string path = radio.devicePath();
    {
        Line line(path);
        ASSERT_TRUE(line.isOpen());
        EXPECT_EQ(line.transact("FA;"), "FA14074000;");
        ASSERT_TRUE(radio.hangUp());
        // hangUp closes the far end, and the path cannot be opened until comeBack.
        EXPECT_TRUE(line.sawHangUp(3000));
        EXPECT_FALSE(Line(path).isOpen());
    }
    ASSERT_TRUE(radio.comeBack());
    EXPECT_EQ(radio.devicePath(), path);
    Line again(path);
    ASSERT_TRUE(again.isOpen());
    EXPECT_EQ(again.transact("FB;"), "FB07074000;");
    // The state outlives the cable.
    again.send("FA07100000;");
    EXPECT_EQ(again.transact("FA;"), "FA07100000;");
    // Reads are logged too, so the last frame heard is the final FA read.
    EXPECT_EQ(radio.received().back(), "FA;");
}

TEST_F(SimulatedTransceiverTest, ClosingAndReopeningThePathKeepsTheRadio) {
    {
        Line first(radio.devicePath());
        ASSERT_TRUE(first.isOpen());
        EXPECT_EQ(first.transact("AI1;"), "AI1;");
    }
    // Reports made while nobody listens are not waiting for the next opener.
    ASSERT_TRUE(radio.setField("sq[1]", 1));
    // A report made with nobody listening is counted as dropped, so the next opener's first reply
    // is its own answer.
    ASSERT_TRUE(test::waitFor([this] { return radio.stats().framesDropped == 1; }));
    Line second(radio.devicePath());
    ASSERT_TRUE(second.isOpen());
    EXPECT_EQ(second.transact("FA;"), "FA14074000;");
    EXPECT_EQ(radio.field("sq[1]"), 1);
}

TEST_F(SimulatedTransceiverTest, StopsAndStartsAgainOnTheSamePath) {
    const std::string path = radio.devicePath();
    radio.stop();
    EXPECT_FALSE(radio.running());
    // While stopped, the path cannot be opened.
    EXPECT_FALSE(Line(path).isOpen());
    ASSERT_TRUE(radio.start());
    EXPECT_EQ(radio.devicePath(), path);
    Line line(path);
    ASSERT_TRUE(line.isOpen());
    EXPECT_EQ(line.transact("ID;"), "ID0251;");
}

TEST(SimulatedTransceiverLink, ANewRadioOnAGivenPathIsFoundWhereTheLastOneWas) {
    const test::TempDir dir;
    SimOptions options = quiet();
    // linkPath places the device at a chosen path. Once the radio is destroyed the path cannot be
    // opened.
    options.linkPath = (dir.path() / "radio").string();
    {
        SimulatedTransceiver first(options);
        ASSERT_TRUE(first.start());
        EXPECT_EQ(first.devicePath(), options.linkPath);
        Line line(options.linkPath);
        ASSERT_TRUE(line.isOpen());
        line.send("FA07100000;");
        EXPECT_EQ(line.transact("FA;"), "FA07100000;");
    }
    // The first radio is gone with its link; the directory stays.
    EXPECT_FALSE(Line(options.linkPath).isOpen());
    EXPECT_TRUE(std::filesystem::exists(dir.path()));
    // A new radio on the same path starts from the defaults, not the first radio's set frequency.
    SimulatedTransceiver second(options);
    ASSERT_TRUE(second.start());
    Line line(options.linkPath);
    ASSERT_TRUE(line.isOpen());
    EXPECT_EQ(line.transact("FA;"), "FA14074000;");  // a radio of its own, from its defaults
}

TEST_F(SimulatedTransceiverTest, InjectedBytesGoOutAsTheyAre) {
    Line line(radio.devicePath());
    ASSERT_TRUE(line.isOpen());
    const std::string noise = std::string("\xFF\x01zz", 4) + "ID0250;";
    // Injected bytes go out raw, non-ASCII included, and are not logged as received.
    ASSERT_TRUE(radio.inject(noise));
    EXPECT_EQ(line.readFrames(1), noise);
    EXPECT_TRUE(radio.received().empty());
}

TEST_F(SimulatedTransceiverTest, RotatorReachesItsTargetOverTime) {
    Line line(radio.devicePath());
    ASSERT_TRUE(line.isOpen());
    // A short answer from a mid-turn poll just triggers another poll until the rotator reports it
    // stopped at 150.
    ASSERT_TRUE(radio.setField("ro_target", 150));
    line.send("RO2;");
    std::string answer;
    EXPECT_TRUE(test::waitFor(
        [&] {
            answer = line.transact("RO;");
            return answer == "RO0150050;";
        },
        15000))
        << answer;
}

TEST(SimulatedTransceiverLiveTest, LiveRadioReportsMetersUnasked) {
    // Default options have live motion on, so meter reports arrive without being asked.
    SimulatedTransceiver radio;  // live motion on
    ASSERT_TRUE(radio.start());
    Line line(radio.devicePath());
    ASSERT_TRUE(line.isOpen());
    EXPECT_EQ(line.transact("AI1;"), "AI1;");
    std::string heard;
    EXPECT_TRUE(test::waitFor(
        [&] {
            heard += line.readFrames(1, 50);
            return heard.find("SM") != std::string::npos;
        },
        10000));
    // Unasked reports come from the radio alone: the only frame it heard is "AI1;".
    EXPECT_EQ(radio.received(), std::vector<std::string>{"AI1;"});
}

TEST_F(SimulatedTransceiverTest, QuietRadioSaysNothingUnasked) {
    Line line(radio.devicePath());
    ASSERT_TRUE(line.isOpen());
    line.send("AI1;");
    // 700 ms with no request; a quiet radio must send nothing but the AI report before the FA
    // answer.
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    line.send("FA;");
    EXPECT_EQ(line.readFrames(2), "AI1;FA14074000;");
}

}  // namespace
}  // namespace zep::sim
