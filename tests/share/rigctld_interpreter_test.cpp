/*
 * Tests the interpreter that turns rigctl text lines into answers and radio frames. The radio is a
 * RecordingRadio whose starting report is linked and powered, with VFO A on 14074000 in PKTUSB and
 * VFO B on 7074000 in LSB. Each test feeds lines to answer() and compares the text it returns, in
 * plain or extended form, then checks the frames the radio recorded. The interpreter keeps state
 * between calls: the selected VFO, whether it keyed the transmitter, a quit request and, with raw
 * commands on, a pending wait for the radio's reply. The fixture builds it with raw commands off;
 * the raw tests build their own with raw on.
 */
#include "share/RigctldInterpreter.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "share/RecordingRadio.h"
#include "share/RigCapabilities.h"
#include "state/Catalogue.h"

namespace zep {
namespace {

using Frames = std::vector<std::string>;

// Gives each test a fresh radio and interpreter. `radio` must stay declared before `rig`: members
// are built in declaration order, and `rig` is constructed with a reference to `radio`.
class RigctldInterpreterTest : public ::testing::Test {
  protected:
    test::RecordingRadio radio;
    RigctldInterpreter rig{radio, false};
};

// Reads answer from the mirrored values, in the plain form: one value a line.
// The absolute sets the server writes itself: code, digits and ";" at the catalogue's length.
TEST(RigctldFrames, AbsoluteSetsFitTheCataloguesSetLength) {
    struct Case {
        const char* code;
        int digits;
    };
    // The expected length is two code letters, the digits and ";". For MD that is 2 + 2 + 1 = 5,
    // the size of "MD0C;".
    for (const Case& c : {Case{"TX", 1}, Case{"LK", 1}, Case{"VX", 1}, Case{"MD", 2}}) {
        const SetCommandRow* row = findSetCommand(c.code[0], c.code[1]);
        ASSERT_NE(row, nullptr) << c.code;
        EXPECT_EQ(row->length, 2 + c.digits + 1) << c.code;
    }
}

TEST_F(RigctldInterpreterTest, ReadsAnswerFromTheMirroredState) {
    // These values feed the reads below. AF 255 reads as 1.000000 and SQL 51 as 0.200000, the
    // level over 255 (51 / 255 = 0.2). A transmit value of 2 still reads "t" as 1, txOnSub 1 reads
    // as split 1 on VFOB, and an sMeter of 0 reads as -54.
    radio.change([](RigReport& r) {
        r.transmit = 2;
        r.txOnSub = 1;
        r.af[0] = 255;
        r.sql[0] = 51;
        r.rfPower = 0;
        r.sMeter = 0;
        r.tuner = 2;
        r.nb[0] = 2;
        r.lock = 1;
    });
    struct Case {
        const char* line;
        const char* answer;
    };
    // The last case shows that spaces around a command and a trailing "\r" are ignored.
    const Case cases[] = {
        {"f", "14074000\n"},
        {"m", "PKTUSB\n0\n"},
        {"v", "VFOA\n"},
        {"t", "1\n"},
        {"s", "1\nVFOB\n"},
        {"i", "7074000\n"},
        {"x", "LSB\n0\n"},
        {"l AF", "1.000000\n"},
        {"l SQL", "0.200000\n"},
        {"l RFPOWER", "0.000000\n"},
        {"l STRENGTH", "-54\n"},
        {"l KEYSPD", "20\n"},
        {"u TUNER", "1\n"},
        {"u NB", "1\n"},
        {"u LOCK", "1\n"},
        {"u VOX", "0\n"},
        {"\\get_powerstat", "1\n"},
        {"\\get_vfo_info VFOB", "7074000\nLSB\n0\n1\n0\n"},
        {"\\chk_vfo", "0\n"},
        {"\\get_lock_mode", "0\n"},
        {"\\get_freq", "14074000\n"},
        {"  f  \r", "14074000\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(rig.answer(c.line), c.answer) << c.line;
    // Reads only consult the report; none of them may put a frame on the wire.
    EXPECT_TRUE(radio.frames().empty());
}

TEST_F(RigctldInterpreterTest, ExtendedFormsEchoTheCommandAndNameEachValue) {
    struct Case {
        const char* line;
        const char* answer;
    };
    // "+" puts each field on its own line. ";", "|" and "," join the fields with that character,
    // and only the last field ends in a newline. Sets and failures still echo the command, while
    // chk_vfo in extended form answers without an RPRT line.
    const Case cases[] = {
        {"+f", "get_freq:\nFrequency: 14074000\nRPRT 0\n"},
        {";m", "get_mode:;Mode: PKTUSB;Passband: 0;RPRT 0\n"},
        {"|\\get_powerstat", "get_powerstat:|Power Status: 1|RPRT 0\n"},
        {"+\\get_vfo_info VFOA",
         "get_vfo_info: VFOA\nFreq: 14074000\nMode: PKTUSB\nWidth: 0\nSplit: 0\nSatMode: 0\n"
         "RPRT 0\n"},
        {"+F 14074500", "set_freq: 14074500\nRPRT 0\n"},
        {",s", "get_split_vfo:,Split: 0,TX VFO: VFOA,RPRT 0\n"},
        {"+\\chk_vfo", "ChkVFO: 0\n"},
        {"+b CQ", "send_morse: CQ\nRPRT -11\n"},
        {"+F 0", "set_freq: 0\nRPRT -1\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(rig.answer(c.line), c.answer) << c.line;
}

// Every set is absolute and becomes exactly the command the panel would send for it.
TEST_F(RigctldInterpreterTest, SetsSendTheRadiosCommands) {
    struct Case {
        const char* line;
        Frames frames;
    };
    // Frequencies are written as eight digits with any fraction dropped, so 7074000 becomes
    // FA07074000;. Levels from 0 to 1 are scaled to 0–255: 0.2 gives SQ0051, 0.25 gives MG064 and
    // 0.5 gives PC128. "T 3" still sends TX1. set_powerstat 1 sends nothing because the report is
    // already powered.
    const std::vector<Case> cases = {
        {"F 14250000", {"FA14250000;"}},
        {"F 14074000.000000", {"FA14074000;"}},
        {"\\set_freq 7074000", {"FA07074000;"}},
        {"M USB 2400", {"MD02;"}},
        {"M PKTUSB -1", {"MD0C;"}},
        {"M FM-D 0", {"MD0A;"}},
        {"M CWR 0", {"MD07;"}},
        {"T 1", {"TX1;"}},
        {"T 0", {"TX0;"}},
        {"T 3", {"TX1;"}},
        {"S 1 VFOB", {"FT1;"}},
        {"S 0 VFOA", {"FT0;"}},
        {"I 14076000.000000", {"FB14076000;"}},
        {"X RTTY 500", {"MD16;"}},
        {"L RFPOWER 0.5", {"PC128;"}},
        {"L AF 1", {"AG0255;"}},
        {"L RF 0", {"RG0000;"}},
        {"L SQL 0.2", {"SQ0051;"}},
        {"L MICGAIN 0.25", {"MG064;"}},
        {"L KEYSPD 25", {"KS025;"}},
        {"U TUNER 1", {"AC001;"}},
        {"U TUNER 0", {"AC000;"}},
        {"U NB 1", {"NB01;"}},
        {"U LOCK 1", {"LK1;"}},
        {"U LOCK 0", {"LK0;"}},
        {"U VOX 1", {"VX1;"}},
        {"\\set_powerstat 0", {"<power off>"}},
        {"\\set_powerstat 1", {}},  // already on: nothing to do
    };
    for (const Case& c : cases) {
        // Clears the radio per case so that only the frames of this line are compared.
        radio.clear();
        EXPECT_EQ(rig.answer(c.line), "RPRT 0\n") << c.line;
        EXPECT_EQ(radio.frames(), c.frames) << c.line;
    }
}

TEST_F(RigctldInterpreterTest, TheSelectedVfoTakesFrequencyModeAndReceiverLevels) {
    // After "V VFOB", frequency sets go out as FB and the receiver-level commands carry 1 in place
    // of 0. So "L AF 0" becomes AG1000 and "U NB 0" becomes NB10, against AG0255 and NB01 on VFO
    // A.
    EXPECT_EQ(rig.answer("V VFOB"), "RPRT 0\n");
    EXPECT_EQ(rig.answer("v"), "VFOB\n");
    EXPECT_EQ(rig.answer("f"), "7074000\n");
    EXPECT_EQ(rig.answer("m"), "LSB\n0\n");
    rig.answer("F 7100000");
    rig.answer("M AM 0");
    rig.answer("L AF 0");
    rig.answer("U NB 0");
    EXPECT_EQ(radio.frames(), (Frames{"FB07100000;", "MD15;", "AG1000;", "NB10;"}));
    // Hamlib's names for the receivers are taken too.
    EXPECT_EQ(rig.answer("V Main"), "RPRT 0\n");
    EXPECT_EQ(rig.answer("v"), "VFOA\n");
    EXPECT_EQ(rig.answer("V currVFO"), "RPRT 0\n");
    EXPECT_EQ(rig.answer("v"), "VFOA\n");
}

// Bad input gets a clear error and never a command on the wire.
TEST_F(RigctldInterpreterTest, BadInputIsRefusedAndSendsNothing) {
    struct Case {
        std::string line;
        const char* answer;
    };
    // Mostly -1, for unknown commands, control or binary bytes, wrong argument counts, values out
    // of range and lowercase mode names. The frequency cases bracket the accepted range: 29999 and
    // 60000001 both fail. Of the negative passbands, only -1 is taken elsewhere. Known but
    // unsupported requests, such as setting STRENGTH or PREAMP, answer -11.
    const std::vector<Case> cases = {
        {"xyzzy", "RPRT -1\n"},
        {"\\no_such_command", "RPRT -1\n"},
        {std::string("f\0\x01\xff", 4), "RPRT -1\n"},
        {"\x1b[2J", "RPRT -1\n"},
        {"F", "RPRT -1\n"},
        {"F 14074000 1", "RPRT -1\n"},
        {"F 0", "RPRT -1\n"},
        {"F 29999", "RPRT -1\n"},
        {"F 60000001", "RPRT -1\n"},
        {"F 10000000000", "RPRT -1\n"},
        {"F -14074000", "RPRT -1\n"},
        {"F nan", "RPRT -1\n"},
        {"F 1e400", "RPRT -1\n"},
        {"F 14.074MHz", "RPRT -1\n"},
        {"I 0", "RPRT -1\n"},
        {"M WFM 0", "RPRT -1\n"},
        {"M usb 2400", "RPRT -1\n"},
        {"M USB -2", "RPRT -1\n"},
        {"M USB -2400", "RPRT -1\n"},
        {"M USB wide", "RPRT -1\n"},
        {"M USB", "RPRT -1\n"},
        {"X FOO 0", "RPRT -1\n"},
        {"V VFOC", "RPRT -1\n"},
        {"T 4", "RPRT -1\n"},
        {"T -1", "RPRT -1\n"},
        {"T on", "RPRT -1\n"},
        {"S 1 VFOA", "RPRT -1\n"},
        {"S 2 VFOB", "RPRT -1\n"},
        {"L AF 1.5", "RPRT -1\n"},
        {"L AF -0.1", "RPRT -1\n"},
        {"L KEYSPD 3", "RPRT -1\n"},
        {"L KEYSPD 61", "RPRT -1\n"},
        {"L LOUDNESS 1", "RPRT -1\n"},
        {"L STRENGTH 0", "RPRT -11\n"},
        {"L PREAMP 10", "RPRT -11\n"},
        {"l NOTCHF", "RPRT -11\n"},
        {"U LOCK 2", "RPRT -1\n"},
        {"U MON 1", "RPRT -11\n"},
        {"U WHATEVER 1", "RPRT -1\n"},
        {"\\set_powerstat 2", "RPRT -11\n"},
        {"\\set_powerstat 9", "RPRT -1\n"},
        {"\\get_vfo_info VFOZ", "RPRT -1\n"},
        {"w FA;", "RPRT -11\n"},
        {"W FA; 12", "RPRT -11\n"},
        {"b CQ CQ", "RPRT -11\n"},
        {"b CQ", "RPRT -11\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(rig.answer(c.line), c.answer) << c.line;
    // The message after << is only evaluated when the expectation fails, so front() is called only
    // when frames() is not empty.
    EXPECT_TRUE(radio.frames().empty()) << radio.frames().front();
    EXPECT_FALSE(rig.keyed());
}

// The commands of the protocol the radio cannot serve answer "not available", straight from
// the command table.
TEST_F(RigctldInterpreterTest, CommandsTheRadioLacksAnswerNotAvailable) {
    int checked = 0;
    // Builds each unsupported command's long form with argCount arguments of "1", for example
    // "\name 1". It then rewrites that into the short form by putting the short letter in place of
    // the backslash and erasing the long name, which leaves "c 1". `checked` makes sure the table
    // marks at least one command as NotAvailable.
    for (const RigCommand& c : kRigCommands) {
        if (c.action != RigAction::NotAvailable) continue;
        std::string line = std::string("\\") + c.longName;
        for (int i = 0; i < c.argCount; ++i)
            line += " 1";
        EXPECT_EQ(rig.answer(line), "RPRT -11\n") << line;
        if (c.shortName != '\0') {
            line[0] = c.shortName;
            line.erase(1, std::string(c.longName).size());
            EXPECT_EQ(rig.answer(line), "RPRT -11\n") << line;
        }
        ++checked;
    }
    EXPECT_GT(checked, 0);
    EXPECT_TRUE(radio.frames().empty());
}

TEST_F(RigctldInterpreterTest, WithoutTheLinkItAnswersIoErrorsButStillDescribesItself) {
    // Without the link, every read and set answers -6 and sends nothing. get_powerstat still
    // answers, reading 0 from powered = false, and chk_vfo, v and dump_state answer from fixed or
    // cached values.
    radio.change([](RigReport& r) {
        r.linked = false;
        r.powered = false;
    });
    for (const char* line : {"f", "m", "t", "s", "i", "x", "l AF", "u LOCK", "F 14074000",
                             "M USB 0", "T 1", "S 1 VFOB", "L AF 0.5", "U LOCK 1"}) {
        EXPECT_EQ(rig.answer(line), "RPRT -6\n") << line;
    }
    EXPECT_TRUE(radio.frames().empty());
    EXPECT_FALSE(rig.keyed());
    EXPECT_EQ(rig.answer("\\get_powerstat"), "0\n");
    EXPECT_EQ(rig.answer("\\chk_vfo"), "0\n");
    EXPECT_EQ(rig.answer("v"), "VFOA\n");
    EXPECT_NE(rig.answer("\\dump_state").find("done\n"), std::string::npos);
    // Power on is exactly what a client wants from a radio that is off.
    EXPECT_EQ(rig.answer("\\set_powerstat 1"), "RPRT 0\n");
    EXPECT_EQ(radio.frames(), (Frames{"<power on>"}));
}

TEST_F(RigctldInterpreterTest, AFullSendQueueIsAnIoError) {
    // A send the radio refuses answers -6, and a refused "T 1" does not mark the interpreter as
    // keyed, so keyed() stays false.
    radio.refuseSends(true);
    EXPECT_EQ(rig.answer("F 14074000"), "RPRT -6\n");
    EXPECT_EQ(rig.answer("T 1"), "RPRT -6\n");
    EXPECT_FALSE(rig.keyed());
}

TEST_F(RigctldInterpreterTest, RemembersKeyingSoTheServerCanUnkey) {
    // unkey() sends TX0 only while keyed(): on a fresh interpreter it sends nothing. A client's
    // own "T 0" also clears the keyed flag.
    EXPECT_FALSE(rig.keyed());
    rig.unkey();
    EXPECT_TRUE(radio.frames().empty());
    rig.answer("T 1");
    EXPECT_TRUE(rig.keyed());
    rig.unkey();
    EXPECT_FALSE(rig.keyed());
    EXPECT_EQ(radio.frames(), (Frames{"TX1;", "TX0;"}));
    rig.answer("T 1");
    rig.answer("T 0");
    EXPECT_FALSE(rig.keyed());
}

TEST_F(RigctldInterpreterTest, QuitEndsTheConversationWithoutAnswer) {
    EXPECT_FALSE(rig.quitRequested());
    EXPECT_EQ(rig.answer("q"), "");
    EXPECT_TRUE(rig.quitRequested());
    // Uses a second interpreter for the long form, because `rig` has already recorded a quit.
    RigctldInterpreter other(radio, false);
    EXPECT_EQ(other.answer("\\quit"), "");
    EXPECT_TRUE(other.quitRequested());
}

TEST(RigctldRawCommands, PassOnlyWellFormedCommandsWhenEnabled) {
    test::RecordingRadio radio;
    // With raw on, each of these is refused before anything is sent: a lowercase code, no ";", two
    // commands, a one-letter code, a digit code and an empty command. A 600-character body is
    // refused as too long. None of them leaves a wait pending.
    RigctldInterpreter rig(radio, true);
    for (const char* bad : {"w fa;", "w FA", "w FA;FB;", "w F;", "w 12;", "w ;"})
        EXPECT_EQ(rig.answer(bad), "RPRT -1\n") << bad;
    EXPECT_EQ(rig.answer("w " + std::string(600, 'A') + ";"), "RPRT -1\n");
    EXPECT_TRUE(radio.frames().empty());
    EXPECT_FALSE(rig.waitingForRadio());
}

// A raw command's answer is the radio's reply with the same code; without one in time a set
// counts as done and a read as timed out.
TEST(RigctldRawCommands, AnswerWithTheRadiosReply) {
    test::RecordingRadio radio;
    RigctldInterpreter rig(radio, true);
    // The raw line returns "" and the answer comes later, from radioAnswered(). Only a reply with
    // the same code, FA and not FB, answers the wait, and it is returned with ";" put back. With
    // no reply, "W" with a reply size times out with -5, while "w LK1;" counts as done.
    EXPECT_EQ(rig.answer("w FA;"), "");
    EXPECT_TRUE(rig.waitingForRadio());
    EXPECT_FALSE(rig.answersWait("FB07074000"));
    EXPECT_TRUE(rig.answersWait("FA14074000"));
    EXPECT_EQ(rig.radioAnswered("FA14074000"), "FA14074000;\n");
    EXPECT_FALSE(rig.waitingForRadio());

    EXPECT_EQ(rig.answer("+w ID;"), "");
    EXPECT_EQ(rig.radioAnswered("ID0251"), "send_cmd: ID;\nReply: ID0251;\nRPRT 0\n");
    EXPECT_EQ(rig.answer(";W RM1; 8"), "");
    EXPECT_EQ(rig.radioAnswered(std::nullopt), "send_cmd_rx: RM1; 8;RPRT -5\n");
    EXPECT_EQ(rig.answer("w LK1;"), "");
    EXPECT_EQ(rig.radioAnswered(std::nullopt), "RPRT 0\n");
    EXPECT_EQ(radio.frames(), (Frames{"FA;", "ID;", "RM1;", "LK1;"}));
}

// The state dump is the layout the network client reads at open: three numbers, two range
// lists ended by zeros, steps and filters, three limits, announces, two lists, six masks and
// key=value lines up to "done".
TEST(RigctldDumpState, FollowsTheLayoutAndTheCapabilities) {
    test::RecordingRadio radio;
    RigctldInterpreter rig(radio, false);
    const std::string text = rig.answer("\\dump_state");
    std::istringstream in(text);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    ASSERT_GE(lines.size(), 30u);
    EXPECT_EQ(lines[0], "1");
    EXPECT_EQ(lines[3].rfind("30000.000000 60000000.000000 ", 0), 0u) << lines[3];
    EXPECT_EQ(lines[4], "0 0 0 0 0 0 0");
    EXPECT_EQ(lines[5].rfind("1800000.000000 54000000.000000 ", 0), 0u) << lines[5];
    EXPECT_EQ(lines[6], "0 0 0 0 0 0 0");
    EXPECT_EQ(lines[8], "0 0");
    EXPECT_EQ(lines[9], "0 0");
    EXPECT_EQ(lines[12], "1000");  // IF shift limit: the state store's range
    // Formats a mask as lowercase hex with "0x", so 255 becomes "0xff", the form the dump uses.
    auto hexLine = [](uint64_t v) {
        std::ostringstream s;
        s << "0x" << std::hex << v;
        return s.str();
    };
    EXPECT_EQ(lines[16], hexLine(kRigCapabilities.getFuncs));
    EXPECT_EQ(lines[18], hexLine(kRigCapabilities.getLevels));
    EXPECT_EQ(lines[19], hexLine(kRigCapabilities.setLevels));
    EXPECT_EQ(lines.back(), "done");
    // `i + 1 < size` leaves out the final "done" line, which has no "=".
    for (size_t i = 22; i + 1 < lines.size(); ++i)
        EXPECT_NE(lines[i].find('='), std::string::npos) << lines[i];
    // Every mode of the radio is announced and nothing else.
    uint64_t modes = 0;
    for (const RigMode& m : kRigModes) {
        modes |= m.bit;
        EXPECT_EQ(rigModeByRadio(m.radioMode), &m);
        EXPECT_EQ(rigModeByName(m.name), &m);
    }
    EXPECT_NE(lines[3].find(" " + hexLine(modes) + " "), std::string::npos) << lines[3];
    // The extended dump is the plain text between a "dump_state:" header and "RPRT 0".
    EXPECT_EQ(rig.answer("+\\dump_state"), "dump_state:\n" + text + "RPRT 0\n");
}

}  // namespace
}  // namespace zep
