#include "app/FrequencyEntry.h"

namespace zep {

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

}  // namespace

FrequencyEntry parseFrequencyEntry(std::string_view text) {
    using Kind = FrequencyEntry::Kind;
    if (text.empty()) return {};
    if (text.size() > static_cast<std::size_t>(kEntryMaxLength)) return {Kind::Malformed, 0};

    // Decimal places the unit gives: 0 for Hz, 3 for kHz, 6 for MHz.
    int unitPlaces = 0;
    const char last = text.back();
    if (last == 'k' || last == 'K') {
        unitPlaces = 3;
        text.remove_suffix(1);
    } else if (last == 'm' || last == 'M') {
        unitPlaces = 6;
        text.remove_suffix(1);
    }

    const std::size_t point = text.find('.');
    const std::string_view whole = text.substr(0, point);
    const std::string_view fraction =
        point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
    // A point without a unit means MHz.
    if (point != std::string_view::npos && unitPlaces == 0) unitPlaces = 6;

    if (whole.empty() && fraction.empty()) return {Kind::Malformed, 0};
    for (std::string_view part : {whole, fraction}) {
        for (char c : part) {
            if (!isDigit(c)) return {Kind::Malformed, 0};
        }
    }

    // At most 12 characters, so the value fits in 64 bits with room to spare.
    int64_t hz = 0;
    for (char c : whole)
        hz = hz * 10 + (c - '0');
    int places = 0;
    for (char c : fraction) {
        if (places == unitPlaces) {
            // Digits below one hertz are allowed only when they are zeros.
            if (c != '0') return {Kind::Malformed, 0};
            continue;
        }
        hz = hz * 10 + (c - '0');
        ++places;
    }
    for (; places < unitPlaces; ++places)
        hz *= 10;

    if (hz < kEntryMinHz || hz > kEntryMaxHz) return {Kind::OutOfRange, hz};
    return {Kind::Valid, hz};
}

}  // namespace zep
