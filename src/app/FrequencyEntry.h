#pragma once

#include <cstdint>
#include <string_view>

namespace zep {

// What the VFO SET entry holds once the user confirms it.
struct FrequencyEntry {
    enum class Kind {
        Empty,       // nothing typed: the entry is abandoned
        Malformed,   // not a frequency (letters, two points, a fraction of a hertz, ...)
        OutOfRange,  // a frequency, but outside 30 kHz .. 60 MHz
        Valid,
    };
    Kind kind = Kind::Empty;
    int64_t hz = 0;  // set for OutOfRange and Valid
};

inline constexpr int64_t kEntryMinHz = 30000;
inline constexpr int64_t kEntryMaxHz = 60000000;
// The longest entry the edit takes ("60.000000M" fits with room to spare).
inline constexpr int kEntryMaxLength = 12;

// Reads a frequency typed by the user. Plain digits are hertz ("14074000"); a decimal point
// makes the number megahertz ("14.074"); a k or M suffix (either case) gives kilohertz or
// megahertz explicitly ("7074k", "7074.5k", "14.074M"). A value that does not come to a whole
// number of hertz is malformed; so are blanks, signs and anything longer than kEntryMaxLength.
FrequencyEntry parseFrequencyEntry(std::string_view text);

}  // namespace zep
