#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zep {

// A serial port at a remote site, written as a URL in place of a device path:
// "rfc2217://HOST:PORT" (telnet with the COM Port Control Option, so this end sets the line)
// or "tcp://HOST:PORT" (the bytes as they are; the far end's line settings are its own).
struct NetworkPort {
    enum class Kind { Rfc2217, RawTcp };
    Kind kind = Kind::RawTcp;
    std::string host;  // a name, an IPv4 address or an IPv6 address without brackets
    uint16_t port = 0;

    // "HOST port PORT", for messages.
    std::string where() const;
};

// True when `path` is written as a URL ("SCHEME://..."), not as a device path.
bool isNetworkPort(std::string_view path);

// Parses "rfc2217://HOST:PORT" or "tcp://HOST:PORT" (IPv6 addresses in brackets). On a mistake
// returns nothing and puts a reason naming the host and the port in `error`.
std::optional<NetworkPort> parseNetworkPort(std::string_view url, std::string* error = nullptr);

// The Telnet COM Port Control Option: the option code, and the subnegotiation payloads (the
// bytes between IAC SB 44 and IAC SE, before IAC escaping) this program sends and reads.
namespace comport {

inline constexpr unsigned char kOption = 44;
// A server answers command c with c + kServerOffset.
inline constexpr unsigned char kServerOffset = 100;

enum Command : unsigned char {
    kSetBaudRate = 1,
    kSetDataSize = 2,
    kSetParity = 3,
    kSetStopSize = 4,
    kSetControl = 5,
    kNotifyLineState = 6,
    kNotifyModemState = 7,
    kFlowControlSuspend = 8,
    kFlowControlResume = 9,
    kSetLineStateMask = 10,
    kSetModemStateMask = 11,
};

// SET-CONTROL values used here.
enum Control : unsigned char {
    kOutboundNone = 1,
    kOutboundHardware = 3,
    kRtsOn = 11,
    kRtsOff = 12,
    kInboundNone = 14,
};

// The line settings sent on connect and on a bit-rate change: the bit rate, 8 data bits, no
// parity, two stop bits, no inbound flow control, then hardware (CTS) outbound flow control,
// and which line-state changes the server reports.
std::vector<std::string> lineSettings(uint32_t baud);
// RTS raised or lowered by hand.
std::string rts(bool raised);
// Before letting go of the port: no flow control, one stop bit.
std::vector<std::string> relaxedSettings();

// A server's notification or answer, as far as this program uses it.
struct ServerReport {
    uint32_t errors = 0;                // CommError bits from NOTIFY-LINESTATE
    std::optional<uint32_t> baud;       // the bit rate the server says it set
    std::optional<uint8_t> modemState;  // NOTIFY-MODEMSTATE as sent
};
// Reads one subnegotiation payload from the server; unknown or short ones add nothing.
void readServerPayload(std::string_view payload, ServerReport& report);

}  // namespace comport

}  // namespace zep
