#pragma once

#include <array>
#include <cstdint>

#include "panel/SkinTable.h"

// Display rules of the front panel: which picture goes where for a given radio value. Pure
// functions and small value types only, so every rule runs without a display; the window just
// blits what these decide. Picture numbers follow the skin's conventions (0 dark or released,
// 1 lit, 2 and above the extra looks of a group).

namespace zep {

struct Segment {
    int x0, y0, x1, y1;
};

// ---------------------------------------------------------------------------------------------
// Pointers, knobs, meter needle

// Knob pointer: from S = (cx + trunc(a1 cos + b1 sin), cy + trunc(a1 sin - b1 cos)) to S + D,
// D = (trunc(a2 cos + b2 sin), trunc(a2 sin - b2 cos)); angle in degrees clockwise from up.
Segment pointerSegment(int angleDeg, int cx, int cy, int a1, int b1, int a2, int b2);

// Meter needle angle for a reading: reading / 5 + 335, less 360 when above 360.
int meterNeedleAngle(int reading);
// The needle line of the analog meter for a reading 0-255.
Segment meterNeedle(int reading);

// The panel's knobs are the skin's: SkinTable::knob(k) gives where each is drawn, its ranges
// and its pointer lengths.
using Knob = SkinKnob;

// Angle of the inner (or only) pointer: the value is clamped to the knob's range first.
int knobInnerAngle(Knob knob, int value);
// Angle of the outer pointer; -1 for a knob without one.
int knobOuterAngle(Knob knob, int value);
// The pointer strokes themselves (radial, from b1 to b1 + b2 about the knob centre). The outer
// one of a knob without an outer pointer is {0, 0, 0, 0}.
Segment knobInnerPointer(Knob knob, int value);
Segment knobOuterPointer(Knob knob, int value);

// ---------------------------------------------------------------------------------------------
// Readouts

// One frequency readout: glyph[0..6] for the large digits, glyph[7] for the small 10 Hz digit
// (glyph numbers as the skin's: kSkinGlyphBlank, kSkinGlyphHighlight + digit), the two decimal
// points, and the formatted text (the first eight characters of "%8d").
struct Readout {
    int glyph[8];
    bool mhzPointLit;
    bool khzPointLit;
    char text[9];
};

// `highlight` 0 = none, 1 = the 10 Hz digit ... 8 = the leftmost position.
Readout frequencyReadout(int64_t hz, int highlight);

// The four digits of the clarifier offset readout ("%05d", sign or ten-thousands dropped).
std::array<int, 4> clarifierDigits(int offsetHz);

// ---------------------------------------------------------------------------------------------
// S-meter bar with peak hold

inline constexpr int kSMeterSegments = 30;

struct SMeterUpdate {
    int pictures[kSMeterSegments];  // 0 dark, 1 normal, 2 over-S9
    int holdSegment;                // drawn lit over the bar; -1 none
    int holdPicture;                // 1 or 2 when holdSegment >= 0
    int startTimerMs;               // start the hold timer with this period; 0 none
    bool stopTimer;                 // stop the hold timer
};

// Hold time for the value of the peak-hold menu item: 0 none, 1 500 ms, 2 1000 ms, else 2000.
int peakHoldMs(int kindValue);

class SMeterBar {
  public:
    // A new reading. The bar shows 0 unless the port is connected and the radio powered on.
    SMeterUpdate update(int reading, bool connected, bool poweredOn, int peakHoldKindValue);
    // The hold timer fired (or the radio or port went away): stops the timer, drops the hold
    // and redraws from the current reading.
    SMeterUpdate holdEnded();
    // The bar as it stands (current reading and hold segment), changing nothing.
    SMeterUpdate redraw() const;
    // Forgets the hold and the previous reading; the current reading is kept for redraw().
    void reset();

    int current() const { return current_; }
    int holdLevel() const { return hold_; }  // 0 = no hold

  private:
    int current_ = 0;
    int previous_ = 0;
    int hold_ = 0;
};

// ---------------------------------------------------------------------------------------------
// DSP column: shift, width, notch marks, contour/APF rows; tuning-offset bar

inline constexpr int kDspSegments = 11;
using DspRow = std::array<int, kDspSegments>;  // 0 dark, 1 lit

// The one lit segment of the shift bar; -1 (none lit) in modes 4, 5, 10 and 11.
int shiftSegment(int shiftHz, int mode);

// Lit segments of the width bar for width 0-5; any other width sets *unchanged (when given)
// and returns all false, meaning the bar is left as it is.
std::array<bool, kDspSegments> widthSegments(int w, bool* unchanged);

// The notch marks: the step of the position picks a centre segment c (0 for 1-29, 1 for 30-59,
// then one more per 40 up to 10 for 380 and above). The narrow pattern lights c - 1 and c + 1,
// the wide pattern (menu value 1) c - 2 and c + 2, clipped to the bar; both rows show the same
// marks. No marks (both rows dark) when the switch is not 1, in modes 4, 10 and 11, or for a
// position of 0 or below.
struct NotchMarks {
    DspRow lower;  // row at y = 87
    DspRow upper;  // row at y = 85
};
NotchMarks notchMarks(int notchSwitch, int mode, int position, int notchWidthKindValue);

// Contour and APF rows. band = row at y = 78, peak = row at y = 76.
struct ContourRows {
    DspRow band;
    DspRow peak;
};
// Contour pattern 0-11 for a contour value (0 for a negative value).
int contourPattern(int contourValue);
// APF pattern 0-3 for a CW pitch step (0 outside 0-15).
int apfPattern(int pitch);
// contourMode 0 off, 1 CONTOUR (from contourValue), 2 APF (from pitch). In CONTOUR and off a
// negative `contourLevelKindValue` inverts both rows and exchanges them; APF is never inverted.
ContourRows contourRows(int contourMode, int contourValue, int pitch, int contourLevelKindValue);

inline constexpr int kOffsetSegments = 21;
inline constexpr int kOffsetRows = 22;
using OffsetRow = std::array<int, kOffsetSegments>;  // 0 dark, 1 lit, 2 centre colour

enum class OffsetTable { Pair, Dot, Bar };
// One row of a tuning-offset pattern table; false for a row outside 0-21.
bool tuningOffsetRow(OffsetTable table, int row, OffsetRow& out);
// The row to draw: the pair table at `altIndex` when `offsetIndex` is -1, otherwise the dot
// table (menu value non-zero) or the bar table (menu value 0) at `offsetIndex`. False, `out`
// untouched, when the chosen row does not exist (nothing is drawn).
bool tuningOffsetPictures(int offsetIndex, int altIndex, int barSelectKindValue, OffsetRow& out);

// ---------------------------------------------------------------------------------------------
// Lamps and keys

// Mode keys (LSB, USB, CW, AM/FM, RTTY, PKT: 0 dark, 2 lit, 4 the second look) and the sub-band
// mode lamps (LSB, USB, CW, AM, FM, RTTY, PKT). draw false for a mode outside 1-12.
struct ModeLooks {
    int keyPicture[6];
    bool subLamp[7];
    bool draw;
};
ModeLooks modeLooks(int mode);
// The mode the mode keys show: the main band's when band select is 0, the sub band's otherwise.
int modeKeysMode(int bandSelect, int mainMode, int subMode);

// Sub-dial section for the sub-dial function 0-8.
struct SubSectionLooks {
    int left[4];   // BAND, MHz, GRP, MCH: 0 or 2
    int right[4];  // BAND, MHz, FAST, A/B: 0 or 2
    int arc;       // 0 dark, 1 lit
    int fastLamp;  // sub FAST lamp, 0 or 1
};
SubSectionLooks subSectionLooks(int function);

// A pair of lamp keys (main/sub RX or TX, A/B): 0 dark, 2 lit. draw false: leave both.
struct LampPair {
    int first;
    int second;
    bool draw;
};
LampPair txLamps(int transmitBand);      // main, sub
LampPair rxLamps(int receiveSelection);  // main, sub; selections 0-3
LampPair abKeys(int bandSelect);         // A, B

// FLT column rows: 0 VRF, 1 uTUNE, 2 THRU. Returns the lit row.
int fltLitRow(int frontEndSelection, int microTuneSwitch);

// The lit row of the IPO column (0 AMP1, 1 AMP2, 2 IPO) for the preamplifier setting as the
// transceiver reports it (1 AMP1, 2 AMP2, 0 IPO); -1, none lit, for any other value.
int ipoLitRow(int preamp);
// The lit row of the AGC column (0 AUTO, 1 FAST, 2 MID, 3 SLOW) for an AGC setting as the
// transceiver reports it: 1 FAST, 2 MID, 3 SLOW, and 4-6, the automatic settings, AUTO. AGC OFF
// (0) and any other value light none (-1). The sub band's A, F, M and S lamps take the same rows.
int agcLitRow(int agc);

// CLAR lamp and the RX and TX clarifier marks: 0 dark, 1 lit.
struct ClarifierLamps {
    int clarLamp;
    int rxMark;
    int txMark;
};
ClarifierLamps clarifierLamps(int rxClarifier, int txClarifier);
// The main readout's frequency: with the RX clarifier on, frequency + offset.
int64_t mainReadoutHz(int64_t mainHz, int clarifierOffsetHz, int rxClarifier);

// The + and - marks of the clarifier readout: 0 dark, 1 lit.
struct ClarifierSigns {
    int plus;
    int minus;
};
ClarifierSigns clarifierSigns(int offsetHz);

// MR and MT lamps for memory state 0-4; draw false (leave both) for other values.
struct MemoryLamps {
    int mr;
    int mt;
    bool draw;
};
MemoryLamps memoryLamps(int memoryState);

// The skin scale the panel is drawn at: 2 (the pictures drawn at twice the size, on a canvas of
// device-pixel ratio 2) when the panel covers more than one screen pixel per panel pixel (a
// screen of higher density, or a zoom above 100 %), otherwise 1.
int skinScaleFor(double devicePixelRatio, int zoomPercent);

}  // namespace zep
