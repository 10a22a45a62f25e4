#pragma once

#include <array>
#include <cstdint>
#include <functional>

namespace zep {

// Command index -> request message of the command thread. Index 0 is "no command"; indices
// 1-107 are 0x8501-0x856B and 108-146 are 0x862C-0x8652, both in order.
inline constexpr int kCommandMessageCount = 147;

namespace command_detail {
constexpr std::array<uint32_t, kCommandMessageCount> makeCommandMessageTable() {
    std::array<uint32_t, kCommandMessageCount> table{};
    for (int i = 1; i <= 107; ++i)
        table[static_cast<size_t>(i)] = 0x8500u + static_cast<uint32_t>(i);
    for (int i = 108; i < kCommandMessageCount; ++i)
        table[static_cast<size_t>(i)] = 0x862Cu + static_cast<uint32_t>(i - 108);
    return table;
}
}  // namespace command_detail

inline constexpr std::array<uint32_t, kCommandMessageCount> CommandMessageTable =
    command_detail::makeCommandMessageTable();

// Receives each finished command: `length` characters of `text` (a zero-filled 512-byte
// buffer, ";" at length - 1). Called once per command, in sending order.
using CommandSink = std::function<void(const char* text, int32_t length)>;

// Builds the command(s) a request message asks for and hands each to `sink`. Bit 0 of
// `wParam` selects the receiver digit; `lParam` is the signed value. Returns true when
// `message` is a command request handled here, even when its value makes it send nothing;
// false, and nothing sent, for any other message (the link sequences included).
bool buildCommands(uint32_t message, uintptr_t wParam, intptr_t lParam, const CommandSink& sink);

// Fills field[0..width) with "0" and writes `value` right-aligned in it. Returns false, the
// field left all "0", when the value is negative or has more digits than the field.
bool formatField(char* field, int width, int64_t value);

// A signed field: "+" (value >= 0) or "-" in field[0], then the magnitude as formatField
// writes it in the remaining width - 1 characters. Returns false when the magnitude does not
// fit (the sign is still written, the digits stay "0") or width < 1.
bool formatSignedField(char* field, int width, int64_t value);

}  // namespace zep
