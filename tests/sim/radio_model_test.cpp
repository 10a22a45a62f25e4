/*
 * Tests RadioModel, which takes command frames through handle() and returns the frames it answers
 * with. Its answers are checked against the program's own catalogue and menu tables, so the model
 * and the program must agree on every read, answer length, set length and menu encoding. State
 * lives in named fields read through field()/fields() and written through setField(), with
 * setMenuValue and setKeyerText for the menu and the keyer memories. Auto-information, switched on
 * with "AI1;", decides whether sets and the radio's own changes are reported. advance() moves time
 * on for the recorder, rotator and meters, using a random generator the caller owns.
 */
#include "sim/RadioModel.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "state/Catalogue.h"
#include "state/MenuDefinitions.h"
#include "state/MenuItemKind.h"

namespace zep::sim {
namespace {

// Joins answer frames so a whole reply compares as one string; an empty list gives "".
std::string joined(const std::vector<std::string>& frames) {
    std::string out;
    for (const auto& f : frames)
        out += f;
    return out;
}

// Identity 251, option id 0, with auto-information on. Switching it on is itself reported as
// "AI1;", which this helper checks so callers start with no pending output.
RadioModel withAutoInformation() {
    RadioModel radio(251, 0);
    EXPECT_EQ(joined(radio.handle("AI1;")), "AI1;");
    return radio;
}

// A missing field fails the test; -99999 comes back only so the caller's comparison still runs and
// prints.
int64_t fieldOf(const RadioModel& radio, const std::string& name) {
    const auto v = radio.field(name);
    EXPECT_TRUE(v.has_value()) << name;
    return v.value_or(-99999);
}

// Every read the program's start-up walk sends gets exactly one answer of the catalogue's
// answer length, with the same code.
TEST(RadioModelTest, EveryReadOfTheReadWalkIsAnsweredWithTheCatalogueLength) {
    RadioModel radio(251, 0);
    // Each row's reads must each give exactly one frame. The frame's length must be the
    // AnswerTable length for the row's two-letter code, and it must start with that code and end
    // with ";".
    for (int row = 0; row < kReadCommandRowCount; ++row) {
        const char* reads[kMaxReadCommandsPerRow] = {};
        const int n = readFormCommands(row, reads, kMaxReadCommandsPerRow);
        ASSERT_GE(n, 0) << row;
        const char* code = ReadCommandTable[row].code;
        const int length = AnswerTable[findAnswerRow(code[0], code[1])].length;
        if (row == 0) {
            EXPECT_EQ(n, 0);  // "ID" is read on its own, below
        }
        for (int i = 0; i < n; ++i) {
            const auto answers = radio.handle(reads[i]);
            ASSERT_EQ(answers.size(), 1u) << reads[i];
            EXPECT_EQ(static_cast<int>(answers[0].size()), length) << reads[i] << answers[0];
            EXPECT_EQ(answers[0].substr(0, 2), std::string(code, 2)) << reads[i];
            EXPECT_EQ(answers[0].back(), ';');
        }
    }
    // Identity 251 is written as four digits, "0251", and option id 0 as three, "000".
    EXPECT_EQ(joined(radio.handle("ID;")), "ID0251;");
    EXPECT_EQ(joined(radio.handle("IDORVN;")), "IDORVN000;");
}

// Each case: a read, the field one of its parameters carries, where, and how it is written.
enum class Enc { Digits, Signed, Hex, PlusOne };
struct LayoutCase {
    const char* read;
    const char* field;
    size_t pos;
    size_t width;
    Enc enc;
};

// Cuts `width` characters at `pos` out of the answer and turns them back into a number. Hex reads
// base 16. Signed takes the first character as the sign and the rest as decimal, e.g. "-4321"
// gives -4321. PlusOne reads decimal and subtracts one, so "1" gives 0.
int64_t decodeAt(const std::string& frame, const LayoutCase& c) {
    const std::string text = frame.substr(c.pos, c.width);
    switch (c.enc) {
        case Enc::Hex:
            return std::strtol(text.c_str(), nullptr, 16);
        case Enc::Signed:
            return (text[0] == '-' ? -1 : 1) * std::strtol(text.c_str() + 1, nullptr, 10);
        case Enc::PlusOne:
            return std::strtol(text.c_str(), nullptr, 10) - 1;
        case Enc::Digits:
            // Digits leaves the switch and takes the plain decimal read below.
            break;
    }
    return std::strtol(text.c_str(), nullptr, 10);
}

TEST(RadioModelTest, AnswerLayoutsCarryTheFieldsAtTheirPositions) {
    // Positions count from the start of the frame, two-letter code included. For example, "FA;"
    // carries fa in the eight characters after "FA", and "IF;" carries the same kind of frequency
    // at offset 5.
    const LayoutCase cases[] = {
        {"FA;", "fa", 2, 8, Enc::Digits},
        {"FB;", "fb", 2, 8, Enc::Digits},
        {"SQ1;", "sq[1]", 3, 3, Enc::Digits},
        {"AG0;", "ag[0]", 3, 3, Enc::Digits},
        {"RG1;", "rg[1]", 3, 3, Enc::Digits},
        {"NL0;", "nl[0]", 3, 3, Enc::Digits},
        {"IF;", "if_freq", 5, 8, Enc::Digits},
        {"IF;", "if_offset", 13, 5, Enc::Signed},
        {"IF;", "if_p6", 20, 1, Enc::Hex},
        {"OI;", "oi_freq", 5, 8, Enc::Digits},
        {"OI;", "oi_offset", 13, 5, Enc::Signed},
        {"MD0;", "md[0]", 3, 1, Enc::Hex},
        {"MD1;", "md[1]", 3, 1, Enc::Hex},
        {"BP00;", "bp_on", 6, 1, Enc::Digits},
        {"BP01;", "bp_level", 4, 3, Enc::Digits},
        {"CO00;", "co_mode", 5, 1, Enc::Digits},
        {"CO01;", "co_level", 4, 2, Enc::Digits},
        {"ML1;", "ml_level", 3, 3, Enc::Digits},
        {"AN0;", "an_p2", 3, 1, Enc::PlusOne},
        {"AN0;", "an_p3", 4, 1, Enc::Digits},
        {"AC;", "ac", 4, 1, Enc::Digits},
        {"VF0;", "vf_on[0]", 3, 1, Enc::Digits},
        {"VF1;", "vf_level[1]", 4, 3, Enc::Digits},
        {"IS0;", "is_offset", 3, 5, Enc::Signed},
        {"SH0;", "sh", 3, 2, Enc::Digits},
        {"RL0;", "rl", 3, 2, Enc::Digits},
        {"RF0;", "rf", 3, 1, Enc::Digits},
        {"RO;", "ro_p2", 3, 3, Enc::Digits},
        {"RO;", "ro_p3", 6, 3, Enc::Digits},
        {"KP;", "kp", 2, 2, Enc::Digits},
        {"KS;", "ks", 2, 3, Enc::Digits},
        {"SD;", "sd", 2, 4, Enc::Digits},
        {"VD;", "vd", 2, 4, Enc::Digits},
        {"MC;", "mc", 2, 3, Enc::Digits},
        {"PC;", "pc", 2, 3, Enc::Digits},
        {"CN0;", "cn[0]", 3, 2, Enc::Digits},
        {"GT1;", "gt[1]", 3, 1, Enc::Digits},
        {"RM0;", "rm", 3, 3, Enc::Digits},
        {"RI2;", "ri[2]", 3, 1, Enc::Hex},
        {"BG0;", "bg", 3, 2, Enc::Digits},
        {"BG1;", "bg_p1", 3, 2, Enc::Digits},
        {"PE012;", "pe[0][1][2]", 5, 3, Enc::Digits},
        {"PE200;", "pe[1][0][0]", 5, 3, Enc::Digits},
        {"PE211;", "pe[1][1][1]", 5, 3, Enc::Signed},
        {"ID;", "id", 2, 4, Enc::Digits},
        {"IDORVN;", "id_option", 6, 3, Enc::Digits},
        {"SF;", "sf", 2, 1, Enc::Digits},
        {"DP;", "dp", 2, 1, Enc::Digits},
    };
    RadioModel radio(251, 42);
    // Values that need every digit position, a sign and a hex digit.
    ASSERT_TRUE(radio.setField("fa", 50313090, nullptr));
    ASSERT_TRUE(radio.setField("if_offset", -4321, nullptr));
    ASSERT_TRUE(radio.setField("md[0]", 11, nullptr));
    ASSERT_TRUE(radio.setField("pe[1][1][1]", -17, nullptr));
    ASSERT_TRUE(radio.setField("is_offset", 987, nullptr));
    for (const auto& c : cases) {
        const auto answers = radio.handle(c.read);
        ASSERT_EQ(answers.size(), 1u) << c.read;
        // A wrong offset, width or encoding in the model shows up as a mismatch between the
        // decoded number and the stored field.
        EXPECT_EQ(decodeAt(answers[0], c), fieldOf(radio, c.field)) << c.read << " " << answers[0];
    }
}

TEST(RadioModelTest, InformationAnswersRepeatTheVfoModeAndSplitSettings) {
    RadioModel radio(251, 0);
    ASSERT_TRUE(radio.setField("fa", 3573000, nullptr));
    ASSERT_TRUE(radio.setField("rt", 1, nullptr));
    ASSERT_TRUE(radio.setField("md[0]", 12, nullptr));
    // fa 3573000 appears zero-padded at offset 5. md[0] = 12 appears as "C" at offset 20, where
    // the layout cases read if_p6.
    EXPECT_EQ(joined(radio.handle("IF;")), "IF00103573000+012010C00000;");
    // if_freq repeats the main-dial frequency rather than holding its own value.
    EXPECT_EQ(fieldOf(radio, "if_freq"), 3573000);
    ASSERT_TRUE(radio.setField("oi_freq", 28074000, nullptr));  // an alias writes its target
    EXPECT_EQ(fieldOf(radio, "fb"), 28074000);
}

// A set frame as the program builds it, the field it changes (nullptr: a key without state the
// program reads), the value it leaves and the frames reported while auto-information is on.
struct SetCase {
    const char* frame;
    const char* field;
    int64_t value;
    const char* report;
};

// A keyer-memory write: "KM2", 16 characters of text padded with 34 spaces to 50, then ";". That
// is 54 characters in all, the length a KM answer has.
const std::string kKeyerSet = "KM2" + std::string("DE N0CALL 5NN TU") + std::string(34, ' ') + ";";

// Each case runs on a fresh radio, so values are relative to the defaults. From the IF offset of
// 120, RD0100 leaves 20, RU0100 leaves 220, and RC clears it. Some reports carry more than the
// frame: "AN01;" reports the full "AN010;", "PB03;" adds "RI41;", and keys such as "BS03;" or
// "SV;" report the frequencies they changed.
const SetCase kSetCases[] = {
    {"RT1;", "rt", 1, "RT1;"},
    {"XT1;", "xt", 1, "XT1;"},
    {"SF5;", "sf", 5, "SF5;"},
    {"BP00001;", "bp_on", 1, "BP00001;"},
    {"BP01250;", "bp_level", 250, "BP01250;"},
    {"BC00;", "bc", 0, "BC00;"},
    {"CO0002;", "co_mode", 2, "CO0002;"},
    {"CO0125;", "co_level", 25, "CO0125;"},
    {"MS3;", "ms", 3, "MS3;"},
    {"NR11;", "nr[1]", 1, "NR11;"},
    {"FT1;", "ft", 1, "FT1;"},
    {"FR2;", "fr", 2, "FR2;"},
    {"LK1;", "lk", 1, "LK1;"},
    {"FS0;", "fs", 0, "FS0;"},
    {"VS1;", "vs", 1, "VS1;"},
    {"NA10;", "na[1]", 0, "NA10;"},
    {"NB12;", "nb[1]", 2, "NB12;"},
    {"RF06;", "rf", 6, "RF06;"},
    {"GT14;", "gt[1]", 4, "GT14;"},
    {"RA03;", "ra", 3, "RA03;"},
    {"PA00;", "pa", 0, "PA00;"},
    {"KR0;", "kr", 0, "KR0;"},
    {"TS1;", "ts", 1, "TS1;"},
    {"AN01;", "an_p2", 0, "AN010;"},
    {"AN05;", "an_p3", 1, "AN021;"},
    {"AC002;", "ac", 2, "AC002;"},
    {"DS0;", "ds", 0, "DS0;"},
    {"MX1;", "mx", 1, "MX1;"},
    {"VX1;", "vx", 1, "VX1;"},
    {"BI1;", "bi", 1, "BI1;"},
    {"PR2;", "pr", 2, "PR2;"},
    {"ML0001;", "ml_on", 1, "ML0001;"},
    {"ML1200;", "ml_level", 200, "ML1200;"},
    {"CS1;", "cs", 1, "CS1;"},
    {"DP5;", "dp", 5, "DP5;"},
    {"KP12;", "kp", 12, "KP12;"},
    {"KS030;", "ks", 30, "KS030;"},
    {"SD1000;", "sd", 1000, "SD1000;"},
    {"NL1100;", "nl[1]", 100, "NL1100;"},
    {"MG200;", "mg", 200, "MG200;"},
    {"PL100;", "pl", 100, "PL100;"},
    {"VG100;", "vg", 100, "VG100;"},
    {"VD1500;", "vd", 1500, "VD1500;"},
    {"SQ1077;", "sq[1]", 77, "SQ1077;"},
    {"AG1050;", "ag[1]", 50, "AG1050;"},
    {"RG0100;", "rg[0]", 100, "RG0100;"},
    {"IF00107100000-030010310050;", "md[0]", 3, "IF00107100000-030010310050;"},
    {"VF1100;", "vf_on[1]", 1, "VF110640;"},
    {"VF01+3;", "vf_level[0]", 131, "VF011310;"},
    {"IS0-0500;", "is_offset", -500, "IS0-0500;"},
    {"SH020;", "sh", 20, "SH020;"},
    {"RL010;", "rl", 10, "RL010;"},
    {"FA07100000;", "fa", 7100000, "FA07100000;"},
    {"FB21074000;", "fb", 21074000, "FB21074000;"},
    {"RO2;", "ro_p1", 2, "RO2090050;"},
    {"SC1;", "sc", 1, "SC1;"},
    {"TX1;", "tx", 1, "TX1;"},
    {"CN145;", "cn[1]", 45, "CN145;"},
    {"CT12;", "ct[1]", 2, "CT12;"},
    {kKeyerSet.c_str(), "km_last", 2, kKeyerSet.c_str()},
    {"MC050;", "mc", 50, "MC050;"},
    {"OI00121074000+010001A21101;", "md[1]", 10, "OI00121074000+010001A21101;"},
    {"OS12;", "os[1]", 2, "OS12;"},
    {"PB03;", "pb[0]", 3, "PB03;RI41;"},
    {"PC050;", "pc", 50, "PC050;"},
    {"MD1C;", "md[1]", 12, "MD1C;"},
    {"CW1;", "cw", 1, "CW1;"},
    {"LM11;", "lm[1]", 1, "LM11;RI31;"},
    {"BS03;", "fa", 7000000, "FA07000000;"},
    {"AB;", "fb", 14074000, "FB14074000;"},
    {"AM;", nullptr, 0, ""},
    {"BD0;", nullptr, 0, ""},
    {"BU0;", nullptr, 0, ""},
    {"CH0;", nullptr, 0, ""},
    {"ED005;", "fa", 14073950, "FA14073950;"},
    {"EU105;", "fb", 7074050, "FB07074050;"},
    {"FK1;", nullptr, 0, ""},
    {"KY1;", nullptr, 0, ""},
    {"KYA;", nullptr, 0, ""},
    {"QI;", nullptr, 0, ""},
    {"QR;", nullptr, 0, ""},
    {"QS;", "fb", 14079000, "FB14079000;"},
    {"RC;", "if_offset", 0, "IF00114074000+000000200000;"},
    {"RD0100;", "if_offset", 20, "IF00114074000+002000200000;"},
    {"RU0100;", "if_offset", 220, "IF00114074000+022000200000;"},
    {"SV;", "fa", 7074000, "FA07074000;FB14074000;"},
    {"VM;", nullptr, 0, ""},
    {"MA;", nullptr, 0, ""},
    {"MK0;", "md[0]", 1, "MD01;"},
};

TEST(RadioModelTest, SetCasesCoverEverySetCodeInItsCatalogueLength) {
    std::set<std::string> covered;
    for (const auto& c : kSetCases) {
        const std::string frame = c.frame;
        // Each set frame must be known to SetCommandTable and must have exactly the table's
        // length; kKeyerSet's 54 characters included.
        const SetCommandRow* row = findSetCommand(frame[0], frame[1]);
        ASSERT_NE(row, nullptr) << frame;
        EXPECT_EQ(static_cast<int>(frame.size()), row->length) << frame;
        covered.insert(frame.substr(0, 2));
    }
    covered.insert({"AI", "PS"});  // the link switches, tested on their own
    // Every code in the set table must appear among the cases or the two link switches, so a new
    // set command without a case fails here.
    for (const auto& row : SetCommandTable)
        EXPECT_EQ(covered.count(std::string(row.code, 2)), 1u) << row.code;
}

TEST(RadioModelTest, SetsApplySilentlyWithoutAutoInformation) {
    for (const auto& c : kSetCases) {
        RadioModel radio(251, 0);
        const auto before = radio.fields();
        // Without auto-information, every set applies but answers nothing.
        EXPECT_TRUE(radio.handle(c.frame).empty()) << c.frame;
        if (c.field != nullptr) {
            EXPECT_EQ(fieldOf(radio, c.field), c.value) << c.frame;
            // The expected value must differ from the default, otherwise a set that did nothing
            // would still pass.
            EXPECT_NE(before.at(c.field), c.value) << c.frame << " changes nothing";
        } else {
            // Keys with no field must leave every field exactly as before.
            EXPECT_EQ(radio.fields(), before) << c.frame;
        }
    }
    RadioModel radio(251, 0);
    radio.handle(kKeyerSet);
    // keyerText gives back the 50 stored characters, i.e. the frame without "KM2" and ";".
    EXPECT_EQ(radio.keyerText(2), kKeyerSet.substr(3, 50));
}

TEST(RadioModelTest, EqualiserSetsApplyToTheMenuItemsAndAreReported) {
    // A refused PE frame answers "?;" and leaves the level from the earlier accepted set.
    // "PE011000;" stores 0 but reports it signed as "+00".
    RadioModel radio = withAutoInformation();
    const struct {
        const char* frame;
        const char* report;  // "?;" when refused
        const char* field;
        int64_t value;
    } sets[] = {
        {"PE000003;", "PE000003;", "pe[0][0][0]", 3},
        {"PE221-12;", "PE221-12;", "pe[1][2][1]", -12},
        {"PE011+05;", "PE011+05;", "pe[0][1][1]", 5},
        {"PE011000;", "PE011+00;", "pe[0][1][1]", 0},
        {"PE212010;", "PE212010;", "pe[1][1][2]", 10},
        {"PE000008;", "?;", "pe[0][0][0]", 3},  // band 1 has no index 8
        {"PE001+11;", "?;", "pe[0][0][1]", 5},  // above +10 dB
        {"PE100003;", "?;", "pe[0][0][0]", 3},  // no such set
        {"PE0000x3;", "?;", "pe[0][0][0]", 3},
    };
    for (const auto& c : sets) {
        EXPECT_EQ(joined(radio.handle(c.frame)), c.report) << c.frame;
        EXPECT_EQ(fieldOf(radio, c.field), c.value) << c.frame;
    }
    // Item 126 is the first set's band 1 level.
    EXPECT_EQ(radio.menuValue(126), 5);
}

// Each mode key sets md for the selected side and reports MD with the side digit and the mode in
// hex. Repeated presses of MK2 alternate between 3 and 7, MK5 goes from 6 to 9, and MK6 from 8 to
// C.
TEST(RadioModelTest, ModeKeysSetTheSelectedBandsModeAndFlipSidebands) {
    RadioModel radio = withAutoInformation();
    const struct {
        const char* frame;
        const char* report;
    } presses[] = {
        {"MK2;", "MD03;"}, {"MK2;", "MD07;"}, {"MK2;", "MD03;"}, {"MK3;", "MD05;"},
        {"MK4;", "MD04;"}, {"MK5;", "MD06;"}, {"MK5;", "MD09;"}, {"MK6;", "MD08;"},
        {"MK6;", "MD0C;"}, {"MK0;", "MD01;"}, {"MK1;", "MD02;"},
    };
    for (const auto& p : presses)
        EXPECT_EQ(joined(radio.handle(p.frame)), p.report) << p.frame;
    // With B selected the keys act on the sub band.
    radio.handle("VS1;");
    EXPECT_EQ(joined(radio.handle("MK0;")), "MD11;");
    // MK7 is outside the key range, so it is refused even with B selected.
    EXPECT_EQ(joined(radio.handle("MK7;")), "?;");
}

// "VF0000;" first switches VRF off, so "VF0200;" has something to change. The report then carries
// on flag 1, level 128 and vf_p4[0]'s current value.
TEST(RadioModelTest, VrfDefaultSwitchesItOnAtMidLevel) {
    RadioModel radio = withAutoInformation();
    radio.handle("VF0000;");
    EXPECT_EQ(joined(radio.handle("VF0200;")),
              "VF01128" + std::to_string(*radio.field("vf_p4[0]")) + ";");
}

TEST(RadioModelTest, SetsAreReportedWhileAutoInformationIsOn) {
    for (const auto& c : kSetCases) {
        RadioModel radio = withAutoInformation();
        // With auto-information on, the joined reply must equal each case's report exactly, extra
        // frames included.
        EXPECT_EQ(joined(radio.handle(c.frame)), c.report) << c.frame;
        if (c.field != nullptr) {
            EXPECT_EQ(fieldOf(radio, c.field), c.value) << c.frame;
        }
    }
}

// Each frame runs on a fresh radio and must answer exactly "?;" with every field unchanged. The
// list covers unknown or lower-case codes, wrong lengths, out-of-range frequencies and levels,
// non-digit characters, unknown indices and bad menu frames.
TEST(RadioModelTest, UnknownMalformedAndOutOfRangeCommandsAreRefusedAndChangeNothing) {
    const char* refused[] = {
        "ZZ;",         "fa;",
        "F;",          "FA123;",
        "FA00029999;", "FA60000001;",
        "SQ2;",        "SQ0256;",
        "SQ;",         "SQ00x7;",
        "MD1G;",       "PE300;",
        "PE030;",      "KM0;",
        "KM6;",        "AI2;",
        "PS2;",        "BG3;",
        "IDXXXX;",     "RM9;",
        "MR;",         "DA;",
        "EX000;",      "EX150;",
        "EX0011;",     "EX001020A;",
        "EX00100;",    "EX0014001;",
        "EX033+21;",   "BS12;",
        "MK7;",        "KYB;",
        "RO5;",        "AN03;",
        "IS0*0100;",   "CO0003;",
        "BP01401;",    "VF2100;",
        "ED000;",      "UL1;",
        "RS1;",        "SM0100;",
        "KS003;",      "KS061;",
        "RL000;",      "IF0010710000X-030010310050;",
    };
    for (const char* frame : refused) {
        RadioModel radio(251, 0);
        const auto before = radio.fields();
        EXPECT_EQ(joined(radio.handle(frame)), "?;") << frame;
        EXPECT_EQ(radio.fields(), before) << frame;
    }
}

TEST(RadioModelTest, AutoInformationSwitchIsReportedOnlyWhenItComesOn) {
    RadioModel radio(251, 0);
    // A read answers the current state. Switching off is silent and switching on reports "AI1;".
    EXPECT_EQ(joined(radio.handle("AI;")), "AI0;");
    EXPECT_EQ(joined(radio.handle("AI0;")), "");
    EXPECT_EQ(joined(radio.handle("AI1;")), "AI1;");
    EXPECT_EQ(joined(radio.handle("AI;")), "AI1;");
    EXPECT_EQ(joined(radio.handle("AI0;")), "");
    EXPECT_EQ(joined(radio.handle("AI;")), "AI0;");
    EXPECT_EQ(fieldOf(radio, "ai"), 0);
}

TEST(RadioModelTest, PoweredOffRadioHearsOnlyItsPowerSwitch) {
    RadioModel radio = withAutoInformation();
    // PS0 is reported because auto-information is on.
    EXPECT_EQ(joined(radio.handle("PS;")), "PS1;");
    EXPECT_EQ(joined(radio.handle("PS0;")), "PS0;");
    EXPECT_FALSE(radio.poweredOn());
    const auto before = radio.fields();
    // While off, nothing but PS gets a reply, not even ID or an unknown code, and the FA set is
    // dropped.
    for (const char* frame : {"FA;", "ZZ;", "FA07100000;", "AI0;", "PS0;", "EX001;", "ID;"})
        EXPECT_TRUE(radio.handle(frame).empty()) << frame;
    EXPECT_EQ(radio.fields(), before);
    EXPECT_EQ(joined(radio.handle("PS;")), "PS0;");
    EXPECT_EQ(joined(radio.handle("PS1;")), "PS1;");
    EXPECT_TRUE(radio.poweredOn());
    // The dropped set shows here: after PS1 the read still gives the default 14074000.
    EXPECT_EQ(joined(radio.handle("FA;")), "FA14074000;");

    RadioModel quiet(251, 0);  // without auto-information the switch is not reported
    EXPECT_TRUE(quiet.handle("PS0;").empty());
    EXPECT_TRUE(quiet.handle("PS1;").empty());
    EXPECT_TRUE(quiet.poweredOn());
}

// The identity is padded to four digits and the option id to three, so 7 reads as "007" and 1234
// fills the field.
TEST(RadioModelTest, IdentityAndOptionIdAreSelectable) {
    RadioModel second(252, 123);
    EXPECT_EQ(joined(second.handle("ID;")), "ID0252;");
    EXPECT_EQ(joined(second.handle("IDORVN;")), "IDORVN123;");
    RadioModel foreign(1234, 7);
    EXPECT_EQ(joined(foreign.handle("ID;")), "ID1234;");
    EXPECT_EQ(joined(foreign.handle("IDORVN;")), "IDORVN007;");
}

// The program's own EX encoder builds every set and its decoder reads every answer: the radio
// must agree with both for all 149 items.
TEST(RadioModelTest, EveryMenuItemReadsAndSetsWithTheProgramsEncoding) {
    // Each item is tried with auto-information off and on, because the answer and set widths take
    // the ai flag.
    for (const int32_t ai : {0, 1}) {
        RadioModel radio(251, 0);
        if (ai == 1) radio.handle("AI1;");
        for (int n = 1; n <= kMenuItemCount; ++n) {
            MenuItem item{};
            ASSERT_TRUE(menuDefinition(n, item));
            // "EX" plus the item number padded to three digits, e.g. 7 gives "EX007" and 42 gives
            // "EX042".
            const std::string head =
                "EX" + std::string(n < 100 ? (n < 10 ? "00" : "0") : "") + std::to_string(n);
            const auto read = radio.handle(head + ";");
            ASSERT_EQ(read.size(), 1u) << n;
            // The answer is the five-character head, the value in exAnswerWidth characters, and
            // ";", hence the extra 6.
            ASSERT_EQ(static_cast<int>(read[0].size()), exAnswerWidth(item, 0, ai) + 6) << n;
            EXPECT_EQ(read[0].substr(0, 5), head);
            EXPECT_EQ(decodeExValue(item, read[0].c_str() + 5, exAnswerWidth(item, 0, ai)),
                      radio.menuValue(n))
                << read[0];

            // Another value the item allows.
            double next = item.value + 1;
            // List kinds wrap by their word count: value 2 of 3 words gives (2 + 1) % 3 = 0. Mask
            // kinds flip the lowest bit.
            if (menuIsListKind(item.kind)) {
                next = menuValueToInt(item.value + 1) % item.wordCount;
            } else if (menuIsMaskKind(item.kind)) {
                next = menuValueToInt(item.value) ^ 1;
            } else if (item.kind == menu_kind::kBeaconTime) {
                next = 270;
            } else if (item.value == 1000) {
                next = 42;
            } else if (next > std::max(item.minValue, item.maxValue)) {
                // One more than the current value, unless that passes the larger range bound; then
                // one less.
                next = item.value - 1;
            }
            // The set width can differ from the answer width, so the program's set-width function
            // builds the frame.
            const std::string set = head + encodeExValue(item, next, exSetWidth(item, 0, ai)) + ";";
            const auto report = radio.handle(set);
            EXPECT_DOUBLE_EQ(radio.menuValue(n), next) << set;
            if (ai == 1) {
                ASSERT_EQ(report.size(), 1u) << set;
                // With auto-information the report must equal a fresh read of the same item.
                EXPECT_EQ(report[0], radio.handle(head + ";")[0]);
            } else {
                EXPECT_TRUE(report.empty()) << set;
            }
        }
    }
}

// Kinds 32 and 35 answer one character short, and kinds 31, 32, 34 and 35 are set one short,
// exactly while the option id is 0 and auto-information is on.
TEST(RadioModelTest, EqualiserFrequencyWidthsShrinkOnlyWithoutOptionAndWithAutoInformation) {
    struct Case {
        int optionId;
        bool ai;
        int shrink;
    };
    // Only option id 0 with auto-information shrinks the widths; an option id of 5 or
    // auto-information off keeps two characters.
    for (const Case c : {Case{0, true, 1}, Case{0, false, 0}, Case{5, true, 0}}) {
        RadioModel radio(251, c.optionId);
        if (c.ai) radio.handle("AI1;");
        EXPECT_EQ(radio.exAnswerWidth(125), 2);             // kind 31
        EXPECT_EQ(radio.exAnswerWidth(128), 2 - c.shrink);  // kind 32
        EXPECT_EQ(radio.exAnswerWidth(131), 2);             // kind 33
        EXPECT_EQ(radio.exAnswerWidth(137), 2 - c.shrink);  // kind 35
        EXPECT_EQ(radio.exSetWidth(125), 2 - c.shrink);
        EXPECT_EQ(radio.exSetWidth(134), 2 - c.shrink);  // kind 34
        EXPECT_EQ(radio.exSetWidth(131), 2);
        // "EX128", two value characters and ";" make 8, or 7 when shrunk.
        EXPECT_EQ(joined(radio.handle("EX128;")).size(), 8u - c.shrink);
        const std::string set = c.shrink ? "EX1285;" : "EX12805;";
        const std::string wrong = c.shrink ? "EX12805;" : "EX1285;";
        // The other width is refused, and the value stays as it was until the matching set below.
        EXPECT_EQ(joined(radio.handle(wrong)), "?;");
        radio.handle(set);
        EXPECT_EQ(radio.menuValue(128), 5);
        EXPECT_EQ(fieldOf(radio, "pe[0][1][0]"), 5);  // the equaliser block is the menu
    }
}

TEST(RadioModelTest, KeyerMemoriesHoldFiftyCharacters) {
    RadioModel radio = withAutoInformation();
    for (int m = 1; m <= 5; ++m) {
        // Each read answers "KM", the digit, 50 characters and ";", and records the memory number
        // in km_last.
        const auto answer = joined(radio.handle("KM" + std::to_string(m) + ";"));
        ASSERT_EQ(answer.size(), 54u);
        EXPECT_EQ(answer.substr(3, 50), radio.keyerText(m));
        EXPECT_EQ(fieldOf(radio, "km_last"), m);
    }
    std::vector<std::string> reports;
    EXPECT_TRUE(radio.setKeyerText(4, "TEST", &reports));
    ASSERT_EQ(reports.size(), 1u);
    // The memory is padded to 50, so the report is "KM4", "TEST", 46 spaces and ";".
    EXPECT_EQ(reports[0], "KM4TEST" + std::string(46, ' ') + ";");
    // Text holding ";", text over 50 characters and memory 6 are refused, and memory 4 keeps
    // "TEST".
    EXPECT_FALSE(radio.setKeyerText(4, "A;B", nullptr));
    EXPECT_FALSE(radio.setKeyerText(4, std::string(51, 'X'), nullptr));
    EXPECT_FALSE(radio.setKeyerText(6, "X", nullptr));
    EXPECT_EQ(radio.keyerText(4), "TEST" + std::string(46, ' '));

    // A write carries the text as typed; the memory holds it padded.
    EXPECT_EQ(joined(radio.handle("KM3ABC;")), "KM3ABC" + std::string(47, ' ') + ";");
    EXPECT_EQ(radio.keyerText(3), "ABC" + std::string(47, ' '));
    // The same 51-character limit applies to writes over the line.
    EXPECT_EQ(joined(radio.handle("KM3" + std::string(51, 'X') + ";")), "?;");
}

TEST(RadioModelTest, FieldChangesFromTheRadioSideAreReportedOnlyWithAutoInformation) {
    RadioModel radio(251, 0);
    std::vector<std::string> reports;
    // The change applies, but without auto-information nothing is reported.
    EXPECT_TRUE(radio.setField("rs", 2, &reports));
    EXPECT_TRUE(reports.empty());
    radio.handle("AI1;");
    EXPECT_TRUE(radio.setField("sq[0]", 99, &reports));
    EXPECT_TRUE(radio.setField("sq[0]", 99, &reports));  // unchanged: no report
    EXPECT_TRUE(radio.setField("if_p6", 4, &reports));   // the mode, shown by MD
    EXPECT_TRUE(radio.setField("pe[0][0][1]", -3, &reports));
    EXPECT_TRUE(radio.setMenuValue(1, 400, &reports));
    // Out-of-range values, unknown names and menu values below range return false and report
    // nothing. An unchanged repeat returns true but reports nothing either.
    EXPECT_FALSE(radio.setField("sq[0]", 256, &reports));
    EXPECT_FALSE(radio.setField("no_such", 1, &reports));
    EXPECT_FALSE(radio.setMenuValue(1, 10, &reports));  // below the item's range
    // if_p6 is reported through MD, pe[0][0][1] as menu item 126, and menu item 1 as "EX001" with
    // its four-digit value.
    EXPECT_EQ(joined(reports), "SQ0099;MD04;EX126-03;EX0010400;");
    EXPECT_EQ(radio.menuValue(126), -3);
}

TEST(RadioModelTest, VoiceRecorderReportsRecordingAndPlayingUntilStoppedOrDone) {
    RadioModel radio = withAutoInformation();
    std::mt19937 rng(1);
    // Starting a recording reports the LM frame followed by "RI31;"; starting playback adds
    // "RI41;".
    EXPECT_EQ(joined(radio.handle("LM02;")), "LM02;RI31;");
    EXPECT_EQ(joined(radio.handle("LM11;")), "LM11;");  // already recording
    EXPECT_EQ(joined(radio.handle("PB11;")), "PB11;RI41;");
    EXPECT_EQ(joined(radio.handle("LM00;")), "LM00;");  // the recorder still records
    EXPECT_EQ(joined(radio.handle("LM10;")), "LM10;RI30;");
    EXPECT_EQ(joined(radio.handle("PB10;")), "PB10;RI40;");
    EXPECT_EQ(fieldOf(radio, "ri[3]"), 0);
    EXPECT_EQ(fieldOf(radio, "ri[4]"), 0);

    // A voice memory channel plays to its end by itself, and fills up when recorded.
    radio.handle("PB03;");
    radio.handle("LM01;");
    std::string reports;
    for (int i = 0; i < 300; ++i)
        reports += joined(radio.advance(100, false, rng));
    EXPECT_EQ(reports, "RI40;RI30;");
    EXPECT_EQ(joined(radio.handle("RI4;")), "RI40;");
}

TEST(RadioModelTest, RotatorTurnsToItsTargetAndStops) {
    RadioModel radio = withAutoInformation();
    std::mt19937 rng(1);
    // RO2 starts a turn toward ro_target. Its report shows ro_p1 2, position 090 and 050 at the
    // layout's ro_p2 and ro_p3 positions.
    ASSERT_TRUE(radio.setField("ro_target", 180, nullptr));
    EXPECT_EQ(joined(radio.handle("RO2;")), "RO2090050;");
    std::vector<std::string> reports;
    int64_t last = fieldOf(radio, "ro_p2");
    // Steps of 20 until ro_p1 drops to 0, capped at 1000. The only report during the turn is the
    // stop frame, which carries the final position 180.
    for (int i = 0; i < 1000 && fieldOf(radio, "ro_p1") != 0; ++i) {
        for (auto& r : radio.advance(20, false, rng))
            reports.push_back(r);
        EXPECT_GE(fieldOf(radio, "ro_p2"), last);  // never turns back
        last = fieldOf(radio, "ro_p2");
    }
    EXPECT_EQ(fieldOf(radio, "ro_p2"), 180);
    EXPECT_EQ(joined(reports), "RO0180050;");

    // Without a target ahead the turn runs to the end stop; "RO0;" stops it on the way.
    ASSERT_TRUE(radio.setField("ro_target", -1, nullptr));
    radio.handle("RO1;");
    radio.advance(200, false, rng);
    const int64_t moved = fieldOf(radio, "ro_p2");
    EXPECT_LT(moved, 180);
    // "RO0;" stops the turn and reports the position reached, which the next advance leaves alone.
    EXPECT_EQ(joined(radio.handle("RO0;")), "RO0" + std::to_string(moved) + "050;");
    radio.advance(500, false, rng);
    EXPECT_EQ(fieldOf(radio, "ro_p2"), moved);
    radio.handle("RO1;");
    for (int i = 0; i < 100; ++i)
        radio.advance(100, false, rng);
    // Left to run, RO1 ends at position 0 and stops by itself.
    EXPECT_EQ(fieldOf(radio, "ro_p2"), 0);
    EXPECT_EQ(fieldOf(radio, "ro_p1"), 0);
}

TEST(RadioModelTest, LiveMotionMovesMetersAndIsRepeatableWithASeed) {
    RadioModel a = withAutoInformation();
    RadioModel b = withAutoInformation();
    // Equal seeds must give byte-identical report streams, and the streams must hold SM0 and SM1
    // frames.
    std::mt19937 rngA(7), rngB(7);
    std::string reportsA, reportsB;
    for (int i = 0; i < 50; ++i) {
        reportsA += joined(a.advance(100, true, rngA));
        reportsB += joined(b.advance(100, true, rngB));
    }
    EXPECT_EQ(reportsA, reportsB);
    EXPECT_NE(reportsA.find("SM0"), std::string::npos);
    EXPECT_NE(reportsA.find("SM1"), std::string::npos);

    RadioModel still = withAutoInformation();
    const auto before = still.fields();
    for (int i = 0; i < 50; ++i)
        EXPECT_TRUE(still.advance(100, false, rngA).empty());
    EXPECT_EQ(still.fields(), before);

    RadioModel unreported(251, 0);  // moves, but reports nothing without auto-information
    for (int i = 0; i < 50; ++i)
        EXPECT_TRUE(unreported.advance(100, true, rngA).empty());
    // Comparing with a fresh radio's fields proves the unreported motion still changed state.
    EXPECT_NE(unreported.fields(), RadioModel(251, 0).fields());
}

TEST(RadioModelTest, TheMainDialDriftsOnlyWhenAsked) {
    for (const bool drift : {false, true}) {
        SCOPED_TRACE(drift);
        RadioModel radio = withAutoInformation();
        std::mt19937 rng(3);
        const int64_t entered = fieldOf(radio, "fa");
        std::string reports;
        for (int i = 0; i < 300; ++i)
            reports += joined(radio.advance(100, true, rng, drift));
        EXPECT_NE(reports.find("SM0"), std::string::npos);  // the meters move either way
        EXPECT_EQ(reports.find("FA") != std::string::npos, drift);
        EXPECT_EQ(fieldOf(radio, "fa") != entered, drift);
    }
}

}  // namespace
}  // namespace zep::sim
