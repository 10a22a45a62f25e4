/*
 * Turns menu records into what the list and setting windows show, and writes the user's picks back
 * as `newValue` and `modified`. menuSettingEntries builds the value list by kind: a few kinds have
 * their own branch, list kinds give their words, and other numeric kinds give a counted range.
 * Each entry carries `picked`, the value stored, and `means`, the value compared with the current
 * one; the two differ for the word entry of some kinds and for the upper part of BEACON TIME.
 * menuCommitEdits finally copies each pending edit into `value` and stores the record.
 */
#include "windows/menulist/MenuListRules.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "state/MenuItemKind.h"
#include "state/MenuStore.h"

namespace zep {

namespace {

using namespace menu_kind;

std::string field(const char* text, size_t size) {
    // The record's text fields are fixed-size arrays, and strnlen stops at the array size even
    // when there is no terminating byte.
    return std::string(text, strnlen(text, size));
}

std::string padded(std::string s, size_t width) {
    // Only pads on the right, never cuts: a longer name pushes the rest of the row along.
    if (s.size() < width) s.append(width - s.size(), ' ');
    return s;
}

std::string fixed(double v, int precision) {
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, precision);
    // A failed conversion gives an empty text.
    return r.ec == std::errc() ? std::string(buf, r.ptr) : std::string();
}

std::string word(const MenuItem& item, int k) {
    // A slot outside the word array gives an empty word.
    if (k < 0 || k >= kMenuWordSlots) return std::string();
    return field(item.words[k], kMenuWordSize);
}

// The item as the list shows it: a pending edit in place of the value.
MenuItem shown(const MenuItem& item) {
    MenuItem copy = item;
    if (copy.modified == 1) copy.value = copy.newValue;
    return copy;
}

bool isNumericKind(int32_t kind) {
    // Lists, masks and the kinds with their own branch in menuSettingEntries are not counted as
    // plain numbers.
    return !menuIsListKind(kind) && !menuIsMaskKind(kind) && kind != kRotatorOffset &&
           kind != kCwWeight && kind != kFixFrequency && kind != kMicGain && kind != kBeaconTime &&
           kind != kSubNbLevel && kind != kFinalBias;
}

// The numbers from `from` to `to` by `step`, counted in doubles as the editor counts them; a
// step that is not positive gives the lower end alone.
template <class F>
void forRange(double from, double to, double step, F&& each) {
    // The slack lets the upper end in when from + i * step lands a hair above it; with to = 10 a
    // value up to 10 + 1e-8 still counts.
    const double slack = 1e-9 * std::max(1.0, std::fabs(to));
    for (size_t i = 0; i < kMenuSettingEntryLimit; ++i) {
        const double v = from + static_cast<double>(i) * step;
        if (v > to + slack) break;
        each(v);
        // A step of zero, a negative step or NaN yields one entry.
        if (!(step > 0)) break;
    }
}

// The value the current setting stands for, in the entries' terms.
int32_t currentMeaning(const MenuItem& item) {
    const int32_t v = menuValueToInt(item.value);
    return item.kind == kBeaconTime ? beaconSeconds(v) : v;
}

}  // namespace

std::string menuListRow(const MenuItem& item, int shownBand, int shownIndicator) {
    const MenuItem s = shown(item);
    char number[16];
    // Number 7 becomes "007".
    std::snprintf(number, sizeof number, "%03d", static_cast<int>(s.number));
    std::string row = number;
    row += padded("  " + field(s.name, sizeof s.name), 21);
    row += padded("  " + field(s.rangeText, sizeof s.rangeText), 96);
    const int maskWord = s.kind == kMyBand ? shownBand : shownIndicator;
    row += menuRowText(s, maskWord);
    if (menuUnitShown(s)) row += field(s.unit, sizeof s.unit);
    return row;
}

int cycleShownWord(int shown, int direction, int words) {
    if (words <= 0) return 0;
    // With 13 words, moving left from 0 gives -1 % 13 = -1, corrected to 12; moving right from 12
    // gives 0.
    const int next = (shown + (direction < 0 ? -1 : 1)) % words;
    return next < 0 ? next + words : next;
}

MenuSettingKind menuSettingKind(const MenuItem& item) {
    if (item.kind == kMyBand) return MenuSettingKind::Bands;
    if (item.kind == kLevelIndicator) return MenuSettingKind::Indicators;
    return MenuSettingKind::ValueList;
}

bool menuSettingRefused(const MenuItem& item, int32_t radioId) {
    return item.kind == kFinalBias && radioId == 251;
}

std::string menuSettingCaption(const MenuItem& item) {
    char number[16];
    std::snprintf(number, sizeof number, "%03d", static_cast<int>(item.number));
    std::string caption = std::string(number) + "  " + field(item.name, sizeof item.name);
    if (menuSettingKind(item) == MenuSettingKind::ValueList && item.showUnit == 1) {
        caption += "  (" + field(item.unit, sizeof item.unit) + ")";
    }
    return caption;
}

std::vector<MenuSettingEntry> menuSettingEntries(const MenuItem& item) {
    std::vector<MenuSettingEntry> out;
    auto add = [&out](std::string text, int32_t picked, int32_t means) {
        if (out.size() < kMenuSettingEntryLimit) out.push_back({std::move(text), picked, means});
    };
    // The first word, then numbers: position - 1 is stored for a number, 1000 for the word.
    auto wordThenNumbers = [&](const auto& textOf) {
        add(word(item, 0), 1000, 1000);
        forRange(item.minValue, item.maxValue, item.step, [&](double v) {
            const int32_t n = menuValueToInt(v);
            // The entry count is taken before this entry is added, so after the word entry the
            // first number gets picked 0, the second 1, and so on.
            add(textOf(n), static_cast<int32_t>(out.size()) - 1, n);
        });
    };
    switch (item.kind) {
        case kRotatorOffset:
            forRange(-item.minValue, -item.maxValue, item.step, [&](double v) {
                const int32_t n = menuValueToInt(v);
                // The range is counted between the negated bounds; each entry shows n and stores
                // and means -n.
                add(std::to_string(n), -n, -n);
            });
            return out;
        case kCwWeight:
            forRange(item.minValue * 0.1, item.maxValue * 0.1, item.step, [&](double v) {
                const int32_t tenths = static_cast<int32_t>(std::lround(v * 10));
                // Counted in scaled units and stored in tenths: v = 2.5 shows "2.5" and stores 25.
                add(fixed(v, 1), tenths, tenths);
            });
            return out;
        case kFixFrequency:
            // Whole kilohertz, shown in megahertz.
            forRange(std::ceil(item.minValue), item.maxValue, 1.0, [&](double v) {
                const int32_t khz = menuValueToInt(v);
                // A value of 1800 kHz shows "1.800".
                add(fixed(khz * 0.001, 3), khz, khz);
            });
            return out;
        case kMicGain:
            wordThenNumbers(
                [&](int32_t n) { return word(item, 1) + "(" + std::to_string(n) + ")"; });
            return out;
        case kSubNbLevel:
            wordThenNumbers([](int32_t n) { return std::to_string(n); });
            return out;
        case kFinalBias:
            wordThenNumbers([](int32_t n) { return "A(" + std::to_string(n) + "%)"; });
            return out;
        case kBeaconTime:
            add(word(item, 0), 0, 0);
            for (int32_t s = 1; s <= 240; ++s)
                add(std::to_string(s), s, s);
            for (int32_t s = 270; s <= 690; s += 30)
                add(std::to_string(s), static_cast<int32_t>(out.size()), s);
            return out;
        default:
            break;
    }
    if (menuIsListKind(item.kind)) {
        // A word count beyond the slots is capped at the slot count.
        const int count = std::min(item.wordCount, kMenuWordSlots);
        for (int k = 0; k < count; ++k)
            add(word(item, k), k, k);
        return out;
    }
    if (isNumericKind(item.kind)) {
        forRange(item.minValue, item.maxValue, item.step, [&](double v) {
            const int32_t n = menuValueToInt(v);
            add(std::to_string(n), n, n);
        });
    }
    return out;
}

int menuMarkedEntry(const MenuItem& item, const std::vector<MenuSettingEntry>& entries) {
    const int32_t current = currentMeaning(item);
    for (size_t i = 0; i < entries.size(); ++i) {
        // The first entry whose meaning matches is marked.
        if (entries[i].means == current) return static_cast<int>(i);
    }
    return -1;
}

void menuPickEntry(MenuItem& item, const MenuSettingEntry& entry) {
    item.newValue = entry.picked;
    // Compared by meaning, so picking the current setting again is no edit (BEACON TIME holds
    // seconds from the radio but stores a list position).
    item.modified = entry.means != currentMeaning(item) ? 1 : 0;
}

int32_t menuMaskBit(const MenuItem& item, int k) {
    // Word k's bit is the kind's top weight shifted right k times, so word 0 holds the highest
    // bit; k outside 0 to 30 gives no bit.
    if (k < 0 || k >= 31) return 0;
    return menuMaskTopWeight(item.kind) >> k;
}

bool menuMaskWordSet(const MenuItem& item, int k) {
    const double v = item.modified == 1 ? item.newValue : item.value;
    return (menuValueToInt(v) & menuMaskBit(item, k)) != 0;
}

void menuPickMask(MenuItem& item, int32_t mask) {
    // Compared with `value`, not a pending edit, so picking the current mask again clears the
    // edit.
    if (mask != menuValueToInt(item.value)) {
        item.modified = 1;
        item.newValue = mask;
    } else {
        item.modified = 0;
    }
}

int menuCommitEdits(std::vector<MenuItem>& items, MenuStore& store) {
    int stored = 0;
    for (size_t i = 0; i < items.size(); ++i) {
        MenuItem& item = items[i];
        if (item.modified != 1) continue;
        item.value = item.newValue;
        // Each record is stored at its 1-based position, and the count includes only records the
        // store accepted.
        if (store.setItem(static_cast<int>(i) + 1, &item)) ++stored;
    }
    return stored;
}

}  // namespace zep
