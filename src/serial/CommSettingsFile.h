#pragma once

#include <cstdint>

#include "platform/FileIo.h"  // kCommoDir, commoFilePath

namespace zep {

// Kept in the settings directory, CommoFiles.
inline constexpr const char* kCommSettingFile = "CommSetting.csv";

// The bit rates the transceiver's CAT port runs at.
inline constexpr int32_t kBitRates[] = {4800, 9600, 19200, 38400};
constexpr bool isSupportedBitRate(int32_t b) {
    for (int32_t r : kBitRates) {
        if (r == b) return true;
    }
    return false;
}

// The port settings kept in CommSetting.csv.
struct CommSettings {
    int32_t port = 1;     // COM number 1..20
    int32_t baud = 4800;  // 4800, 9600, 19200 or 38400
    int32_t third = 0;    // kept for the front panel and written back unchanged
};

// Stores n when 1 <= n <= 20 and returns true; otherwise stores 1 and returns false.
bool applyPortNumber(CommSettings& s, int32_t n);
// Stores b when it is 4800, 9600, 19200 or 38400 and returns true; otherwise stores 4800 and
// returns false.
bool applyBitRate(CommSettings& s, int32_t b);

// Resets `out` to the defaults, then reads CommoFiles/CommSetting.csv: the first three cells,
// row by row and left to right, give the port number, the bit rate and the third value; missing
// cells leave the defaults. False (with the defaults) when the file cannot be read.
bool readCommSettings(CommSettings& out);

// Writes CommoFiles/CommSetting.csv as one line "port,baud,third", creating the directory when
// needed. False on any failure; the old file is then left as it was.
bool writeCommSettings(const CommSettings& s);

}  // namespace zep
