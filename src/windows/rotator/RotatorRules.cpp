/*
 * Turns the rotator's reported direction and speed into what the Rotator window shows, and places
 * points on its compass rose; each function depends only on its arguments.
 */
#include "windows/rotator/RotatorRules.h"

#include <cmath>
#include <numbers>

namespace zep {

namespace {
constexpr int32_t kFullCircle = 360;
constexpr int32_t kMaxDirection = 450;
constexpr int32_t kMaxSpeed = 100;
}  // namespace

RotatorHeading rotatorHeading(int32_t direction) {
    if (direction < 0 || direction > kMaxDirection) {
        return {false, false, 0, "---", kRotatorNormalColour};
    }
    // For example, 400 is in the overlap: it shows as 40 in red with the needle at 40 degrees, and
    // 360 shows 0.
    const bool overlap = direction >= kFullCircle;
    const int shown = overlap ? direction - kFullCircle : direction;
    return {true, overlap, shown, std::to_string(shown),
            overlap ? kRotatorOverlapColour : kRotatorNormalColour};
}

std::string rotatorSpeedText(int32_t speed) {
    if (speed < 0 || speed > kMaxSpeed) return "---";
    return std::to_string(speed) + "%";
}

CompassOffset compassOffset(double degrees, double radius) {
    const double radians = degrees * std::numbers::pi / 180.0;
    // Negating the cosine makes y grow downwards, so 0 degrees gives (0, -radius), straight up on
    // screen.
    return {radius * std::sin(radians), -radius * std::cos(radians)};
}

}  // namespace zep
