#pragma once

#include <optional>
#include <string>

namespace zep {

// Kept in the settings folder: where the front panel window was and how large it was shown.
inline constexpr const char* kWindowSettingsFile = "Window.txt";

// One line per setting: "position X Y" (the window's top-left corner on the desktop) and
// "zoom PERCENT" (100, 150 or 200). Unknown or malformed lines are skipped.
struct WindowSettings {
    std::optional<int> x, y;  // both or neither
    int zoomPercent = 100;
};

inline constexpr int kZoomSteps[] = {100, 150, 200};
constexpr bool isZoomStep(int percent) {
    for (int z : kZoomSteps) {
        if (z == percent) return true;
    }
    return false;
}

WindowSettings parseWindowSettings(const std::string& text);
std::string formatWindowSettings(const WindowSettings& settings);

// Reads Window.txt from the settings folder; the defaults when it is missing or unreadable.
WindowSettings readWindowSettings();
// Writes Window.txt atomically; false on any failure (the old file then stays).
bool writeWindowSettings(const WindowSettings& settings);

}  // namespace zep
