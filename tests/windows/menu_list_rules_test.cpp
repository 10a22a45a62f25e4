/*
 * Checks the menu-list rules that sit between the stored menu records and the windows. Covered are
 * the fixed-column row text of each kind of item, the word cycling of the band and indicator
 * columns, and the value window's entry lists with their marked current value. It also covers
 * picking an entry or a check-box mask into newValue and modified, and captions and the refused
 * item. The last tests cover the commit that copies edited records into the menu store and the EX
 * frames the command build then sends once.
 */
#include "windows/menulist/MenuListRules.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/Messages.h"
#include "protocol/CommandBuilders.h"
#include "state/MenuDefinitions.h"
#include "state/MenuStore.h"
#include "state/RadioState.h"

namespace zep {
namespace {

// EXPECT_TRUE records a failure but goes on, so an undefined number yields a zeroed record
// carrying only the value.
MenuItem item(int number, double value) {
    MenuItem m{};
    EXPECT_TRUE(menuDefinition(number, m)) << number;
    m.value = value;
    return m;
}

// Builds a record with a pending edit, modified set and newValue beside value, which the row and
// entries read in place of value.
MenuItem edited(int number, double value, double newValue) {
    MenuItem m = item(number, value);
    m.modified = 1;
    m.newValue = newValue;
    return m;
}

// The value and unit start after the number (3), the name field (21) and the range field (96).
constexpr size_t kValueColumn = 3 + 21 + 96;

// Band and indicator pick the word that items 124 and 15 show. 8190 has every bit set except 1,
// the bit of the last band word, so TRV (band 12) is OFF while 1.8 (band 0) is ON. Item 18 keeps
// codes: 241 shows as 270sec, while 120 and 690 show as themselves. Values with no word, such as
// 40 or -1 for item 7, show question marks.
TEST(MenuListRow, EveryKindShowsItsValueAndUnit) {
    struct Case {
        MenuItem item;
        int band, indicator;
        const char* tail;
    } const cases[] = {
        {item(1, 300), 12, 11, " 300msec"},
        {item(7, 2), 12, 11, " FLASH WHITE"},
        {item(7, 40), 12, 11, " ????????????"},
        {item(7, -1), 12, 11, " ????????????"},
        {item(10, 1), 12, 11, " CW TUNE"},
        {item(11, 2), 12, 11, " 1.0sec"},
        {item(13, 30), 12, 11, " -30"},
        {item(13, 0), 12, 11, " 0"},
        {item(28, 3), 12, 11, " 38400bps"},
        {item(36, 44), 12, 11, " 44MHz"},
        {item(44, -1000), 12, 11, " -1000Hz"},
        {item(33, 5), 12, 11, " 5kHz"},
        {item(62, 30), 12, 11, " 3.0"},
        {item(62, 45), 12, 11, " 4.5"},
        {item(92, -15), 12, 11, " -15"},
        {item(107, 1800), 12, 11, " 1.800MHz"},
        {item(117, 53999), 12, 11, " 53.999MHz"},
        {item(52, 1000), 12, 11, " MCVR"},
        {item(52, 30), 12, 11, " FIX(30)"},
        {item(124, 8190), 12, 11, " TRV OFF"},
        {item(124, 8190), 0, 11, " 1.8 ON"},
        {item(15, 4095), 12, 11, " WIDTH ON"},
        {item(15, 4094), 12, 11, " WIDTH OFF"},
        {item(15, 4095), 12, 0, " PITCH ON"},
        {item(18, 0), 12, 11, " OFF"},
        {item(18, 120), 12, 11, " 120sec"},
        {item(18, 241), 12, 11, " 270sec"},
        {item(18, 690), 12, 11, " 690sec"},
        {item(38, 1000), 12, 11, " VFO-A"},
        {item(38, 55), 12, 11, " 55"},
        {item(143, 1000), 12, 11, " AB"},
        {item(143, 40), 12, 11, " A(40%)"},
        {item(125, 3), 12, 11, " 300"},
        {item(126, -20), 12, 11, " -20"},
        {item(127, 10), 12, 11, " 10"},
        // A pending edit shows in place of the value.
        {edited(8, 7, 12), 12, 11, " 12"},
        {edited(18, 0, 241), 12, 11, " 270sec"},
        {edited(18, 120, 0), 12, 11, " OFF"},
        {edited(124, 8190, 4096), 0, 11, " 1.8 ON"},
        {edited(124, 8190, 4096), 1, 11, " 3.5 OFF"},
    };
    // The ASSERT stops a short row before substr could throw out_of_range.
    for (const Case& c : cases) {
        const std::string row = menuListRow(c.item, c.band, c.indicator);
        ASSERT_GE(row.size(), kValueColumn) << c.item.number;
        EXPECT_EQ(row.substr(kValueColumn), c.tail) << c.item.number << " " << c.item.value;
    }
}

TEST(MenuListRow, NumberNameAndRangeStandInTheirColumns) {
    // Item 1 traced: "001" takes 3 columns, "  FAST DELAY" is padded with 9 spaces to 21, and the
    // 24-character range text is padded with 72 spaces to 96.
    EXPECT_EQ(menuListRow(item(1, 300), 12, 11).substr(0, kValueColumn),
              "001  FAST DELAY" + std::string(9, ' ') + "  20-4000 (20msec Steps)" +
                  std::string(96 - 24, ' '));
    // 18 characters get one space; the trailing space of item 25's name is kept.
    EXPECT_EQ(menuListRow(item(147, 3), 12, 11).substr(3, 21), "  EXT AMP TUNING PWR ");
    EXPECT_EQ(menuListRow(item(25, 1), 12, 11).substr(3, 21),
              "  CW MEMORY 5 " + std::string(7, ' '));
    // Longer names are neither padded nor cut: the range follows at once.
    MenuItem longName = item(8, 7);
    // The 20 letters plus two leading spaces fill 22 characters, one past the field, so "  0-15"
    // begins at once at column 25.
    std::strcpy(longName.name, "ABCDEFGHIJKLMNOPQRST");
    EXPECT_EQ(menuListRow(longName, 12, 11).substr(0, 31), "008  ABCDEFGHIJKLMNOPQRST  0-15");
    // The longest range text fills its field to 96 and beyond.
    const std::string row = menuListRow(item(131, 0), 12, 11);
    // Item 131's range starts at column 24, as usual, but runs past 96, so its value is checked
    // from the row's end rather than at kValueColumn.
    EXPECT_EQ(row.substr(24, 4), "  OF");
    EXPECT_EQ(row.substr(row.size() - 4), " OFF");
}

TEST(MenuListRow, ArrowsCycleTheShownWord) {
    // Cycling wraps at both ends: 0 back gives 12, so there are thirteen band words; 11 forward
    // gives 0, so there are twelve indicator words.
    EXPECT_EQ(cycleShownWord(12, 1, kMenuBandWords), 0);
    EXPECT_EQ(cycleShownWord(0, -1, kMenuBandWords), 12);
    EXPECT_EQ(cycleShownWord(11, 1, kMenuIndicatorWords), 0);
    EXPECT_EQ(cycleShownWord(5, -1, kMenuIndicatorWords), 4);
}

// Collects the entry texts so that the first, last and marked entries compare as strings.
std::vector<std::string> texts(const std::vector<MenuSettingEntry>& entries) {
    std::vector<std::string> out;
    for (const auto& e : entries)
        out.push_back(e.text);
    return out;
}

// Each kind maps stored values to entry texts. Item 13 stores 30 for "-30" and 4 for "-4", item 62
// stores tenths (30 is "3.0"), item 107 shows 1850 as "1.850", and items 52, 38 and 143 give 1000
// to their word entry. Item 18 marks "270" for both 270 and 241, and a value with no entry, such
// as 40 for item 7, marks nothing.
TEST(MenuSettingEntries, EachKindListsItsValuesAndMarksTheCurrentOne) {
    struct Case {
        MenuItem item;
        size_t count;
        const char* first;
        const char* last;
        const char* marked;  // nullptr: none
    } const cases[] = {
        {item(1, 300), 200, "20", "4000", "300"},
        {item(7, 2), 5, "COOL BLUE", "UMBER", "FLASH WHITE"},
        {item(7, 40), 5, "COOL BLUE", "UMBER", nullptr},
        {item(13, 30), 16, "-30", "0", "-30"},
        {item(13, 4), 16, "-30", "0", "-4"},
        {item(44, -20), 101, "-1000", "1000", "-20"},
        {item(62, 30), 21, "2.5", "4.5", "3.0"},
        {item(62, 45), 21, "2.5", "4.5", "4.5"},
        {item(92, -15), 61, "-40", "20", "-15"},
        {item(107, 1850), 200, "1.800", "1.999", "1.850"},
        {item(117, 50000), 4000, "50.000", "53.999", "50.000"},
        {item(52, 1000), 102, "MCVR", "FIX(100)", "MCVR"},
        {item(52, 30), 102, "MCVR", "FIX(100)", "FIX(30)"},
        {item(38, 1000), 102, "VFO-A", "100", "VFO-A"},
        {item(143, 0), 102, "AB", "A(100%)", "A(0%)"},
        {item(18, 0), 256, "OFF", "690", "OFF"},
        {item(18, 240), 256, "OFF", "690", "240"},
        {item(18, 270), 256, "OFF", "690", "270"},  // seconds from the radio
        {item(18, 241), 256, "OFF", "690", "270"},  // the code of 270 s
        {item(127, 10), 10, "1", "10", "10"},
        {item(126, 5), 31, "-20", "10", "5"},
        {item(131, 18), 19, "OFF", "3200", "3200"},
    };
    for (const Case& c : cases) {
        const auto entries = menuSettingEntries(c.item);
        const auto t = texts(entries);
        ASSERT_EQ(entries.size(), c.count) << c.item.number;
        EXPECT_EQ(t.front(), c.first) << c.item.number;
        EXPECT_EQ(t.back(), c.last) << c.item.number;
        // menuMarkedEntry returns an index into entries, or -1 when the current value has no
        // entry.
        const int marked = menuMarkedEntry(c.item, entries);
        if (c.marked == nullptr) {
            EXPECT_EQ(marked, -1) << c.item.number;
        } else {
            ASSERT_GE(marked, 0) << c.item.number;
            EXPECT_EQ(t[static_cast<size_t>(marked)], c.marked) << c.item.number;
        }
    }
}

// Picks the entry with `text` and returns the record as OK leaves it.
MenuItem pick(MenuItem m, const std::string& text) {
    // Picking by text lets the cases name what the window shows; ADD_FAILURE records a missing
    // text and the record comes back unchanged.
    const auto entries = menuSettingEntries(m);
    for (const auto& e : entries) {
        if (e.text == text) {
            menuPickEntry(m, e);
            return m;
        }
    }
    ADD_FAILURE() << "no entry " << text << " for item " << m.number;
    return m;
}

// newValue takes the stored form, not the shown text: "-30" for item 13 stores 30, "2.6" for item
// 62 stores 26, "270" and "690" for item 18 store 241 and 255. modified stays 0 when the pick
// means what value already means, so item 18 at 270 seconds picking "270" is no edit.
TEST(MenuSettingEntries, PickingStoresTheKindsValueAndNoticesAChange) {
    struct Case {
        MenuItem item;
        const char* text;
        double newValue;
        int modified;
    } const cases[] = {
        {item(1, 300), "320", 320, 1},
        {item(1, 300), "300", 300, 0},  // the current value again: no edit
        {item(7, 2), "UMBER", 4, 1},
        {item(13, 0), "-30", 30, 1},
        {item(62, 30), "2.6", 26, 1},
        {item(62, 30), "3.0", 30, 0},
        {item(107, 1800), "1.850", 1850, 1},
        {item(52, 30), "MCVR", 1000, 1},
        {item(52, 1000), "FIX(30)", 30, 1},
        {item(143, 1000), "A(0%)", 0, 1},
        {item(38, 1000), "100", 100, 1},
        {item(18, 0), "270", 241, 1},
        {item(18, 0), "690", 255, 1},
        {item(18, 270), "270", 241, 0},  // the same time as the radio holds it
        {item(18, 120), "OFF", 0, 1},
        {item(92, -15), "-40", -40, 1},
    };
    for (const Case& c : cases) {
        const MenuItem m = pick(c.item, c.text);
        EXPECT_EQ(m.newValue, c.newValue) << c.item.number << " " << c.text;
        EXPECT_EQ(m.modified, c.modified) << c.item.number << " " << c.text;
    }
    // Edited and edited back: no edit is left.
    MenuItem m = pick(item(8, 7), "12");
    m = pick(m, "7");
    EXPECT_EQ(m.modified, 0);
}

TEST(MenuSettingMasks, CheckBoxesFollowTheBitsAndOkStoresTheirSum) {
    // Word 0 of item 124 is bit 4096 and word 12 is bit 1; 8190 sets every bit but 1. The pick
    // 8190 - 4096 + 1 = 4095 turns 1.8 off and TRV on.
    MenuItem band = item(124, 8190);
    for (int k = 0; k < 13; ++k)
        EXPECT_EQ(menuMaskWordSet(band, k), k != 12) << k;
    EXPECT_EQ(menuMaskBit(band, 0), 4096);
    EXPECT_EQ(menuMaskBit(band, 12), 1);
    menuPickMask(band, 8190 - 4096 + 1);  // 1.8 off, TRV on
    EXPECT_EQ(band.modified, 1);
    EXPECT_EQ(band.newValue, 4095);
    EXPECT_FALSE(menuMaskWordSet(band, 0));  // the window shows the pending edit
    EXPECT_TRUE(menuMaskWordSet(band, 12));
    menuPickMask(band, 8190);  // back to what the radio holds
    EXPECT_EQ(band.modified, 0);

    // Indicator word 0 is bit 2048 and word 11 is bit 1, so clearing word 0 from 4095 leaves 2047.
    MenuItem indicators = item(15, 4095);
    EXPECT_EQ(menuMaskBit(indicators, 0), 2048);
    EXPECT_EQ(menuMaskBit(indicators, 11), 1);
    menuPickMask(indicators, 4095 - 2048);
    EXPECT_EQ(indicators.modified, 1);
    EXPECT_EQ(indicators.newValue, 2047);
}

// The unit follows the name in parentheses only for items that have one. menuSettingRefused takes
// the radio id: among these cases, only item 143 with id 251 is refused.
TEST(MenuSettingWindows, CaptionsAndTheItemThatCannotBeEdited) {
    EXPECT_EQ(menuSettingCaption(item(1, 300)), "001  FAST DELAY  (msec)");
    EXPECT_EQ(menuSettingCaption(item(8, 7)), "008  DIMMER METER");
    EXPECT_EQ(menuSettingCaption(item(124, 8190)), "124  MY BAND");
    EXPECT_EQ(menuSettingKind(item(124, 0)), MenuSettingKind::Bands);
    EXPECT_EQ(menuSettingKind(item(15, 0)), MenuSettingKind::Indicators);
    EXPECT_EQ(menuSettingKind(item(18, 0)), MenuSettingKind::ValueList);
    EXPECT_TRUE(menuSettingRefused(item(143, 1000), 251));
    EXPECT_FALSE(menuSettingRefused(item(143, 1000), 252));
    EXPECT_FALSE(menuSettingRefused(item(144, 3), 251));
}

// OK of the window and the EX write-back that follows, as the command thread builds it.
class MenuCommit : public ::testing::Test {
  protected:
    // Resets radio state and reloads definitions, so each test starts from an unedited store; the
    // copy of every record stands in for the window's working list.
    void SetUp() override {
        radioState().reset();
        storeMenuDefinitions();
        for (int n = 1; n <= kMenuItemCount; ++n) {
            MenuItem m{};
            menuStore().getItem(n, m);
            copy.push_back(m);
        }
    }
    // Runs the UM_SEND_MENU_EDITS command build and collects each frame it hands to the callback,
    // with the length given.
    std::vector<std::string> writeBack() {
        std::vector<std::string> frames;
        buildCommands(UM_SEND_MENU_EDITS, 0, 0, [&](const char* text, int32_t length) {
            frames.emplace_back(text, static_cast<size_t>(length));
        });
        return frames;
    }
    std::vector<MenuItem> copy;
};

// copy is indexed from 0, so copy[7] is item 8. Frames come in item order whatever order the picks
// were made, and item 1, edited back, is neither counted nor sent. Item 124's frame spells 4094 as
// one digit per word, 0111111111110, with word 0 (4096) and word 12 (1) clear. The store keeps
// modified set after commit, and each edit is sent once.
TEST_F(MenuCommit, OnlyEditedRecordsAreStoredAndSentInMenuOrder) {
    copy[91] = pick(copy[91], "-20");             // CONTOUR LEVEL
    copy[7] = pick(copy[7], "3");                 // DIMMER METER
    copy[17] = pick(copy[17], "270");             // BEACON TIME
    menuPickMask(copy[123], 4094);                // MY BAND without 1.8
    copy[0] = pick(pick(copy[0], "320"), "300");  // edited back
    EXPECT_EQ(menuCommitEdits(copy, menuStore()), 4);
    MenuItem stored{};
    menuStore().getItem(8, stored);
    EXPECT_EQ(stored.value, 3);
    EXPECT_EQ(stored.modified, 1);
    EXPECT_EQ(writeBack(), (std::vector<std::string>{"EX00803;", "EX018241;", "EX092-20;",
                                                     "EX1240111111111110;"}));
    EXPECT_TRUE(writeBack().empty());  // sent once
}

TEST_F(MenuCommit, NoEditsStoreNothing) {
    // With every record unedited, the commit counts 0 and the command build emits no frame.
    EXPECT_EQ(menuCommitEdits(copy, menuStore()), 0);
    EXPECT_TRUE(writeBack().empty());
}

}  // namespace
}  // namespace zep
