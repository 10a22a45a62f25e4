#include "app/FrequencyEntry.h"

#include <gtest/gtest.h>

#include <string>

namespace zep {
namespace {

using Kind = FrequencyEntry::Kind;

struct EntryCase {
    const char* text;
    Kind kind;
    int64_t hz;
};

TEST(FrequencyEntry, ReadsHertzKilohertzAndMegahertz) {
    const EntryCase cases[] = {
        {"", Kind::Empty, 0},
        {"14074000", Kind::Valid, 14074000},               // digits alone: Hz
        {"14.074", Kind::Valid, 14074000},                 // a point: MHz
        {"7074k", Kind::Valid, 7074000},                   // k suffix: kHz
        {"7074.5K", Kind::Valid, 7074500},                 //
        {"14.074M", Kind::Valid, 14074000},                // M suffix: MHz
        {"50m", Kind::Valid, 50000000},                    //
        {"14.", Kind::Valid, 14000000},                    // nothing after the point
        {".5", Kind::Valid, 500000},                       // nothing before it
        {"0.03", Kind::Valid, 30000},                      // the lowest frequency
        {"60", Kind::OutOfRange, 60},                      // 60 Hz, not 60 MHz
        {"60.000000", Kind::Valid, 60000000},              // the highest
        {"60.000001", Kind::OutOfRange, 60000001},         // one hertz above it
        {"0.029999", Kind::OutOfRange, 29999},             // one hertz below the lowest
        {"7.0740000", Kind::Valid, 7074000},               // zeros below one hertz are harmless
        {"7.0740005", Kind::Malformed, 0},                 // a fraction of a hertz is not
        {"1.5", Kind::Valid, 1500000},                     //
        {"999999999999", Kind::OutOfRange, 999999999999},  // 12 digits, no overflow
        {"9999999999999", Kind::Malformed, 0},             // 13 characters
        {"abc", Kind::Malformed, 0},
        {".", Kind::Malformed, 0},
        {"k", Kind::Malformed, 0},
        {"1.2.3", Kind::Malformed, 0},
        {"7074kk", Kind::Malformed, 0},
        {"-7074k", Kind::Malformed, 0},
        {" 14.074", Kind::Malformed, 0},
        {"14,074", Kind::Malformed, 0},
        {"14.074x", Kind::Malformed, 0},
        {"7k074", Kind::Malformed, 0},
    };
    for (const EntryCase& c : cases) {
        const FrequencyEntry e = parseFrequencyEntry(c.text);
        EXPECT_EQ(e.kind, c.kind) << '"' << c.text << '"';
        EXPECT_EQ(e.hz, c.hz) << '"' << c.text << '"';
    }
}

}  // namespace
}  // namespace zep
