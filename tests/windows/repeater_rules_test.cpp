/*
 * Tests the repeater window's pure helpers: texts for tone mode, shift and tone by index, VFO
 * captions and request wParams, and the mapping between tone numbers and positions in the drawn
 * tone list. The list has fifty entries, ten rows of five columns, filled column by column while
 * tone numbers run along each row. So a list index and its tone number usually differ, and
 * toneListEntry and toneListIndex convert between them in opposite directions.
 */
#include <gtest/gtest.h>

#include <string>

#include "windows/repeater/RepeaterRules.h"

namespace zep {
namespace {

TEST(RepeaterRules, TextsOfModeShiftAndToneWithUnknownValuesShownAsQuestionMarks) {
    struct Case {
        int32_t value;
        const char* mode;
        const char* shift;
        const char* tone;
    };
    const Case cases[] = {
        {-1, "?????", "?????", "?????"},
        {0, "OFF", "Simplex", "67.0 Hz"},
        {1, "Tone Squelch", "Plus Shift", "69.3 Hz"},
        {2, "Tone Encoder", "Minus Shift", "71.9 Hz"},
        {3, "?????", "?????", "74.4 Hz"},
        {12, "?????", "?????", "100.0 Hz"},
        {49, "?????", "?????", "254.1 Hz"},
        {50, "?????", "?????", "?????"},
    };
    for (const Case& c : cases) {
        EXPECT_STREQ(ctcssModeText(c.value), c.mode) << c.value;
        EXPECT_STREQ(repeaterShiftText(c.value), c.shift) << c.value;
        EXPECT_EQ(toneText(c.value), c.tone) << c.value;
    }
}

TEST(RepeaterRules, VfoAndRequestParameters) {
    EXPECT_EQ(repeaterVfo(0), 0);
    EXPECT_EQ(repeaterVfo(1), 1);
    EXPECT_STREQ(repeaterVfoCaption(0), "<VFO-A>");
    EXPECT_STREQ(repeaterVfoCaption(1), "<VFO-B>");
    // The VFO number lands in the lowest bits of the wParam, so VFO 1 is the VFO 0 value plus 1.
    EXPECT_EQ(repeaterRequestWParam(0), 0x10000000u);
    EXPECT_EQ(repeaterRequestWParam(1), 0x10000001u);
    EXPECT_EQ(toneRequestWParam(0), 0x10100000u);
    EXPECT_EQ(toneRequestWParam(1), 0x10100001u);
}

// The tone list as it is drawn: ten rows of five columns, each row five consecutive tones.
TEST(ToneList, FiftyEntriesInFiveColumnsReadRowByRow) {
    const char* const kRows[kToneListRows][kToneListColumns] = {
        {"  67.0 ", "  69.3 ", "  71.9 ", "  74.4 ", "  77.0 "},
        {"  79.7 ", "  82.5 ", "  85.4 ", "  88.5 ", "  91.5 "},
        {"  94.8 ", "  97.4 ", "  100.0", "  103.5", "  107.2"},
        {"  110.9", "  114.8", "  118.8", "  123.0", "  127.3"},
        {"  131.8", "  136.5", "  141.3", "  146.2", "  151.4"},
        {"  156.7", "  159.8", "  162.2", "  165.5", "  167.9"},
        {"  171.3", "  173.8", "  177.3", "  179.9", "  183.5"},
        {"  186.2", "  189.9", "  192.8", "  196.6", "  199.5"},
        {"  203.5", "  206.5", "  210.7", "  218.1", "  225.7"},
        {"  229.1", "  233.6", "  241.8", "  250.3", "  254.1"},
    };
    for (int column = 0; column < kToneListColumns; ++column) {
        for (int row = 0; row < kToneListRows; ++row) {
            // Index runs down the columns while the tone runs along the rows; for row 2, column 2
            // the index is 22 and the tone is 12, which is 100.0 Hz.
            const int index = column * kToneListRows + row;  // filled column by column
            const ToneListEntry e = toneListEntry(index);
            EXPECT_EQ(e.text, kRows[row][column]) << index;
            EXPECT_EQ(e.tone, row * kToneListColumns + column) << index;
            // The tone's own table text, without " Hz".
            EXPECT_EQ(toneText(e.tone), e.text.substr(2, e.text.find_last_not_of(' ') - 1) + " Hz");
            EXPECT_EQ(toneListIndex(e.tone), index);
        }
    }
    // Past the fifty entries there is no tone, and tones outside 0 to 49 have no list position.
    EXPECT_EQ(toneListEntry(50).tone, -1);
    EXPECT_EQ(toneListIndex(-1), -1);
    EXPECT_EQ(toneListIndex(50), -1);
}

TEST(ToneList, MarkedEntryOfTheCurrentTone) {
    struct Case {
        int32_t tone;
        int index;  // list position, -1: none marked
        const char* text;
    };
    // Tone 15 is row 3, column 0, so index 3; tone 4 is row 0, column 4, so index 40; tone 45 is
    // row 9, column 0, so index 9.
    const Case cases[] = {
        {0, 0, "  67.0 "},  {12, 22, "  100.0"}, {15, 3, "  110.9"}, {49, 49, "  254.1"},
        {45, 9, "  229.1"}, {4, 40, "  77.0 "},  {50, -1, nullptr},  {-1, -1, nullptr},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(toneListIndex(c.tone), c.index) << c.tone;
        // A case with no marked entry has no text to look up.
        if (c.text != nullptr) {
            EXPECT_EQ(toneListEntry(c.index).text, c.text) << c.tone;
        }
    }
}

}  // namespace
}  // namespace zep
