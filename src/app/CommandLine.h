#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "share/ShareSettings.h"

namespace zep {

struct CommandLine {
    bool headless = false;
    bool simulate = false;
    bool connect = false;
    bool help = false;
    bool version = false;
    std::optional<std::string> port;
    std::optional<int32_t> baud;
    std::optional<std::string> stateDump;
    std::optional<std::string> screenshot;
    std::optional<std::string> skin;
    std::optional<ListenAddress> rigctld;  // share the radio over the network, this run
    bool rigctldRaw = false;               // let network clients send raw commands
    // An option window to open once the panel is up: "CW", "Playback", "Rotator", "Repeater",
    // "Prmtrc" or "P-Prmtrc".
    std::optional<std::string> openWindow;
    std::optional<std::string> configDir;
    std::optional<std::string> screenshotWhen;  // reading, running or lost
    std::optional<int> zoom;                    // 100, 150 or 200
};

// Parses the program's arguments (without the program name). On a mistake returns nullopt
// and puts a one-line reason in `error`.
std::optional<CommandLine> parseCommandLine(const std::vector<std::string>& args,
                                            std::string& error);

// The usage text printed by --help.
const char* usageText();

}  // namespace zep
