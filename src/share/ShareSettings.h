#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zep {

// Where the network server listens.
struct ListenAddress {
    std::string address = "127.0.0.1";
    uint16_t port = 4532;
};

// "PORT", "ADDR:PORT" or "[IPv6]:PORT"; the address defaults to 127.0.0.1 (loopback). nullopt
// for a port outside 1-65535 or an address that is not an IPv4 or IPv6 address.
std::optional<ListenAddress> parseListenAddress(std::string_view text);
// The form parseListenAddress reads back.
std::string listenAddressText(const ListenAddress& where);

// Kept in the settings directory, CommoFiles.
inline constexpr const char* kShareSettingFile = "ShareSetting.csv";

// Whether the panel shares the radio over the network, and where.
struct ShareSettings {
    bool enabled = false;
    ListenAddress listen;
};

// Reads CommoFiles/ShareSetting.csv: one line "enabled,ADDR:PORT" (enabled 0 or 1). The
// defaults (off, 127.0.0.1:4532) stand in for a missing file and for any cell that does not
// read; false when the file cannot be read.
bool readShareSettings(ShareSettings& out);
// Writes the one line; false on any failure, the old file then left as it was.
bool writeShareSettings(const ShareSettings& s);

}  // namespace zep
