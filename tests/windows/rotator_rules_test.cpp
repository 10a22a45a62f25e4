/*
 * Tests the rotator window's display rules: a direction's validity, overlap flag, needle angle,
 * text and colour; the speed text; and the screen offset of a compass point.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "windows/rotator/RotatorRules.h"

namespace zep {
namespace {

TEST(RotatorRules, HeadingTextColourAndNeedleOfEveryKindOfDirection) {
    struct Case {
        int32_t direction;
        bool valid;
        bool overlap;
        int needle;
        const char* text;
        uint32_t colour;
    };
    // Colours are packed as 0xRRGGBB.
    constexpr uint32_t orange = 0xFF8000, red = 0xFF0000;
    // Directions 0 to 450 are valid; from 360 the overlap shows red with the needle at direction
    // minus 360, so 400 gives 40; outside the range the text is "---" with the needle at 0.
    const Case cases[] = {
        {0, true, false, 0, "0", orange},       {90, true, false, 90, "90", orange},
        {359, true, false, 359, "359", orange}, {360, true, true, 0, "0", red},
        {400, true, true, 40, "40", red},       {450, true, true, 90, "90", red},
        {451, false, false, 0, "---", orange},  {-1, false, false, 0, "---", orange},
    };
    for (const Case& c : cases) {
        const RotatorHeading h = rotatorHeading(c.direction);
        EXPECT_EQ(h.valid, c.valid) << c.direction;
        EXPECT_EQ(h.overlap, c.overlap) << c.direction;
        EXPECT_EQ(h.needleDegrees, c.needle) << c.direction;
        EXPECT_EQ(h.text, c.text) << c.direction;
        EXPECT_EQ(h.colour, c.colour) << c.direction;
    }
}

TEST(RotatorRules, SpeedText) {
    EXPECT_EQ(rotatorSpeedText(0), "0%");
    EXPECT_EQ(rotatorSpeedText(55), "55%");
    EXPECT_EQ(rotatorSpeedText(100), "100%");
    // Only 0 to 100 percent are shown; anything else gives "---".
    EXPECT_EQ(rotatorSpeedText(101), "---");
    EXPECT_EQ(rotatorSpeedText(-5), "---");
}

TEST(RotatorRules, CompassPointsRunClockwiseFromNorth) {
    struct Case {
        double degrees;
        double x;
        double y;
    };
    // y grows downward as on screen, so north is negative y; 45 degrees at radius 10 gives 10
    // times sin 45, about 7.071, on each axis.
    const Case cases[] = {
        {0, 0, -10}, {90, 10, 0}, {180, 0, 10}, {270, -10, 0}, {45, 7.071, -7.071}};
    for (const Case& c : cases) {
        const CompassOffset o = compassOffset(c.degrees, 10.0);
        EXPECT_NEAR(o.x, c.x, 1e-3) << c.degrees;
        EXPECT_NEAR(o.y, c.y, 1e-3) << c.degrees;
    }
}

}  // namespace
}  // namespace zep
