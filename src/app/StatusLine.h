#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "protocol/LinkState.h"

namespace zep {

// Everything the status line under the panel shows, gathered at one moment.
struct LinkStatus {
    LinkState state = LinkState::NoLink;
    bool lost = false;   // the link was lost and has not come back
    int progress = -1;   // walk progress in percent, -1 while no walk runs
    std::string device;  // the device of the current port number
    int32_t bitRate = 0;
    int64_t msSinceAnswer = -1;  // -1 before the first answer
    std::optional<int> clients;  // programs sharing the radio, while the sharing server runs
};

// Beyond this the status line says how long the radio has been silent.
inline constexpr int64_t kSilenceShownAfterMs = 2000;

// The link state in words: "no link", "connecting", "reading 37 %", "running", "powered off",
// "lost", "radio not supported".
std::string linkStateWords(const LinkStatus& status);

// The whole line: state, device and bit rate, the silence when it is longer than 2 s, and the
// number of sharing clients when there are any to count. Parts are separated by " · ".
std::string statusLineText(const LinkStatus& status);

// The status of this process's link now (`nowMs` on the program's clock).
LinkStatus currentLinkStatus(int64_t nowMs);

// The headless program's line for walk progress: "link: reading 40 %" when `percent` reached a
// new tenth since `lastShown` (updated), "" otherwise.
std::string progressLine(int percent, int& lastShown);

}  // namespace zep
