/*
 * Reads and writes the front panel window settings as short text lines. parseWindowSettings keeps
 * only well-formed position and zoom lines, and formatWindowSettings writes them back in the same
 * form. The file functions wrap these two around the settings folder.
 */
#include "app/WindowSettings.h"

#include <charconv>
#include <sstream>

#include "platform/FileIo.h"

namespace zep {

namespace {

constexpr std::size_t kMaxFileBytes = 4096;
// Far outside any desktop; keeps the sums of a window manager well inside int.
constexpr int kCoordinateLimit = 100000;

// Accepts a word only when from_chars consumes all of it, so "12px" and an empty word both give
// nullopt.
std::optional<int> number(const std::string& word) {
    int v = 0;
    const char* end = word.data() + word.size();
    const auto r = std::from_chars(word.data(), end, v);
    if (r.ec != std::errc() || r.ptr != end) return std::nullopt;
    return v;
}

}  // namespace

WindowSettings parseWindowSettings(const std::string& text) {
    WindowSettings s;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::string key, a, b, extra;
        words >> key >> a >> b >> extra;
        // A later line overrides an earlier one with the same key. "position 10" fails on its
        // empty y word and "position 1 2 3" on its extra word, so both are skipped.
        if (key == "position" && extra.empty()) {
            const auto x = number(a);
            const auto y = number(b);
            // Bounds are exclusive: 99999 is kept and 100000 dropped, and x and y are stored
            // together or not at all.
            if (x && y && *x > -kCoordinateLimit && *x<kCoordinateLimit&& * y> - kCoordinateLimit &&
                *y < kCoordinateLimit) {
                s.x = x;
                s.y = y;
            }
        } else if (key == "zoom" && b.empty()) {
            const auto z = number(a);
            if (z && isZoomStep(*z)) s.zoomPercent = *z;
        }
    }
    return s;
}

std::string formatWindowSettings(const WindowSettings& s) {
    std::string text;
    if (s.x && s.y) text += "position " + std::to_string(*s.x) + " " + std::to_string(*s.y) + "\n";
    text += "zoom " + std::to_string(s.zoomPercent) + "\n";
    return text;
}

WindowSettings readWindowSettings() {
    const auto path = commoFilePath(kWindowSettingsFile);
    std::string text;
    if (!path || !readFileWhole(*path, text, kMaxFileBytes)) return {};
    return parseWindowSettings(text);
}

bool writeWindowSettings(const WindowSettings& settings) {
    return writeCommoFile(kWindowSettingsFile, formatWindowSettings(settings));
}

}  // namespace zep
