#pragma once

#include <cstdint>
#include <string>

#include "state/MenuItem.h"

// How a menu item's value is held, shown and carried in EX commands, by the item's kind code.
namespace zep {

namespace menu_kind {
inline constexpr int32_t kNumber = 0;
inline constexpr int32_t kList = 1;
inline constexpr int32_t kSignedNumber = 4;
inline constexpr int32_t kRotatorOffset = 8;  // 0..30 shown negated
inline constexpr int32_t kCwWeight = 9;       // tenths
inline constexpr int32_t kFixFrequency = 10;  // kilohertz shown as megahertz
inline constexpr int32_t kContourLevel = 11;
inline constexpr int32_t kIfNotchWidth = 12;
inline constexpr int32_t kMicGain = 13;  // 1000: the first word, else FIX(n)
inline constexpr int32_t kMyBand = 14;   // 13-bit mask, word 0 on bit 4096
inline constexpr int32_t kPeakHold = 15;
inline constexpr int32_t kBeaconTime = 16;        // 0 off, 1..240 s, 241..255 codes for 270..690 s
inline constexpr int32_t kSubNbLevel = 17;        // 1000: the first word, else 0..100
inline constexpr int32_t kFinalBias = 18;         // 1000: the first word, else A(n%)
inline constexpr int32_t kEqBandwidthFirst = 19;  // 19..24: the six equaliser bandwidths
inline constexpr int32_t kEqLevelFirst = 25;      // 25..30: the six equaliser levels
inline constexpr int32_t kEqFreqFirst = 31;       // 31..36: the six equaliser frequencies
inline constexpr int32_t kBarDisplay = 37;
inline constexpr int32_t kLevelIndicator = 38;  // 12-bit mask, word 0 on bit 2048
}  // namespace menu_kind

// A value used as an integer: printed with six decimals and the leading integer of the text
// taken, so 29.9999999 gives 30 and -0.5 gives 0. Clamped to the 32-bit range.
int32_t menuValueToInt(double v);

// Kinds whose value is an index into `words`.
bool menuIsListKind(int32_t kind);
// Kinds sent with a leading "+" or "-".
bool menuIsSignedKind(int32_t kind);
// Kinds held as a bit mask with one word per bit; the weight of word 0 (0 for other kinds).
bool menuIsMaskKind(int32_t kind);
int32_t menuMaskTopWeight(int32_t kind);

// BEACON TIME: seconds shown for a stored value (241..255 are codes for 270..690 seconds).
int32_t beaconSeconds(int32_t value);

// The value part of the item's row in the menu list, leading space included. Mask kinds show
// one word at a time: `maskWord` selects it (" 14 ON"); other kinds ignore it.
std::string menuRowText(const MenuItem& item, int maskWord = 0);
// Whether the unit follows the value: the item has one and is not BEACON TIME at "OFF".
bool menuUnitShown(const MenuItem& item);

// Width of the value field of an EX answer and of an EX set command for this item: its
// `digits`, one less for some equaliser frequency items while `id_option` is 0 and
// auto-information is on (answers: kinds 32 and 35; sets: kinds 31, 32, 34 and 35).
int exAnswerWidth(int32_t kind, int32_t digits, int32_t idOption, int32_t ai);
int exAnswerWidth(const MenuItem& item, int32_t idOption, int32_t ai);
int exSetWidth(const MenuItem& item, int32_t idOption, int32_t ai);

// The value of an EX answer's field: up to `width` characters of `text` (less at a zero byte).
// Mask kinds: one "1" or "0" per word, word 0 first on the highest bit. BEACON TIME: codes
// above 240 become seconds. Otherwise a decimal number with an optional sign and decimal point.
double decodeExValue(const MenuItem& item, const char* text, int width);

// The value field of an EX set command, exactly `width` characters (empty for width < 1):
// numbers right-aligned and filled with "0"; signed kinds "+" (also for 0) or "-" and the
// magnitude in width - 1; mask kinds one "1"/"0" per word, word 0 first. A value that cannot
// be written (negative for an unsigned kind, too wide for the field) leaves the field all "0".
// BEACON TIME values above 255 are seconds and are sent as their code (270 s -> 241).
std::string encodeExValue(const MenuItem& item, double newValue, int width);

}  // namespace zep
