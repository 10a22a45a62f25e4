/*
 * Converts a menu item's value between three forms: the double held in MenuItem, the text of its
 * menu row, and the fixed-width digit field of the EX parameter. The item's kind picks the rule.
 * List kinds index the words, and mask kinds give one character or word per bit from a top weight
 * down. Signed kinds carry a leading sign, and BEACON TIME packs seconds above 240 into codes 241
 * to 255. menuValueToInt is the shared double-to-integer step for row text and encoding, and the
 * field width comes from exAnswerWidth or exSetWidth.
 */
#include "state/MenuItemKind.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <string_view>

namespace zep {
namespace {

using namespace menu_kind;

// Six-decimal (or other precision) fixed text of a double, independent of the C locale.
std::string fixedText(double v, int precision) {
    // 400 characters hold any finite double in fixed form with six decimals; a conversion error
    // gives an empty string.
    char buf[400];
    const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, precision);
    if (r.ec != std::errc()) return std::string();
    return std::string(buf, r.ptr);
}

// Word k without relying on a terminating zero; empty for k outside the slots.
std::string word(const MenuItem& item, int k) {
    if (k < 0 || k >= kMenuWordSlots) return std::string();
    return std::string(item.words[k], strnlen(item.words[k], kMenuWordSize));
}

const char kUnknownWord[] = " ????????????";

// A decimal number at the start of `text`: optional blanks, sign, digits, decimal point,
// digits. Anything after that is ignored; no digits give 0.
double parseDecimal(std::string_view text) {
    // " 12.5kHz" gives 12.5, "-20" gives -20 and "abc" gives 0; a second decimal point ends the
    // number.
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    double mantissa = 0.0;
    double scale = 1.0;
    bool fraction = false;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9') {
            mantissa = mantissa * 10.0 + (c - '0');
            if (fraction) scale *= 10.0;
        } else if (c == '.' && !fraction) {
            fraction = true;
        } else {
            break;
        }
    }
    const double v = mantissa / scale;
    return negative ? -v : v;
}

// `digits` right-aligned in a field of `width` "0"s; false when they do not fit.
bool placeRight(std::string& field, size_t from, const std::string& digits) {
    // With field "0000", from 0 and digits "300" the result is "0300". `from` reserves leading
    // characters, such as a sign, that the digits may not cover.
    const size_t room = field.size() - from;
    if (digits.size() > room) return false;
    field.replace(field.size() - digits.size(), digits.size(), digits);
    return true;
}

// The "%f" text of a non-negative value without its decimal point, cut to `keep` characters.
std::string shiftedDigits(double v, int keep) {
    // 2.5 with keep 3 becomes "2.500000", then "2500000", then "250".
    std::string text = fixedText(v, 6);
    const size_t point = text.find('.');
    if (point != std::string::npos) text.erase(point, 1);
    if (keep < 0) keep = 0;
    if (text.size() > static_cast<size_t>(keep)) text.resize(static_cast<size_t>(keep));
    return text;
}

int64_t magnitude(int32_t v) {
    return v < 0 ? -static_cast<int64_t>(v) : v;
}

}  // namespace

// Reads the integer part of the six-decimal text, so fractions are cut toward zero: -2.7 gives -2
// and 9.999 gives 9. The magnitude is held at 2^31 while reading, so large positives end at
// INT32_MAX and large negatives at INT32_MIN. "nan", "inf" or a failed conversion have no digits
// and give 0.
int32_t menuValueToInt(double v) {
    const std::string text = fixedText(v, 6);
    size_t i = 0;
    bool negative = false;
    if (i < text.size() && text[i] == '-') {
        negative = true;
        ++i;
    }
    int64_t n = 0;
    constexpr int64_t kLimit = int64_t{std::numeric_limits<int32_t>::max()} + 1;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        n = n * 10 + (text[i] - '0');
        if (n > kLimit) n = kLimit;
    }
    if (negative) n = -n;
    if (n > std::numeric_limits<int32_t>::max()) n = std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(n);
}

bool menuIsListKind(int32_t kind) {
    return kind == kList || kind == kIfNotchWidth || kind == kPeakHold ||
           (kind >= kEqFreqFirst && kind <= kBarDisplay);
}

bool menuIsSignedKind(int32_t kind) {
    return kind == kSignedNumber || kind == 5 || kind == kContourLevel ||
           (kind >= kEqLevelFirst && kind < kEqFreqFirst);
}

bool menuIsMaskKind(int32_t kind) {
    return kind == kMyBand || kind == kLevelIndicator;
}

int32_t menuMaskTopWeight(int32_t kind) {
    if (kind == kMyBand) return 4096;
    if (kind == kLevelIndicator) return 2048;
    return 0;
}

int32_t beaconSeconds(int32_t value) {
    // Codes 241 to 255 stand for 30-second steps: 241 gives 270 and 255 gives 690. Any other value
    // is already seconds.
    return value >= 241 && value <= 255 ? value * 30 - 6960 : value;
}

std::string menuRowText(const MenuItem& item, int maskWord) {
    const int32_t v = menuValueToInt(item.value);
    switch (item.kind) {
        case kRotatorOffset:
            return " " + std::to_string(-int64_t{v});
        case kCwWeight:
            return " " + fixedText(item.value * 0.1, 1);
        case kFixFrequency:
            return " " + fixedText(item.value * 0.001, 3);
        case kMicGain:
            if (v >= 1000) return " " + word(item, 0);
            return " " + word(item, 1) + "(" + std::to_string(v) + ")";
        case kMyBand:
        case kLevelIndicator: {
            if (maskWord < 0 || maskWord >= item.wordCount || maskWord >= kMenuWordSlots) {
                return kUnknownWord;
            }
            // For MY BAND, word 0 tests 4096 and word 12 tests 1, so the default 8190 shows every
            // band ON except TRV. Words at index 31 or beyond get weight 0 and always show OFF.
            const int32_t weight = maskWord < 31 ? menuMaskTopWeight(item.kind) >> maskWord : 0;
            return " " + word(item, maskWord) + ((v & weight) != 0 ? " ON" : " OFF");
        }
        case kBeaconTime:
            if (v == 0) return " " + word(item, 0);
            return " " + std::to_string(beaconSeconds(v));
        case kSubNbLevel:
            if (v == 1000) return " " + word(item, 0);
            return " " + std::to_string(v);
        case kFinalBias:
            if (v == 1000) return " " + word(item, 0);
            return " A(" + std::to_string(v) + "%)";
        default:
            break;
    }
    if (menuIsListKind(item.kind)) {
        if (v < 0 || v >= kMenuWordSlots) return kUnknownWord;
        return " " + word(item, v);
    }
    return " " + std::to_string(v);
}

bool menuUnitShown(const MenuItem& item) {
    if (item.showUnit != 1) return false;
    // BEACON TIME at 0 shows its word "OFF" without the unit.
    return !(item.kind == kBeaconTime && menuValueToInt(item.value) == 0);
}

int exAnswerWidth(int32_t kind, int32_t digits, int32_t idOption, int32_t ai) {
    const bool shorter = idOption == 0 && ai == 1 && (kind == 32 || kind == 35);
    return shorter ? digits - 1 : digits;
}

int exAnswerWidth(const MenuItem& item, int32_t idOption, int32_t ai) {
    return exAnswerWidth(item.kind, item.digits, idOption, ai);
}

int exSetWidth(const MenuItem& item, int32_t idOption, int32_t ai) {
    const bool shorter = idOption == 0 && ai == 1 &&
                         (item.kind == 31 || item.kind == 32 || item.kind == 34 || item.kind == 35);
    return shorter ? item.digits - 1 : item.digits;
}

double decodeExValue(const MenuItem& item, const char* text, int width) {
    if (text == nullptr || width < 1) return 0.0;
    const std::string_view field(text, strnlen(text, static_cast<size_t>(width)));
    if (menuIsMaskKind(item.kind)) {
        int32_t weight = menuMaskTopWeight(item.kind);
        int32_t sum = 0;
        for (const char c : field) {
            // The first character carries the top weight: for LEVEL INDICATOR, "100000000001"
            // decodes to 2048 + 1 = 2049.
            if (c == '1') sum += weight;
            weight >>= 1;
        }
        return sum;
    }
    const double v = parseDecimal(field);
    // Codes above 240 go back to seconds with the same mapping as beaconSeconds, e.g. 241 gives
    // 270.
    if (item.kind == kBeaconTime && v > 240) return (v - 240) * 30 + 240;
    return v;
}

std::string encodeExValue(const MenuItem& item, double newValue, int width) {
    if (width < 1) return std::string();
    const std::string zeros(static_cast<size_t>(width), '0');
    if (!std::isfinite(newValue)) return zeros;
    std::string field = zeros;
    const int32_t v = menuValueToInt(newValue);
    const int kind = item.kind;

    if (menuIsMaskKind(kind)) {
        int32_t weight = menuMaskTopWeight(kind);
        for (char& c : field) {
            c = (v & weight) != 0 ? '1' : '0';
            weight >>= 1;
        }
        return field;
    }
    if (menuIsSignedKind(kind)) {
        field[0] = v >= 0 ? '+' : '-';
        // Sign first, then the magnitude right-aligned: width 5 gives "-1000" for -1000 and
        // "+0020" for 20. A magnitude wider than width - 1 gives all zeros.
        return placeRight(field, 1, std::to_string(magnitude(v))) ? field : zeros;
    }
    // No item uses kinds 2, 3 (fractions), 5 (signed) or 6, 7 (signed fractions); the
    // EX write-back encodes them all the same.
    if (kind == 2 || kind == 3) {
        if (newValue < 0) return zeros;
        return placeRight(field, 0, shiftedDigits(newValue, width - 1)) ? field : zeros;
    }
    if (kind == 6 || kind == 7) {
        field[0] = newValue >= 0 ? '+' : '-';
        const double m = newValue < 0 ? -newValue : newValue;
        return placeRight(field, 1, shiftedDigits(m, width - 2)) ? field : zeros;
    }
    int32_t n = v;
    if (kind == kBeaconTime && n > 255) {
        // Seconds from an answer: back to the code of their 30-second step, at most 690 s.
        n = 240 + (n - 240) / 30;
        if (n > 255) n = 255;
    }
    // Negative values, or digits wider than the field, give all zeros.
    if (n < 0) return zeros;
    return placeRight(field, 0, std::to_string(n)) ? field : zeros;
}

}  // namespace zep
