/*
 * Checks playbackIndicators: rec becomes 0xFF0000 only when ri3 is exactly 1, and play becomes
 * 0x00FF00 only when ri4 is exactly 1; any other value, such as 2 or -1, gives 0xFFFFFF.
 */
#include <gtest/gtest.h>

#include "windows/playback/PlaybackRules.h"

namespace zep {
namespace {

TEST(PlaybackRules, IndicatorsLightOnlyForAReportedOne) {
    struct Case {
        int32_t ri3;
        int32_t ri4;
        uint32_t rec;
        uint32_t play;
    };
    const Case cases[] = {
        {0, 0, 0xFFFFFF, 0xFFFFFF}, {1, 0, 0xFF0000, 0xFFFFFF},  {0, 1, 0xFFFFFF, 0x00FF00},
        {1, 1, 0xFF0000, 0x00FF00}, {2, -1, 0xFFFFFF, 0xFFFFFF},
    };
    for (const Case& c : cases) {
        const PlaybackIndicators i = playbackIndicators(c.ri3, c.ri4);
        EXPECT_EQ(i.rec, c.rec) << c.ri3 << " " << c.ri4;
        EXPECT_EQ(i.play, c.play) << c.ri3 << " " << c.ri4;
    }
}

}  // namespace
}  // namespace zep
