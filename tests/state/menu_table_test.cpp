/*
 * Checks the menu definition table and the per-kind helpers that turn an item's value into row
 * text and into fixed-width answer and set fields. buildMenuDefinitions fills one shared static
 * array, and every test reads it through defined(), with item numbers counted from 1. Each item is
 * compared field by field against kRows, slots past the last item must stay all zero, and selected
 * range texts and word lists are checked byte for byte. The remaining tests take copies of defined
 * items, with a value swapped in, and pass them to menuValueToInt, menuRowText, menuUnitShown, the
 * width helpers and encodeExValue/decodeExValue.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "state/MenuDefinitions.h"
#include "state/MenuItemKind.h"

namespace zep {
namespace {

// The definitions as a caller sees them: one table built once for all tests here.
const MenuItem& defined(int number) {
    // A function-local static is initialised only once, so the lambda runs on the first call and
    // later calls reuse the same pointer; every test sees one build of the table.
    static const auto* table = [] {
        // Static storage keeps the array alive after the lambda returns and starts it zero-filled,
        // so any slot buildMenuDefinitions does not write reads as all zero bytes.
        static MenuItem items[kMenuTableSize];
        buildMenuDefinitions(items);
        return items;
    }();
    // Item numbers start at 1, so defined(1) is table[0]; callers keep number within
    // 1..kMenuTableSize, as nothing here checks it.
    return table[number - 1];
}

// Returns a copy, so a test can set any value without disturbing the shared table that other tests
// read.
MenuItem definedWithValue(int number, double value) {
    MenuItem item = defined(number);
    item.value = value;
    return item;
}

// Every item, typed in again on its own: the essential fields, the word count and the first
// and last word. Min / max / step are 0 where an item has no numeric range.
struct Row {
    int number;
    const char* name;
    // The raw kind code, compared directly with item.kind; it selects the display and encoding
    // rule tested further down.
    int kind;
    double value;
    // Width of the item's answer and set fields; the encode and decode tests pass it as the field
    // width.
    int digits;
    const char* unit;
    double minValue, maxValue, step;
    // 0 for items without a word list; first and last are then empty and are not checked.
    int wordCount;
    const char* first;
    const char* last;
};

// One row per item, in number order from 1 to 149. Names are compared exactly, so trailing spaces,
// as in "CW MEMORY 5 ", belong to the expected text. Rows with a single word plus a numeric range
// (18, 38 and 143) pair one named value with plain numbers.
const Row kRows[] = {
    {1, "FAST DELAY", 0, 300, 4, "msec", 20, 4000, 20, 0, "", ""},
    {2, "FAST HOLD", 0, 20, 4, "msec", 0, 2000, 20, 0, "", ""},
    {3, "MID DELAY", 0, 700, 4, "msec", 20, 4000, 20, 0, "", ""},
    {4, "MID HOLD", 0, 20, 4, "msec", 0, 2000, 20, 0, "", ""},
    {5, "SLOW DELAY", 0, 2000, 4, "msec", 20, 4000, 20, 0, "", ""},
    {6, "SLOW HOLD", 0, 20, 4, "msec", 0, 2000, 20, 0, "", ""},
    {7, "TFT COLOR", 1, 0, 1, "", 0, 0, 0, 5, "COOL BLUE", "UMBER"},
    {8, "DIMMER METER", 0, 7, 2, "", 0, 15, 1, 0, "", ""},
    {9, "DIMMER VFD", 0, 4, 2, "", 0, 7, 1, 0, "", ""},
    {10, "BAR DISPLAY SELECT", 37, 1, 1, "", 0, 0, 0, 3, "CLAR", "VRF uTune"},
    {11, "SUB MTR PEAK HOLD", 15, 0, 1, "", 0, 0, 0, 4, "OFF", "2.0sec"},
    {12, "ROTATOR START UP", 1, 0, 1, "", 0, 0, 0, 4, "0", "270"},
    {13, "ROTATOR OFFSET ADJ", 8, 0, 2, "", 30, 0, 2, 0, "", ""},
    {14, "QMB MARKER", 1, 1, 1, "", 0, 0, 0, 2, "DISABLE", "ENABLE"},
    {15, "LEVEL INDICATOR", 38, 4095, 12, "", 0, 0, 0, 12, "PITCH", "WIDTH"},
    {16, "RX OUT LEVEL", 0, 50, 3, "", 0, 100, 1, 0, "", ""},
    {17, "TX OUT LEVEL", 0, 50, 3, "", 0, 100, 1, 0, "", ""},
    {18, "BEACON TIME", 16, 0, 3, "sec", 1, 690, 1, 1, "OFF", "OFF"},
    {19, "NUMBER STYLE", 1, 0, 1, "", 0, 0, 0, 7, "1290", "12NT"},
    {20, "CONTEST NUMBER", 0, 1, 4, "", 0, 9999, 1, 0, "", ""},
    {21, "CW MEMORY 1", 1, 1, 1, "", 0, 0, 0, 2, "TEXT", "MESSAGE"},
    {22, "CW MEMORY 2", 1, 1, 1, "", 0, 0, 0, 2, "TEXT", "MESSAGE"},
    {23, "CW MEMORY 3", 1, 1, 1, "", 0, 0, 0, 2, "TEXT", "MESSAGE"},
    {24, "CW MEMORY 4", 1, 1, 1, "", 0, 0, 0, 2, "TEXT", "MESSAGE"},
    {25, "CW MEMORY 5 ", 1, 1, 1, "", 0, 0, 0, 2, "TEXT", "MESSAGE"},
    {26, "ANT SELECT", 1, 0, 1, "", 0, 0, 0, 2, "BAND", "STACK"},
    {27, "BEEP LEVEL", 0, 50, 3, "", 0, 100, 1, 0, "", ""},
    {28, "CAT RATE", 1, 0, 1, "bps", 0, 0, 0, 4, "4800", "38400"},
    {29, "CAT TIME OUT TIMER", 1, 0, 1, "msec", 0, 0, 0, 4, "10", "3000"},
    {30, "CAT RTS", 1, 1, 1, "", 0, 0, 0, 2, "DISABLE", "ENABLE"},
    {31, "CAT DATA INDICATOR", 1, 1, 1, "", 0, 0, 0, 2, "DISABLE", "ENABLE"},
    {32, "MEM GROUP", 1, 0, 1, "", 0, 0, 0, 2, "DISABLE", "ENABLE"},
    {33, "QUICK SPLIT FREQ", 4, 5, 3, "kHz", -20, 20, 1, 0, "", ""},
    {34, "TRACKING", 1, 0, 1, "", 0, 0, 0, 3, "OFF", "FREQ"},
    {35, "TX TIME OUT TIMER", 1, 0, 1, "", 0, 0, 0, 7, "OFF", "30min"},
    {36, "TRV OFFSET", 0, 44, 2, "MHz", 30, 49, 1, 0, "", ""},
    {37, "uTUNE DIAL STEP", 1, 1, 1, "", 0, 0, 0, 3, "DIAL STEP-2", "OFF"},
    {38, "SUB NB LEVEL", 17, 1000, 4, "", 0, 100, 1, 1, "VFO-A", "VFO-A"},
    {39, "SUB OPTION FILTER", 1, 0, 1, "", 0, 0, 0, 3, "1200Hz", "300Hz"},
    {40, "MIC SCAN", 1, 1, 1, "", 0, 0, 0, 2, "DISABLE", "ENABLE"},
    {41, "MIC SCAN RESUME", 1, 1, 1, "", 0, 0, 0, 2, "PAUSE", "TIME"},
    {42, "ANTI VOX GAIN", 0, 50, 3, "", 0, 100, 1, 0, "", ""},
    {43, "FREQ ADJ", 4, 0, 3, "", -25, 25, 1, 0, "", ""},
    {44, "LSB S SFT", 4, 0, 5, "Hz", -1000, 1000, 20, 0, "", ""},
    {45, "USB S SFT", 4, 0, 5, "Hz", -1000, 1000, 20, 0, "", ""},
    {46, "CW-L S SFT", 4, 0, 5, "Hz", -1000, 1000, 20, 0, "", ""},
    {47, "CW-U S SFT", 4, 0, 5, "Hz", -1000, 1000, 20, 0, "", ""},
    {48, "RTTY S SFT", 4, 0, 5, "Hz", -1000, 1000, 20, 0, "", ""},
    {49, "RTTY-R S SFT", 4, 0, 5, "Hz", -1000, 1000, 20, 0, "", ""},
    {50, "PKT-LSB S SFT", 4, 0, 5, "Hz", -1000, 1000, 20, 0, "", ""},
    {51, "PKT-USB S SFT", 4, 0, 5, "Hz", -1000, 1000, 20, 0, "", ""},
    {52, "AM MIC GAIN", 13, 30, 4, "", 0, 100, 1, 2, "MCVR", "FIX"},
    {53, "AM MIC SEL", 1, 0, 1, "", 0, 0, 0, 3, "FRONT", "PC"},
    {54, "F-KEYER TYPE", 1, 2, 1, "", 0, 0, 0, 4, "OFF", "ACS"},
    {55, "F-CW KEYER", 1, 0, 1, "", 0, 0, 0, 2, "NOR", "REV"},
    {56, "R-KEYER TYPE", 1, 2, 1, "", 0, 0, 0, 4, "OFF", "ACS"},
    {57, "R-CW KEYER", 1, 0, 1, "", 0, 0, 0, 2, "NOR", "REV"},
    {58, "CW AUTO MODE ", 1, 0, 1, "", 0, 0, 0, 3, "OFF", "ON"},
    {59, "CW BFO ", 1, 0, 1, "", 0, 0, 0, 3, "USB", "AUTO"},
    {60, "CW BK-IN ", 1, 0, 1, "", 0, 0, 0, 2, "SEMI", "FULL"},
    {61, "CW WAVE SHAPE", 1, 2, 1, "msec", 0, 0, 0, 4, "1", "6"},
    {62, "CW WEIGHT", 9, 30, 2, "", 25, 45, 0.1, 0, "", ""},
    {63, "CW FREQ DISPLAY", 1, 1, 1, "", 0, 0, 0, 2, "DIRECT FREQ", "PITCH OFFSET"},
    {64, "PC KEYING", 1, 0, 1, "", 0, 0, 0, 2, "DISABLE", "ENABLE"},
    {65, "QSK", 1, 0, 1, "msec", 0, 0, 0, 4, "15", "30"},
    {66, "DATA IN SELECT", 1, 0, 1, "", 0, 0, 0, 2, "PKT", "PC"},
    {67, "DATA TX GAIN", 0, 50, 3, "", 0, 100, 1, 0, "", ""},
    {68, "DATA OUT", 1, 0, 1, "", 0, 0, 0, 2, "VFO-A", "VFO-B"},
    {69, "DATA OUT LEVEL", 0, 50, 3, "", 0, 100, 1, 0, "", ""},
    {70, "DATA VOX DELAY", 0, 300, 4, "msec", 30, 3000, 1, 0, "", ""},
    {71, "DATA VOX GAIN", 0, 50, 3, "", 0, 100, 1, 0, "", ""},
    {72, "PKT DISP (SSB)", 4, 0, 5, "Hz", -3000, 3000, 10, 0, "", ""},
    {73, "PKT SHIFT (SSB)", 4, 1000, 5, "Hz", -3000, 3000, 10, 0, "", ""},
    {74, "FM MIC GAIN", 13, 50, 4, "", 0, 100, 1, 2, "MCVR", "FIX"},
    {75, "FM MIC SEL", 1, 0, 1, "", 0, 0, 0, 3, "FRONT", "PC"},
    {76, "RPT SHIFT(28MHz)", 0, 100, 4, "kHz", 0, 1000, 10, 0, "", ""},
    {77, "RPT SHIFT(50MHz)", 0, 1000, 4, "kHz", 0, 4000, 10, 0, "", ""},
    {78, "POLARITY-R", 1, 0, 1, "", 0, 0, 0, 2, "NOR", "REV"},
    {79, "POLARITY-T", 1, 0, 1, "", 0, 0, 0, 2, "NOR", "REV"},
    {80, "RTTY OUT", 1, 0, 1, "", 0, 0, 0, 2, "VFO-A", "VFO-B"},
    {81, "RTTY OUT LEVEL", 0, 50, 3, "", 0, 100, 1, 0, "", ""},
    {82, "RTTY SHIFT", 1, 0, 1, "Hz", 0, 0, 0, 4, "170", "850"},
    {83, "RTTY TONE", 1, 1, 1, "Hz", 0, 0, 0, 2, "1275", "2125"},
    {84, "SSB MIC SELECT", 1, 0, 1, "", 0, 0, 0, 3, "FRONT", "PC"},
    {85, "SSB TX BPF", 1, 3, 1, "Hz", 0, 0, 0, 6, "50-3000", "3000"},
    {86, "LSB RX CARRIER", 4, 0, 4, "Hz", -200, 200, 10, 0, "", ""},
    {87, "USB RX CARRIER", 4, 0, 4, "Hz", -200, 200, 10, 0, "", ""},
    {88, "SUB LSB CARRIER", 4, 0, 4, "Hz", -200, 200, 10, 0, "", ""},
    {89, "SUB USB CARRIER", 4, 0, 4, "Hz", -200, 200, 10, 0, "", ""},
    {90, "AGC SLOPE", 1, 0, 1, "", 0, 0, 0, 2, "NORMAL", "SLOPE"},
    {91, "HEADPHONE MIX", 1, 0, 1, "", 0, 0, 0, 3, "SEPARATE", "COMBINE-2"},
    {92, "CONTOUR LEVEL", 11, -15, 3, "", -40, 20, 1, 0, "", ""},
    {93, "CONTOUR WIDTH", 0, 10, 2, "", 1, 11, 1, 0, "", ""},
    {94, "IF NOTCH WIDTH", 12, 1, 1, "", 0, 0, 0, 2, "NARROW", "WIDE"},
    {95, "CW SHAPE", 1, 1, 1, "", 0, 0, 0, 2, "SOFT", "SHARP"},
    {96, "CW SLOPE", 1, 1, 1, "", 0, 0, 0, 3, "STEEP", "GENTLE"},
    {97, "CW NARROW", 1, 6, 2, "", 0, 0, 0, 12, "25", "2000"},
    {98, "PKT SHAPE", 1, 1, 1, "", 0, 0, 0, 2, "SOFT", "SHARP"},
    {99, "PKT SLOPE", 1, 1, 1, "", 0, 0, 0, 3, "STEEP", "GENTLE"},
    {100, "PKT NARROW", 1, 4, 2, "", 0, 0, 0, 6, "25", "400"},
    {101, "RTY SHAPE", 1, 1, 1, "", 0, 0, 0, 2, "SOFT", "SHARP"},
    {102, "RTY SLOPE", 1, 1, 1, "", 0, 0, 0, 3, "STEEP", "GENTLE"},
    {103, "RTY NARROW", 1, 4, 2, "", 0, 0, 0, 6, "25", "400"},
    {104, "SSB SHAPE", 1, 1, 1, "", 0, 0, 0, 2, "SOFT", "SHARP"},
    {105, "SSB SLOPE", 1, 1, 1, "", 0, 0, 0, 3, "STEEP", "GENTLE"},
    {106, "SSB NARROW", 1, 8, 2, "", 0, 0, 0, 12, "200", "2250"},
    {107, "FIX 1.8MHz", 10, 1800, 5, "MHz", 1800, 1999, 0.001, 0, "", ""},
    {108, "FIX 3.5MHz", 10, 3500, 5, "MHz", 3500, 3999, 0.001, 0, "", ""},
    {109, "FIX 5.0MHz", 10, 5250, 5, "MHz", 5250, 5499, 0.001, 0, "", ""},
    {110, "FIX 7.0MHz", 10, 7000, 5, "MHz", 7000, 7299, 0.001, 0, "", ""},
    {111, "FIX 10MHz", 10, 10100, 5, "MHz", 10100, 10149, 0.001, 0, "", ""},
    {112, "FIX 14MHz", 10, 14000, 5, "MHz", 14000, 14349, 0.001, 0, "", ""},
    {113, "FIX 18MHz", 10, 18068, 5, "MHz", 18000, 18199, 0.001, 0, "", ""},
    {114, "FIX 21MHz", 10, 21000, 5, "MHz", 21000, 21449, 0.001, 0, "", ""},
    {115, "FIX 24MHz", 10, 24890, 5, "MHz", 24800, 24989, 0.001, 0, "", ""},
    {116, "FIX 28MHz", 10, 28000, 5, "MHz", 28000, 29699, 0.001, 0, "", ""},
    {117, "FIX 50MHz", 10, 50000, 5, "MHz", 50000, 53999, 0.001, 0, "", ""},
    {118, "DIAL STEP", 1, 2, 1, "", 0, 0, 0, 3, "1Hz", "10Hz"},
    {119, "DIAL CW FINE", 1, 0, 1, "", 0, 0, 0, 2, "DISABLE", "ENABLE"},
    {120, "1MHz/100kHz SELECT", 1, 0, 1, "", 0, 0, 0, 2, "1MHz", "100kHz"},
    {121, "AM CH STEP", 1, 1, 1, "kHz", 0, 0, 0, 5, "2.5", "12.5"},
    {122, "FM CH STEP", 1, 0, 1, "kHz", 0, 0, 0, 6, "5", "20"},
    {123, "FM DIAL STEP", 1, 1, 1, "Hz", 0, 0, 0, 2, "10", "100"},
    {124, "MY BAND", 14, 8190, 13, "", 0, 0, 0, 13, "1.8", "TRV"},
    {125, "PRMTRC EQ1 FREQ", 31, 0, 2, "", 0, 0, 0, 8, "OFF", "700"},
    {126, "PRMTRC EQ1 LEVEL", 25, 5, 3, "", -20, 10, 1, 0, "", ""},
    {127, "PRMTRC EQ1 BWTH", 19, 10, 2, "", 1, 10, 1, 0, "", ""},
    {128, "PRMTRC EQ2 FREQ", 32, 0, 2, "", 0, 0, 0, 10, "OFF", "1500"},
    {129, "PRMTRC EQ2 LEVEL", 26, 5, 3, "", -20, 10, 1, 0, "", ""},
    {130, "PRMTRC EQ2 BWTH", 20, 10, 2, "", 1, 10, 1, 0, "", ""},
    {131, "PRMTRC EQ3 FREQ", 33, 0, 2, "", 0, 0, 0, 19, "OFF", "3200"},
    {132, "PRMTRC EQ3 LEVEL", 27, 5, 3, "", -20, 10, 1, 0, "", ""},
    {133, "PRMTRC EQ3 BWTH", 21, 10, 2, "", 1, 10, 1, 0, "", ""},
    {134, "P-PRMTRC EQ1 FREQ", 34, 2, 2, "", 0, 0, 0, 8, "OFF", "700"},
    {135, "P-PRMTRC EQ1 LEVEL", 28, 0, 3, "", -20, 10, 1, 0, "", ""},
    {136, "P-PRMTRC EQ1 BWTH", 22, 2, 2, "", 1, 10, 1, 0, "", ""},
    {137, "P-PRMTRC EQ2 FREQ", 35, 2, 2, "", 0, 0, 0, 10, "OFF", "1500"},
    {138, "P-PRMTRC EQ2 LEVEL", 29, 0, 3, "", -20, 10, 1, 0, "", ""},
    {139, "P-PRMTRC EQ2 BWTH", 23, 1, 2, "", 1, 10, 1, 0, "", ""},
    {140, "P-PRMTRC EQ3 FREQ", 36, 7, 2, "", 0, 0, 0, 19, "OFF", "3200"},
    {141, "P-PRMTRC EQ3 LEVEL", 30, 0, 3, "", -20, 10, 1, 0, "", ""},
    {142, "P-PRMTRC EQ3 BWTH", 24, 1, 2, "", 1, 10, 1, 0, "", ""},
    {143, "FINAL BIAS", 18, 1000, 4, "", 0, 100, 1, 1, "AB", "AB"},
    {144, "TX MAX POWER", 1, 3, 1, "", 0, 0, 0, 4, "10(20)", "100(200)"},
    {145, "TX PWR CONTROL", 1, 0, 1, "", 0, 0, 0, 2, "ALL MODE", "CARRIER"},
    {146, "EXT AMP TX-GND", 1, 0, 1, "", 0, 0, 0, 2, "DISABLE", "ENABLE"},
    {147, "EXT AMP TUNING PWR", 1, 3, 1, "", 0, 0, 0, 4, "10(20)", "100(200)"},
    {148, "VOX SELECT", 1, 0, 1, "", 0, 0, 0, 2, "MIC", "DATA"},
    {149, "EMERGENCY FREQ TX", 1, 0, 1, "", 0, 0, 0, 2, "DISABLE", "ENABLE"},
};
// Ties the row count to kMenuItemCount, so adding or removing an item stops the build until kRows
// is updated to match.
static_assert(std::size(kRows) == kMenuItemCount);

TEST(MenuDefinitions, EveryItemMatchesItsRow) {
    for (const Row& row : kRows) {
        // Labels any failure below with its item number, since this one test walks all 149 rows.
        SCOPED_TRACE("item " + std::to_string(row.number));
        const MenuItem& item = defined(row.number);
        EXPECT_EQ(item.number, row.number);
        EXPECT_STREQ(item.name, row.name);
        // Only checks that the range text is non-empty; exact range texts are compared in
        // RangeTextsAndWordListsAreExact.
        EXPECT_NE(item.rangeText[0], '\0');
        EXPECT_EQ(item.kind, row.kind);
        EXPECT_DOUBLE_EQ(item.value, row.value);
        EXPECT_EQ(item.digits, row.digits);
        EXPECT_STREQ(item.unit, row.unit);
        // showUnit must be 1 exactly when the row gives a unit, and 0 when the unit is empty.
        EXPECT_EQ(item.showUnit, row.unit[0] != '\0' ? 1 : 0);
        EXPECT_DOUBLE_EQ(item.minValue, row.minValue);
        EXPECT_DOUBLE_EQ(item.maxValue, row.maxValue);
        EXPECT_DOUBLE_EQ(item.step, row.step);
        // ASSERT rather than EXPECT because the word indices below depend on wordCount; a mismatch
        // ends the whole test instead of reading words at the wrong positions.
        ASSERT_EQ(item.wordCount, row.wordCount);
        if (row.wordCount > 0) {
            EXPECT_STREQ(item.words[0], row.first);
            EXPECT_STREQ(item.words[row.wordCount - 1], row.last);
        }
        // Unused word slots, from wordCount up to kMenuWordSlots, must begin with a zero byte; for
        // item 15 with its 12 words that covers slot 12 onward.
        for (int k = row.wordCount; k < kMenuWordSlots; ++k)
            EXPECT_EQ(item.words[k][0], '\0');
        // Editing state starts cleared: no item is marked modified and no pending value is held.
        EXPECT_EQ(item.modified, 0);
        EXPECT_EQ(item.newValue, 0.0);
    }
}

TEST(MenuDefinitions, SlotsPastTheLastItemAreZero) {
    // A value-initialised item with static storage, so all its bytes are zero, padding included;
    // memcmp then demands the same of each unused slot.
    static const MenuItem zero{};
    // The slots after item kMenuItemCount, up to kMenuTableSize, exist in the table but hold no
    // item.
    for (int n = kMenuItemCount + 1; n <= kMenuTableSize; ++n) {
        ASSERT_EQ(std::memcmp(&defined(n), &zero, sizeof zero), 0) << "slot of item " << n;
    }
    // out starts as a copy of item 1, so the next check shows that menuDefinition for number 0
    // both returns false and overwrites out with zeros.
    MenuItem out = defined(1);
    EXPECT_FALSE(menuDefinition(0, out));
    EXPECT_EQ(std::memcmp(&out, &zero, sizeof zero), 0);
    // A number one past the last item is also refused; out is already zero here, so only the
    // return value is checked.
    EXPECT_FALSE(menuDefinition(kMenuItemCount + 1, out));
}

// Range texts are shown verbatim; these carry double spaces, parentheses and long lists.
TEST(MenuDefinitions, RangeTextsAndWordListsAreExact) {
    EXPECT_STREQ(defined(85).rangeText,
                 "50-3000/100-2900/200-2800/300-2700/400-2600 (Hz) /3000 (WB)");
    // The two spaces before Steps belong to the expected text, since range texts are shown
    // unchanged.
    EXPECT_STREQ(defined(107).rangeText, "1.800MHz - 1.999MHz (1kHz  Steps)");
    EXPECT_STREQ(defined(33).rangeText, "-20 - +20 (kHz)");
    EXPECT_STREQ(defined(18).rangeText, "OFF/1-690 (sec)");
    EXPECT_STREQ(defined(143).rangeText, "AB/A(0-100%)");
    EXPECT_STREQ(defined(131).rangeText,
                 "OFF/1500/1600/1700/1800/1900/2000/2100/2200/2300/2400/2500/2600/2700/2800/"
                 "2900/3000/3100/3200");
    EXPECT_STREQ(defined(36).rangeText,
                 "30/31/32/33/34/35/36/37/38/39/40/41/42/43/44/45/46/47/48/49 (MHz)");

    const MenuItem& narrow = defined(97);
    EXPECT_STREQ(narrow.words[9], "1400");
    EXPECT_STREQ(narrow.words[11], "2000");
    // A list item's row text is a leading space plus the word that the value indexes; value 11 on
    // item 97 picks words[11], "2000".
    EXPECT_EQ(menuRowText(definedWithValue(97, 11)), " 2000");

    const char* const bpf[] = {"50-3000", "100-2900", "200-2800", "300-2700", "400-2600", "3000"};
    for (int k = 0; k < 6; ++k)
        EXPECT_STREQ(defined(85).words[k], bpf[k]);
    const char* const level[] = {"PITCH",     "SPEED",  "CONTOUR",  "NOTCH", "DNR",   "CW DELAY",
                                 "VOX DELAY", "RF PWR", "MIC GAIN", "PROC",  "SHIFT", "WIDTH"};
    for (int k = 0; k < 12; ++k)
        EXPECT_STREQ(defined(15).words[k], level[k]);
    const char* const bands[] = {"1.8", "3.5", "5",  "7",  "10",  "14", "18",
                                 "21",  "24",  "28", "50", "GEN", "TRV"};
    for (int k = 0; k < 13; ++k)
        EXPECT_STREQ(defined(124).words[k], bands[k]);
}

// The cases expect the value to be rounded to six decimals and then truncated toward zero.
// 29.9999999 becomes 30.000000 and so 30. 0.9999996 rounds up to 1, while 0.9999994 becomes
// 0.999999 and truncates to 0. 2.5 and -2.5 truncate to 2 and -2. Values beyond int32 clamp to its
// limits, and NaN gives 0.
TEST(MenuItemKind, ValueToIntRoundsToSixDecimalsThenTruncates) {
    const struct {
        double v;
        int32_t expected;
    } cases[] = {
        {29.9999999, 30},
        {-0.5, 0},
        {-29.9999999, -30},
        {0.9999996, 1},
        {0.9999994, 0},
        {2.5, 2},
        {-2.5, -2},
        {8190, 8190},
        {1e12, std::numeric_limits<int32_t>::max()},
        {-1e12, std::numeric_limits<int32_t>::min()},
        {std::nan(""), 0},
    };
    // Streaming c.v names the failing input, since every case shares this one assertion.
    for (const auto& c : cases)
        EXPECT_EQ(menuValueToInt(c.v), c.expected) << c.v;
}

// List items index their words by the rounded value: item 97 with 8.9999999 rounds to 9 and shows
// "1400". An index outside the list, such as 40 or -1, gives twelve question marks. Item 13 shows
// its value negated, and item 62 divides it by ten, so 30 shows as 3.0. The band frequencies show
// kHz as MHz with three decimals, so 18068 shows as 18.068.
TEST(MenuItemKind, RowTextFollowsTheKind) {
    const struct {
        int number;
        double value;
        int maskWord;
        const char* text;
        bool unitShown;
    } cases[] = {
        {1, 300, 0, " 300", true},
        {7, 4, 0, " UMBER", false},
        {7, 40, 0, " ????????????", false},
        {7, -1, 0, " ????????????", false},
        {97, 8.9999999, 0, " 1400", false},
        {11, 3, 0, " 2.0sec", false},
        {10, 2, 0, " VRF uTune", false},
        {125, 7, 0, " 700", false},
        {94, 0, 0, " NARROW", false},
        {33, -20, 0, " -20", true},
        {92, -15, 0, " -15", false},
        {13, 30, 0, " -30", false},
        {13, 0, 0, " 0", false},
        {62, 30, 0, " 3.0", false},
        {62, 45, 0, " 4.5", false},
        {107, 1800, 0, " 1.800", true},
        {113, 18068, 0, " 18.068", true},
        {52, 1000, 0, " MCVR", false},
        {52, 30, 0, " FIX(30)", false},
        {74, 0, 0, " FIX(0)", false},
        {124, 8190, 0, " 1.8 ON", false},
        {124, 8190, 12, " TRV OFF", false},
        {124, 1, 12, " TRV ON", false},
        {124, 1, 0, " 1.8 OFF", false},
        {124, 8190, 13, " ????????????", false},
        {15, 4095, 11, " WIDTH ON", false},
        {15, 2047, 0, " PITCH OFF", false},
        {15, 2048, 0, " PITCH ON", false},
        {18, 0, 0, " OFF", false},
        {18, 1, 0, " 1", true},
        {18, 240, 0, " 240", true},
        {18, 241, 0, " 270", true},
        {18, 255, 0, " 690", true},
        {18, 300, 0, " 300", true},
        {38, 1000, 0, " VFO-A", false},
        {38, 0, 0, " 0", false},
        {38, 100, 0, " 100", false},
        {143, 1000, 0, " AB", false},
        {143, 50, 0, " A(50%)", false},
        {127, 10, 0, " 10", false},
        {126, -20, 0, " -20", false},
    };
    // Item 18 shows 0 as OFF and 1 to 240 as plain seconds. Codes 241 to 255 show as longer times
    // (241 gives 270, 255 gives 690), and 300 is shown as is. Items 52, 38 and 143 show their
    // named word for 1000 (MCVR, VFO-A, AB) and a number otherwise, which 52 writes as FIX(30) and
    // 143 as A(50%).
    for (const auto& c : cases) {
        const MenuItem item = definedWithValue(c.number, c.value);
        SCOPED_TRACE("item " + std::to_string(c.number) + " value " + std::to_string(c.value));
        // For bit-field items, maskWord selects which word's bit is shown, and word k reads bit
        // wordCount-1-k. On item 124, 8190 has bit 0 clear, so word 12 (TRV) is OFF while word 0
        // is ON. On item 15, 2048 sets only bit 11, which belongs to word 0. maskWord 13 lies past
        // the list and gives question marks.
        EXPECT_EQ(menuRowText(item, c.maskWord), c.text);
        // The unit is shown for plain numbers on items that have a unit, but not for a named value
        // such as OFF on item 18.
        EXPECT_EQ(menuUnitShown(item), c.unitShown);
    }
}

// The start values light every bit: 4095 sets all 12 level-indicator bits, and 8190 sets bits 1 to
// 12 of the band mask, so only the last word, TRV, reads OFF.
TEST(MenuItemKind, EveryLevelIndicatorAndBandBitOfTheInitialValues) {
    for (int k = 0; k < 12; ++k) {
        EXPECT_EQ(menuRowText(defined(15), k), " " + std::string(defined(15).words[k]) + " ON");
    }
    for (int k = 0; k < 13; ++k) {
        const char* state = k == 12 ? " OFF" : " ON";
        EXPECT_EQ(menuRowText(defined(124), k), " " + std::string(defined(124).words[k]) + state);
    }
}

TEST(MenuItemKind, WidthsShrinkOnlyForTheOptionlessEqualiserFrequencies) {
    const struct {
        int32_t kind;
        int32_t idOption;
        int32_t ai;
        int answer;
        int set;
    } cases[] = {
        {31, 0, 1, 2, 1}, {32, 0, 1, 1, 1}, {33, 0, 1, 2, 2}, {34, 0, 1, 2, 1}, {35, 0, 1, 1, 1},
        {36, 0, 1, 2, 2}, {32, 1, 1, 2, 2}, {35, 0, 0, 2, 2}, {31, 7, 0, 2, 2}, {0, 0, 1, 2, 2},
    };
    for (const auto& c : cases) {
        MenuItem item{};
        item.kind = c.kind;
        item.digits = 2;
        SCOPED_TRACE("kind " + std::to_string(c.kind) + " id " + std::to_string(c.idOption) +
                     " ai " + std::to_string(c.ai));
        // Both widths start from item.digits, here 2. Per the cases, kinds 31 to 36 with id_option
        // 0 and ai 1 shrink the answer field to 1 for kinds 32 and 35, and the set field to 1 for
        // kinds 31, 32, 34 and 35. id_option 1 or 7, ai 0, or kind 0 leave both widths at 2.
        EXPECT_EQ(exAnswerWidth(item, c.idOption, c.ai), c.answer);
        EXPECT_EQ(exSetWidth(item, c.idOption, c.ai), c.set);
    }
}

// Per kind: the answer field decodes to the value and the value encodes back to the same field.
// Encode-only rows: edited beacon codes, beacon seconds sent as their code, the %f rule, values
// that cannot be written (negative unsigned, too wide).
TEST(MenuItemKind, ExFieldsDecodeAndEncodeByKind) {
    // Signed kinds write an explicit sign (+05, +00, -20), item 1 zero-pads to four digits, and
    // the band mask is written as one binary digit per word, most significant first, so 8190
    // becomes 1111111111110. The encode-only rows show 29.9999999 rounding to 0030, -20 on item 1
    // written as 0000, 123 on two-digit item 8 written as 00, and -0.4 on item 33 written as +00.
    const struct {
        int number;
        const char* field;  // answer field, or nullptr for encode-only rows
        double value;
        const char* encoded;  // set field, or nullptr for decode-only rows
    } cases[] = {
        {1, "0300", 300, "0300"},
        {8, "07", 7, "07"},
        {7, "4", 4, "4"},
        {33, "+05", 5, "+05"},
        {33, "-20", -20, "-20"},
        {33, "+00", 0, "+00"},
        {44, "-1000", -1000, "-1000"},
        {92, "-15", -15, "-15"},
        {126, "+10", 10, "+10"},
        {141, "-20", -20, "-20"},
        {13, "30", 30, "30"},
        {62, "30", 30, "30"},
        {107, "01800", 1800, "01800"},
        {52, "1000", 1000, "1000"},
        {52, "0030", 30, "0030"},
        {143, "1000", 1000, "1000"},
        {38, "0055", 55, "0055"},
        {124, "1111111111110", 8190, "1111111111110"},
        {124, "1000000000001", 4097, "1000000000001"},
        {15, "111111111111", 4095, "111111111111"},
        {15, "100000000001", 2049, "100000000001"},
        {18, "000", 0, "000"},
        {18, "240", 240, "240"},
        {18, "241", 270, "241"},
        {18, "255", 690, "255"},
        {125, "07", 7, "07"},
        {1, "1.5", 1.5, nullptr},
        {18, nullptr, 241, "241"},
        {18, nullptr, 299, "241"},
        {18, nullptr, 1000, "255"},
        {1, nullptr, 29.9999999, "0030"},
        {1, nullptr, -20, "0000"},
        {8, nullptr, 123, "00"},
        {33, nullptr, -0.4, "+00"},
        {124, nullptr, 1, "0000000000001"},
    };
    // Rows with a field check decoding and rows with an encoded string check encoding; rows with
    // both check the round trip, always at the item's own digits.
    for (const auto& c : cases) {
        const MenuItem& item = defined(c.number);
        SCOPED_TRACE("item " + std::to_string(c.number) + " value " + std::to_string(c.value));
        if (c.field != nullptr) {
            EXPECT_DOUBLE_EQ(decodeExValue(item, c.field, item.digits), c.value);
        }
        if (c.encoded != nullptr) {
            // Beacon seconds above 240 go out as a code: 241 and 299 both give 241, and 1000 gives
            // the top code 255. Decoding 241 yields 270 seconds.
            EXPECT_EQ(encodeExValue(item, c.value, item.digits), c.encoded);
        }
    }
}

TEST(MenuItemKind, ExFieldEdgeCases) {
    const MenuItem& fast = defined(1);
    EXPECT_DOUBLE_EQ(decodeExValue(fast, "12345", 3), 123.0);  // cut at the width
    // A null field decodes to 0.
    EXPECT_DOUBLE_EQ(decodeExValue(fast, nullptr, 4), 0.0);
    const char shortField[] = {'1', '2', '\0', '9'};  // stops at a zero byte
    EXPECT_DOUBLE_EQ(decodeExValue(fast, shortField, 4), 12.0);
    // A width of 0 yields an empty string, whatever the value.
    EXPECT_EQ(encodeExValue(fast, 300, 0), "");
    // A shortened equaliser frequency field (the width rule) still holds the value.
    EXPECT_EQ(encodeExValue(defined(128), 9, 1), "9");
    // Item 128 has kind 32, whose set field can shrink to 1 digit; value 9 fits in it and reads
    // back unchanged.
    EXPECT_DOUBLE_EQ(decodeExValue(defined(128), "9", 1), 9.0);

    // Kinds with a fractional encoding: the %f digits without the point, cut to fit.
    MenuItem fraction{};
    // A bare item with only its kind set, since no defined item has kind 2 or 6.
    fraction.kind = 2;
    // Per these cases, kind 2 writes 1.5 as 015 and a negative value as 000. Kind 6 keeps a sign
    // in front: -1.5 gives -015, and 2.25 gives +022 with its second decimal dropped to fit.
    EXPECT_EQ(encodeExValue(fraction, 1.5, 3), "015");
    EXPECT_EQ(encodeExValue(fraction, -1.5, 3), "000");
    fraction.kind = 6;
    EXPECT_EQ(encodeExValue(fraction, -1.5, 4), "-015");
    EXPECT_EQ(encodeExValue(fraction, 2.25, 4), "+022");
}

}  // namespace
}  // namespace zep
