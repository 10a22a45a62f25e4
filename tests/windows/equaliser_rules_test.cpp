/*
 * Table-driven tests of the equaliser rules: frequency tables and ranges, labels and captions, PE
 * and EX command strings, button steps, curve arithmetic and plotting, and PEF text and loading.
 * Parameters share one index k = band × 3 + part, where part 0 is a frequency table index, 1 is
 * the LEVEL in dB and 2 is the BWTH; a Values array holds all nine in that order.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "state/MenuDefinitions.h"
#include "state/MenuItemKind.h"
#include "state/MenuStore.h"
#include "state/RadioState.h"
#include "support/TempDir.h"
#include "windows/equaliser/EqualiserRules.h"

namespace zep::eq {
namespace {

TEST(EqualiserBands, FrequencyTablesAndRanges) {
    struct Case {
        int band;
        int32_t index;
        int hz;  // -1: outside the table
    } const cases[] = {
        {0, 0, 0},     {0, 1, 100},   {0, 7, 700},  {0, 8, -1},  {0, -1, -1},
        {1, 1, 700},   {1, 4, 1000},  {1, 9, 1500}, {1, 10, -1}, {2, 1, 1500},
        {2, 18, 3200}, {2, 10, 2400}, {2, 19, -1},  {3, 0, -1},
    };
    // Band 3 does not exist, so its lookups fail. In the other bands, a negative index or one past
    // the table gives -1, and every frequency that is found must map back to its index.
    for (const Case& c : cases) {
        EXPECT_EQ(bandFrequency(c.band, c.index), c.hz) << c.band << " " << c.index;
        if (c.hz >= 0) {
            EXPECT_EQ(frequencyIndex(c.band, c.hz), c.index);
        }
    }
    // 100 Hz belongs to band 1 only; 700 Hz and 1500 Hz sit in two tables each.
    EXPECT_EQ(frequencyIndex(1, 100), -1);
    // The lookup searches only the named band, so 700 Hz is index 7 of band 0; 1550 Hz lies
    // between entries and is not rounded to either.
    EXPECT_EQ(frequencyIndex(0, 700), 7);
    EXPECT_EQ(frequencyIndex(2, 1550), -1);

    struct RangeCase {
        int k;
        int32_t min, max;
    } const ranges[] = {{0, 0, 7},    {3, 0, 9},  {6, 0, 18}, {1, -20, 10},
                        {7, -20, 10}, {2, 1, 10}, {8, 1, 10}};
    for (const RangeCase& r : ranges) {
        EXPECT_TRUE(inRange(r.k, r.min)) << r.k;
        EXPECT_TRUE(inRange(r.k, r.max)) << r.k;
        EXPECT_FALSE(inRange(r.k, r.min - 1)) << r.k;
        EXPECT_FALSE(inRange(r.k, r.max + 1)) << r.k;
    }
}

TEST(EqualiserLabels, ValuesAsTheWindowShowsThem) {
    struct Case {
        int k;
        int32_t value;
        const char* label;
    } const cases[] = {
        {0, 0, "OFF"},      {0, 7, "700 Hz"}, {3, 1, "700 Hz"}, {6, 0, "OFF"}, {6, 18, "3200 Hz"},
        {1, -20, "-20 dB"}, {4, 0, "0 dB"},   {7, 10, "10 dB"}, {2, 1, "1"},   {8, 10, "10"},
    };
    // Frequency parts show the table's Hz, with index 0 shown as OFF; LEVEL shows dB without a
    // plus sign; BWTH shows the bare number.
    for (const Case& c : cases)
        EXPECT_EQ(valueLabel(c.k, c.value), c.label) << c.k << " " << c.value;
    // bandCaption upper-cases the set's caption and counts bands from 1, so set 0, band 2 becomes
    // EQ3.
    EXPECT_STREQ(windowCaption(0), "Prmtrc");
    EXPECT_STREQ(windowCaption(1), "P-Prmtrc");
    EXPECT_EQ(bandCaption(0, 2), "PRMTRC EQ3");
    EXPECT_EQ(bandCaption(1, 0), "P-PRMTRC EQ1");
}

TEST(EqualiserCommands, PeReadsAndSets) {
    struct Case {
        int set, k;
        int32_t value;
        const char* set_;
        const char* read;
    } const cases[] = {
        {0, 0, 3, "PE000003;", "PE000;"},   {1, 0, 7, "PE200007;", "PE200;"},
        {0, 1, 0, "PE001000;", "PE001;"},   {0, 4, 5, "PE011+05;", "PE011;"},
        {1, 7, -12, "PE221-12;", "PE221;"}, {0, 8, 10, "PE022010;", "PE022;"},
        {0, 6, 18, "PE020018;", "PE020;"},  {0, 2, 11, "", "PE002;"},
        {0, 1, -21, "", "PE001;"},
    };
    // A PE command is PE, then 0 for set 0 or 2 for set 1, the band and part digits, and the
    // value. Frequency and BWTH take three digits; LEVEL takes a sign and two digits, except zero,
    // which is written 000. Values out of range give no set command, but the read command is still
    // built.
    for (const Case& c : cases) {
        EXPECT_EQ(peSetCommand(c.set, c.k, c.value), c.set_) << c.k << " " << c.value;
        EXPECT_EQ(peReadCommand(c.set, c.k), c.read) << c.k;
    }
}

TEST(EqualiserCommands, ExReadsAndSetsOfTheMenuItems) {
    // Menu items come from the stored definitions, so the definitions must be stored before any
    // lookup.
    radioState().reset();
    ASSERT_GT(storeMenuDefinitions(), 0);
    // EX mode: the transceiver has not told its extended identity and answers.
    struct Case {
        int set, k;
        int32_t value;
        const char* set_;
        const char* read;
    } const cases[] = {
        {0, 0, 3, "EX1253;", "EX125;"},     {0, 3, 9, "EX1289;", "EX128;"},
        {0, 6, 18, "EX13118;", "EX131;"},   {0, 6, 2, "EX13102;", "EX131;"},
        {0, 1, 0, "EX126+00;", "EX126;"},   {0, 1, 5, "EX126+05;", "EX126;"},
        {1, 7, -12, "EX141-12;", "EX141;"}, {0, 2, 5, "EX12705;", "EX127;"},
        {1, 8, 10, "EX14210;", "EX142;"},   {1, 0, 4, "EX1344;", "EX134;"},
    };
    // The menu number is 125 + k for set 0 and 134 + k for set 1, and the value follows it. Band 1
    // and 2 frequencies take one digit; band 3 frequency and BWTH take two; LEVEL takes a sign and
    // two digits, even at zero.
    for (const Case& c : cases) {
        MenuItem item{};
        ASSERT_TRUE(menuStore().findByKind(menuKind(c.set, c.k), item)) << c.k;
        EXPECT_EQ(exSetCommand(item, c.value, exSetWidth(item, 0, 1)), c.set_) << c.k;
        EXPECT_EQ(exReadCommand(item), c.read) << c.k;
    }
}

TEST(EqualiserSteps, ButtonsStepTheirParameterAndStopAtTheRangeEnds) {
    // Band 1 at 700 Hz, +10 dB, BWTH 1; band 2 off, -20 dB, BWTH 10; band 3 at 3200 Hz.
    const Values v = {7, 10, 1, 0, -20, 10, 18, 0, 5};
    struct Case {
        int code;
        std::optional<int32_t> value;
    } const cases[] = {
        {4, std::nullopt},
        {5, 6},
        {6, 1},
        {7, std::nullopt},
        {8, std::nullopt},
        {9, 17},
        {10, std::nullopt},
        {11, 9},
        {12, -19},
        {13, std::nullopt},
        {14, 1},
        {15, -1},
        {16, 2},
        {17, std::nullopt},
        {18, std::nullopt},
        {19, 9},
        {20, 6},
        {21, 4},
        {3, std::nullopt},
        {22, std::nullopt},
    };
    // Codes 4 to 21 come in up/down pairs grouped by part (4–9 frequency, 10–15 LEVEL, 16–21
    // BWTH), with bands 1 to 3 in order within each group. For example, code 15 is band 3 LEVEL
    // down and takes 0 to -1. A step past a range end, or a code outside 4–21, gives nullopt.
    for (const Case& c : cases)
        EXPECT_EQ(steppedValue(v, c.code), c.value) << c.code;
    EXPECT_EQ(stepOfAction(16)->k, 2);
    EXPECT_EQ(stepOfAction(15)->k, 7);
}

TEST(EqualiserCurves, PointsAgainstValuesWorkedOutByHand) {
    struct Case {
        double f, f0;
        int32_t q, g;
        double db;
    } const cases[] = {
        {1000, 1000, 3, 7, 7.0},  // at the centre the response is the gain
        {3200, 3200, 10, -20, -20.0},
        {2000, 1000, 1, 10, 6.8461},  // an octave either side of a wide band: the same lift
        {500, 1000, 1, 10, 6.8461},
        {100, 1000, 5, -20, -1.4507},  // a decade below a cut, little is left
        {50, 1000, 10, 0, 0.0},
    };
    // At the centre the response equals the gain, and a zero gain stays flat. 500 Hz and 2000 Hz
    // lie a factor of two either side of 1000 Hz and get the same lift.
    for (const Case& c : cases)
        EXPECT_NEAR(bandResponseDb(c.f, c.f0, c.q, c.g), c.db, 1e-3) << c.f << " " << c.f0;

    // A band that is off is flat, and the sum is the other two bands.
    const Values v = {0, 10, 3, 4, 6, 2, 5, -4, 7};
    EXPECT_EQ(bandDb(v, 0, 100.0), 0.0);
    // Band 2's index 4 is 1000 Hz, so at that frequency it adds exactly its 6 dB. Band 3's index 5
    // is 1900 Hz. Band 1 at index 0 adds nothing despite its LEVEL of 10.
    EXPECT_NEAR(sumDb(v, 1000.0), 6.0 + bandResponseDb(1000, 1900, 7, -4), 1e-9);

    // graphX places 450 pixels per decade from 50 Hz, so 3200 Hz lands at 450 × log10(64) ≈
    // 812.78. graphY places 8 pixels per dB, with 0 dB on row 176.
    EXPECT_NEAR(graphX(50), 0.0, 1e-9);
    EXPECT_NEAR(graphX(500), 450.0, 1e-9);
    EXPECT_NEAR(graphX(5000), 900.0, 1e-9);
    EXPECT_NEAR(graphX(3200), 812.78, 0.01);
    EXPECT_EQ(graphY(20), 16.0);
    EXPECT_EQ(graphY(0), 176.0);
    EXPECT_EQ(graphY(-20), 336.0);

    struct Sweep {
        int i;
        double hz;
    } const sweeps[] = {{0, 50},    {1, 51.2},   {2, 52.4},   {30, 99.8}, {31, 102},
                        {100, 500}, {150, 1580}, {199, 4890}, {200, 5000}};
    // Sweep point i is 50 × 10^(i/100) Hz rounded to three significant figures, which is why exact
    // matches hold. For example, i 150 gives 1581.1, kept as 1580, and i 31 gives 102.08, kept as
    // 102.
    for (const Sweep& s : sweeps)
        EXPECT_NEAR(sweepFrequency(s.i), s.hz, 1e-9) << s.i;
}

TEST(EqualiserCurves, DotsFollowTheCurveInsideThePlotArea) {
    // Band 3 at 3200 Hz cut by 20 dB with the narrowest band: the dots dip to about y 336 near
    // x 813 and stay within a quarter of a dB of the 0 dB row far from it.
    const Values v = {0, 0, 1, 0, 0, 1, 18, -20, 10};
    std::vector<std::pair<int, int>> dots;
    plotCurve([&](double f) { return bandDb(v, 2, f); }, 1.0,
              [&](int x, int y) { dots.emplace_back(x, y); });
    ASSERT_FALSE(dots.empty());
    const auto deepest = *std::max_element(dots.begin(), dots.end(),
                                           [](auto a, auto b) { return a.second < b.second; });
    // -20 dB is row 176 + 8 × 20 = 336; the deepest dot may sit up to three rows above it, near x
    // 813.
    EXPECT_GE(deepest.second, 333);
    EXPECT_LE(deepest.second, 336);
    EXPECT_GE(deepest.first, 805);
    EXPECT_LE(deepest.first, 820);
    for (const auto& [x, y] : dots) {
        EXPECT_GE(x, 0);
        EXPECT_LT(x, kGraphWidth);
        if (x < 100) {  // below 83 Hz the cut is less than 0.25 dB
            EXPECT_GE(y, 176) << x;
            EXPECT_LE(y, 177) << x;
        }
    }
    // Every column from 0 to the right edge gets a dot: 0.1-pixel steps leave no gaps.
    std::vector<bool> column(kGraphWidth, false);
    for (const auto& d : dots)
        column[static_cast<size_t>(d.first)] = true;
    EXPECT_EQ(std::count(column.begin(), column.end(), false), 0);

    // At twice the pixel ratio the same curve covers twice the columns.
    int widest = 0;
    plotCurve([&](double f) { return bandDb(v, 2, f); }, 2.0,
              [&](int x, int) { widest = std::max(widest, x); });
    // Positions scale with the ratio, so the last column becomes 2 × kGraphWidth − 1.
    EXPECT_EQ(widest, 2 * kGraphWidth - 1);

    // A lift beyond +20 dB leaves the top of the area: those dots are dropped, not clamped.
    const Values lift = {7, 10, 1, 9, 10, 1, 18, 10, 1};
    plotCurve([&](double f) { return sumDb(lift, f); }, 1.0,
              [&](int x, int y) {
                  EXPECT_GE(y, 0) << x;
                  EXPECT_LT(y, kGraphHeight) << x;
              });
}

TEST(PefFiles, TextCellsAndDefaultName) {
    const Values v = {1, -20, 10, 0, 0, 1, 18, 5, 3};
    EXPECT_EQ(pefText(v), "100,-20,10\n0,0,1\n3200,5,3\n");
    Values bad = v;
    // Index 19 is past band 3's table, so pefText returns nothing at all rather than a partial
    // text.
    bad[6] = 19;
    EXPECT_EQ(pefText(bad), "");

    struct Cell {
        const char* text;
        std::optional<int32_t> value;
    } const cells[] = {{"7", 7},
                       {"+5", 5},
                       {" 7", 7},
                       {"7x", 7},
                       {"-20", -20},
                       {"\t3", 3},
                       {"", std::nullopt},
                       {"x7", std::nullopt},
                       {"-", std::nullopt},
                       {"99999999999", std::nullopt}};
    // leadingInt skips leading whitespace, takes one sign, and reads digits up to the first other
    // character. Having no digits, or a number too large for int32_t, gives nullopt.
    for (const Cell& c : cells)
        EXPECT_EQ(leadingInt(c.text), c.value) << c.text;

    std::tm t{};
    t.tm_year = 2026 - 1900;
    t.tm_mon = 0;
    t.tm_mday = 5;
    t.tm_hour = 7;
    t.tm_min = 4;
    t.tm_sec = 9;
    // The name is the four-digit year, then month (tm_mon + 1), day, hour, minute and second in
    // two digits each, then .pef.
    EXPECT_EQ(pefDefaultName(t), "20260105070409.pef");
}

TEST(PefFiles, FilesTheLoaderRefusesOrReads) {
    test::TempDir dir;
    const std::string big(50u * 1024 * 1024, '1');
    const std::string longLine = std::string(100000, '7') + ",0,1\n0,0,1\n0,0,1\n";
    struct Case {
        const char* what;
        std::string bytes;
        std::optional<Values> values;
    } const cases[] = {
        {"flat", "0,0,1\n0,0,1\n0,0,1\n", Values{0, 0, 1, 0, 0, 1, 0, 0, 1}},
        {"CR LF and odd cells", "100,-20,10\r\n 700,+5,3x\r\n3200,-1,1\r\n",
         Values{1, -20, 10, 1, 5, 3, 18, -1, 1}},
        {"last line without its end", "0,0,1\n0,0,1\n0,0,1", std::nullopt},
        {"two lines", "0,0,1\n0,0,1\n", std::nullopt},
        {"four lines", "0,0,1\n0,0,1\n0,0,1\n0,0,1\n", std::nullopt},
        {"a fourth column", "0,0,1,0\n0,0,1\n0,0,1\n", std::nullopt},
        {"a short line", "0,0\n0,0,1\n0,0,1\n", std::nullopt},
        {"100 Hz in band 2", "0,0,1\n100,-20,10\n0,0,1\n", std::nullopt},
        {"a frequency off the table", "150,0,1\n0,0,1\n0,0,1\n", std::nullopt},
        {"LEVEL too high", "0,11,1\n0,0,1\n0,0,1\n", std::nullopt},
        {"LEVEL too low", "0,0,1\n0,-21,1\n0,0,1\n", std::nullopt},
        {"BWTH 0", "0,0,1\n0,0,1\n0,0,0\n", std::nullopt},
        {"BWTH 11", "0,0,11\n0,0,1\n0,0,1\n", std::nullopt},
        {"a word", "OFF,0,1\n0,0,1\n0,0,1\n", std::nullopt},
        {"empty", "", std::nullopt},
        {"binary", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), std::nullopt},
        {"a NUL byte in a line", std::string("0,0,1\n0,\0,1\n0,0,1\n", 18), std::nullopt},
        {"a NUL byte after a number", std::string("0,0,1\n0,0,1\n0,0,1\0z\n", 19), std::nullopt},
        {"a line of 100 000 characters", longLine, std::nullopt},
        {"50 MB", big, std::nullopt},
    };
    // A file loads only if it has exactly three newline-ended lines of three cells each. CR before
    // LF is accepted, cells are read as leadingInt reads them, and each frequency must be in its
    // own band's table in Hz. The result holds table indexes, so 700 Hz in band 2 becomes 1.
    for (const Case& c : cases) {
        dir.write("set.pef", c.bytes);
        EXPECT_EQ(readPefFile((dir.path() / "set.pef").string()), c.values) << c.what;
    }
    // A missing file also gives nullopt.
    EXPECT_EQ(readPefFile((dir.path() / "missing.pef").string()), std::nullopt);
}

}  // namespace
}  // namespace zep::eq
