/*
 * Loads and saves the port settings kept in a small CSV file. Reading resets to defaults, then
 * parses the first three cells in row-major order. The port and bit rate pass through the apply
 * functions, which fall back to 1 and 4800. Writing formats one comma-separated line.
 */
#include "serial/CommSettingsFile.h"

#include <cstdio>
#include <cstdlib>

#include "base/CsvTable.h"

namespace zep {

namespace {

// Leading decimal integer of `text` (after blanks, with an optional sign), clamped to 32 bits;
// 0 when there is none.
int32_t leadingInt(const char* text) {
    // strtol gives 0 when there are no digits and saturates on overflow. The clamp turns
    // "99999999999" into INT32_MAX, which applyPortNumber then replaces with 1.
    const long v = std::strtol(text, nullptr, 10);
    if (v > INT32_MAX) return INT32_MAX;
    if (v < INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(v);
}

}  // namespace

bool applyPortNumber(CommSettings& s, int32_t n) {
    if (n >= 1 && n <= 20) {
        s.port = n;
        return true;
    }
    s.port = 1;
    return false;
}

bool applyBitRate(CommSettings& s, int32_t b) {
    if (isSupportedBitRate(b)) {
        s.baud = b;
        return true;
    }
    s.baud = 4800;
    return false;
}

bool readCommSettings(CommSettings& out) {
    out = CommSettings{};
    const auto path = commoFilePath(kCommSettingFile);
    if (!path) return false;
    CsvTable table;
    if (!table.read(path->string())) {
        table.clear();
        return false;
    }
    int taken = 0;
    // taken counts cells across rows, so "3\n9600\n" still yields port 3 and 9600 baud.
    for (int r = 0; r < table.rows() && taken < 3; ++r) {
        for (int c = 0; c < table.columns() && taken < 3; ++c, ++taken) {
            const int32_t v = leadingInt(table.cell(r, c));
            if (taken == 0) {
                // The apply results are ignored: a bad value becomes its default, and the read
                // still returns true.
                applyPortNumber(out, v);
            } else if (taken == 1) {
                applyBitRate(out, v);
            } else {
                out.third = v;
            }
        }
    }
    table.clear();
    return true;
}

bool writeCommSettings(const CommSettings& s) {
    char line[48];
    const int n = std::snprintf(line, sizeof line, "%d,%d,%d\n", static_cast<int>(s.port),
                                static_cast<int>(s.baud), static_cast<int>(s.third));
    // Three ints take at most 36 characters with the separators, which fits the buffer.
    if (n <= 0 || static_cast<std::size_t>(n) >= sizeof line) return false;
    return writeCommoFile(kCommSettingFile, std::string(line, static_cast<std::size_t>(n)));
}

}  // namespace zep
