#pragma once

#include <cstdint>
#include <span>

// The front panel's controls as tables: which control sits where (hit-test rectangles and
// circular areas), what each control asks of the command thread, the pop-up menus, the knob
// steps and the knob labels. Plain data and lookups, no drawing.

namespace zep {

// Control ids. Keys 1-81, knobs and dials 82-108, frequency digits 200-215, keypad entries
// 216-217. The numbers are fixed: key-lamp messages are computed from them.
namespace control {
inline constexpr int32_t kNone = 0;
inline constexpr int32_t kCom = 1;
inline constexpr int32_t kOnOff = 2;
inline constexpr int32_t kMox = 4;
inline constexpr int32_t kVox = 5;
inline constexpr int32_t kTune = 6;
inline constexpr int32_t kAnt12 = 7;
inline constexpr int32_t kProc = 10;
inline constexpr int32_t kAtt = 12;
inline constexpr int32_t kIpo = 13;
inline constexpr int32_t kRflt = 14;
inline constexpr int32_t kAgc = 15;
inline constexpr int32_t kNb = 16;
inline constexpr int32_t kF8 = 26;
inline constexpr int32_t kKeyA = 27;
inline constexpr int32_t kKeyB = 28;
inline constexpr int32_t kLsb = 29;
inline constexpr int32_t kPkt = 34;
inline constexpr int32_t kSplit = 38;
inline constexpr int32_t kTxw = 39;
inline constexpr int32_t kTxwRelease = 40;
inline constexpr int32_t kCs = 41;
inline constexpr int32_t kMainRx = 42;
inline constexpr int32_t kMainTx = 43;
inline constexpr int32_t kMenu = 51;
inline constexpr int32_t kBand50 = 52;
inline constexpr int32_t kBand1_8 = 53;
inline constexpr int32_t kBand28 = 61;
inline constexpr int32_t kGen = 62;
inline constexpr int32_t kEnt = 63;
inline constexpr int32_t kVrf = 67;
inline constexpr int32_t kCont = 70;
inline constexpr int32_t kSubRx = 72;
inline constexpr int32_t kSubTx = 73;
inline constexpr int32_t kSubSectionFirst = 74;
inline constexpr int32_t kSubSectionLast = 81;
inline constexpr int32_t kLastKey = 81;
inline constexpr int32_t kMeter = 82;
inline constexpr int32_t kMainDial = 83;
inline constexpr int32_t kSubDial = 84;
inline constexpr int32_t kClarKnob = 85;
inline constexpr int32_t kVrfKnob = 86;
inline constexpr int32_t kFirstKnob = 87;
inline constexpr int32_t kMoniLevel = 87;
inline constexpr int32_t kNbLevel = 91;
inline constexpr int32_t kNotch = 102;
inline constexpr int32_t kNotchFine = 103;
inline constexpr int32_t kNotchCoarse = 104;
inline constexpr int32_t kLastKnob = 108;
inline constexpr int32_t kMainDigitFirst = 200;
inline constexpr int32_t kMainDigitLast = 207;
inline constexpr int32_t kSubDigitFirst = 208;
inline constexpr int32_t kSubDigitLast = 215;
inline constexpr int32_t kMainKeypad = 216;
inline constexpr int32_t kSubKeypad = 217;
}  // namespace control

constexpr bool isKey(int32_t id) {
    return id >= 1 && id <= control::kLastKey && id != control::kTxwRelease;
}
constexpr bool isKnob(int32_t id) {
    return id >= control::kFirstKnob && id <= control::kLastKnob;
}
constexpr bool isDial(int32_t id) {
    return id >= control::kMainDial && id <= control::kVrfKnob;
}
constexpr bool isDigit(int32_t id) {
    return id >= control::kMainDigitFirst && id <= control::kSubDigitLast;
}
constexpr bool isSubDigit(int32_t id) {
    return id >= control::kSubDigitFirst && id <= control::kSubDigitLast;
}
// Position of a frequency digit in its readout: 1 = rightmost ... 8.
constexpr int digitPosition(int32_t id) {
    return id - (isSubDigit(id) ? control::kSubDigitFirst : control::kMainDigitFirst) + 1;
}

// Key-lamp message of a key (0 for id 40 and ids outside 1-81).
constexpr uint32_t keyLampMessage(int32_t id) {
    if (id >= 1 && id <= 39) return 0x8577u + static_cast<uint32_t>(id);
    if (id >= 41 && id <= 81) return 0x8576u + static_cast<uint32_t>(id);
    return 0;
}
// The key a key-lamp message lights (0 when the message is not one).
constexpr int32_t keyOfLampMessage(uint32_t message) {
    if (message >= 0x8578u && message <= 0x859Eu) return static_cast<int32_t>(message - 0x8577u);
    if (message >= 0x859Fu && message <= 0x85C7u) return static_cast<int32_t>(message - 0x8576u);
    return 0;
}

// What a control asks of the command thread.
struct ControlCommand {
    int32_t index = 0;      // CommandMessageTable index; 0 = none
    bool bandFlag = false;  // the band-select flag goes as wParam bit 0
    bool popup = false;     // a pop-up menu chooses the value
    bool valueBit = true;   // posted with the value-present bit when it carries a value
};
ControlCommand controlCommand(int32_t id);

// Hit-test rectangle, inclusive on all sides.
struct HitRect {
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;
    int32_t id;
    constexpr bool contains(int x, int y) const {
        return x >= left && x <= right && y >= top && y <= bottom;
    }
};

// The panel zone of a point (1-12; 0 = none) and the control hit there (0 = none). Keys and
// digits are rectangles; dials, the METER knob and the concentric knobs are discs, the inner
// function of a concentric knob tested first.
int panelZone(int x, int y);
int32_t hitTest(int x, int y);
// The rectangle of a key or digit; nullptr for other ids.
const HitRect* controlRect(int32_t id);
// All rectangles of a zone (1-12), in test order.
std::span<const HitRect> zoneRects(int zone);

// Whether (x, y) lies on one of the circles of whole radius 0..radius about (cx, cy) traced at
// every whole degree. This is the disc the panel tests, point for point.
bool onDisc(int x, int y, int cx, int cy, int radius);

// Dials: their centres and pointer angle (0 = up, clockwise, 0..360).
struct DialCentre {
    int32_t id;
    int cx;
    int cy;
    int radius;
};
const DialCentre* dialCentre(int32_t id);
int16_t pointerAngle(int x, int y, int cx, int cy);

// Pop-up menus of the keys that have several settings; value = item id - 1.
struct PopupItem {
    int32_t id;
    const char* text;
};
struct PopupMenu {
    int32_t key;
    int x;  // origin relative to the window's outer top-left corner
    int y;
    std::span<const PopupItem> items;
};
const PopupMenu* popupMenuOf(int32_t key);

// Knob stepping: range, and the click, auto-repeat and wheel steps.
struct KnobRule {
    int32_t min;
    int32_t max;
    int32_t click;
    int32_t repeat;
    int32_t wheel;
};
const KnobRule* knobRule(int32_t id);
// Label lamp index of a knob function (0-20), -1 for none.
int knobLabel(int32_t id);
// The NOTCH FINE window about a notch position.
struct NotchWindow {
    int32_t lower;
    int32_t upper;
};
NotchWindow notchFineWindow(int32_t position);

// Band keys as keypad digits while the keypad entry is open: 50 -> 0, 1.8 -> 1 ... 28/29 -> 9;
// -1 for other keys.
int keypadDigitOf(int32_t key);

// Menu-bar command ids.
namespace menu_command {
inline constexpr int kExit = 32779;
inline constexpr int kCommandSend = 32780;
inline constexpr int kComSelect = 32781;
inline constexpr int kBaudRate = 32782;
inline constexpr int kPlayback = 32783;
inline constexpr int kRotator = 32784;
inline constexpr int kCw = 32785;
inline constexpr int kRepeater = 32786;
inline constexpr int kPrmtrc = 32787;
inline constexpr int kPPrmtrc = 32788;
inline constexpr int kVersion = 32789;
}  // namespace menu_command

// Frequency digit tuning: the target for one wheel notch (`notches` > 0 up) over digit
// `position` (1 = rightmost ... 8 = 10 MHz; steps of 10^(position - 1) Hz) from `base`; -1 when
// the target is dropped.
int64_t digitTuningTarget(int64_t base, int position, int notches);

}  // namespace zep
