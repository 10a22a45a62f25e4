#pragma once

#include <cstdint>
#include <string>

namespace zep {

// What the program knows about the port when an error box is raised.
struct PortErrorContext {
    std::string devicePath;        // the device the current port number stands for
    int32_t bitRate = 0;           // the bit rate the port runs at
    std::string openFailure;       // why the last open failed ("PATH: reason"), "" when it did not
    bool identityRefused = false;  // the radio answered with an identity not supported
};

// The full text of the error box for string `stringId`: the string table's text, then what the
// user can do about it. A failed open adds the device and the system's reason; a connection
// that timed out says the port opened but nothing answered, and what to check.
std::string errorBoxText(int stringId, const PortErrorContext& context);

}  // namespace zep
