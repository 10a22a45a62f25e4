#include "protocol/AnswerDecoders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <sstream>
#include <string>

#include "state/Catalogue.h"
#include "state/MenuDefinitions.h"
#include "state/MenuStore.h"
#include "state/RadioState.h"
#include "state/StateMirror.h"

namespace zep {
namespace {

constexpr size_t kFrameBuffer = 512;

// Every value of both stores by name ("rs.sq[1]", "ms.fa", "rs.pe[1][0][2]", "rs.km_text[0]"),
// so a case can check that exactly the expected records changed.
using Snapshot = std::map<std::string, std::string>;

std::string text(int32_t v) {
    return std::to_string(v);
}
std::string text(double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

template <class T>
void addRecords(Snapshot& s, const std::string& name, const T* records, size_t count, bool array) {
    for (size_t i = 0; i < count; ++i)
        s[array ? name + "[" + std::to_string(i) + "]" : name] = text(records[i].get());
}

Snapshot snapshot() {
    Snapshot s;
    RadioState& rs = radioState();
    rs.forEachValue([&](const char* name, RangedValue* records, int count) {
        addRecords(s, std::string("rs.") + name, records, static_cast<size_t>(count), count > 1);
    });
#define ZEP_SNAP_REAL(name, lo, hi, def) addRecords(s, "rs." #name, &rs.name, 1, false);
    ZEP_RADIO_REALS(ZEP_SNAP_REAL)
#undef ZEP_SNAP_REAL
    for (int set = 0; set < 2; ++set)
        for (int band = 0; band < 3; ++band)
            for (int kind = 0; kind < 3; ++kind)
                s["rs.pe[" + std::to_string(set) + "][" + std::to_string(band) + "][" +
                  std::to_string(kind) + "]"] = text(rs.pe[set][band][kind].get());
    for (int i = 0; i < 5; ++i)
        s["rs.km_text[" + std::to_string(i) + "]"] = rs.km_text[i].text();

    StateMirror& ms = stateMirror();
#define ZEP_SNAP_MIRROR(name, n, ...)                                                        \
    addRecords(s, "ms." #name, mirror_detail::begin(ms.name), mirror_detail::count(ms.name), \
               (n) > 0);
    ZEP_MIRROR_PLAIN(ZEP_SNAP_MIRROR)
    ZEP_MIRROR_RANGED(ZEP_SNAP_MIRROR)
#undef ZEP_SNAP_MIRROR
    return s;
}

// Decodes `frame` (no ";") from its own zero-filled 512-byte heap buffer, so a read past the
// buffer shows up under the address sanitizer. -1 when the code has no answer row.
int decode(const std::string& frame) {
    auto buf = std::make_unique<char[]>(kFrameBuffer);
    std::memcpy(buf.get(), frame.data(), std::min(frame.size(), kFrameBuffer - 1));
    const int row = findAnswerRow(buf[0], buf[1]);
    if (row < 0) return -1;
    return decodeAnswer(row, buf.get(), AnswerTable[row].length);
}

int decodeEx(const std::string& frame, int32_t* kind) {
    auto buf = std::make_unique<char[]>(kFrameBuffer);
    std::memcpy(buf.get(), frame.data(), std::min(frame.size(), kFrameBuffer - 1));
    return decodeExAnswer(buf.get(), kind);
}

class DecoderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        radioState().reset();
        stateMirror().reset();
        ASSERT_EQ(storeMenuDefinitions(), kMenuItemCount);
    }

    // Decodes each space-separated frame of `frames`; each must be a complete, valid answer.
    static void decodeAll(const std::string& frames) {
        std::istringstream in(frames);
        for (std::string f; in >> f;)
            ASSERT_EQ(decode(f), 1) << f;
    }

    static double itemValue(int n) {
        MenuItem item{};
        EXPECT_TRUE(menuStore().getItem(n, item));
        return item.value;
    }
};

struct Case {
    const char* pre;      // frames decoded first, space-separated
    const char* frame;    // without ";"
    int result;           // 1: the display update is posted
    const char* changes;  // "name=value ..." for every record that must change; all others keep
};

// Defaults worth knowing when reading the table: id 251, rf 5, pa 1, gt 6, sf 8, sh 16, rl 1,
// ks 4, fa/fb 7000000 (mirror 0), bg 3, ri[7] 1, md[1] 1, pe kind 1 = 5 and kind 2 = 10,
// mirror ml_level/bp_level/co_level 1.
const Case kCases[] = {
    // Identity: the normal and the option form.
    {"", "ID0252", 1, "rs.id=252"},
    {"ID0252", "ID0251", 1, "rs.id=251"},
    {"", "IDORVN123", 1, "rs.id_option=123"},
    {"", "IDORVN12x", 0, ""},
    {"", "ID0253", 1, ""},
    {"", "ID02A2", 0, ""},
    // One digit at position 2, with and without a mirror.
    {"", "RT1", 1, "rs.rt=1 ms.rt=1"},
    {"", "RTx", 0, ""},
    {"", "XT1", 1, "rs.xt=1 ms.xt=1"},
    {"", "SF3", 1, "rs.sf=3"},
    {"", "SF9", 1, ""},
    {"", "MS4", 1, "rs.ms=4 ms.ms=4"},
    {"", "MS6", 1, ""},
    {"", "FT1", 1, "rs.ft=1"},
    {"", "FR3", 1, "rs.fr=3 ms.fr=3"},
    {"", "LK1", 1, "rs.lk=1 ms.lk=1"},
    {"", "FS1", 1, "rs.fs=1 ms.fs=1"},
    {"", "VS1", 1, "rs.vs=1 ms.vs=1"},
    {"", "KR1", 1, "rs.kr=1 ms.kr=1"},
    {"", "TS1", 1, "rs.ts=1"},
    {"", "DS1", 1, "rs.ds=1 ms.ds=1"},
    {"", "MX1", 1, "rs.mx=1 ms.mx=1"},
    {"", "VX1", 1, "rs.vx=1 ms.vx=1"},
    {"", "BI1", 1, "rs.bi=1 ms.bi=1"},
    {"", "PR2", 1, "rs.pr=2 ms.pr=2"},
    {"", "CS1", 1, "rs.cs=1 ms.cs=1"},
    {"", "DP6", 1, "rs.dp=6"},
    {"", "SC2", 1, "rs.sc=2"},
    {"", "TX2", 1, "rs.tx=2"},
    {"", "UL1", 1, "rs.ul=1"},
    {"", "AI1", 1, "rs.ai=1 ms.ai=1"},
    {"", "RS2", 1, "rs.rs=2"},
    {"", "PS1", 1, "rs.ps=1 ms.ps=1"},
    // A refused value still copies what the store holds: here if_p4 put 1 into the mirror rt.
    {"IF00000000000+000010000000", "RT2", 1, "ms.rt=0"},
    // P1 not read, value at position 3 or 4.
    {"", "BC01", 1, "rs.bc=1 ms.bc=1"},
    {"", "RF03", 1, "rs.rf=3"},
    {"", "RF0x", 0, ""},
    {"", "RA02", 1, "rs.ra=2"},
    {"", "PA02", 1, "rs.pa=2"},
    {"", "AC002", 1, "rs.ac=2"},
    {"", "SH031", 1, "rs.sh=31 ms.sh=31"},
    {"", "SH032", 1, "ms.sh=16"},
    {"", "RL015", 1, "rs.rl=15 ms.rl=15"},
    {"", "RL000", 1, ""},
    // Multi-digit values.
    {"", "KP15", 1, "rs.kp=15 ms.kp=15"},
    {"", "KP16", 1, ""},
    {"", "KS060", 1, "rs.ks=60 ms.ks=60"},
    {"", "KS003", 1, ""},
    {"", "SD5000", 1, "rs.sd=5000 ms.sd=5000"},
    {"", "MG100", 1, "rs.mg=100 ms.mg=100"},
    {"", "PL101", 1, "rs.pl=101 ms.pl=101"},
    {"", "VG102", 1, "rs.vg=102 ms.vg=102"},
    {"", "VG1x2", 0, ""},
    {"", "VD4000", 1, "rs.vd=4000"},
    {"", "MC117", 1, "rs.mc=117"},
    {"", "MC118", 1, ""},
    {"", "PC100", 1, "rs.pc=100 ms.pc=100"},
    {"", "FA14250000", 1, "rs.fa=14250000 ms.fa=14250000"},
    {"FA14250000", "FA99999999", 1, ""},
    {"", "FA1425000x", 0, ""},
    {"", "FA1425", 0, ""},
    {"", "FB21000000", 1, "rs.fb=21000000 ms.fb=21000000"},
    // Per-receiver values selected by P1.
    {"", "SQ1123", 1, "rs.sq[1]=123 ms.sq[1]=123"},
    {"", "SQ0045", 1, "rs.sq[0]=45 ms.sq[0]=45"},
    {"", "SQ2123", 0, ""},
    {"", "SQx123", 0, ""},
    {"", "SQ01x3", 0, ""},
    {"", "SQ0256", 1, ""},
    {"", "AG0050", 1, "rs.ag[0]=50 ms.ag[0]=50"},
    {"", "RG1010", 1, "rs.rg[1]=10 ms.rg[1]=10"},
    {"", "NL1200", 1, "rs.nl[1]=200 ms.nl=200"},
    {"", "NL0100", 1, "rs.nl[0]=100 ms.nl=100"},
    {"", "NR01", 1, "rs.nr[0]=1 ms.nr=1"},
    {"", "NR11", 1, "rs.nr[1]=1"},
    {"", "NR21", 0, ""},
    {"", "NA11", 1, "rs.na[1]=1 ms.na[1]=1"},
    {"", "NA01", 1, "rs.na[0]=1 ms.na[0]=1"},
    {"", "NB12", 1, "rs.nb[1]=2"},
    {"", "GT03", 1, "rs.gt[0]=3"},
    {"", "GT13", 1, "rs.gt[1]=3"},
    {"", "GT23", 0, ""},
    {"", "SM1200", 1, "rs.sm[1]=200"},
    {"", "CN149", 1, "rs.cn[1]=49"},
    {"", "CN150", 1, ""},
    {"", "CT12", 1, "rs.ct[1]=2"},
    {"", "OS02", 1, "rs.os[0]=2"},
    {"", "VF111231", 1, "rs.vf_on[1]=1 rs.vf_level[1]=123 rs.vf_p4[1]=1"},
    {"", "VF01123x", 0, ""},
    {"", "VF211231", 0, ""},
    // Switch or level, selected by a "0".
    {"", "BP00001", 1, "rs.bp_on=1 ms.bp_on=1"},
    {"BP00001", "BP00000", 1, "rs.bp_on=0 ms.bp_on=0"},
    {"", "BP00xx1", 1, "rs.bp_on=1 ms.bp_on=1"},
    {"", "BP01123", 1, "rs.bp_level=123 ms.bp_level=123"},
    {"", "BP011x3", 0, ""},
    {"", "BP01401", 1, ""},
    {"BP01123", "BP01000", 1, "rs.bp_level=0"},  // the mirror refuses 0 and keeps 123
    {"", "CO0002", 1, "rs.co_mode=2 ms.co_mode=2"},
    {"", "CO0007", 1, "rs.co_mode=1 ms.co_mode=1"},
    {"CO0002", "CO00x0", 1, "rs.co_mode=0 ms.co_mode=0"},
    {"", "CO0135", 1, "rs.co_level=35 ms.co_level=35"},
    {"", "CO0141", 1, ""},
    {"", "CO013x", 0, ""},
    {"", "ML0001", 1, "rs.ml_on=1 ms.ml_on=1"},
    {"", "ML0xx1", 1, "rs.ml_on=1 ms.ml_on=1"},
    {"", "ML1123", 1, "rs.ml_level=123 ms.ml_level=123"},
    {"ML1123", "ML1000", 1, "rs.ml_level=0"},
    {"", "ML11x3", 0, ""},
    // Meter: digits as they come, any P1 0-8, always posted.
    {"", "RM1123", 1, "rs.rm=123"},
    {"", "RM81x3", 1, "rs.rm=13"},
    {"", "RM9123", 1, ""},
    // Two independent fields.
    {"", "AN021", 1, "rs.an_p2=1 rs.an_p3=1"},
    {"", "AN0x1", 0, "rs.an_p3=1"},
    {"", "AN02x", 0, "rs.an_p2=1"},
    {"", "BY11", 1, "rs.by_p1=1 rs.by_p2=1"},
    {"", "BYx1", 0, "rs.by_p2=1"},
    {"", "RO0450100", 1, "rs.ro_p2=450 rs.ro_p3=100"},
    {"", "RO0451100", 1, "rs.ro_p3=100"},
    {"", "RO0x50100", 0, "rs.ro_p3=100"},
    // Frequency reports.
    {"", "IF00014250000-012011C32452", 1,
     "rs.if_freq=14250000 rs.if_offset=-120 rs.if_p4=1 rs.if_p5=1 rs.if_p6=12 rs.if_p7=3 "
     "rs.if_p8=2 rs.if_p9=45 rs.if_p10=2 ms.fa=14250000 ms.rt=1 ms.xt=1"},
    {"", "IF00014250000*012001a32452", 1,
     "rs.if_freq=14250000 rs.if_offset=120 rs.if_p5=1 rs.if_p6=10 rs.if_p7=3 rs.if_p8=2 "
     "rs.if_p9=45 rs.if_p10=2 ms.fa=14250000 ms.xt=1"},
    {"", "IF00014250000-012011G32452", 0,
     "rs.if_freq=14250000 rs.if_offset=-120 rs.if_p4=1 rs.if_p5=1 rs.if_p7=3 rs.if_p8=2 "
     "rs.if_p9=45 rs.if_p10=2 ms.fa=14250000 ms.rt=1 ms.xt=1"},
    {"", "IF0001425x000+01x511C32452", 0,
     "rs.if_offset=15 rs.if_p4=1 rs.if_p5=1 rs.if_p6=12 rs.if_p7=3 rs.if_p8=2 rs.if_p9=45 "
     "rs.if_p10=2 ms.rt=1 ms.xt=1"},
    {"", "IF00000010000+000000052000", 1, "rs.if_freq=10000 rs.if_p8=2"},
    {"RT1", "IF00014250000+000021000000", 1,
     "rs.if_freq=14250000 rs.if_p5=1 ms.fa=14250000 ms.rt=0 ms.xt=1"},
    {"", "IF000142", 0, ""},
    {"", "OI00007100000-999910b32491", 1,
     "rs.oi_freq=7100000 rs.oi_offset=-9999 rs.oi_p4=1 rs.oi_p6=11 rs.oi_p7=3 rs.oi_p8=2 "
     "rs.oi_p9=49 rs.oi_p10=1 ms.fb=7100000"},
    {"", "OI00007100000+000010b324x1", 0,
     "rs.oi_freq=7100000 rs.oi_p4=1 rs.oi_p6=11 rs.oi_p7=3 rs.oi_p8=2 rs.oi_p10=1 "
     "ms.fb=7100000"},
    // Signed offset.
    {"", "IS0+0500", 1, "rs.is_offset=500 ms.is_offset=500"},
    {"", "IS0-0500", 1, "rs.is_offset=-500 ms.is_offset=-500"},
    {"", "IS0*0500", 0, ""},
    {"", "IS0-05x0", 0, ""},
    {"", "IS0+1001", 1, ""},
    // Keyer memories: 50 characters, a 51st is not taken.
    {"", "KM3ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwx", 1,
     "rs.km_last=3 rs.km_text[2]=ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwx"},
    {"", "KM5ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxZ", 1,
     "rs.km_last=5 rs.km_text[4]=ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwx"},
    {"", "KM2CQ", 1, "rs.km_last=2 rs.km_text[1]=CQ"},
    {"", "KM6CQ", 0, ""},
    {"", "KM0CQ", 0, ""},
    {"", "KMxCQ", 0, ""},
    // Mode and its class.
    {"", "MD04", 1, "rs.md[0]=4 ms.md[0]=4 ms.md_class=2"},
    {"", "MD1A", 1, "rs.md[1]=10 ms.md[1]=10 ms.md_class=2"},
    {"", "MD1a", 1, "rs.md[1]=10 ms.md[1]=10 ms.md_class=2"},
    {"", "MD05", 1, "rs.md[0]=5 ms.md[0]=5 ms.md_class=1"},
    {"MD04", "MD13", 1, "rs.md[1]=3 ms.md[1]=3 ms.md_class=0"},
    {"", "MD0D", 1, ""},
    {"MD04", "MD0D", 1, "ms.md_class=0"},  // the class follows the reported digit
    {"", "MD2A", 0, ""},
    {"", "MD0G", 0, ""},
    // Unasked receiver reports count only while auto-information is on.
    {"", "RI31", 0, ""},
    {"AI1", "RI31", 1, "rs.ri[3]=1"},
    {"AI1", "RI70", 1, "rs.ri[7]=0"},
    {"AI1", "RI91", 1, ""},
    {"AI1", "RI3x", 1, ""},
    {"AI1", "RI32", 1, ""},
    // Band settings: the record P1 does not name gets -1.
    {"", "BG005", 1, "rs.bg=5"},
    {"", "BG006", 1, ""},
    {"", "BG121", 1, "rs.bg_p1=21 rs.bg_p2=-1"},
    {"", "BG211", 1, "rs.bg_p1=-1 rs.bg_p2=11"},
    {"", "BG311", 0, ""},
    {"", "BG0x5", 0, ""},
    // Equaliser: set "0"/"2", band, kind; kind 1 is signed.
    {"", "PE000007", 1, "rs.pe[0][0][0]=7"},
    {"", "PE020018", 1, "rs.pe[0][2][0]=18"},
    {"", "PE201-20", 1, "rs.pe[1][0][1]=-20"},
    {"", "PE211+10", 1, "rs.pe[1][1][1]=10"},
    {"", "PE211x09", 1, "rs.pe[1][1][1]=9"},
    {"", "PE222001", 1, "rs.pe[1][2][2]=1"},
    {"", "PE002011", 1, ""},
    {"", "PE00100x", 0, ""},
    {"", "PE100007", 0, ""},
    {"", "PE030007", 0, ""},
    {"", "PE003007", 0, ""},
    // Recognised but not decoded, or always posted.
    {"", "PB0xx", 1, ""},
    {"", "LM0", 1, ""},
    {"", "CW1", 0, ""},
    {"", "DA12345", 0, ""},
    {"", "MR00014250000-012011C32452", 0, ""},
};

TEST_F(DecoderTest, StoresExactlyTheFieldsOfEachAnswer) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::string(c.pre) + " | " + c.frame);
        radioState().reset();
        stateMirror().reset();
        radioState().menu_item_count.set(kMenuItemCount);
        decodeAll(c.pre);
        Snapshot expected = snapshot();
        std::istringstream in(c.changes);
        for (std::string change; in >> change;) {
            const size_t eq = change.find('=');
            ASSERT_NE(eq, std::string::npos) << change;
            const std::string name = change.substr(0, eq);
            ASSERT_EQ(expected.count(name), 1u) << "unknown record " << name;
            ASSERT_NE(expected[name], change.substr(eq + 1)) << name << " would not change";
            expected[name] = change.substr(eq + 1);
        }

        EXPECT_EQ(decode(c.frame), c.result);

        const Snapshot after = snapshot();
        for (const auto& [name, value] : expected)
            EXPECT_EQ(after.at(name), value) << name;
    }
}

TEST_F(DecoderTest, RejectsRowsWithoutDecoderAndMissingFrames) {
    auto buf = std::make_unique<char[]>(kFrameBuffer);
    std::memcpy(buf.get(), "SQ1123", 6);
    const Snapshot before = snapshot();
    EXPECT_EQ(decodeAnswer(-1, buf.get(), 7), 0);
    EXPECT_EQ(decodeAnswer(kAnswerRowCount, buf.get(), 7), 0);
    EXPECT_EQ(decodeAnswer(findAnswerRow('S', 'Q'), nullptr, 7), 0);
    EXPECT_EQ(snapshot(), before);
    // The row, not the frame's letters, selects the decoder.
    EXPECT_EQ(decodeAnswer(findAnswerRow('A', 'G'), buf.get(), 7), 1);
    EXPECT_EQ(radioState().ag[1].get(), 123);
    EXPECT_EQ(radioState().sq[1].get(), 0);
}

// The built-in frames the link handling feeds to the decoders bring the meters to 0.
TEST_F(DecoderTest, BuiltInFramesZeroTheMeters) {
    decodeAll("RM0200 SM1150 AI1");
    EXPECT_EQ(decode("RM0000"), 1);
    EXPECT_EQ(decode("SM1000"), 1);
    EXPECT_EQ(decode("AI0"), 1);
    EXPECT_EQ(radioState().rm.get(), 0);
    EXPECT_EQ(radioState().sm[1].get(), 0);
    EXPECT_EQ(radioState().ai.get(), 0);
    EXPECT_EQ(stateMirror().ai.get(), 0);
}

// Items of the compiled-in menu used below.
constexpr int kFastDelay = 1;        // kind 0, 4 digits, 300
constexpr int kLevelIndicator = 15;  // kind 38, 12 digits
constexpr int kBeaconTime = 18;      // kind 16, 3 digits, 0
constexpr int kIfNotchWidth = 94;    // kind 12, 1 digit, 1
constexpr int kMyBand = 124;         // kind 14, 13 digits
constexpr int kEqFreq1 = 125;        // kind 31, 2 digits, 0
constexpr int kEqFreq2 = 128;        // kind 32, 2 digits, 0
constexpr int kEqFreq5 = 137;        // kind 35, 2 digits, 2

struct ExCase {
    const char* pre;  // frames decoded first (auto-information, option number)
    const char* frame;
    int result;
    int number;    // item whose value is checked (0: none)
    double value;  // its value afterwards
};

const ExCase kExCases[] = {
    {"", "EX0010300", 0, kFastDelay, 300},  // same value: nothing to post
    {"", "EX0010420", 1, kFastDelay, 420},
    {"", "EX0940", 1, kIfNotchWidth, 0},
    {"", "EX018241", 1, kBeaconTime, 270},
    {"", "EX1241000000000001", 1, kMyBand, 4097},
    {"", "EX015100000000001", 1, kLevelIndicator, 2049},
    // Equaliser frequencies 2 and 5 answer one digit short while the option number is 0 and
    // auto-information is on; frequency 1 never does.
    {"AI1", "EX12815", 1, kEqFreq2, 1},
    {"AI1", "EX13715", 1, kEqFreq5, 1},
    {"AI1", "EX12515", 1, kEqFreq1, 15},
    {"", "EX12815", 1, kEqFreq2, 15},
    {"AI1 IDORVN001", "EX12815", 1, kEqFreq2, 15},
    // Menu numbers outside the table, or not digits.
    {"", "EX0001", 0, 0, 0},
    {"", "EX1501", 0, 0, 0},
    {"", "EX0x11", 0, 0, 0},
};

TEST_F(DecoderTest, ExAnswersChangeMenuValues) {
    for (const ExCase& c : kExCases) {
        SCOPED_TRACE(std::string(c.pre) + " | " + c.frame);
        SetUp();
        decodeAll(c.pre);
        int32_t kind = -7;
        EXPECT_EQ(decodeEx(c.frame, &kind), c.result);
        if (c.number > 0) {
            EXPECT_EQ(itemValue(c.number), c.value);
            MenuItem item{};
            ASSERT_TRUE(menuStore().getItem(c.number, item));
            EXPECT_EQ(kind, item.kind);
        }
    }
}

TEST_F(DecoderTest, ExReportsTheKindOfAChangedItem) {
    int32_t kind = 0;
    EXPECT_EQ(decodeEx("EX0940", &kind), 1);
    EXPECT_EQ(kind, 12);
    EXPECT_EQ(decodeEx("EX0940", &kind), 0);  // repeated: unchanged
    EXPECT_EQ(decodeEx("EX0941", nullptr), 1);
    EXPECT_EQ(itemValue(kIfNotchWidth), 1);
}

TEST_F(DecoderTest, ExIgnoresItemsWithoutAUsableWidth) {
    for (const int32_t digits : {0, 512}) {
        SCOPED_TRACE(digits);
        MenuItem item{};
        ASSERT_TRUE(menuStore().getItem(kFastDelay, item));
        item.digits = digits;
        ASSERT_TRUE(menuStore().setItem(kFastDelay, &item));
        EXPECT_EQ(decodeEx("EX0010420", nullptr), 0);
        EXPECT_EQ(itemValue(kFastDelay), 300);
    }
    // The widest field is cut at the buffer's last byte, even when no zero byte ends it.
    MenuItem item{};
    ASSERT_TRUE(menuStore().getItem(kFastDelay, item));
    item.digits = 511;
    ASSERT_TRUE(menuStore().setItem(kFastDelay, &item));
    auto buf = std::make_unique<char[]>(kFrameBuffer);
    std::memset(buf.get(), '0', kFrameBuffer);
    std::memcpy(buf.get(), "EX001", 5);
    buf[kFrameBuffer - 1] = '7';
    EXPECT_EQ(decodeExAnswer(buf.get(), nullptr), 1);
    EXPECT_EQ(itemValue(kFastDelay), 7);
}

}  // namespace
}  // namespace zep
