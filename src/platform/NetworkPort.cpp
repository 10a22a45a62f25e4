#include "platform/NetworkPort.h"

#include <array>
#include <charconv>

#include "platform/SerialDevice.h"

namespace zep {

namespace {

// Accepts letters, digits, dot, hyphen and underscore; anything else, such as '/', ':' or a space,
// gets the host name refused.
bool hostCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
           c == '-' || c == '_';
}

// Lowers only a, so b must already be lowercase: "TCP" matches "tcp".
bool equalNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        const char x = (a[i] >= 'A' && a[i] <= 'Z') ? static_cast<char>(a[i] - 'A' + 'a') : a[i];
        if (x != b[i]) return false;
    }
    return true;
}

// Returns nullopt so each refusal fits in one return statement; error may be null when the caller
// wants no reason.
std::optional<NetworkPort> refuse(std::string* error, std::string reason) {
    if (error) *error = std::move(reason);
    return std::nullopt;
}

}  // namespace

std::string NetworkPort::where() const {
    return host + " port " + std::to_string(port);
}

bool isNetworkPort(std::string_view path) {
    const size_t mark = path.find("://");
    // A string that begins with '/' or with "://" is never taken as a network port.
    return mark != std::string_view::npos && mark > 0 && path.front() != '/';
}

std::optional<NetworkPort> parseNetworkPort(std::string_view url, std::string* error) {
    const size_t mark = url.find("://");
    if (mark == std::string_view::npos || mark == 0) {
        return refuse(error, "not a network port; write rfc2217://HOST:PORT or tcp://HOST:PORT");
    }
    NetworkPort result;
    const std::string_view scheme = url.substr(0, mark);
    if (equalNoCase(scheme, "rfc2217")) {
        result.kind = NetworkPort::Kind::Rfc2217;
    } else if (equalNoCase(scheme, "tcp")) {
        result.kind = NetworkPort::Kind::RawTcp;
    } else {
        return refuse(error, "unknown kind of port \"" + std::string(scheme) +
                                 "\"; write rfc2217://HOST:PORT or tcp://HOST:PORT");
    }

    std::string_view rest = url.substr(mark + 3);
    std::string_view host;
    std::string_view portText;
    // Brackets keep an IPv6 host's colons from being read as the port separator: "[::1]:4000"
    // gives host "::1" and port text "4000".
    if (!rest.empty() && rest.front() == '[') {
        const size_t close = rest.find(']');
        if (close == std::string_view::npos) return refuse(error, "no ']' after the IPv6 address");
        host = rest.substr(1, close - 1);
        rest = rest.substr(close + 1);
        // Only hex digits, ':', '.' and '%' are allowed inside the brackets; nothing further
        // checks the address itself.
        if (host.empty() || host.find_first_not_of("0123456789abcdefABCDEF:.%") != host.npos) {
            return refuse(error, "\"" + std::string(host) + "\" is not an IPv6 address");
        }
        if (rest.empty() || rest.front() != ':') {
            return refuse(error, "no port number after " + std::string(host));
        }
        portText = rest.substr(1);
    } else {
        // Splits at the last colon: "box:4000" gives host "box" and port text "4000". An
        // unbracketed IPv6 address then fails the host character check because of its colons.
        const size_t colon = rest.rfind(':');
        // With no colon, substr keeps the whole rest, which the message below names as the host.
        host = rest.substr(0, colon);
        if (colon == std::string_view::npos) {
            return refuse(error, "no port number after " + std::string(host) + "; write HOST:PORT");
        }
        portText = rest.substr(colon + 1);
        if (host.empty()) return refuse(error, "no host before port " + std::string(portText));
        for (char c : host) {
            if (!hostCharacter(c)) {
                return refuse(error, "\"" + std::string(host) + "\" is not a host name");
            }
        }
    }
    // A trailing slash is what people paste from a browser.
    if (!portText.empty() && portText.back() == '/') portText.remove_suffix(1);
    unsigned long port = 0;
    // from_chars must use up all the text: "40x" stops at 'x' and is refused, as are a sign, empty
    // text and numbers too large for unsigned long.
    const auto parsed = std::from_chars(portText.data(), portText.data() + portText.size(), port);
    if (portText.empty() || parsed.ec != std::errc() ||
        parsed.ptr != portText.data() + portText.size()) {
        return refuse(error, "\"" + std::string(portText) + "\" is not a port number for " +
                                 std::string(host));
    }
    // 0 and values above 65535, such as 70000, are refused here, so the cast to uint16_t below
    // cannot wrap.
    if (port < 1 || port > 65535) {
        return refuse(error, std::string(host) + " port " + std::string(portText) +
                                 ": the port number must be 1 to 65535");
    }
    result.host = std::string(host);
    result.port = static_cast<uint16_t>(port);
    return result;
}

namespace comport {

namespace {

// NOTIFY-LINESTATE bits and the error word bit each one stands for.
struct LineStateBit {
    uint8_t bit;
    uint32_t error;
};
// One table both builds the mask sent to the server and decodes its line-state notifications, so
// the two stay in step.
constexpr std::array<LineStateBit, 4> kLineStateErrors{{
    {0x02, CE_OVERRUN},
    {0x04, CE_RXPARITY},
    {0x08, CE_FRAME},
    {0x10, CE_BREAK},
}};
constexpr uint8_t lineStateMask() {
    uint8_t mask = 0;
    for (const auto& b : kLineStateErrors)
        mask = static_cast<uint8_t>(mask | b.bit);
    return mask;
}
// Fails the build if the table's bits stop combining to this mask.
static_assert(lineStateMask() == 0x1E);

std::string payload(unsigned char command, std::initializer_list<unsigned char> bytes) {
    std::string p(1, static_cast<char>(command));
    for (unsigned char b : bytes)
        p += static_cast<char>(b);
    return p;
}

}  // namespace

std::vector<std::string> lineSettings(uint32_t baud) {
    // The baud rate goes out as four bytes, most significant first: 9600 (0x00002580) becomes
    // 0x00, 0x00, 0x25, 0x80.
    return {
        payload(kSetBaudRate,
                {static_cast<unsigned char>(baud >> 24), static_cast<unsigned char>(baud >> 16),
                 static_cast<unsigned char>(baud >> 8), static_cast<unsigned char>(baud)}),
        payload(kSetDataSize, {8}),
        payload(kSetParity, {1}),    // none
        payload(kSetStopSize, {2}),  // two
        // Inbound first: a server on a system that cannot tell the directions apart turns
        // hardware flow control off for "inbound none", and the outbound setting then wins.
        payload(kSetControl, {kInboundNone}),
        payload(kSetControl, {kOutboundHardware}),
        payload(kSetLineStateMask, {lineStateMask()}),
        // The modem lines play no part in the link (the cable is local at the far end).
        payload(kSetModemStateMask, {0}),
    };
}

std::string rts(bool raised) {
    return payload(kSetControl, {raised ? kRtsOn : kRtsOff});
}

// Turns outbound flow control off and sets one stop bit, loosening two of the settings that
// lineSettings made.
std::vector<std::string> relaxedSettings() {
    return {payload(kSetControl, {kOutboundNone}), payload(kSetStopSize, {1})};
}

// Ignores payloads shorter than a command byte plus one value byte; the server's replies carry the
// command code plus kServerOffset.
void readServerPayload(std::string_view p, ServerReport& report) {
    if (p.size() < 2) return;
    const auto command = static_cast<unsigned char>(p[0]);
    const auto value = static_cast<unsigned char>(p[1]);
    switch (command) {
        case kServerOffset + kNotifyLineState:
            // Error bits are ORed in, so they accumulate across notifications; this function never
            // clears them.
            for (const auto& b : kLineStateErrors) {
                if ((value & b.bit) != 0) report.errors |= b.error;
            }
            break;
        case kServerOffset + kNotifyModemState:
            // Each modem-state notification replaces the value stored before it.
            report.modemState = value;
            break;
        case kServerOffset + kSetBaudRate:
            // A baud reply needs four value bytes, read most significant first as lineSettings
            // sends them; a shorter reply leaves report.baud unchanged.
            if (p.size() >= 5) {
                uint32_t baud = 0;
                for (size_t i = 1; i < 5; ++i)
                    baud = (baud << 8) | static_cast<unsigned char>(p[i]);
                report.baud = baud;
            }
            break;
        default:
            break;
    }
}

}  // namespace comport

}  // namespace zep
