/*
 * Provides plain helpers for the Repeater window. The mode, shift and tone lookups return
 * `kUnknownValueText` for any value outside their tables. Other helpers build the wParam for its
 * requests and convert between tone numbers and tone list positions.
 */
#include "windows/repeater/RepeaterRules.h"

namespace zep {

namespace {

constexpr std::array<const char*, 3> kModeTexts = {"OFF", "Tone Squelch", "Tone Encoder"};
constexpr std::array<const char*, 3> kShiftTexts = {"Simplex", "Plus Shift", "Minus Shift"};

// Receiver flag of a request; the tone request adds the value flag.
constexpr uintptr_t kReceiverFlag = 0x10000000;
constexpr uintptr_t kValueFlag = 0x100000;

constexpr int kToneListTextWidth = 7;

template <size_t N>
const char* fromTable(const std::array<const char*, N>& table, int32_t value) {
    // Negative values are checked before the cast, so they cannot wrap round to a large index.
    if (value < 0 || static_cast<size_t>(value) >= N) return kUnknownValueText;
    return table[static_cast<size_t>(value)];
}

}  // namespace

int repeaterVfo(int32_t vs) {
    return vs == 1 ? 1 : 0;
}

const char* repeaterVfoCaption(int vfo) {
    return vfo == 1 ? "<VFO-B>" : "<VFO-A>";
}

const char* ctcssModeText(int32_t ct) {
    return fromTable(kModeTexts, ct);
}

const char* repeaterShiftText(int32_t os) {
    return fromTable(kShiftTexts, os);
}

std::string toneText(int32_t cn) {
    if (cn < 0 || cn >= kToneCount) return kUnknownValueText;
    return std::string(kToneFrequencies[static_cast<size_t>(cn)]) + " Hz";
}

uintptr_t repeaterRequestWParam(int vfo) {
    // Only bit 0 of `vfo` is kept, so VFO-B (1) gives 0x10000001 and VFO-A (0) gives 0x10000000.
    return kReceiverFlag | static_cast<uintptr_t>(vfo & 1);
}

uintptr_t toneRequestWParam(int vfo) {
    // For VFO-B this gives 0x10100001.
    return repeaterRequestWParam(vfo) | kValueFlag;
}

ToneListEntry toneListEntry(int index) {
    // A position outside 0..49 gets seven spaces and tone -1.
    if (index < 0 || index >= kToneCount) return {std::string(kToneListTextWidth, ' '), -1};
    // Position index sits in column index / 10, row index % 10; its row reads tones
    // 5 * row ... 5 * row + 4.
    const int tone = (index % kToneListRows) * kToneListColumns + index / kToneListRows;
    std::string text = "  ";
    text += kToneFrequencies[static_cast<size_t>(tone)];
    // Pads or cuts the text to 7 characters; "  110.9" already fits exactly.
    text.resize(kToneListTextWidth, ' ');
    return {text, tone};
}

int toneListIndex(int32_t tone) {
    if (tone < 0 || tone >= kToneCount) return -1;
    // This is the inverse of `toneListEntry`: tone 16 gives (16 % 5) * 10 + 16 / 5 = 13.
    return (tone % kToneListColumns) * kToneListRows + tone / kToneListColumns;
}

}  // namespace zep
