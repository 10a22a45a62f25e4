/*
 * Turns radio state values into what the panel shows: pointer strokes for the meter needle and
 * knobs, readout glyphs, DSP bar rows, tuning-offset patterns, and mode key and lamp states.
 * Nothing here draws; each function returns segment indices, picture numbers or lit flags for a
 * painter to apply. SMeterBar is the one stateful piece: update keeps the previous reading and a
 * peak-hold level and tells the caller when to start or stop a hold timer, holdEnded is called
 * when that timer expires, and reset clears the history. Angles arrive as whole degrees, and every
 * sine or cosine product is truncated toward zero.
 */
#include "panel/PanelRules.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "panel/SkinTable.h"

namespace zep {

namespace {

// Truncation toward zero, the conversion of every product with a sine or cosine.
int trunc0(double v) {
    // The cast truncates toward zero, so -2.7 becomes -2 and not -3 as floor would give; pointer
    // ends on the left and upper sides therefore round inward.
    return static_cast<int>(v);
}

double radians(int angleDeg) {
    return angleDeg * kSkinDegreesToRadians;
}

// The stroke of one pointer of a knob for a value on the pointer's scale.
Segment knobStroke(const SkinKnobInfo& k, const SkinKnobScale& scale, int value) {
    // a1 and a2 are zero, so both the start offset b1 and the length b2 lie along the pointer
    // direction: at angle 0 they point straight up (negative y), and larger angles turn clockwise.
    return pointerSegment(SkinTable::knobAngle(scale, value), k.centreX, k.centreY, 0, scale.b1, 0,
                          scale.b2);
}

// clang-format off
// Tuning-offset pattern tables: one character per segment, 0 dark, 1 lit, 2 centre colour.
constexpr const char* kPairTable[kOffsetRows] = {
    "000000000000000000000",  // 0
    "110000000000000000000",  // 1
    "001100000000000000000",  // 2
    "000011000000000000000",  // 3
    "000000110000000000000",  // 4
    "000000001120000000000",  // 5
    "000000000021000000000",  // 6
    "000000000020110000000",  // 7
    "000000000000001100000",  // 8
    "000000000000000011000",  // 9
    "000000000000000000110",  // 10
    "000000000000000000001",  // 11
    "000000000000000000000",  // 12
    "000000000000000000000",  // 13
    "000000000000000000000",  // 14
    "000000000000000000000",  // 15
    "000000000000000000000",  // 16
    "000000000000000000000",  // 17
    "000000000000000000000",  // 18
    "000000000000000000000",  // 19
    "000000000000000000000",  // 20
    "000000000000000000000",  // 21
};

// Each row lights one segment, moving right one step per row, and row 11 shows the centre colour
// at segment 10; in the pair table, rows 12 to 21 are all dark.
constexpr const char* kDotTable[kOffsetRows] = {
    "000000000000000000000",  // 0
    "100000000000000000000",  // 1
    "010000000000000000000",  // 2
    "001000000000000000000",  // 3
    "000100000000000000000",  // 4
    "000010000000000000000",  // 5
    "000001000000000000000",  // 6
    "000000100000000000000",  // 7
    "000000010000000000000",  // 8
    "000000001000000000000",  // 9
    "000000000100000000000",  // 10
    "000000000020000000000",  // 11
    "000000000001000000000",  // 12
    "000000000000100000000",  // 13
    "000000000000010000000",  // 14
    "000000000000001000000",  // 15
    "000000000000000100000",  // 16
    "000000000000000010000",  // 17
    "000000000000000001000",  // 18
    "000000000000000000100",  // 19
    "000000000000000000010",  // 20
    "000000000000000000001",  // 21
};

// Rows 1 to 10 light a run from the row's segment up to the centre, and rows 12 to 21 light a run
// from the centre outward; the centre segment shows colour 2 in every row but row 0.
constexpr const char* kBarTable[kOffsetRows] = {
    "000000000000000000000",  // 0
    "111111111120000000000",  // 1
    "011111111120000000000",  // 2
    "001111111120000000000",  // 3
    "000111111120000000000",  // 4
    "000011111120000000000",  // 5
    "000001111120000000000",  // 6
    "000000111120000000000",  // 7
    "000000011120000000000",  // 8
    "000000001120000000000",  // 9
    "000000000120000000000",  // 10
    "000000000020000000000",  // 11
    "000000000021000000000",  // 12
    "000000000021100000000",  // 13
    "000000000021110000000",  // 14
    "000000000021111000000",  // 15
    "000000000021111100000",  // 16
    "000000000021111110000",  // 17
    "000000000021111111000",  // 18
    "000000000021111111100",  // 19
    "000000000021111111110",  // 20
    "000000000021111111111",  // 21
};

// Mode keys and sub-band mode lamps for modes 1-12.
struct ModeRow {
    int keys[6];   // LSB, USB, CW, AM/FM, RTTY, PKT
    int lamps[7];  // LSB, USB, CW, AM, FM, RTTY, PKT
};
// Indexed by mode - 1. Key entries are picture numbers passed through unchanged, while lamp
// entries are only tested for non-zero. For example, mode 10 gives the PKT key picture 4 and
// lights the FM and PKT lamps.
constexpr ModeRow kModeRows[12] = {
    {{2, 0, 0, 0, 0, 0}, {1, 0, 0, 0, 0, 0, 0}},  // 1
    {{0, 2, 0, 0, 0, 0}, {0, 1, 0, 0, 0, 0, 0}},  // 2
    {{0, 2, 2, 0, 0, 0}, {0, 1, 1, 0, 0, 0, 0}},  // 3
    {{0, 0, 0, 4, 0, 0}, {0, 0, 0, 0, 1, 0, 0}},  // 4
    {{0, 0, 0, 2, 0, 0}, {0, 0, 0, 1, 0, 0, 0}},  // 5
    {{2, 0, 0, 0, 2, 0}, {1, 0, 0, 0, 0, 1, 0}},  // 6
    {{2, 0, 2, 0, 0, 0}, {1, 0, 1, 0, 0, 0, 0}},  // 7
    {{2, 0, 0, 0, 0, 2}, {1, 0, 0, 0, 0, 0, 1}},  // 8
    {{0, 2, 0, 0, 2, 0}, {0, 1, 0, 0, 0, 1, 0}},  // 9
    {{0, 0, 0, 0, 0, 4}, {0, 0, 0, 0, 1, 0, 1}},  // 10
    {{0, 0, 0, 2, 0, 0}, {0, 0, 0, 0, 1, 0, 0}},  // 11
    {{0, 2, 0, 0, 0, 2}, {0, 1, 0, 0, 0, 0, 1}},  // 12
};
// clang-format on

// Lights segments lo..hi of a DSP row, clipped to the bar.
void lightRange(DspRow& row, int lo, int hi) {
    // The clipping means lo = -1 starts at segment 0, and lo > hi lights nothing.
    for (int i = std::max(lo, 0); i <= std::min(hi, kDspSegments - 1); ++i)
        row[i] = 1;
}

// Every 0 becomes 1 and any non-zero value becomes 0.
DspRow inverted(const DspRow& row) {
    DspRow out{};
    for (int i = 0; i < kDspSegments; ++i)
        out[i] = row[i] ? 0 : 1;
    return out;
}

// The bar as it looks for `value`, without the hold segment.
void fillSMeter(SMeterUpdate& u, int value) {
    for (int i = 0; i < kSMeterSegments; ++i) {
        // Segment i is lit when value > 8*i, so a value of 9 lights segments 0 and 1. Segments 18
        // and above, reached from value 145 on, use picture 2.
        u.pictures[i] = value > 8 * i ? (i >= 18 ? 2 : 1) : 0;
    }
}

}  // namespace

// ---------------------------------------------------------------------------------------------

Segment pointerSegment(int angleDeg, int cx, int cy, int a1, int b1, int a2, int b2) {
    // Offset (a, b) is rotated by the angle: a runs along (cos, sin) and b along (sin, -cos). The
    // end is the start plus the rotated (a2, b2), and each coordinate is truncated on its own. For
    // example, angle 90 with b1 = 10 puts the start 10 pixels to the right of the centre.
    const double t = radians(angleDeg);
    const double c = std::cos(t);
    const double s = std::sin(t);
    const int sx = cx + trunc0(a1 * c + b1 * s);
    const int sy = cy + trunc0(a1 * s - b1 * c);
    const int dx = trunc0(a2 * c + b2 * s);
    const int dy = trunc0(a2 * s - b2 * c);
    return Segment{sx, sy, sx + dx, sy + dy};
}

int meterNeedleAngle(int reading) {
    // Only values above 360 wrap. Reading 0 gives 335, reading 125 gives 360 and stays, and
    // reading 200 gives 375, which wraps to 15.
    const int angle = reading / 5 + 335;
    return angle > 360 ? angle - 360 : angle;
}

Segment meterNeedle(int reading) {
    const double t = radians(meterNeedleAngle(reading));
    const double s = std::sin(t);
    const double c = std::cos(t);
    // The start y is fixed at 109, and the end y adds 90 to both cosine terms. At angle 360 (sin
    // 0, cos 1), the stroke runs from (169, 109) to (169, 109 - 70 - 95 + 90 = 34).
    const int sx = 169 + trunc0(95 * s);
    const int sy = 109;
    return Segment{sx, sy, sx + trunc0(70 * s), sy + trunc0(-70 * c) + trunc0(-95 * c) + 90};
}

int knobInnerAngle(Knob knob, int value) {
    return SkinTable::knobAngle(SkinTable::knob(knob).inner, value);
}

int knobOuterAngle(Knob knob, int value) {
    const SkinKnobInfo& k = SkinTable::knob(knob);
    // -1 when the knob has no outer ring.
    return k.hasOuter ? SkinTable::knobAngle(k.outer, value) : -1;
}

Segment knobInnerPointer(Knob knob, int value) {
    const SkinKnobInfo& k = SkinTable::knob(knob);
    return knobStroke(k, k.inner, value);
}

Segment knobOuterPointer(Knob knob, int value) {
    const SkinKnobInfo& k = SkinTable::knob(knob);
    // A zero-length segment at the origin when there is no outer ring.
    return k.hasOuter ? knobStroke(k, k.outer, value) : Segment{0, 0, 0, 0};
}

// ---------------------------------------------------------------------------------------------

Readout frequencyReadout(int64_t hz, int highlight) {
    Readout r{};
    char buf[32];
    // The value is right-aligned and space-padded to 8 characters; 7100000 becomes " 7100000".
    // Longer values print in full into buf, but only the first 8 characters are copied, so
    // trailing digits are dropped.
    std::snprintf(buf, sizeof buf, "%8lld", static_cast<long long>(hz));
    for (int i = 0; i < 8; ++i)
        r.text[i] = buf[i];
    r.text[8] = '\0';

    // highlight counts digits from the right: 1 marks index 7 (the last digit) and 8 marks index
    // 0; 0 or values above 8 mark none.
    const int highlighted = highlight != 0 ? 8 - highlight : -1;
    for (int i = 0; i < 8; ++i) {
        const char ch = r.text[i];
        // Spaces and a minus sign both map to the blank glyph.
        const int glyph = (ch >= '0' && ch <= '9') ? ch - '0' : kSkinGlyphBlank;
        r.glyph[i] = glyph + (i == highlighted ? kSkinGlyphHighlight : 0);
    }
    // text[1] is a digit once the value has seven digits, so 1000000 lights the MHz point and
    // 999999 does not.
    r.mhzPointLit = r.text[1] != ' ';
    r.khzPointLit = true;
    return r;
}

std::array<int, 4> clarifierDigits(int offsetHz) {
    char buf[16];
    // The sign or padding lands in buf[0] and is skipped, so only the magnitude is shown: -120
    // gives "-0120" and digits 0,1,2,0. Five-digit values lose their first digit (12345 gives
    // 2,3,4,5). The sign is shown through clarifierSigns.
    std::snprintf(buf, sizeof buf, "%05d", offsetHz);
    std::array<int, 4> digits{};
    for (int i = 0; i < 4; ++i) {
        const char ch = buf[i + 1];
        digits[i] = (ch >= '0' && ch <= '9') ? ch - '0' : 0;
    }
    return digits;
}

// ---------------------------------------------------------------------------------------------

int peakHoldMs(int kindValue) {
    // Any value other than 0, 1 or 2, including a negative one, gets the 2000 ms hold.
    switch (kindValue) {
        case 0:
            return 0;
        case 1:
            return 500;
        case 2:
            return 1000;
        default:
            return 2000;
    }
}

SMeterUpdate SMeterBar::update(int reading, bool connected, bool poweredOn, int peakHoldKindValue) {
    // A disconnected or powered-off radio reads as 0, which drops the bar and, through the checks
    // below, can clear a hold.
    const int value = (connected && poweredOn) ? reading : 0;
    current_ = value;
    SMeterUpdate u{};
    u.startTimerMs = 0;
    u.stopTimer = false;

    const int holdMs = peakHoldMs(peakHoldKindValue);
    // A hold starts only on a fall from the previous reading to a non-zero value while no hold is
    // active. For example, previous 100 and value 60 with a 500 ms hold set hold_ to 100 and ask
    // for a 500 ms timer; a later value of 110 reaches the hold, so the timer is stopped and the
    // hold cleared. A fall to 0 never starts a hold.
    if (value < previous_ && holdMs != 0 && value != 0 && hold_ == 0) {
        u.startTimerMs = holdMs;
        hold_ = previous_;
    }
    if (hold_ != 0 && value >= hold_) {
        u.stopTimer = true;
        hold_ = 0;
    }
    previous_ = value;

    // redraw zeroes the timer fields, so the decisions made above are copied back onto its result.
    SMeterUpdate drawn = redraw();
    drawn.startTimerMs = u.startTimerMs;
    drawn.stopTimer = u.stopTimer;
    return drawn;
}

SMeterUpdate SMeterBar::holdEnded() {
    // Called when the hold timer fires. The bar is redrawn without the hold marker, and stopTimer
    // is set so the caller cancels the timer.
    hold_ = 0;
    SMeterUpdate u = redraw();
    u.stopTimer = true;
    return u;
}

SMeterUpdate SMeterBar::redraw() const {
    SMeterUpdate u{};
    fillSMeter(u, current_);
    u.holdSegment = -1;
    u.holdPicture = 0;
    if (hold_ > 0) {
        // (hold - 1) / 8 is the highest segment the held level lit, matching fillSMeter: a hold of
        // 100 gives segment 12 (100 > 96, but not > 104). From 144 the segment is 18 or higher,
        // which uses picture 2.
        u.holdSegment = std::min((hold_ - 1) / 8, kSMeterSegments - 1);
        u.holdPicture = hold_ < 144 ? 1 : 2;
    }
    u.startTimerMs = 0;
    u.stopTimer = false;
    return u;
}

void SMeterBar::reset() {
    // current_ is kept, so the next redraw still shows the last bar.
    previous_ = 0;
    hold_ = 0;
}

// ---------------------------------------------------------------------------------------------

int shiftSegment(int shiftHz, int mode) {
    // Modes 4, 5, 10 and 11 show no shift segment (-1). Only exactly 0 gives the centre segment 5;
    // for example, -150 gives 3 and 150 gives 7.
    if (mode == 4 || mode == 5 || mode == 10 || mode == 11) return -1;
    const int s = shiftHz;
    if (s < -599) return 0;
    if (s < -399) return 1;
    if (s < -199) return 2;
    if (s < -99) return 3;
    if (s < 0) return 4;
    if (s == 0) return 5;
    if (s < 100) return 6;
    if (s < 200) return 7;
    if (s < 400) return 8;
    if (s < 600) return 9;
    return 10;
}

std::array<bool, kDspSegments> widthSegments(int w, bool* unchanged) {
    std::array<bool, kDspSegments> lit{};
    // Widths 0 to 5 light 2w + 1 segments centred on segment 5, so w = 2 lights segments 3 to 7.
    // Any other width lights nothing and sets *unchanged, if given, so the caller can keep what is
    // shown.
    const bool known = w >= 0 && w <= 5;
    if (unchanged != nullptr) *unchanged = !known;
    if (known) {
        for (int i = 5 - w; i <= 5 + w; ++i)
            lit[i] = true;
    }
    return lit;
}

NotchMarks notchMarks(int notchSwitch, int mode, int position, int notchWidthKindValue) {
    NotchMarks m{};
    // Nothing is marked unless the switch is exactly 1, the mode is not 4, 10 or 11, and the
    // position is positive.
    if (notchSwitch != 1 || mode == 4 || mode == 10 || mode == 11 || position <= 0) return m;
    // Centre segment of the step: 0 below 30, 1 below 60, then one per 40 Hz of position.
    const int centre = position < 30   ? 0
                       : position < 60 ? 1
                                       : std::min(2 + (position - 60) / 40, 10);
    const int spread = notchWidthKindValue == 1 ? 2 : 1;
    // Marks go at centre ± spread, never on the centre itself. For example, position 140 gives
    // centre 2 + 80/40 = 4, so segments 3 and 5 are marked, or 2 and 6 when wide. Marks falling
    // outside the bar are dropped.
    for (const int seg : {centre - spread, centre + spread}) {
        if (seg >= 0 && seg < kDspSegments) {
            m.lower[seg] = 1;
            m.upper[seg] = 1;
        }
    }
    return m;
}

int contourPattern(int contourValue) {
    if (contourValue < 0) return 0;
    // Returns the 1-based index of the first threshold at or above the value: 0 to 2 give 1, 10
    // gives 4, and anything above 49 gives 11.
    static constexpr int kThresholds[] = {2, 5, 9, 13, 17, 21, 25, 29, 33, 37, 49};
    for (int i = 0; i < 11; ++i) {
        if (kThresholds[i] >= contourValue) return 1 + i;
    }
    return 11;
}

int apfPattern(int pitch) {
    if (pitch < 0) return 0;
    // Pitches above 15 give 0, so nothing is drawn for them.
    static constexpr int kThresholds[] = {5, 13, 15};
    for (int i = 0; i < 3; ++i) {
        if (kThresholds[i] >= pitch) return 1 + i;
    }
    return 0;
}

ContourRows contourRows(int contourMode, int contourValue, int pitch, int contourLevelKindValue) {
    ContourRows rows{};
    // In mode 2, band lights r-1..r+1 and peak lights r. It returns early, so the level inversion
    // below never applies in this mode.
    if (contourMode == 2) {
        const int r = apfPattern(pitch);
        if (r > 0) {
            lightRange(rows.band, r - 1, r + 1);
            lightRange(rows.peak, r, r);
        }
        return rows;
    }
    // In mode 1, contour 10 gives r = 4, so band lights segments 2 to 4 and peak lights segment 3.
    // Any other mode lights nothing.
    const int r = contourMode == 1 ? contourPattern(contourValue) : 0;
    if (r > 0) {
        lightRange(rows.band, r - 2, r);
        lightRange(rows.peak, r - 1, r - 1);
    }
    // A negative level swaps the rows and inverts each. With r = 4, band becomes every segment but
    // 3 and peak every segment but 2 to 4. With nothing lit before, both rows become fully lit.
    if (contourLevelKindValue < 0) {
        const DspRow band = rows.band;
        rows.band = inverted(rows.peak);
        rows.peak = inverted(band);
    }
    return rows;
}

bool tuningOffsetRow(OffsetTable table, int row, OffsetRow& out) {
    // An out-of-range row returns false and leaves out untouched. Each character minus '0' gives
    // 0, 1 or 2.
    if (row < 0 || row >= kOffsetRows) return false;
    const char* text = table == OffsetTable::Pair  ? kPairTable[row]
                       : table == OffsetTable::Dot ? kDotTable[row]
                                                   : kBarTable[row];
    for (int i = 0; i < kOffsetSegments; ++i)
        out[i] = text[i] - '0';
    return true;
}

bool tuningOffsetPictures(int offsetIndex, int altIndex, int barSelectKindValue, OffsetRow& out) {
    // An offset index of -1 selects the pair table at altIndex. Otherwise a non-zero bar select
    // chooses the dot table and zero chooses the bar table.
    if (offsetIndex == -1) return tuningOffsetRow(OffsetTable::Pair, altIndex, out);
    return tuningOffsetRow(barSelectKindValue != 0 ? OffsetTable::Dot : OffsetTable::Bar,
                           offsetIndex, out);
}

// ---------------------------------------------------------------------------------------------

ModeLooks modeLooks(int mode) {
    ModeLooks m{};
    // Modes outside 1 to 12 return draw false with every key and lamp zero.
    m.draw = mode >= 1 && mode <= 12;
    if (!m.draw) return m;
    const ModeRow& row = kModeRows[mode - 1];
    for (int i = 0; i < 6; ++i)
        m.keyPicture[i] = row.keys[i];
    for (int i = 0; i < 7; ++i)
        m.subLamp[i] = row.lamps[i] != 0;
    return m;
}

int modeKeysMode(int bandSelect, int mainMode, int subMode) {
    // Any non-zero bandSelect selects the sub mode.
    return bandSelect == 0 ? mainMode : subMode;
}

SubSectionLooks subSectionLooks(int function) {
    SubSectionLooks s{};
    // Functions 0 to 3 light one left key and 4 to 6 light one right key. Functions 6 and 7 also
    // light right key 3 and the arc, so function 6 lights two right keys plus the fast lamp. Other
    // values leave everything dark.
    if (function >= 0 && function <= 3) s.left[function] = 2;
    if (function >= 4 && function <= 6) s.right[function - 4] = 2;
    if (function == 6 || function == 7) {
        s.right[3] = 2;
        s.arc = 1;
    }
    if (function == 6) s.fastLamp = 1;
    return s;
}

LampPair txLamps(int transmitBand) {
    // Zero lights the first lamp, and any other band lights the second.
    return transmitBand == 0 ? LampPair{2, 0, true} : LampPair{0, 2, true};
}

LampPair rxLamps(int receiveSelection) {
    // 1 leaves both lamps dark and 2 lights both. Unknown selections return the last field false.
    switch (receiveSelection) {
        case 0:
            return LampPair{2, 0, true};
        case 1:
            return LampPair{0, 0, true};
        case 2:
            return LampPair{2, 2, true};
        case 3:
            return LampPair{0, 2, true};
        default:
            return LampPair{0, 0, false};
    }
}

LampPair abKeys(int bandSelect) {
    return bandSelect == 0 ? LampPair{2, 0, true} : LampPair{0, 2, true};
}

int fltLitRow(int frontEndSelection, int microTuneSwitch) {
    // A front-end selection other than 1 gives row 2 whatever the micro-tune switch says.
    if (frontEndSelection != 1) return 2;
    return microTuneSwitch != 0 ? 1 : 0;
}

int ipoLitRow(int preamp) {
    // Preamp 0 maps to row 2, 1 to row 0 and 2 to row 1; any other value gives -1 (no row).
    switch (preamp) {
        case 1:
            return 0;
        case 2:
            return 1;
        case 0:
            return 2;
        default:
            return -1;
    }
}

int agcLitRow(int agc) {
    // AGC 1 to 3 each have their own row, 4 to 6 share row 0, and anything else gives -1.
    if (agc >= 1 && agc <= 3) return agc;
    if (agc >= 4 && agc <= 6) return 0;
    return -1;
}

ClarifierLamps clarifierLamps(int rxClarifier, int txClarifier) {
    // The first lamp needs a clarifier equal to exactly 1, while the RX and TX lamps need only a
    // non-zero value, so 2 lights the RX lamp but not the first.
    return ClarifierLamps{(rxClarifier == 1 || txClarifier == 1) ? 1 : 0, rxClarifier != 0 ? 1 : 0,
                          txClarifier != 0 ? 1 : 0};
}

int64_t mainReadoutHz(int64_t mainHz, int clarifierOffsetHz, int rxClarifier) {
    // For example, 7100000 with offset -120 and the RX clarifier on gives 7099880.
    return rxClarifier != 0 ? mainHz + clarifierOffsetHz : mainHz;
}

ClarifierSigns clarifierSigns(int offsetHz) {
    // An offset of zero lights neither sign.
    return ClarifierSigns{offsetHz > 0 ? 1 : 0, offsetHz < 0 ? 1 : 0};
}

MemoryLamps memoryLamps(int memoryState) {
    // States 0 and 1 each light one lamp. States 2 to 4 draw both dark, and anything else is not
    // drawn at all.
    if (memoryState < 0 || memoryState > 4) return MemoryLamps{0, 0, false};
    return MemoryLamps{memoryState == 0 ? 1 : 0, memoryState == 1 ? 1 : 0, true};
}

// For example, ratio 1.25 at 100 % gives 1.25, so scale 2; ratio 1 at 101 % gives exactly 1.01,
// which is not above the limit, so scale 1.
int skinScaleFor(double devicePixelRatio, int zoomPercent) {
    // Some slack: a ratio of 1 that arrives as 1.0000001 is still one screen pixel.
    return devicePixelRatio * zoomPercent / 100.0 > 1.01 ? 2 : 1;
}

}  // namespace zep
