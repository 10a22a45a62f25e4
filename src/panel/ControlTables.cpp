/*
 * Holds the front panel's fixed tables and the lookups over them. A control id maps to a command;
 * a click point maps to a control; a control maps to a rectangle or a dial centre; a popup key
 * maps to its menu; and a knob id maps to its rule and label. Each lookup is a linear scan that
 * returns the first match, and a miss gives an empty value, nullptr, 0, -1 or control::kNone.
 * hitTest narrows a click to one of twelve zones, then tries that zone's rectangles and then its
 * discs. Helpers compute a pointer angle, the NOTCH FINE window and the result of tuning one
 * readout digit.
 */
#include "panel/ControlTables.h"

#include <array>
#include <cmath>
#include <vector>

namespace zep {

namespace {

// ---- Commands ----------------------------------------------------------------------------------

struct CommandRow {
    // The panel control id that controlCommand looks up.
    int32_t id;
    ControlCommand command;
};

// Every row here sets the third field to false; only popup sets it to true.
constexpr ControlCommand plain(int32_t index) {
    return {index, false, false, true};
}
constexpr ControlCommand band(int32_t index) {
    return {index, true, false, true};
}
// The defaults give bandFlag false and valueBit true; only id 70 passes valueBit false.
constexpr ControlCommand popup(int32_t index, bool bandFlag = false, bool valueBit = true) {
    return {index, bandFlag, true, valueBit};
}

// Control ids and command indices do not line up, and several ids share one index: 39 and 40 both
// give 31, and 102, 103 and 104 all give 100. Ids 41, 51 and 63 have no row, so controlCommand
// returns a value-initialised command for them.
constexpr CommandRow kCommands[] = {
    {1, plain(1)},
    {2, plain(2)},
    {3, plain(3)},
    {4, plain(4)},
    {5, plain(5)},
    {6, popup(6)},
    {7, popup(7)},
    {8, plain(8)},
    {9, plain(9)},
    {10, popup(10)},
    {11, plain(11)},
    {12, popup(12)},
    {13, popup(13)},
    {14, popup(14)},
    {15, popup(15, true)},
    {16, popup(16, true)},
    {17, plain(17)},
    {18, plain(18)},
    {19, plain(71)},
    {20, plain(72)},
    {21, plain(73)},
    {22, plain(74)},
    {23, plain(75)},
    {24, plain(76)},
    {25, plain(77)},
    {26, popup(78)},
    {27, plain(19)},
    {28, plain(20)},
    {29, band(21)},
    {30, band(22)},
    {31, band(23)},
    {32, band(24)},
    {33, band(25)},
    {34, band(26)},
    {35, plain(27)},
    {36, plain(28)},
    {37, band(29)},
    {38, popup(30)},
    {39, plain(31)},
    {40, plain(31)},
    {42, plain(32)},
    {43, plain(33)},
    {44, plain(34)},
    {45, plain(35)},
    {46, plain(36)},
    {47, plain(37)},
    {48, plain(38)},
    {49, plain(39)},
    {50, plain(40)},
    {52, band(42)},
    {53, band(43)},
    {54, band(44)},
    {55, band(45)},
    {56, band(46)},
    {57, band(47)},
    {58, band(48)},
    {59, band(49)},
    {60, band(50)},
    {61, band(51)},
    {62, band(52)},
    {64, plain(53)},
    {65, plain(54)},
    {66, plain(55)},
    {67, popup(56)},
    {68, plain(57)},
    {69, plain(58)},
    {70, popup(59, false, false)},
    {71, plain(60)},
    {72, plain(61)},
    {73, plain(62)},
    {74, plain(63)},
    {75, plain(64)},
    {76, plain(65)},
    {77, plain(66)},
    {78, plain(67)},
    {79, plain(68)},
    {80, plain(69)},
    {81, plain(70)},
    {82, plain(85)},
    {83, plain(79)},
    {84, plain(80)},
    {85, plain(83)},
    {86, plain(84)},
    {87, plain(86)},
    {88, plain(87)},
    {89, plain(88)},
    {90, plain(89)},
    {91, band(90)},
    {92, plain(91)},
    {93, plain(92)},
    {94, plain(107)},
    {95, plain(93)},
    {96, plain(94)},
    {97, plain(95)},
    {98, plain(96)},
    {99, plain(97)},
    {100, plain(98)},
    {101, plain(99)},
    {102, plain(100)},
    {103, plain(100)},
    {104, plain(100)},
    {105, plain(101)},
    {106, plain(102)},
    {107, plain(103)},
    {108, plain(104)},
    {216, plain(81)},
    {217, plain(82)},
};

// ---- Hit-test tables ---------------------------------------------------------------------------

constexpr HitRect kZones[] = {
    {0, 0, 77, 130, 1},       {467, 0, 657, 75, 2},     {677, 30, 812, 80, 3},
    {837, 0, 1007, 180, 4},   {0, 130, 367, 155, 5},    {0, 155, 167, 300, 6},
    {177, 165, 212, 300, 7},  {227, 160, 372, 300, 8},  {27, 305, 367, 330, 9},
    {377, 130, 697, 330, 10}, {697, 130, 827, 330, 11}, {832, 190, 1012, 330, 12},
};

// Each row gives the corners (left, top, right, bottom) and then the control id. This is the
// rectangle table for zone 1, which holds controls 1 to 8.
constexpr HitRect kZone1[] = {
    {17, 16, 65, 29, 1}, {7, 43, 37, 60, 2},    {49, 46, 72, 58, 3},   {11, 73, 33, 85, 4},
    {49, 73, 72, 86, 5}, {11, 110, 23, 124, 6}, {35, 110, 47, 124, 7}, {60, 110, 72, 124, 8},
};

// Main digits, 10 Hz (200) to 10 MHz (207), 20 x 32 under the readout's glyphs.
constexpr HitRect kZone2[] = {
    {636, 38, 656, 70, 200}, {614, 38, 634, 70, 201}, {592, 38, 612, 70, 202},
    {565, 38, 585, 70, 203}, {544, 38, 564, 70, 204}, {522, 38, 542, 70, 205},
    {495, 38, 515, 70, 206}, {474, 38, 494, 70, 207},
};

// Sub digits, 10 Hz (208) to 10 MHz (215), 15 x 20.
constexpr HitRect kZone3[] = {
    {802, 49, 817, 69, 208}, {789, 49, 804, 69, 209}, {774, 49, 789, 69, 210},
    {751, 49, 766, 69, 211}, {736, 49, 751, 69, 212}, {720, 49, 735, 69, 213},
    {698, 49, 713, 69, 214}, {684, 49, 699, 69, 215},
};

// Zone 4 has five narrow keys, 67 to 71, in one column at x 914 to 933; the zone's discs are tried
// only when none of these is hit.
constexpr HitRect kZone4[] = {
    {914, 27, 933, 36, 67},   {914, 50, 933, 59, 68},   {914, 73, 933, 82, 69},
    {914, 131, 933, 140, 70}, {914, 163, 933, 172, 71},
};

// Zone 5 is a row of eight keys, ids 9 to 16, each 20 by 10 pixels and spaced 42 apart.
constexpr HitRect kZone5[] = {
    {43, 142, 63, 152, 9},    {85, 142, 105, 152, 10},  {127, 142, 147, 152, 11},
    {169, 142, 189, 152, 12}, {211, 142, 231, 152, 13}, {253, 142, 273, 152, 14},
    {295, 142, 315, 152, 15}, {337, 142, 357, 152, 16},
};

// The two keys of zone 7. Its disc, id 97, is tried only when neither key is hit.
constexpr HitRect kZone7[] = {
    {185, 180, 207, 190, 17},
    {185, 215, 207, 225, 18},
};

// Zone 9 is a second row of eight keys, ids 19 to 26, at the same x positions as zone 5.
constexpr HitRect kZone9[] = {
    {43, 313, 63, 321, 19},   {85, 313, 105, 321, 20},  {127, 313, 147, 321, 21},
    {169, 313, 189, 321, 22}, {211, 313, 231, 321, 23}, {253, 313, 273, 321, 24},
    {295, 313, 315, 321, 25}, {337, 313, 357, 321, 26},
};

// hitTest returns the first rectangle in this order that contains the point.
constexpr HitRect kZone10[] = {
    {435, 132, 470, 142, 42}, {633, 132, 667, 142, 43}, {386, 152, 413, 168, 27},
    {422, 152, 447, 168, 28}, {386, 174, 413, 187, 29}, {386, 197, 413, 210, 30},
    {386, 221, 413, 234, 31}, {386, 243, 413, 258, 32}, {386, 267, 413, 280, 33},
    {386, 289, 413, 303, 34}, {425, 176, 452, 192, 35}, {425, 200, 446, 214, 36},
    {425, 229, 446, 245, 37}, {425, 253, 449, 270, 38}, {425, 277, 456, 293, 39},
    {425, 309, 474, 321, 41}, {638, 153, 659, 167, 44}, {669, 153, 692, 167, 45},
    {652, 177, 679, 192, 46}, {658, 202, 679, 217, 47}, {659, 227, 679, 242, 48},
    {656, 252, 679, 267, 49}, {648, 278, 679, 292, 50}, {630, 310, 679, 321, 51},
};

// Band keys in rows 1.8 3.5 7 / 10 14 18 / 21 24.5 28/29 / GEN 50 ENT; clarifier keys.
constexpr HitRect kZone11[] = {
    {710, 142, 736, 157, 53}, {750, 142, 776, 157, 54}, {791, 142, 816, 157, 55},
    {710, 167, 736, 182, 56}, {750, 167, 776, 182, 57}, {791, 167, 816, 182, 58},
    {710, 192, 736, 207, 59}, {750, 192, 776, 207, 60}, {791, 192, 816, 207, 61},
    {710, 217, 736, 232, 62}, {750, 217, 776, 232, 52}, {791, 217, 816, 232, 63},
    {711, 257, 732, 267, 64}, {711, 283, 732, 292, 65}, {711, 310, 732, 318, 66},
};

// Zone 12 has ten keys in two columns, with two further keys along the top.
constexpr HitRect kZone12[] = {
    {845, 195, 875, 203, 72},  {970, 195, 999, 203, 73},  {839, 223, 862, 234, 74},
    {839, 250, 862, 261, 75},  {839, 276, 862, 287, 76},  {839, 304, 862, 315, 77},
    {976, 223, 1004, 234, 78}, {976, 250, 1004, 261, 79}, {976, 276, 1004, 287, 80},
    {976, 304, 1004, 315, 81},
};

// This array is indexed by zone number, so entry 0 is unused. Zones 6 and 8 have no rectangles,
// and their controls are found only through kDiscs.
constexpr std::span<const HitRect> kZoneRects[13] = {
    {}, kZone1, kZone2, kZone3, kZone4, kZone5, {}, kZone7, {}, kZone9, kZone10, kZone11, kZone12,
};

// Discs: a single control, or a concentric knob whose inner disc (radius 15) is tested first.
struct Disc {
    // The zone whose clicks are tested against this disc.
    int zone;
    int cx;
    int cy;
    // The radius of the inner disc, or of the whole control when there is no outer ring.
    int innerRadius;
    // The control id returned for a hit on the inner disc.
    int32_t inner;
    int outerRadius;  // 0: no outer ring
    // The control id returned for a hit inside the outer radius but outside the inner disc.
    int32_t outer;
};

// Discs are tried in this order, and within a row the inner disc is tried before the outer ring.
// For example, a click at (869, 170) in zone 4 is 20 below the second row's centre: it is outside
// the radius-15 set but inside the radius-30 set, so hitTest returns 106.
constexpr Disc kDiscs[] = {
    {4, 867, 54, 25, 86, 0, 0},      {4, 869, 150, 15, 105, 30, 106},
    {4, 977, 56, 15, 103, 30, 104},  {4, 977, 150, 15, 107, 30, 108},
    {6, 49, 200, 30, 82, 0, 0},      {6, 127, 200, 15, 87, 30, 88},
    {6, 50, 273, 15, 93, 30, 94},    {6, 127, 273, 15, 95, 30, 96},
    {7, 195, 273, 20, 97, 0, 0},     {8, 263, 200, 15, 89, 30, 90},
    {8, 341, 200, 15, 91, 30, 92},   {8, 264, 273, 15, 98, 30, 99},
    {8, 340, 273, 15, 100, 30, 101}, {10, 552, 230, 60, 83, 0, 0},
    {11, 782, 285, 30, 85, 0, 0},    {12, 917, 268, 33, 84, 0, 0},
};

// Each entry gives a control id, its centre and its radius, matching the single-disc controls 83
// to 86 in kDiscs.
constexpr DialCentre kDials[] = {
    {83, 552, 230, 60},
    {84, 917, 268, 33},
    {85, 782, 285, 30},
    {86, 867, 54, 25},
};

// The point set of the traced discs, one bitmap per radius, built on first use.
class DiscMask {
  public:
    // Marks, for every radius from 0 to `radius` and every whole degree, the point reached with
    // both offsets truncated toward zero. For r = 15 at 45 degrees, 15 * 0.707 is 10.6, which
    // marks (10, -10).
    explicit DiscMask(int radius) : radius_(radius), side_(2 * radius + 1) {
        bits_.assign(static_cast<size_t>(side_ * side_), false);
        constexpr double kDegreesToRadians = 0.01745328888888889;
        for (int r = 0; r <= radius; ++r) {
            for (int a = 0; a < 360; ++a) {
                const double rad = a * kDegreesToRadians;
                const int dx = static_cast<int>(r * std::sin(rad));
                // dy is negated because screen y grows downward: 0 degrees points straight up, and
                // 90 degrees points right, at (r, 0).
                const int dy = -static_cast<int>(r * std::cos(rad));
                // The bitmap is stored row-major and offset by the radius, so the offset (-radius,
                // -radius) is at index 0.
                bits_[static_cast<size_t>((dy + radius) * side_ + dx + radius)] = true;
            }
        }
    }
    bool contains(int dx, int dy) const {
        // Offsets outside the square of side 2 * radius + 1 lie outside the disc.
        if (dx < -radius_ || dx > radius_ || dy < -radius_ || dy > radius_) return false;
        return bits_[static_cast<size_t>((dy + radius_) * side_ + dx + radius_)];
    }

  private:
    int radius_;
    int side_;
    std::vector<bool> bits_;
};

// One mask per radius used in the tables, each built on its first call, as function-local statics
// are. Any radius not listed gets the radius-60 mask.
const DiscMask& discMask(int radius) {
    static const DiscMask k15(15), k20(20), k25(25), k30(30), k33(33), k60(60);
    switch (radius) {
        case 15:
            return k15;
        case 20:
            return k20;
        case 25:
            return k25;
        case 30:
            return k30;
        case 33:
            return k33;
        default:
            return k60;
    }
}

// ---- Pop-up menus ------------------------------------------------------------------------------

constexpr PopupItem kTuneItems[] = {{1, "TUNER OFF"}, {2, "TUNER ON"}, {3, "TUNING"}};
constexpr PopupItem kAntItems[] = {{1, "ANTENNA1"}, {2, "ANTENNA2"}};
// Items are in menu order, which is not the order of their numbers: PROC lists 1, 3 and then 2.
constexpr PopupItem kProcItems[] = {{1, "OFF"}, {3, "MIC-EQ"}, {2, "PROC"}};
constexpr PopupItem kAttItems[] = {
    {1, "ATT OFF"}, {2, "6dB(1/2)"}, {3, "12dB(1/4)"}, {4, "18dB(1/8)"}};
constexpr PopupItem kIpoItems[] = {{1, "AMP1"}, {2, "AMP2"}, {3, "IPO"}};
// This menu shows the numbers as 1, 4, 3, 2.
constexpr PopupItem kRfltItems[] = {{1, "AUTO"}, {4, "3KHz"}, {3, "6KHz"}, {2, "15KHz"}};
constexpr PopupItem kAgcItems[] = {
    {1, "AGC OFF"}, {2, "AGC AUTO"}, {3, "AGC FAST"}, {4, "AGC MID"}, {5, "AGC SLOW"}};
constexpr PopupItem kNbItems[] = {{1, "NB OFF"}, {2, "NB ON"}, {3, "NB-W ON"}};
constexpr PopupItem kDisplayItems[] = {
    {1, "WORLD CLOCK DISPLAY"},           {2, "SPECTRUM SCOPE DISPLAY"},
    {3, "AF SCOPE/OSCILLOSCOPE DISPLAY"}, {4, "LOG BOOK DISPLAY"},
    {5, "TEMPERATURE/SWR DISPLAY"},       {6, "ROTATOR DISPLAY"},
    {7, "MEMORY CHANNEL LIST DISPLAY"}};
constexpr PopupItem kSplitItems[] = {{1, "SPLIT"}, {3, "QUICK SPLIT"}};
constexpr PopupItem kVrfItems[] = {{1, "VRF OFF"}, {2, "VRF ON"}, {3, "DEFAULT"}};
constexpr PopupItem kContItems[] = {{1, "OFF"}, {2, "CONTOUR"}, {3, "APF"}};

// Each key is a control id whose row in kCommands is built with popup; the two numbers after it
// are the position the menu uses.
constexpr PopupMenu kPopups[] = {
    {6, 3, 175, kTuneItems},     {7, 3, 175, kAntItems},    {10, 57, 203, kProcItems},
    {12, 136, 203, kAttItems},   {13, 189, 203, kIpoItems}, {14, 230, 203, kRfltItems},
    {15, 259, 203, kAgcItems},   {16, 307, 203, kNbItems},  {26, 247, 372, kDisplayItems},
    {38, 387, 320, kSplitItems}, {67, 882, 88, kVrfItems},  {70, 875, 192, kContItems},
};

// ---- Knobs -------------------------------------------------------------------------------------

struct KnobRow {
    int32_t id;
    KnobRule rule;
    // The label shown for the knob; -1 means none, which is the same value knobLabel returns for
    // an unknown id.
    int label;
};

// The rule shared by eleven knobs: 88, 91 to 95, and 97 to 101.
constexpr KnobRule kLevel{0, 255, 1, 10, 20};
constexpr KnobRow kKnobs[] = {
    {87, {1, 255, 1, 10, 20}, 0},
    {88, kLevel, 1},
    {89, {4, 60, 1, 3, 5}, 2},
    {90, {0, 15, 1, 1, 1}, 3},
    {91, kLevel, 4},
    {92, kLevel, 5},
    {93, kLevel, 6},
    {94, kLevel, 20},
    {95, kLevel, 7},
    {96, {0, 5000, 20, 200, 400}, 8},
    {97, kLevel, 9},
    {98, kLevel, 14},
    {99, kLevel, 15},
    {100, kLevel, 16},
    {101, kLevel, 17},
    {102, {1, 400, 1, 3, 1}, -1},
    // NOTCH FINE's range is its window, set when it is selected.
    {103, {1, 400, 10, 30, 10}, 11},
    {104, {1, 400, 70, 210, 70}, 10},
    {105, {-1000, 1000, 20, 100, 200}, 12},
    {106, {0, 31, 1, 2, 2}, 13},
    {107, {1, 40, 1, 2, 5}, 18},
    {108, {1, 15, 1, 1, 1}, 19},
};

// Returns the first row with this id, or nullptr when the id is not a knob.
const KnobRow* knobRow(int32_t id) {
    for (const KnobRow& k : kKnobs) {
        if (k.id == id) return &k;
    }
    return nullptr;
}

}  // namespace

// An unknown id gives a value-initialised ControlCommand.
ControlCommand controlCommand(int32_t id) {
    for (const CommandRow& r : kCommands) {
        if (r.id == id) return r.command;
    }
    return {};
}

// The first zone in table order that contains the point wins; 0 means the point is on no zone.
int panelZone(int x, int y) {
    for (const HitRect& z : kZones) {
        if (z.contains(x, y)) return z.id;
    }
    return 0;
}

// Zones outside 1 to 12 give an empty span, as do zones 6 and 8.
std::span<const HitRect> zoneRects(int zone) {
    if (zone < 1 || zone > 12) return {};
    return kZoneRects[zone];
}

// Tests the point's offset from the centre against the traced point set for that radius, not
// against a distance.
bool onDisc(int x, int y, int cx, int cy, int radius) {
    return discMask(radius).contains(x - cx, y - cy);
}

// The order is: zone first, then that zone's rectangles, then its discs, so a rectangle that
// overlaps a disc takes the click.
int32_t hitTest(int x, int y) {
    const int zone = panelZone(x, y);
    if (zone == 0) return control::kNone;
    for (const HitRect& r : zoneRects(zone)) {
        if (r.contains(x, y)) return r.id;
    }
    for (const Disc& d : kDiscs) {
        if (d.zone != zone) continue;
        if (onDisc(x, y, d.cx, d.cy, d.innerRadius)) return d.inner;
        if (d.outerRadius > 0 && onDisc(x, y, d.cx, d.cy, d.outerRadius)) return d.outer;
    }
    return control::kNone;
}

// Searches every zone's rectangles; controls that exist only as discs give nullptr.
const HitRect* controlRect(int32_t id) {
    for (int zone = 1; zone <= 12; ++zone) {
        for (const HitRect& r : zoneRects(zone)) {
            if (r.id == id) return &r;
        }
    }
    return nullptr;
}

const DialCentre* dialCentre(int32_t id) {
    for (const DialCentre& d : kDials) {
        if (d.id == id) return &d;
    }
    return nullptr;
}

int16_t pointerAngle(int x, int y, int cx, int cy) {
    // atan2 is given dx first and dy second, so the angle is measured from the downward direction.
    // The result is then subtracted from 180 and truncated toward zero.
    const double a = std::atan2(static_cast<double>(x - cx), static_cast<double>(y - cy));
    return static_cast<int16_t>(180 - static_cast<int>(a * 180.0 * 0.3183099524062959));
}

const PopupMenu* popupMenuOf(int32_t key) {
    for (const PopupMenu& m : kPopups) {
        if (m.key == key) return &m;
    }
    return nullptr;
}

const KnobRule* knobRule(int32_t id) {
    const KnobRow* k = knobRow(id);
    return k == nullptr ? nullptr : &k->rule;
}

int knobLabel(int32_t id) {
    const KnobRow* k = knobRow(id);
    return k == nullptr ? -1 : k->label;
}

// The window is 71 wide and centred on the position, clamped to 1 to 400. For example, 200 gives
// 165 to 235; 10 gives 1 to 71; and 380 (380 + 35 = 415) gives 330 to 400.
NotchWindow notchFineWindow(int32_t position) {
    if (position < 36) return {1, 71};
    if (position + 35 > 400) return {330, 400};
    return {position - 35, position + 35};
}

int keypadDigitOf(int32_t key) {
    // The 50 key gives digit 0, and the band keys from 1.8 through 28 give consecutive digits
    // starting at 1, so kBand1_8 gives 1. Any other key gives -1.
    if (key == control::kBand50) return 0;
    if (key >= control::kBand1_8 && key <= control::kBand28) return key - control::kBand1_8 + 1;
    return -1;
}

int64_t digitTuningTarget(int64_t base, int position, int notches) {
    // Returns -1 when nothing should change: a position outside the eight digits, or zero notches.
    if (position < 1 || position > 8 || notches == 0) return -1;
    // The readout shows whole hertz: position p steps 10^(p - 1) Hz.
    int64_t step = 1;
    for (int i = 1; i < position; ++i)
        step *= 10;
    // For example, a base of 14,200,000 at position 4 with -3 notches gives a step of 1000 and a
    // target of 14,197,000.
    const int64_t target = base + step * notches;
    if (target < 30000) return -1;
    // Above 60 MHz, only the top digit clamps to the limit: a base of 55,000,000 at position 8
    // with +1 notch gives 60,000,000, while the same base at position 7 with +6 notches gives -1.
    if (target > 60000000) return position == 8 ? 60000000 : -1;
    return target;
}

}  // namespace zep
