/*
 * Tests buildCommands, which turns one request (a message number plus the w and v arguments) into
 * zero or more text frames ending in ";" and hands each frame to a sink callback, and also tests
 * the field writers formatField and formatSignedField. Each test starts with the state mirror,
 * radio state and menu store reset and a manual clock installed through setClock, so every wait
 * the builder makes shows up as a gap between recorded timestamps. A parameterised table of
 * requests, mirror set-ups and exact frame lists covers the message families. Other tests cover
 * the message index table, which messages are refused, that toggles leave the mirror alone, and
 * menu write-back, which sends each changed item and clears its modified flag. Every frame is also
 * checked against the catalogue length that findSetCommand gives for its two-letter code.
 */
#include "protocol/CommandBuilders.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "platform/Clock.h"
#include "state/Catalogue.h"
#include "state/MenuItem.h"
#include "state/MenuStore.h"
#include "state/RadioState.h"
#include "state/StateMirror.h"

namespace zep {
namespace {

using Frames = std::vector<std::string>;

// One sent command as the sink saw it, with the manual clock's time at that moment.
struct Sent {
    std::string text;
    // Manual clock reading when the sink was called; the difference between two entries is the
    // pause the builder waited between those frames.
    int64_t atMs;
};

// Fresh mirror, state store and menu table, and a manual clock, for every test.
class CommandBuildersTest : public ::testing::Test {
  protected:
    // The mirror, state and menu store are shared singletons, so each one is reset before every
    // test and no test sees values another test left behind; installing clock_ makes timestamps
    // start at 0 and depend only on the builder's own waits.
    void SetUp() override {
        stateMirror().reset();
        radioState().reset();
        menuStore().clear();
        setClock(&clock_);
    }
    // Detaches the clock before clock_ is destroyed with the fixture, then clears the singletons
    // again so later suites start clean.
    void TearDown() override {
        setClock(nullptr);
        menuStore().clear();
        radioState().reset();
        stateMirror().reset();
    }

    // Runs one request and returns what it sent. Every frame must sit in a zero-filled
    // 512-byte buffer, end in ";" and hold no zero byte before it.
    std::vector<Sent> send(uint32_t message, uintptr_t w, intptr_t v, bool* handled = nullptr) {
        std::vector<Sent> sent;
        const bool ok = buildCommands(message, w, v, [&](const char* text, int32_t length) {
            // A bad length is reported and the frame is skipped, so the checks below never index
            // before the text or past the 512-byte buffer.
            EXPECT_GE(length, 3);
            EXPECT_LE(length, 511);
            if (length < 3 || length > 511) return;
            EXPECT_EQ(text[length - 1], ';');
            // strlen equal to length proves there is no zero byte before the end and that
            // text[length] is zero.
            EXPECT_EQ(std::strlen(text), static_cast<size_t>(length)) << "zero inside frame";
            // Scans the rest of the assumed 512-byte buffer and stops at the first non-zero byte,
            // so a dirty buffer is reported once, not once per byte.
            for (int i = length; i < 512; ++i) {
                if (text[i] != 0) {
                    ADD_FAILURE() << "buffer not zero-filled at " << i;
                    break;
                }
            }
            // Copies exactly length bytes, so the stored frame does not depend on the sink buffer
            // being reused, and stamps it with the clock reading at that call.
            sent.push_back({std::string(text, static_cast<size_t>(length)), clock_.nowMs()});
        });
        // The return value is passed back even when nothing was sent, so tests can tell a refused
        // message from a handled one that sent nothing.
        if (handled != nullptr) *handled = ok;
        return sent;
    }

    // Same as send but drops the timestamps, for tests that only compare frame text.
    Frames frames(uint32_t message, uintptr_t w, intptr_t v, bool* handled = nullptr) {
        Frames out;
        for (const Sent& s : send(message, w, v, handled))
            out.push_back(s.text);
        return out;
    }

    // Starts at 0 ms and moves only when the builder's waits go through it.
    ManualClock clock_{0};
};

// ---------------------------------------------------------------------------------------------
// The command index table.

TEST(CommandMessageTableTest, HoldsTheTwoMessageRangesInOrder) {
    // 147 entries: index 0 holds 0, indices 1 to 107 run from 0x8501 to 0x856B (107 values), and
    // indices 108 to 146 run from 0x862C to 0x8652 (39 values).
    static_assert(kCommandMessageCount == 147);
    static_assert(CommandMessageTable.size() == 147);
    EXPECT_EQ(CommandMessageTable[0], 0u);
    EXPECT_EQ(CommandMessageTable[1], 0x8501u);
    EXPECT_EQ(CommandMessageTable[107], 0x856Bu);
    EXPECT_EQ(CommandMessageTable[108], 0x862Cu);
    EXPECT_EQ(CommandMessageTable[146], 0x8652u);
    // Starts at 2 because entry 0 is not part of a run, and skips 108, where the second run begins
    // after a gap.
    for (int i = 2; i < kCommandMessageCount; ++i) {
        if (i == 108) continue;
        EXPECT_EQ(CommandMessageTable[i], CommandMessageTable[i - 1] + 1) << "index " << i;
    }
}

// ---------------------------------------------------------------------------------------------
// Which messages are handled here.

constexpr uint32_t kLinkMessages[] = {0x8501, 0x8502, 0x8569, 0x856A, 0x8652};

// Linear search over the five messages that buildCommands must refuse even though they are in the
// index table.
bool isLinkMessage(uint32_t message) {
    for (uint32_t m : kLinkMessages) {
        if (m == message) return true;
    }
    return false;
}

// Every indexed request except the link sequences is built here, and whatever it sends has
// the catalogue's length for its code.
TEST_F(CommandBuildersTest, HandlesEveryIndexedRequestExceptTheLinkSequences) {
    // Index 0 is skipped because its value, 0, is one of the refused messages.
    for (int index = 1; index < kCommandMessageCount; ++index) {
        const uint32_t message = CommandMessageTable[index];
        SCOPED_TRACE(testing::Message() << std::hex << "message 0x" << message);
        // Tries three small values with w fixed at 1, which is enough to reach more than one
        // branch in selection and toggle families.
        for (intptr_t v : {0, 1, 2}) {
            bool handled = false;
            const Frames sent = frames(message, 1, v, &handled);
            EXPECT_EQ(handled, !isLinkMessage(message));
            if (isLinkMessage(message)) {
                EXPECT_TRUE(sent.empty());
            }
            for (const std::string& f : sent) {
                // Catalogue rows are looked up by the frame's first two characters; send
                // guarantees at least three characters, so f[1] exists.
                const SetCommandRow* set = findSetCommand(f[0], f[1]);
                // A three-character frame is a bare code plus ";", so it is skipped unless the
                // catalogue lists that code with a length of exactly 3.
                const bool bareRead = f.size() == 3 && (set == nullptr || set->length != 3);
                if (bareRead) continue;  // reads are checked with their own cases
                // ASSERT ends the test at the first frame with no catalogue row, because the
                // length check would otherwise dereference null.
                ASSERT_NE(set, nullptr) << f;
                EXPECT_EQ(static_cast<int32_t>(f.size()), set->length) << f;
            }
        }
    }
}

// The list includes the values just outside both runs (0x8500, 0x856C, 0x862B, 0x8653) as well as
// values far from them.
TEST_F(CommandBuildersTest, OtherMessagesAreRefusedAndSendNothing) {
    for (uint32_t message :
         {0x0000u, 0x8500u, 0x856Cu, 0x862Bu, 0x8653u, 0x8105u, 0x8107u, 0x8108u, 0x810Fu, 0x834Bu,
          0x834Cu, 0x834Fu, 0x8350u, 0x8351u, 0x8352u, 0x8103u, 0xFFFFFFFFu}) {
        // Starts true so that the test only passes if the refusal actually writes false.
        bool handled = true;
        EXPECT_TRUE(frames(message, 1, 1, &handled).empty()) << std::hex << message;
        EXPECT_FALSE(handled) << std::hex << message;
    }
}

// ---------------------------------------------------------------------------------------------
// The request table: message, wParam, lParam, mirror set-up and the frames it must send.

using MirrorSetup = void (*)(StateMirror&);

// One table row: setup runs on the freshly reset mirror before the request, and an empty expected
// list means handled but nothing sent.
struct Case {
    uint32_t message;
    uintptr_t w;
    intptr_t v;
    MirrorSetup setup;
    Frames expected;
};

// Leaves the mirror at its start-up values, which for toggles means the "on" form is expected.
void noSetup(StateMirror&) {}

// Found by argument-dependent lookup and used by gtest to name a failing parameter: the message in
// hex, then w and v in decimal.
std::ostream& operator<<(std::ostream& os, const Case& c) {
    return os << std::hex << "0x" << c.message << std::dec << " w " << c.w << " v " << c.v;
}

// Worked cases: 0x850A with v 12 needs two digits in a one-digit field, so it sends "PR0;"; 0x8554
// with w 1 and v 12 uses a two-character signed field, where one digit cannot hold 12, so it sends
// "VF11+0;"; 0x8510 with w 0x10100000 has bit 0 clear, so its receiver digit is 0 and it sends
// "NB02;"; 0x8551 accepts only 3000 to 60000000, so 2999 and 60000001 send nothing.
const Case kCases[] = {
    // Fixed frames ignore w and v; the ends of every run of them.
    {0x8508, 1, 9, noSetup, {"AN05;"}},
    {0x8513, 1, 9, noSetup, {"VS0;"}},
    {0x8514, 0, 0, noSetup, {"VS1;"}},
    {0x8515, 0, 0, noSetup, {"MK0;"}},
    {0x8517, 0, 0, noSetup, {"MK2;"}},
    {0x8519, 0, 0, noSetup, {"MK5;"}},
    {0x851A, 0, 0, noSetup, {"MK6;"}},
    {0x851B, 0, 0, noSetup, {"QI;"}},
    {0x851C, 0, 0, noSetup, {"QR;"}},
    {0x8521, 0, 0, noSetup, {"FT0;"}},
    {0x8524, 0, 0, noSetup, {"AB;"}},
    {0x8525, 0, 0, noSetup, {"SV;"}},
    {0x8526, 0, 0, noSetup, {"VM;"}},
    {0x8527, 0, 0, noSetup, {"MA;"}},
    {0x8528, 0, 0, noSetup, {"AM;"}},
    {0x852A, 0, 0, noSetup, {"BS10;"}},
    {0x852B, 0, 0, noSetup, {"BS00;"}},
    {0x852C, 0, 0, noSetup, {"BS01;"}},
    {0x852D, 0, 0, noSetup, {"BS03;"}},
    {0x8533, 0, 0, noSetup, {"BS09;"}},
    {0x8534, 0, 0, noSetup, {"BS11;"}},
    {0x8537, 0, 0, noSetup, {"RC;"}},
    {0x853E, 0, 0, noSetup, {"FT1;"}},
    {0x853F, 0, 0, noSetup, {"SF0;"}},
    {0x8546, 0, 0, noSetup, {"SF7;"}},
    {0x8547, 0, 0, noSetup, {"FK1;"}},
    {0x854D, 0, 0, noSetup, {"FK7;"}},
    {0x862C, 0, 0, noSetup, {"LM01;"}},
    {0x8630, 0, 0, noSetup, {"LM05;"}},
    {0x8631, 0, 0, noSetup, {"LM00;"}},
    {0x8632, 0, 0, noSetup, {"PB01;"}},
    {0x8636, 0, 0, noSetup, {"PB05;"}},
    {0x8637, 0, 0, noSetup, {"PB00;"}},
    {0x8638, 0, 0, noSetup, {"LM11;"}},
    {0x8639, 0, 0, noSetup, {"LM10;"}},
    {0x863A, 0, 0, noSetup, {"PB11;"}},
    {0x863B, 0, 0, noSetup, {"PB10;"}},
    {0x8640, 0, 0, noSetup, {"KY1;"}},
    {0x8648, 0, 0, noSetup, {"KY9;"}},
    {0x8649, 0, 0, noSetup, {"KYA;"}},
    {0x810D, 1, 5, noSetup, {"RO;"}},

    // code + v in a field of n digits; too many digits or a negative value leave "0"s.
    {0x8506, 0, 2, noSetup, {"AC002;"}},
    {0x850A, 0, 1, noSetup, {"PR1;"}},
    {0x850A, 0, 12, noSetup, {"PR0;"}},
    {0x850A, 0, -1, noSetup, {"PR0;"}},
    {0x850C, 0, 3, noSetup, {"RA03;"}},
    {0x850E, 0, 6, noSetup, {"RF06;"}},
    {0x851F, 0, 1, noSetup, {"TS1;"}},
    {0x853B, 0, 2, noSetup, {"CO0002;"}},
    {0x854E, 0, 5, noSetup, {"DP5;"}},
    {0x8555, 0, 4, noSetup, {"MS4;"}},
    {0x8556, 0, 5, noSetup, {"ML1005;"}},
    {0x8557, 0, 255, noSetup, {"PL255;"}},
    {0x8557, 0, 1000, noSetup, {"PL000;"}},
    {0x8558, 0, 25, noSetup, {"KS025;"}},
    {0x8559, 0, 9, noSetup, {"KP09;"}},
    {0x8559, 0, 100, noSetup, {"KP00;"}},
    {0x855B, 1, 40, noSetup, {"SQ0040;"}},
    {0x855F, 0, 40, noSetup, {"SQ1040;"}},
    {0x855C, 0, 7, noSetup, {"MG007;"}},
    {0x855D, 0, 70, noSetup, {"VG070;"}},
    {0x8560, 0, 200, noSetup, {"AG1200;"}},
    {0x8561, 0, 201, noSetup, {"RG1201;"}},
    {0x8562, 0, 202, noSetup, {"AG0202;"}},
    {0x8563, 0, 203, noSetup, {"RG0203;"}},
    {0x8564, 0, 50, noSetup, {"BP01050;"}},
    {0x8566, 0, 16, noSetup, {"SH016;"}},
    {0x8567, 0, 8, noSetup, {"CO0108;"}},
    {0x8568, 0, 3, noSetup, {"RL003;"}},
    {0x856B, 0, 100, noSetup, {"PC100;"}},

    // The receiver digit is bit 0 of wParam alone.
    {0x8510, 1, 2, noSetup, {"NB12;"}},
    {0x8510, 0x10100000, 2, noSetup, {"NB02;"}},
    {0x8538, 1, 1, noSetup, {"VF1100;"}},
    {0x855A, 0, 128, noSetup, {"NL0128;"}},
    {0x855A, 0x10000001, 5, noSetup, {"NL1005;"}},
    {0x864A, 1, 0, noSetup, {"CT10;"}},
    {0x864B, 0, 0, noSetup, {"CT02;"}},
    {0x864C, 0, 0, noSetup, {"CT01;"}},
    {0x864D, 1, 7, noSetup, {"CN107;"}},
    {0x864E, 0, 0, noSetup, {"OS00;"}},
    {0x864F, 1, 0, noSetup, {"OS11;"}},
    {0x8650, 0, 0, noSetup, {"OS02;"}},
    {0x8651, 1, 0, noSetup, {"OI;"}},
    {0x8651, 0, 0, noSetup, {"IF;"}},
    {0x8651, 3, 0, noSetup, {"OI;"}},
    {0x8651, 2, 0, noSetup, {"IF;"}},

    // Signed fields.
    {0x8554, 1, -3, noSetup, {"VF11-3;"}},
    {0x8554, 1, 12, noSetup, {"VF11+0;"}},
    {0x8554, 0, 0, noSetup, {"VF01+0;"}},
    {0x8554, 0, 7, noSetup, {"VF01+7;"}},
    {0x8565, 0, -250, noSetup, {"IS0-0250;"}},
    {0x8565, 0, 0, noSetup, {"IS0+0000;"}},
    {0x8565, 0, 9999, noSetup, {"IS0+9999;"}},
    {0x8565, 0, -10000, noSetup, {"IS0-0000;"}},

    // Selections by value; unlisted values send nothing.
    {0x8507, 0, 0, noSetup, {"AN01;"}},
    {0x8507, 0, 1, noSetup, {"AN02;"}},
    {0x8507, 0, 2, noSetup, {}},
    {0x8507, 0, -1, noSetup, {}},
    {0x850D, 0, 0, noSetup, {"PA01;"}},
    {0x850D, 0, 1, noSetup, {"PA02;"}},
    {0x850D, 0, 2, noSetup, {"PA00;"}},
    {0x850D, 0, 3, noSetup, {}},
    {0x850F, 0, 0, noSetup, {"GT00;"}},
    {0x850F, 0, 1, noSetup, {"GT04;"}},
    {0x850F, 1, 2, noSetup, {"GT11;"}},
    {0x850F, 1, 3, noSetup, {"GT12;"}},
    {0x850F, 1, 4, noSetup, {"GT13;"}},
    {0x850F, 1, 5, noSetup, {}},
    {0x851E, 0, 0, noSetup, {"FT0;"}},
    {0x851E, 0, 1, noSetup, {}},
    {0x851E, 0, 2, noSetup, {"QS;"}},
    {0x851E, 0, 3, noSetup, {}},
    {0x863C, 0, 0, noSetup, {"RO0;"}},
    {0x863C, 0, -4, noSetup, {"RO1;"}},
    {0x863D, 0, 0, noSetup, {"RO0;"}},
    {0x863D, 0, 1, noSetup, {"RO2;"}},
    {0x863E, 0, 0, noSetup, {}},
    {0x863E, 0, 1, noSetup, {"RO3;"}},
    {0x863F, 0, 0, noSetup, {}},
    {0x863F, 0, 9, noSetup, {"RO4;"}},

    // Relative steps and their limits.
    {0x854F, 0, 0, noSetup, {}},
    {0x854F, 0, -3, noSetup, {"ED003;"}},
    {0x854F, 0, 1, noSetup, {"EU001;"}},
    {0x854F, 0, 99, noSetup, {"EU099;"}},
    {0x854F, 0, 100, noSetup, {}},
    {0x854F, 0, -99, noSetup, {"ED099;"}},
    {0x854F, 0, -100, noSetup, {}},
    {0x8550, 0, 5, noSetup, {"EU105;"}},
    {0x8550, 0, -12, noSetup, {"ED112;"}},
    {0x8550, 0, 0, noSetup, {}},
    {0x8553, 0, -25, noSetup, {"RD0025;"}},
    {0x8553, 0, 0, noSetup, {"RU0000;"}},
    {0x8553, 0, 9999, noSetup, {"RU9999;"}},
    {0x8553, 0, -9999, noSetup, {"RD9999;"}},
    {0x8553, 0, 10000, noSetup, {}},
    {0x8553, 0, -10000, noSetup, {}},

    // Frequencies.
    {0x8551, 0, 14250000, noSetup, {"FA14250000;"}},
    {0x8551, 0, 2999, noSetup, {}},
    {0x8551, 0, 3000, noSetup, {"FA00003000;"}},
    {0x8551, 0, 60000000, noSetup, {"FA60000000;"}},
    {0x8551, 0, 60000001, noSetup, {}},
    {0x8552, 1, 7000000, noSetup, {"FB07000000;"}},
    {0x8552, 0, -7000000, noSetup, {}},

    // Two commands.
    {0x855E, 0, 1500, noSetup, {"VD1500;", "SD1500;"}},

    // Toggles at the start-up mirror send the "on" form.
    {0x8503, 0, 0, noSetup, {"DS1;"}},
    {0x8504, 0, 0, noSetup, {"MX1;"}},
    {0x8505, 0, 0, noSetup, {"VX1;"}},
    {0x8509, 0, 0, noSetup, {"ML0001;"}},
    {0x850B, 0, 0, noSetup, {"KR1;"}},
    {0x8511, 0, 0, noSetup, {"BI1;"}},
    {0x8512, 0, 0, noSetup, {"CS1;"}},
    {0x851D, 0, 0, noSetup, {"NA01;"}},
    {0x8522, 0, 0, noSetup, {"FS1;"}},
    {0x8523, 0, 0, noSetup, {"LK1;"}},
    {0x8535, 0, 0, noSetup, {"RT1;"}},
    {0x8536, 0, 0, noSetup, {"XT1;"}},
    {0x8539, 0, 0, noSetup, {"BP00001;"}},
    {0x853A, 0, 0, noSetup, {"BC01;"}},
    {0x853C, 0, 0, noSetup, {"NR01;"}},

    // Toggles of a mirror at 1 send the "off" form; the mirror is left alone.
    {0x8503, 0, 0, [](StateMirror& m) { m.ds.set(1); }, {"DS0;"}},
    {0x8504, 0, 0, [](StateMirror& m) { m.mx.set(1); }, {"MX0;"}},
    {0x8505, 0, 0, [](StateMirror& m) { m.vx.set(1); }, {"VX0;"}},
    {0x8509, 0, 0, [](StateMirror& m) { m.ml_on.set(1); }, {"ML0000;"}},
    {0x850B, 0, 0, [](StateMirror& m) { m.kr.set(1); }, {"KR0;"}},
    {0x8511, 0, 0, [](StateMirror& m) { m.bi.set(1); }, {"BI0;"}},
    {0x8512, 0, 0, [](StateMirror& m) { m.cs.set(1); }, {"CS0;"}},
    {0x8522, 0, 0, [](StateMirror& m) { m.fs.set(1); }, {"FS0;"}},
    {0x8523, 0, 0, [](StateMirror& m) { m.lk.set(1); }, {"LK0;"}},
    {0x8535, 0, 0, [](StateMirror& m) { m.rt.set(1); }, {"RT0;"}},
    {0x8536, 0, 0, [](StateMirror& m) { m.xt.set(1); }, {"XT0;"}},
    {0x8539, 0, 0, [](StateMirror& m) { m.bp_on.set(1); }, {"BP00000;"}},
    {0x853A, 0, 0, [](StateMirror& m) { m.bc.set(1); }, {"BC00;"}},
    {0x853C, 0, 0, [](StateMirror& m) { m.nr.set(1); }, {"NR00;"}},
    // NA reads the receiver's own mirror.
    {0x851D, 1, 0, [](StateMirror& m) { m.na[1].set(1); }, {"NA10;"}},
    {0x851D, 0, 0, [](StateMirror& m) { m.na[1].set(1); }, {"NA01;"}},
    {0x851D, 1, 0, [](StateMirror& m) { m.na[0].set(1); }, {"NA11;"}},

    // Any other mirror value sends nothing.
    {0x8503, 0, 0, [](StateMirror& m) { m.ds.set(2); }, {}},
    {0x8535, 0, 0, [](StateMirror& m) { m.rt.set(-1); }, {}},
    {0x851D, 1, 0, [](StateMirror& m) { m.na[1].set(2); }, {}},
    {0x853C, 0, 0, [](StateMirror& m) { m.nr.set(2); }, {}},
    {0x8539, 0, 0, [](StateMirror& m) { m.bp_on.reset(2, 2, 0); }, {}},

    // Selections by mirror.
    {0x8518, 0, 0, [](StateMirror& m) { m.md_class.set(0); }, {"MK3;"}},
    {0x8518, 0, 0, [](StateMirror& m) { m.md_class.set(1); }, {"MK4;"}},
    {0x8518, 0, 0, [](StateMirror& m) { m.md_class.set(2); }, {"MK3;"}},
    {0x8518, 0, 0, [](StateMirror& m) { m.md_class.reset(3, 3, 0); }, {}},
    {0x8520, 0, 0, [](StateMirror& m) { m.fr.set(0); }, {"FR1;"}},
    {0x8520, 0, 0, [](StateMirror& m) { m.fr.set(1); }, {"FR0;"}},
    {0x8520, 0, 0, [](StateMirror& m) { m.fr.set(2); }, {"FR3;"}},
    {0x8520, 0, 0, [](StateMirror& m) { m.fr.set(3); }, {"FR2;"}},
    {0x8520, 0, 0, [](StateMirror& m) { m.fr.set(4); }, {}},
    {0x853D, 0, 0, [](StateMirror& m) { m.fr.set(0); }, {"FR2;"}},
    {0x853D, 0, 0, [](StateMirror& m) { m.fr.set(1); }, {"FR3;"}},
    {0x853D, 0, 0, [](StateMirror& m) { m.fr.set(2); }, {"FR0;"}},
    {0x853D, 0, 0, [](StateMirror& m) { m.fr.set(3); }, {"FR1;"}},
    {0x853D, 0, 0, [](StateMirror& m) { m.fr.set(-1); }, {}},
};

// Combines the fresh-state fixture with a parameter, so every table row gets its own SetUp and
// TearDown.
class CommandRequestTest : public CommandBuildersTest,
                           public ::testing::WithParamInterface<Case> {};

TEST_P(CommandRequestTest, SendsTheExpectedFrames) {
    const Case& c = GetParam();
    // Runs after SetUp's reset, so only the field the row sets differs from the start-up mirror.
    c.setup(stateMirror());
    bool handled = false;
    EXPECT_EQ(frames(c.message, c.w, c.v, &handled), c.expected);
    // Must be true even for rows that expect no frames, which separates "handled, nothing to send"
    // from a refused message.
    EXPECT_TRUE(handled);
}

// Each row becomes one test instance named by its index in kCases.
INSTANTIATE_TEST_SUITE_P(AllFamilies, CommandRequestTest, ::testing::ValuesIn(kCases));

// A toggle leaves the mirror to the transceiver's answer: asked twice, it sends the same form.
TEST_F(CommandBuildersTest, TogglesDoNotFlipTheMirror) {
    // The second request sends the same "on" form because the first did not change rt.
    EXPECT_EQ(frames(0x8535, 0, 0), Frames{"RT1;"});
    EXPECT_EQ(frames(0x8535, 0, 0), Frames{"RT1;"});
    EXPECT_EQ(stateMirror().rt.get(), 0);
    // With na[1] at 1, receiver 1 gets the "off" form, and na[1] must still be 1 afterwards.
    stateMirror().na[1].set(1);
    EXPECT_EQ(frames(0x851D, 1, 0), Frames{"NA10;"});
    EXPECT_EQ(stateMirror().na[1].get(), 1);
}

// The pause between the two commands of 0x855E goes through the clock.
TEST_F(CommandBuildersTest, VolumeDelayPairIsTwentyMillisecondsApart) {
    // 300 is written into a four-digit field, giving "0300" in both frames.
    const std::vector<Sent> sent = send(0x855E, 0, 300);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].text, "VD0300;");
    EXPECT_EQ(sent[1].text, "SD0300;");
    // Exact gap measured on the manual clock between the two sink calls.
    EXPECT_EQ(sent[1].atMs - sent[0].atMs, 20);
}

// ---------------------------------------------------------------------------------------------
// The field writer.

TEST(CommandFieldFormatTest, RightAlignsOrLeavesZeros) {
    struct FieldCase {
        int width;
        int64_t value;
        bool ok;
        const char* field;
    };
    // Values that are negative or need more digits than the width return false and leave the field
    // as all zeros; for example, 10000 in width 4 gives "0000".
    const FieldCase cases[] = {
        {4, 25, true, "0025"},   {4, 0, true, "0000"},
        {4, 9999, true, "9999"}, {4, 10000, false, "0000"},
        {4, -1, false, "0000"},  {1, 9, true, "9"},
        {1, 10, false, "0"},     {8, 14250000, true, "14250000"},
    };
    for (const FieldCase& c : cases) {
        char field[16];
        // Pre-filling with 'x' lets the last check catch any write one byte past the field.
        std::memset(field, 'x', sizeof field);
        EXPECT_EQ(formatField(field, c.width, c.value), c.ok) << c.value;
        EXPECT_EQ(std::string(field, static_cast<size_t>(c.width)), c.field) << c.value;
        EXPECT_EQ(field[c.width], 'x') << "wrote past the field";
    }
}

TEST(CommandFieldFormatTest, SignedFieldsPutTheSignFirst) {
    struct FieldCase {
        int width;
        int64_t value;
        bool ok;
        const char* field;
    };
    // The width includes the sign, so width 5 leaves four digits: -9999 fits, but 10000 fails and
    // leaves "+0000"; INT64_MIN, whose magnitude cannot be negated in int64_t, needs all 20
    // characters.
    const FieldCase cases[] = {
        {5, 250, true, "+0250"},    {5, -250, true, "-0250"},
        {5, 0, true, "+0000"},      {5, -9999, true, "-9999"},
        {5, 10000, false, "+0000"}, {2, -3, true, "-3"},
        {2, 12, false, "+0"},       {20, INT64_MIN, true, "-9223372036854775808"},
    };
    for (const FieldCase& c : cases) {
        // 24 bytes hold the widest 20-character case plus the sentinel byte checked after it.
        char field[24];
        std::memset(field, 'x', sizeof field);
        EXPECT_EQ(formatSignedField(field, c.width, c.value), c.ok) << c.value;
        EXPECT_EQ(std::string(field, static_cast<size_t>(c.width)), c.field) << c.value;
        EXPECT_EQ(field[c.width], 'x') << "wrote past the field";
    }
}

// ---------------------------------------------------------------------------------------------
// Menu write-back.

class CommandMenuWriteBackTest : public CommandBuildersTest {
  protected:
    // The request that sends every modified menu item.
    static constexpr uint32_t kSendMenuEdits = 0x8529;

    void SetUp() override {
        CommandBuildersTest::SetUp();
        // Raises the scan limit to 20 so that item numbers up to 20 are sent unless a test lowers
        // it.
        radioState().menu_item_count.set(20);
    }

    // ASSERT inside a void helper only leaves the helper, but a failed setItem still fails the
    // test.
    static void storeItem(int number, int32_t kind, int32_t digits, double newValue,
                          bool modified) {
        MenuItem item{};
        item.number = number;
        item.kind = kind;
        item.digits = digits;
        item.value = 0;
        item.newValue = newValue;
        item.modified = modified ? 1 : 0;
        ASSERT_TRUE(menuStore().setItem(number, &item));
    }

    // A missing item fails the EXPECT and reads as not modified, because item starts zero-filled.
    static bool isModified(int number) {
        MenuItem item{};
        EXPECT_TRUE(menuStore().getItem(number, item));
        return item.modified == 1;
    }
};

TEST_F(CommandMenuWriteBackTest, SendsChangedItemsInOrderTenMillisecondsApartAndClearsThem) {
    // Items are stored out of number order to show that sending follows item number, not insertion
    // order.
    storeItem(12, 14, 5, 5120, true);  // bit field: 4096 + 1024
    storeItem(3, 0, 3, 50, true);
    // Item 7 is not modified, so it must not be sent.
    storeItem(7, 0, 3, 99, false);
    storeItem(20, 4, 3, -5, true);

    bool handled = false;
    const std::vector<Sent> sent = send(kSendMenuEdits, 0, 0, &handled);
    EXPECT_TRUE(handled);
    // Items 3, 12 and 20 in ascending order: a three-digit item number, then the value in the
    // item's digit count, e.g. "003" and "050" for item 3.
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[0].text, "EX003050;");
    EXPECT_EQ(sent[1].text, "EX01210100;");
    // Kind 4 gives a signed field in which the sign takes one of the three characters, so -5
    // becomes "-05".
    EXPECT_EQ(sent[2].text, "EX020-05;");
    // Each frame after the first comes 10 ms after the one before it on the manual clock.
    EXPECT_EQ(sent[1].atMs - sent[0].atMs, 10);
    EXPECT_EQ(sent[2].atMs - sent[1].atMs, 10);

    EXPECT_FALSE(isModified(3));
    EXPECT_FALSE(isModified(12));
    EXPECT_FALSE(isModified(20));
    // Nothing is left to send the second time.
    EXPECT_TRUE(frames(kSendMenuEdits, 0, 0).empty());
}

TEST_F(CommandMenuWriteBackTest, StopsAtTheMenuItemCount) {
    storeItem(5, 0, 2, 7, true);
    storeItem(6, 0, 2, 8, true);
    // Overrides SetUp's 20; item 5 is still sent, so the count is an inclusive upper bound.
    radioState().menu_item_count.set(5);
    EXPECT_EQ(frames(kSendMenuEdits, 0, 0), Frames{"EX00507;"});
    radioState().menu_item_count.set(6);
    // Item 6 lay beyond the limit, so it was neither sent nor cleared and stays pending.
    EXPECT_TRUE(isModified(6));
}

// Equaliser frequency kinds 31, 32, 34 and 35 are sent one character shorter exactly while
// the option number is 0 and auto-information is on.
TEST_F(CommandMenuWriteBackTest, EqualiserFrequencyWidthFollowsOptionAndAutoInformation) {
    struct WidthCase {
        int32_t kind;
        int32_t idOption;
        int32_t ai;
        const char* expected;
    };
    // Item 1 holds 12 in four digits: the normal form is "0012", and the shortened form is "012".
    const WidthCase cases[] = {
        {31, 0, 1, "EX001012;"},  {32, 0, 1, "EX001012;"},  {34, 0, 1, "EX001012;"},
        {35, 0, 1, "EX001012;"},  {33, 0, 1, "EX0010012;"}, {36, 0, 1, "EX0010012;"},
        {32, 1, 1, "EX0010012;"}, {32, 0, 0, "EX0010012;"}, {31, 5, 0, "EX0010012;"},
    };
    for (const WidthCase& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "kind " << c.kind << " option " << c.idOption << " ai " << c.ai);
        // Option and auto-information are set before each case, so a case never inherits the
        // previous case's values.
        radioState().id_option.set(c.idOption);
        radioState().ai.set(c.ai);
        // Stored again as modified in every case, because the previous send cleared the flag.
        storeItem(1, c.kind, 4, 12, true);
        EXPECT_EQ(frames(kSendMenuEdits, 0, 0), Frames{c.expected});
    }
}

}  // namespace
}  // namespace zep
