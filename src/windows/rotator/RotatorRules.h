#pragma once

#include <cstdint>
#include <string>

// What the Rotator window shows of the reported direction and speed, and where its compass rose
// draws the needle, as plain functions.
namespace zep {

// Command indices of the buttons; their requests carry only the value flag in wParam.
namespace rotator_command {
inline constexpr int kCcw = 124;
inline constexpr int kCw = 125;
inline constexpr int kSlow = 126;
inline constexpr int kFast = 127;
inline constexpr uintptr_t kWParam = 0x100000;
}  // namespace rotator_command

// How often a held SLOW or FAST asks again.
inline constexpr int kRotatorSpeedRepeatMs = 100;

// Text colours as 0xRRGGBB: orange for a heading and the speed, red for the overlap.
inline constexpr uint32_t kRotatorNormalColour = 0xFF8000;
inline constexpr uint32_t kRotatorOverlapColour = 0xFF0000;

// The direction as shown. A direction of 0-359 shows as it is, in orange; 360-450 is the
// overlap past north and shows d - 360 in red. The needle points at the direction modulo 360.
// Anything else is not a direction: "---", no needle.
struct RotatorHeading {
    bool valid;
    bool overlap;
    int needleDegrees;  // clockwise from north
    std::string text;
    uint32_t colour;
};
RotatorHeading rotatorHeading(int32_t direction);

// The speed as "%d%", 0-100; "---" otherwise.
std::string rotatorSpeedText(int32_t speed);

// A point on a circle of `radius` at `degrees` clockwise from straight up, relative to its
// centre with y growing downwards.
struct CompassOffset {
    double x;
    double y;
};
CompassOffset compassOffset(double degrees, double radius);

}  // namespace zep
