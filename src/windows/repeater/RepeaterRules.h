#pragma once

#include <array>
#include <cstdint>
#include <string>

// What the Repeater window and its tone list show and request, as plain functions of the
// reported values: the mode, tone and shift texts, the tone list's entries in their column
// order, and the request parameters for the VFO the window was opened on.
namespace zep {

// Command indices of the window's buttons.
namespace repeater_command {
inline constexpr int kCtcssOff = 138;
inline constexpr int kCtcssEncoder = 139;
inline constexpr int kCtcssSquelch = 140;
inline constexpr int kTone = 141;
inline constexpr int kSimplex = 142;
inline constexpr int kPlusShift = 143;
inline constexpr int kMinusShift = 144;
inline constexpr int kReadVfo = 145;
}  // namespace repeater_command

inline constexpr int kToneCount = 50;
inline constexpr int kToneListColumns = 5;
inline constexpr int kToneListRows = kToneCount / kToneListColumns;
static_assert(kToneListColumns * kToneListRows == kToneCount);

// The text shown for a value outside its table.
inline constexpr const char* kUnknownValueText = "?????";

// The CTCSS tone frequencies in hertz, tone number 0-49.
inline constexpr std::array<const char*, kToneCount> kToneFrequencies = {
    "67.0",  "69.3",  "71.9",  "74.4",  "77.0",  "79.7",  "82.5",  "85.4",  "88.5",  "91.5",
    "94.8",  "97.4",  "100.0", "103.5", "107.2", "110.9", "114.8", "118.8", "123.0", "127.3",
    "131.8", "136.5", "141.3", "146.2", "151.4", "156.7", "159.8", "162.2", "165.5", "167.9",
    "171.3", "173.8", "177.3", "179.9", "183.5", "186.2", "189.9", "192.8", "196.6", "199.5",
    "203.5", "206.5", "210.7", "218.1", "225.7", "229.1", "233.6", "241.8", "250.3", "254.1"};

// The VFO the window works on: 1 (VFO-B) when `vs` is 1, else 0 (VFO-A).
int repeaterVfo(int32_t vs);
// "<VFO-A>" or "<VFO-B>".
const char* repeaterVfoCaption(int vfo);

// Mode by `ct`: "OFF", "Tone Squelch", "Tone Encoder"; shift by `os`: "Simplex", "Plus Shift",
// "Minus Shift"; tone by `cn`: "67.0 Hz" ... "254.1 Hz". "?????" outside the tables.
const char* ctcssModeText(int32_t ct);
const char* repeaterShiftText(int32_t os);
std::string toneText(int32_t cn);

// wParam of the window's requests: the receiver flag and the VFO in bit 0; the tone list's
// request also carries the value flag (its lParam is the tone number).
uintptr_t repeaterRequestWParam(int vfo);
uintptr_t toneRequestWParam(int vfo);

// One entry of the tone list: its 7-character text ("  67.0 ", "  110.9") and its tone number.
struct ToneListEntry {
    std::string text;
    int tone;
};
// The entry at list position `index` (0-49): filled column by column, ten to a column, so that
// each row reads five consecutive tones.
ToneListEntry toneListEntry(int index);
// The list position of tone number `tone`; -1 outside 0-49.
int toneListIndex(int32_t tone);

}  // namespace zep
