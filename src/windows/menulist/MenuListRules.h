#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "state/MenuItem.h"

// What the MENU LIST window and its setting windows show and store, as plain functions of the
// menu records: the rows of the list, the entries of the value list, the bits of the two
// check-box windows, and OK's write-back.
namespace zep {

class MenuStore;

// Shown word of "MY BAND" (13 bands) and "LEVEL INDICATOR" (12 indicators) when the window
// opens: the last of each.
inline constexpr int kMenuBandWords = 13;
inline constexpr int kMenuIndicatorWords = 12;

// The row of one item: "%03d" number, the name after two spaces padded to 21 characters, the
// range text after two spaces padded to 96, the value text of the item's kind (of `newValue`
// while an edit is pending) and the unit. The mask items show one word: the shown band or the
// shown indicator.
std::string menuListRow(const MenuItem& item, int shownBand, int shownIndicator);

// The shown word after an arrow key: direction +1 (right) or -1 (left), wrapping round.
int cycleShownWord(int shown, int direction, int words);

// Which setting window edits an item.
enum class MenuSettingKind { ValueList, Bands, Indicators };
MenuSettingKind menuSettingKind(const MenuItem& item);
// "FINAL BIAS" cannot be edited on a transceiver that identifies as 251.
bool menuSettingRefused(const MenuItem& item, int32_t radioId);

// The caption of a setting window: "%03d  %s", and "  (%s)" with the unit for the value list of
// an item that shows one.
std::string menuSettingCaption(const MenuItem& item);

// One entry of the value list: its text, the value OK stores when it is picked, and the value
// it stands for when compared with the current value.
struct MenuSettingEntry {
    std::string text;
    int32_t picked;
    int32_t means;
};
// The entries of the value list of an item, in order. At most kMenuSettingEntryLimit.
inline constexpr size_t kMenuSettingEntryLimit = 10000;
std::vector<MenuSettingEntry> menuSettingEntries(const MenuItem& item);
// The entry standing for the item's current `value` (not a pending edit); -1 when none does.
int menuMarkedEntry(const MenuItem& item, const std::vector<MenuSettingEntry>& entries);
// OK with `entry` picked: `newValue` gets its value and `modified` tells whether that is a
// change from the current value.
void menuPickEntry(MenuItem& item, const MenuSettingEntry& entry);

// The check-box windows: the bit of word k, whether it is set in the shown value (`newValue`
// while an edit is pending), and OK with the sum of the checked bits.
int32_t menuMaskBit(const MenuItem& item, int k);
bool menuMaskWordSet(const MenuItem& item, int k);
void menuPickMask(MenuItem& item, int32_t mask);

// OK of the MENU LIST window: every record with an edit takes `newValue` as its value and is
// stored whole (still marked, so the EX write-back sends it). Returns how many were stored.
int menuCommitEdits(std::vector<MenuItem>& items, MenuStore& store);

}  // namespace zep
