#pragma once

#include <cstdint>
#include <type_traits>

namespace zep {

// Slots of the menu table and the number of items the transceiver's setup menu defines.
inline constexpr int kMenuTableSize = 300;
inline constexpr int kMenuItemCount = 149;
// Word slots of one item and their size (20 characters and the terminating zero).
inline constexpr int kMenuWordSlots = 40;
inline constexpr int kMenuWordSize = 21;

// One setup-menu item. A plain fixed-size record, always copied whole: the store hands out
// copies only, and the windows edit their own copies. `MenuItem item{}` is an all-zero record.
struct MenuItem {
    int32_t number;      // 1-149; item n sits in slot n - 1
    char name[21];       // shown verbatim, trailing spaces included
    char rangeText[96];  // setting range shown in the menu list
    double value;        // current value, held as the item's kind decides
    int32_t digits;      // width of the EX parameter, sign included
    uint8_t showUnit;    // 1: `unit` follows the value
    char unit[11];       // "msec", "sec", "bps", "kHz", "Hz" or "MHz"
    int32_t kind;        // MenuItemKind code
    double maxValue;
    double minValue;
    double step;
    int32_t wordCount;                          // entries used in `words`
    char words[kMenuWordSlots][kMenuWordSize];  // word k stands for value k in list kinds
    uint8_t modified;                           // 1 while an edit waits to be sent
    double newValue;  // the edited value, meaningful while `modified` is 1
};

static_assert(std::is_trivial_v<MenuItem>);
static_assert(std::is_trivially_copyable_v<MenuItem>);
static_assert(std::is_standard_layout_v<MenuItem>);

}  // namespace zep
