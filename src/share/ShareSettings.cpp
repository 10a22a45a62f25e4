/*
 * Parses and prints the network server's listen address, and loads and stores the share settings
 * as one CSV line in the settings directory. parseListenAddress splits at the last colon and
 * checks the host with the system address parser. listenAddressText brackets any address that
 * holds a colon, so its output parses back to the same address.
 */
#include "share/ShareSettings.h"

#include <arpa/inet.h>

#include <charconv>

#include "base/CsvTable.h"
#include "platform/FileIo.h"

namespace zep {

namespace {

bool isIpAddress(const std::string& text, bool v6) {
    // Sixteen bytes hold an address of either family, the larger being IPv6.
    unsigned char bytes[16];
    return inet_pton(v6 ? AF_INET6 : AF_INET, text.c_str(), bytes) == 1;
}

}  // namespace

std::optional<ListenAddress> parseListenAddress(std::string_view text) {
    ListenAddress where;
    std::string_view portText = text;
    const size_t colon = text.rfind(':');
    if (colon != text.npos) {
        std::string_view host = text.substr(0, colon);
        portText = text.substr(colon + 1);
        const bool bracketed = host.size() >= 2 && host.front() == '[' && host.back() == ']';
        if (bracketed) host = host.substr(1, host.size() - 2);
        where.address = std::string(host);
        // An unbracketed host is checked only as IPv4, so "::1:4532" is refused while "[::1]:4532"
        // gives "::1" and port 4532.
        if (!isIpAddress(where.address, bracketed)) return std::nullopt;
    }
    unsigned port = 0;
    const char* end = portText.data() + portText.size();
    const auto r = std::from_chars(portText.data(), end, port);
    // The number must fill the whole port text: "4532x", an empty text and "0" are all refused.
    if (r.ec != std::errc() || r.ptr != end || port < 1 || port > 65535) return std::nullopt;
    where.port = static_cast<uint16_t>(port);
    return where;
}

std::string listenAddressText(const ListenAddress& where) {
    const bool v6 = where.address.find(':') != std::string::npos;
    const std::string host = v6 ? "[" + where.address + "]" : where.address;
    return host + ":" + std::to_string(where.port);
}

bool readShareSettings(ShareSettings& out) {
    // Reset first, so a cell that does not parse keeps its default.
    out = ShareSettings{};
    const auto path = commoFilePath(kShareSettingFile);
    if (!path) return false;
    CsvTable table;
    if (!table.read(path->string())) return false;
    const std::string_view enabled = table.cell(0, 0);
    // Anything but exactly "1" reads as off.
    out.enabled = enabled == "1";
    if (const auto where = parseListenAddress(table.cell(0, 1))) out.listen = *where;
    return true;
}

bool writeShareSettings(const ShareSettings& s) {
    return writeCommoFile(kShareSettingFile, std::string(s.enabled ? "1" : "0") + "," +
                                                 listenAddressText(s.listen) + "\n");
}

}  // namespace zep
