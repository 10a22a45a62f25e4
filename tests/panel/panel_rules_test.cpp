/*
 * Unit tests that pin down the panel drawing rules: pointer and meter-needle geometry, knob
 * angles, the frequency and clarifier readouts, the S-meter bar with its peak hold, the DSP bar
 * rows, the tuning offset tables, mode and lamp pictures, and the skin scale. Most tests feed
 * literal inputs to free functions from PanelRules and compare the results with tables written in
 * the test. Bar rows are written as digit strings and turned into arrays by rowOf. The SMeterBar
 * tests depend on call order, because a bar keeps its last reading and hold level from one update
 * to the next. Knob geometry and row labels come from SkinTable.
 */
#include "panel/PanelRules.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "panel/SkinTable.h"

namespace zep {
namespace {

// "0110..." -> {0, 1, 1, 0, ...}: expected bar rows written the way they look.
template <size_t N>
std::array<int, N> rowOf(const char* text) {
    // Value-initialised so any position the text does not reach stays 0; the length check only
    // reports a mismatch and does not stop the test.
    std::array<int, N> row{};
    EXPECT_EQ(std::strlen(text), N) << text;
    // Stops at the terminator so a short string never reads past its end; each character c becomes
    // c - '0', so "2" yields picture 2 in the offset tables.
    for (size_t i = 0; i < N && text[i] != '\0'; ++i)
        row[i] = text[i] - '0';
    return row;
}

// The strings passed here must have kDspSegments characters; every row string in these tests has
// 11.
DspRow dsp(const char* text) {
    return rowOf<kDspSegments>(text);
}

// Defined here so EXPECT_TRUE(a == b) can compare segments; all four coordinates must match.
bool operator==(const Segment& a, const Segment& b) {
    return a.x0 == b.x0 && a.y0 == b.y0 && a.x1 == b.x1 && a.y1 == b.y1;
}

// Formats a segment as "(x0,y0)-(x1,y1)" for failure messages.
std::string str(const Segment& s) {
    return "(" + std::to_string(s.x0) + "," + std::to_string(s.y0) + ")-(" + std::to_string(s.x1) +
           "," + std::to_string(s.y1) + ")";
}

// --- Pointer, needle -------------------------------------------------------------------------

// The conversion constant is slightly below pi/180, so 90 and 360 degrees come out a pixel short
// after truncation; rounding or an exact pi would move these points.
TEST(PanelPointer, RadialStrokeTruncatesTowardZero) {
    struct Case {
        int angle;
        Segment expected;
    };
    // The expected points put angle 0 straight up (y shrinks), 90 to the right, 180 down and 270
    // to the left, so angles run clockwise on screen. The start lies b1 = 12 from the centre and
    // the end b1 + b2 = 17, e.g. 0 gives y 100 - 12 = 88 and 100 - 17 = 83.
    const Case cases[] = {
        {0, {100, 88, 100, 83}},     {45, {108, 92, 111, 89}},  {90, {111, 100, 115, 100}},
        {180, {100, 111, 100, 115}}, {207, {95, 110, 93, 114}}, {270, {89, 100, 85, 100}},
        {360, {100, 89, 100, 85}},
    };
    for (const Case& c : cases) {
        // Arguments are angle, centre x and y, then a1, b1, a2, b2; only the radial lengths b1 =
        // 12 and b2 = 5 are set here.
        const Segment s = pointerSegment(c.angle, 100, 100, 0, 12, 0, 5);
        EXPECT_TRUE(s == c.expected) << c.angle << " gave " << str(s);
    }
}

TEST(PanelPointer, AxialTermsUseCosineAndSine) {
    // a1 = 10, a2 = 20 at 30 degrees: S = (100 + 8, 100 + 4), D = (17, 9).
    const Segment s = pointerSegment(30, 100, 100, 10, 0, 20, 0);
    // The end point is S plus D: 108 + 17 = 125 and 104 + 9 = 113. sin 30 gives 4 and 9 rather
    // than 5 and 10, for the same truncation reason as the radial strokes.
    EXPECT_TRUE(s == (Segment{108, 104, 125, 113})) << str(s);
}

TEST(PanelMeter, NeedleAngleAndLine) {
    const struct {
        int reading, angle;
    } angles[] = {{0, 335}, {4, 335}, {5, 336}, {124, 359}, {125, 360}, {130, 1}, {255, 26}};
    for (const auto& c : angles)
        EXPECT_EQ(meterNeedleAngle(c.reading), c.angle) << c.reading;

    // 125 is straight up: vertical line from the pivot row.
    const Segment up = meterNeedle(125);
    // All three needles start on row 109; only the tips and the start x move with the angle.
    EXPECT_TRUE(up == (Segment{169, 109, 169, 36})) << str(up);
    // 0 leans 25 degrees to the left.
    const Segment left = meterNeedle(0);
    EXPECT_TRUE(left == (Segment{129, 109, 100, 50})) << str(left);
    const Segment right = meterNeedle(255);
    EXPECT_TRUE(right == (Segment{210, 109, 240, 52})) << str(right);
}

// --- Knobs -----------------------------------------------------------------------------------

TEST(PanelKnobs, AnglesClampAndWrap) {
    struct Case {
        Knob knob;
        bool outer;
        int value;
        int angle;
    };
    // Several rules show up here. Meter steps 30 degrees from 300 and clamps at 0 and 5. Most
    // knobs rest at 207, and their top end lands on 150 (207 + 303 - 360). The wrap subtracts 360
    // only from values above 360, so 360 itself is kept, as Meter 2 and MicRfPwr 129 show.
    // ShiftWidth spreads -1000..1000 over 300 degrees, so 0 gives 207 + 150 = 357.
    const Case cases[] = {
        {Knob::Meter, false, 0, 300},
        {Knob::Meter, false, 1, 330},
        {Knob::Meter, false, 2, 360},
        {Knob::Meter, false, 3, 30},
        {Knob::Meter, false, 5, 90},
        {Knob::Meter, false, 9, 90},
        {Knob::Meter, false, -1, 300},
        {Knob::MoniProc, false, 0, 207},  // monitor level 0 drawn as 1
        {Knob::MoniProc, false, 1, 207},
        {Knob::MoniProc, false, 255, 149},
        {Knob::MoniProc, true, 0, 207},  // processor level starts at 0
        {Knob::MoniProc, true, 100, 326},
        {Knob::SpeedPitch, false, 3, 207},
        {Knob::SpeedPitch, false, 60, 150},
        {Knob::SpeedPitch, false, 70, 150},  // speed 70 drawn as 60
        {Knob::SpeedPitch, true, 15, 150},
        {Knob::SpeedPitch, true, 1, 227},
        {Knob::MicRfPwr, false, 129, 360},  // 207 + 153 stays 360
        {Knob::MicRfPwr, false, 130, 1},    // 207 + 154 wraps
        {Knob::MicRfPwr, true, 255, 150},
        {Knob::NbSql, false, 300, 150},
        {Knob::NbSql, true, -5, 207},
        {Knob::VoxDelay, false, 50, 266},
        {Knob::VoxDelay, true, 5000, 147},
        {Knob::VoxDelay, true, 6000, 147},
        {Knob::AfRfSub, true, 128, 359},
        {Knob::AfRfMain, false, 255, 150},
        {Knob::ShiftWidth, false, -1000, 207},
        {Knob::ShiftWidth, false, -1500, 207},
        {Knob::ShiftWidth, false, 0, 357},
        {Knob::ShiftWidth, false, 1000, 147},
        {Knob::ShiftWidth, true, 31, 150},
        {Knob::ShiftWidth, true, 16, 3},  // 207 + 156 wraps
        {Knob::Notch, false, 1, 207},
        {Knob::Notch, false, 0, 207},
        {Knob::Notch, false, 400, 150},
        {Knob::ContourDnr, false, 1, 207},
        {Knob::ContourDnr, false, 40, 150},
        {Knob::ContourDnr, true, 0, 207},
        {Knob::ContourDnr, true, 15, 150},
        {Knob::SubSql, false, 255, 150},
    };
    for (const Case& c : cases) {
        // Each row picks the outer or inner rule by its flag, so one table covers both pointers.
        const int angle =
            c.outer ? knobOuterAngle(c.knob, c.value) : knobInnerAngle(c.knob, c.value);
        EXPECT_EQ(angle, c.angle) << static_cast<int>(c.knob) << (c.outer ? " outer " : " inner ")
                                  << c.value;
    }
}

TEST(PanelKnobs, SinglePointerKnobsHaveNoOuter) {
    // Knobs without a second pointer report hasOuter false, and their outer angle is -1 whatever
    // the value.
    for (Knob k : {Knob::Meter, Knob::Notch, Knob::SubSql}) {
        EXPECT_FALSE(SkinTable::knob(k).hasOuter);
        EXPECT_EQ(knobOuterAngle(k, 10), -1);
    }
    // These nine knobs each have an outer pointer in the skin table.
    for (Knob k : {Knob::MoniProc, Knob::SpeedPitch, Knob::NbSql, Knob::MicRfPwr, Knob::VoxDelay,
                   Knob::AfRfSub, Knob::AfRfMain, Knob::ShiftWidth, Knob::ContourDnr}) {
        EXPECT_TRUE(SkinTable::knob(k).hasOuter);
    }
}

TEST(PanelKnobs, TableAndPointerGeometry) {
    // Spot checks of skin table entries: ids, the knob rectangle and the pointer centre used by
    // the pointer rules.
    const SkinKnobInfo& meter = SkinTable::knob(Knob::Meter);
    EXPECT_EQ(meter.id, 468);
    EXPECT_EQ(meter.rect.x, 27);
    EXPECT_EQ(meter.rect.y, 176);
    EXPECT_EQ(meter.centreX, 51);
    EXPECT_EQ(meter.centreY, 199);
    const SkinKnobInfo& sub = SkinTable::knob(Knob::SubSql);
    EXPECT_EQ(sub.id, 462);
    EXPECT_EQ(sub.rect.width, 23);
    EXPECT_EQ(SkinTable::knob(Knob::ContourDnr).id, 465);
    EXPECT_EQ(SkinTable::knob(Knob::AfRfMain).centreX, 340);

    // Pointers at the rest angle 207 with each knob's own lengths.
    const Segment subSql = knobInnerPointer(Knob::SubSql, 0);  // b1 7, b2 4
    EXPECT_TRUE(subSql == (Segment{192, 281, 191, 284})) << str(subSql);
    const Segment notch = knobInnerPointer(Knob::Notch, 1);  // b1 12, b2 10
    EXPECT_TRUE(notch == (Segment{972, 66, 968, 74})) << str(notch);
    const Segment width = knobOuterPointer(Knob::ShiftWidth, 0);  // b1 18, b2 5
    EXPECT_TRUE(width == (Segment{861, 166, 859, 170})) << str(width);
    // Asking for the outer pointer of a single-pointer knob yields an all-zero segment, not a
    // stroke.
    EXPECT_TRUE(knobOuterPointer(Knob::Notch, 1) == (Segment{0, 0, 0, 0}));
}

// --- Readouts --------------------------------------------------------------------------------

TEST(PanelReadout, FrequencyGlyphsAndPoints) {
    struct Case {
        int64_t hz;
        int highlight;
        const char* text;
        std::array<int, 8> glyphs;
        bool mhzLit;
    };
    // Text is right-aligned in eight places, and a blank shows glyph 10. Highlight h marks
    // position 8 - h: a highlighted digit d shows glyph 11 + d (a 0 shows 11, a 1 shows 12), and a
    // highlighted blank shows 21. Highlights 0 and 9 mark nothing. The MHz point is lit only from
    // 1000000 up, while the kHz point is lit in every case. A value too long for the display keeps
    // its first eight digits.
    const Case cases[] = {
        {7050000, 0, " 7050000", {10, 7, 0, 5, 0, 0, 0, 0}, true},
        {1800000, 0, " 1800000", {10, 1, 8, 0, 0, 0, 0, 0}, true},
        {999999, 0, "  999999", {10, 10, 9, 9, 9, 9, 9, 9}, false},
        {1000000, 0, " 1000000", {10, 1, 0, 0, 0, 0, 0, 0}, true},
        {14250120, 1, "14250120", {1, 4, 2, 5, 0, 1, 2, 11}, true},  // 10 Hz digit lit
        {14250120, 3, "14250120", {1, 4, 2, 5, 0, 12, 2, 0}, true},  // 1 kHz digit
        {14250120, 8, "14250120", {12, 4, 2, 5, 0, 1, 2, 0}, true},  // leftmost
        {7050000, 8, " 7050000", {21, 7, 0, 5, 0, 0, 0, 0}, true},   // highlighted blank
        {7050000, 9, " 7050000", {10, 7, 0, 5, 0, 0, 0, 0}, true},   // nothing to highlight
        {123456789, 0, "12345678", {1, 2, 3, 4, 5, 6, 7, 8}, true},  // does not fit
        {0, 0, "       0", {10, 10, 10, 10, 10, 10, 10, 0}, false},
    };
    for (const Case& c : cases) {
        const Readout r = frequencyReadout(c.hz, c.highlight);
        // r.text must be a terminated eight-character string, as EXPECT_STREQ compares it as a C
        // string.
        EXPECT_STREQ(r.text, c.text) << c.hz;
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ(r.glyph[i], c.glyphs[i]) << c.hz << " pos " << i;
        EXPECT_EQ(r.mhzPointLit, c.mhzLit) << c.hz;
        EXPECT_TRUE(r.khzPointLit);
    }
}

TEST(PanelReadout, ClarifierDigitsAndSigns) {
    struct Case {
        int offset;
        std::array<int, 4> digits;
        int plus, minus;
    };
    // Digits show the magnitude's last four places (12345 gives 2,3,4,5), and the sign goes to
    // separate lamps; zero lights neither sign.
    const Case cases[] = {
        {-50, {0, 0, 5, 0}, 0, 1},   {50, {0, 0, 5, 0}, 1, 0},    {0, {0, 0, 0, 0}, 0, 0},
        {9999, {9, 9, 9, 9}, 1, 0},  {-9999, {9, 9, 9, 9}, 0, 1}, {12345, {2, 3, 4, 5}, 1, 0},
        {-1234, {1, 2, 3, 4}, 0, 1}, {-1, {0, 0, 0, 1}, 0, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(clarifierDigits(c.offset), c.digits) << c.offset;
        const ClarifierSigns s = clarifierSigns(c.offset);
        EXPECT_EQ(s.plus, c.plus) << c.offset;
        EXPECT_EQ(s.minus, c.minus) << c.offset;
    }
}

TEST(PanelReadout, ClarifierLampsAndReadoutFrequency) {
    const struct {
        int rx, tx, clar, rxMark, txMark;
    } cases[] = {{0, 0, 0, 0, 0}, {1, 0, 1, 1, 0}, {0, 1, 1, 0, 1}, {1, 1, 1, 1, 1}};
    for (const auto& c : cases) {
        const ClarifierLamps l = clarifierLamps(c.rx, c.tx);
        EXPECT_EQ(l.clarLamp, c.clar) << c.rx << c.tx;
        EXPECT_EQ(l.rxMark, c.rxMark) << c.rx << c.tx;
        EXPECT_EQ(l.txMark, c.txMark) << c.rx << c.tx;
    }
    // The offset is added only when the third argument is set: 7050000 - 50 = 7049950, otherwise
    // the frequency is shown unchanged.
    EXPECT_EQ(mainReadoutHz(7050000, -50, 1), 7049950);
    EXPECT_EQ(mainReadoutHz(7050000, -50, 0), 7050000);
}

TEST(PanelReadout, MemoryLamps) {
    const struct {
        int state;
        bool draw;
        int mr, mt;
    } cases[] = {{0, true, 1, 0}, {1, true, 0, 1},  {2, true, 0, 0},
                 {4, true, 0, 0}, {5, false, 0, 0}, {-1, false, 0, 0}};
    for (const auto& c : cases) {
        const MemoryLamps m = memoryLamps(c.state);
        EXPECT_EQ(m.draw, c.draw) << c.state;
        if (c.draw) {
            EXPECT_EQ(m.mr, c.mr) << c.state;
            EXPECT_EQ(m.mt, c.mt) << c.state;
        }
    }
}

// --- S-meter ---------------------------------------------------------------------------------

// Number of lit segments and checks the picture of each: 0-17 normal, 18-29 over-S9.
int litSegments(const SMeterUpdate& u) {
    // Besides counting, checks picture 1 for segments 0-17 and picture 2 for 18 and up, and that
    // the lit segments run from 0 without a gap.
    int lit = 0;
    for (int i = 0; i < kSMeterSegments; ++i) {
        if (u.pictures[i] == 0) continue;
        EXPECT_EQ(u.pictures[i], i >= 18 ? 2 : 1) << "segment " << i;
        EXPECT_EQ(i, lit) << "lit segments must run from 0 without gaps";
        ++lit;
    }
    return lit;
}

TEST(PanelSMeter, SegmentsLitByReading) {
    const struct {
        int reading;
        int lit;
    } cases[] = {{0, 0},    {1, 1},    {8, 1},    {9, 2},   {144, 18},
                 {145, 19}, {232, 29}, {233, 30}, {255, 30}};
    for (const auto& c : cases) {
        SMeterBar bar;
        // Arguments are reading, link up, power on and the hold kind; a fresh bar has nothing to
        // fall from, so no hold is shown.
        const SMeterUpdate u = bar.update(c.reading, true, true, 0);
        EXPECT_EQ(litSegments(u), c.lit) << c.reading;
        EXPECT_EQ(u.holdSegment, -1);
    }
}

TEST(PanelSMeter, ForcedToZeroWithoutLinkOrPower) {
    const struct {
        bool connected, poweredOn;
        int lit;
    } cases[] = {{true, true, 19}, {false, true, 0}, {true, false, 0}, {false, false, 0}};
    for (const auto& c : cases) {
        SMeterBar bar;
        EXPECT_EQ(litSegments(bar.update(145, c.connected, c.poweredOn, 1)), c.lit);
        // current() reports the reading only when both link and power are on; otherwise it is
        // forced to 0 along with the bar.
        EXPECT_EQ(bar.current(), c.lit ? 145 : 0);
    }
}

TEST(PanelSMeter, PeakHoldSequence) {
    SMeterBar bar;
    // A rise from the fresh bar's zero starts no timer and shows no hold.
    SMeterUpdate u = bar.update(200, true, true, 1);
    EXPECT_EQ(u.startTimerMs, 0);
    EXPECT_FALSE(u.stopTimer);
    EXPECT_EQ(u.holdSegment, -1);

    // Falling: the hold timer starts and the old peak stays lit.
    u = bar.update(100, true, true, 1);
    EXPECT_EQ(u.startTimerMs, 500);
    EXPECT_FALSE(u.stopTimer);
    // 100 lights ceil(100 / 8) = 13 segments; the held peak 200 lands on segment 24, which uses
    // the over-S9 picture 2.
    EXPECT_EQ(litSegments(u), 13);
    EXPECT_EQ(u.holdSegment, 24);  // highest n with 8n < 200
    EXPECT_EQ(u.holdPicture, 2);
    EXPECT_EQ(bar.holdLevel(), 200);

    // Falling further while holding: no restart, the peak stays.
    u = bar.update(50, true, true, 1);
    // While a hold is running, further falls neither restart the timer nor move the held segment.
    EXPECT_EQ(u.startTimerMs, 0);
    EXPECT_EQ(u.holdSegment, 24);
    u = bar.update(199, true, true, 1);
    EXPECT_FALSE(u.stopTimer);
    EXPECT_EQ(u.holdSegment, 24);

    // Reaching the hold level ends the hold.
    u = bar.update(200, true, true, 1);
    // Equalling the held level stops the timer and clears the hold, so holdLevel drops back to 0.
    EXPECT_TRUE(u.stopTimer);
    EXPECT_EQ(u.startTimerMs, 0);
    EXPECT_EQ(u.holdSegment, -1);
    EXPECT_EQ(bar.holdLevel(), 0);

    // The timer ending the hold redraws the current reading alone.
    u = bar.update(100, true, true, 1);
    // The fall from 200 to 100 starts a fresh hold, which holdEnded then closes as a timer expiry
    // would.
    EXPECT_EQ(u.startTimerMs, 500);
    u = bar.holdEnded();
    EXPECT_TRUE(u.stopTimer);
    EXPECT_EQ(u.startTimerMs, 0);
    EXPECT_EQ(u.holdSegment, -1);
    EXPECT_EQ(litSegments(u), 13);

    // A new fall holds the last reading, below S9 in the normal picture.
    u = bar.update(90, true, true, 1);
    EXPECT_EQ(u.startTimerMs, 500);
    // The last reading 100 becomes the peak: the highest n with 8n < 100 is 12, below 18, so
    // picture 1.
    EXPECT_EQ(u.holdSegment, 12);
    EXPECT_EQ(u.holdPicture, 1);
}

TEST(PanelSMeter, HoldTimeAndNoHoldCases) {
    const struct {
        int kindValue, ms;
    } times[] = {{0, 0}, {1, 500}, {2, 1000}, {3, 2000}, {7, 2000}, {-1, 2000}};
    for (const auto& t : times) {
        EXPECT_EQ(peakHoldMs(t.kindValue), t.ms);
        SMeterBar bar;
        bar.update(150, true, true, t.kindValue);
        const SMeterUpdate u = bar.update(100, true, true, t.kindValue);
        EXPECT_EQ(u.startTimerMs, t.ms) << t.kindValue;
        // A peak of 150 holds segment 18, since 8 * 18 = 144 < 150 < 152 = 8 * 19.
        EXPECT_EQ(u.holdSegment, t.ms ? 18 : -1) << t.kindValue;
    }

    SMeterBar toZero;
    toZero.update(150, true, true, 1);
    // A fall to zero starts no hold.
    EXPECT_EQ(toZero.update(0, true, true, 1).startTimerMs, 0);

    SMeterBar unplugged;
    unplugged.update(150, true, true, 1);
    // A fall while the link is down starts no hold, because the reading is forced to zero.
    EXPECT_EQ(unplugged.update(100, false, true, 1).startTimerMs, 0);
}

TEST(PanelSMeter, HoldSegmentPictureAndCap) {
    const struct {
        int peak, segment, picture;
    } cases[] = {{143, 17, 1}, {144, 17, 2}, {145, 18, 2}, {9, 1, 1}, {240, 29, 2}, {255, 29, 2}};
    for (const auto& c : cases) {
        SMeterBar bar;
        bar.update(c.peak, true, true, 3);
        const SMeterUpdate u = bar.update(1, true, true, 3);
        EXPECT_EQ(u.holdSegment, c.segment) << c.peak;
        EXPECT_EQ(u.holdPicture, c.picture) << c.peak;
    }
}

TEST(PanelSMeter, ResetForgetsHoldButKeepsReading) {
    SMeterBar bar;
    bar.update(200, true, true, 1);
    bar.update(100, true, true, 1);
    // reset() clears the hold but keeps the last reading of 100, which redraw() still shows as 13
    // segments.
    bar.reset();
    const SMeterUpdate shown = bar.redraw();
    EXPECT_EQ(shown.holdSegment, -1);
    EXPECT_EQ(litSegments(shown), 13);
    // Nothing to fall from after the reset.
    EXPECT_EQ(bar.update(50, true, true, 1).startTimerMs, 0);
}

// --- DSP bars --------------------------------------------------------------------------------

TEST(PanelDsp, ShiftBarBoundaries) {
    const struct {
        int shift, segment;
    } cases[] = {{-1000, 0}, {-600, 0}, {-599, 1}, {-400, 1}, {-399, 2}, {-200, 2}, {-199, 3},
                 {-100, 3},  {-99, 4},  {-1, 4},   {0, 5},    {1, 6},    {99, 6},   {100, 7},
                 {199, 7},   {200, 8},  {399, 8},  {400, 9},  {599, 9},  {600, 10}, {1000, 10}};
    // These modes show the shift bar; modes 4, 5, 10 and 11 get -1, meaning no segment.
    for (int mode : {1, 2, 3, 6, 7, 8, 9, 12}) {
        for (const auto& c : cases)
            EXPECT_EQ(shiftSegment(c.shift, mode), c.segment) << c.shift;
    }
    for (int mode : {4, 5, 10, 11}) {
        for (const auto& c : cases)
            EXPECT_EQ(shiftSegment(c.shift, mode), -1) << mode;
    }
}

TEST(PanelDsp, WidthBar) {
    const char* expected[] = {"00000100000", "00001110000", "00011111000",
                              "00111111100", "01111111110", "11111111111"};
    // Width w lights 2w + 1 segments centred on index 5 and clears the unchanged flag.
    for (int w = 0; w <= 5; ++w) {
        bool unchanged = true;
        const auto lit = widthSegments(w, &unchanged);
        EXPECT_FALSE(unchanged) << w;
        const DspRow want = dsp(expected[w]);
        for (int i = 0; i < kDspSegments; ++i)
            EXPECT_EQ(lit[i], want[i] == 1) << w << " " << i;
    }
    // Out-of-range widths return a dark row and set the unchanged flag.
    for (int w : {6, -1, 31}) {
        bool unchanged = false;
        const auto lit = widthSegments(w, &unchanged);
        EXPECT_TRUE(unchanged) << w;
        for (bool on : lit)
            EXPECT_FALSE(on);
    }
    // A null flag pointer is accepted, and the row is still computed.
    EXPECT_TRUE(widthSegments(2, nullptr)[3]);
}

TEST(PanelDsp, NotchMarksNarrowAndWide) {
    struct Case {
        int position;
        std::set<int> narrow;
        std::set<int> wide;
    };
    // Positions at or below 0 are dark. The narrow pair spreads one segment either side of a
    // centre that moves up one index every 40 steps from 60 (30 to 59 uses centre 1), and the wide
    // pair two either side. A mark that would fall past index 10 is dropped, so 340 keeps only 7
    // of its wide pair.
    const std::vector<Case> cases = {
        {-5, {}, {}},          {0, {}, {}},           {1, {1}, {2}},         {29, {1}, {2}},
        {30, {0, 2}, {3}},     {59, {0, 2}, {3}},     {60, {1, 3}, {0, 4}},  {99, {1, 3}, {0, 4}},
        {100, {2, 4}, {1, 5}}, {139, {2, 4}, {1, 5}}, {200, {4, 6}, {3, 7}}, {339, {7, 9}, {6, 10}},
        {340, {8, 10}, {7}},   {379, {8, 10}, {7}},   {380, {9}, {8}},       {400, {9}, {8}},
    };
    for (const Case& c : cases) {
        // Kinds 0 and 2 both use the narrow marks and kind 1 the wide ones, and the lower and
        // upper rows always match here.
        for (int kind : {0, 1, 2}) {
            const std::set<int>& lit = kind == 1 ? c.wide : c.narrow;
            DspRow want{};
            for (int i : lit)
                want[i] = 1;
            const NotchMarks m = notchMarks(1, 2, c.position, kind);
            EXPECT_EQ(m.lower, want) << c.position << " kind " << kind;
            EXPECT_EQ(m.upper, want) << c.position << " kind " << kind;
        }
    }
}

TEST(PanelDsp, NotchMarksHiddenBySwitchOrMode) {
    const DspRow dark{};
    const struct {
        int notchSwitch, mode;
        bool shown;
    } cases[] = {{1, 1, true},  {1, 5, true},  {1, 12, true},  {0, 1, false},
                 {2, 1, false}, {1, 4, false}, {1, 10, false}, {1, 11, false}};
    for (const auto& c : cases) {
        const NotchMarks m = notchMarks(c.notchSwitch, c.mode, 200, 0);
        EXPECT_EQ(m.lower != dark, c.shown) << c.notchSwitch << " " << c.mode;
        EXPECT_EQ(m.upper != dark, c.shown) << c.notchSwitch << " " << c.mode;
    }
}

TEST(PanelDsp, ContourPatternThresholds) {
    const struct {
        int value, pattern;
    } cases[] = {{-1, 0},  {0, 1},   {2, 1},   {3, 2},   {5, 2},   {6, 3},  {9, 3},
                 {10, 4},  {13, 4},  {17, 5},  {21, 6},  {25, 7},  {29, 8}, {33, 9},
                 {34, 10}, {37, 10}, {38, 11}, {40, 11}, {49, 11}, {50, 11}};
    // Values 0-2 give pattern 1, then each further step of four adds one (3-5 gives 2, 6-9 gives
    // 3) up to 11 from 38 on; negative values give 0.
    for (const auto& c : cases)
        EXPECT_EQ(contourPattern(c.value), c.pattern) << c.value;

    const struct {
        int pitch, pattern;
    } apf[] = {{-1, 0}, {0, 1}, {5, 1}, {6, 2}, {13, 2}, {14, 3}, {15, 3}, {16, 0}};
    // APF has only three patterns, from pitch bands 0-5, 6-13 and 14-15; anything else gives 0,
    // which draws nothing.
    for (const auto& c : apf)
        EXPECT_EQ(apfPattern(c.pitch), c.pattern) << c.pitch;
}

TEST(PanelDsp, ContourAndApfRows) {
    struct Case {
        int mode, value, pitch, kind;
        const char* band;
        const char* peak;
    };
    // Pattern p lights peak index p - 1 and a band around it clipped at the row ends. A negative
    // menu kind inverts both rows and swaps them, so band becomes NOT peak and peak becomes NOT
    // band, and a dark off state turns fully lit. Mode 2 takes its pattern from the pitch and
    // ignores the kind.
    const Case cases[] = {
        {1, 0, 0, 1, "11000000000", "10000000000"},   // pattern 1
        {1, 17, 0, 1, "00011100000", "00001000000"},  // pattern 5
        {1, 49, 0, 1, "00000000011", "00000000001"},  // pattern 11
        {1, -3, 0, 1, "00000000000", "00000000000"},  // negative value
        {0, 17, 0, 1, "00000000000", "00000000000"},  // contour off
        {1, 17, 0, 0, "00011100000", "00001000000"},  // menu value 0 is not negative
        // Negative menu value: inverted and exchanged.
        {1, 17, 0, -1, "11110111111", "11100011111"},
        {1, 0, 0, -15, "01111111111", "00111111111"},
        {0, 17, 0, -1, "11111111111", "11111111111"},
        // APF from the pitch, never inverted.
        {2, 17, 0, 1, "11100000000", "01000000000"},
        {2, 0, 6, 1, "01110000000", "00100000000"},
        {2, 0, 15, -1, "00111000000", "00010000000"},
        {2, 0, 16, 1, "00000000000", "00000000000"},
    };
    for (const Case& c : cases) {
        const ContourRows rows = contourRows(c.mode, c.value, c.pitch, c.kind);
        EXPECT_EQ(rows.band, dsp(c.band))
            << c.mode << " " << c.value << " " << c.pitch << " " << c.kind;
        EXPECT_EQ(rows.peak, dsp(c.peak))
            << c.mode << " " << c.value << " " << c.pitch << " " << c.kind;
    }
}

TEST(PanelDsp, TuningOffsetTables) {
    struct Case {
        OffsetTable table;
        int row;
        const char* pictures;
    };
    // Every table has rows 0 to 21, with row 0 dark. Index 10 is the centre, drawn with picture 2.
    // Dot row r lights index r - 1. Bar rows fill from row r - 1 to the centre on the left, or
    // from the centre outwards on the right, as rows 12 and 21 show.
    const Case cases[] = {
        {OffsetTable::Pair, 0, "000000000000000000000"},
        {OffsetTable::Pair, 1, "110000000000000000000"},
        {OffsetTable::Pair, 4, "000000110000000000000"},
        {OffsetTable::Pair, 5, "000000001120000000000"},
        {OffsetTable::Pair, 6, "000000000021000000000"},
        {OffsetTable::Pair, 7, "000000000020110000000"},
        {OffsetTable::Pair, 8, "000000000000001100000"},
        {OffsetTable::Pair, 11, "000000000000000000001"},
        {OffsetTable::Pair, 21, "000000000000000000000"},
        {OffsetTable::Dot, 0, "000000000000000000000"},
        {OffsetTable::Dot, 1, "100000000000000000000"},
        {OffsetTable::Dot, 10, "000000000100000000000"},
        {OffsetTable::Dot, 11, "000000000020000000000"},
        {OffsetTable::Dot, 21, "000000000000000000001"},
        {OffsetTable::Bar, 0, "000000000000000000000"},
        {OffsetTable::Bar, 1, "111111111120000000000"},
        {OffsetTable::Bar, 10, "000000000120000000000"},
        {OffsetTable::Bar, 11, "000000000020000000000"},
        {OffsetTable::Bar, 12, "000000000021000000000"},
        {OffsetTable::Bar, 21, "000000000021111111111"},
    };
    for (const Case& c : cases) {
        OffsetRow row{};
        // ASSERT stops the case at once if a valid row is refused, so no garbage row gets
        // compared.
        ASSERT_TRUE(tuningOffsetRow(c.table, c.row, row));
        EXPECT_EQ(row, rowOf<kOffsetSegments>(c.pictures))
            << static_cast<int>(c.table) << " row " << c.row;
    }
    OffsetRow row{};
    for (OffsetTable t : {OffsetTable::Pair, OffsetTable::Dot, OffsetTable::Bar}) {
        // Rows outside 0..21 are refused.
        EXPECT_FALSE(tuningOffsetRow(t, -1, row));
        EXPECT_FALSE(tuningOffsetRow(t, 22, row));
    }
}

TEST(PanelDsp, TuningOffsetTableChoice) {
    struct Case {
        int offsetIndex, altIndex, kind;
        bool drawn;
        const char* pictures;
    };
    // An offset index of -1 hands over to the alternate index and the Pair table whatever the
    // kind. Otherwise kinds 1 and 2 pick Dot and kind 0 picks Bar, with the index used directly as
    // the row. With no usable row the call returns false.
    const Case cases[] = {
        {-1, 1, 0, true, "110000000000000000000"},  // pair table whatever the menu says
        {-1, 6, 1, true, "000000000021000000000"},
        {3, 6, 1, true, "001000000000000000000"},  // dot table
        {3, 6, 2, true, "001000000000000000000"},
        {3, 6, 0, true, "001111111120000000000"},  // bar table
        {13, -1, 0, true, "000000000021100000000"},
        {-1, -1, 1, false, ""},
        {-1, 12, 1, true, "000000000000000000000"},
        {22, 0, 1, false, ""},
    };
    for (const Case& c : cases) {
        OffsetRow row;
        // The sentinel 7 shows whether the row was written when nothing is drawn.
        row.fill(7);
        EXPECT_EQ(tuningOffsetPictures(c.offsetIndex, c.altIndex, c.kind, row), c.drawn)
            << c.offsetIndex << " " << c.altIndex << " " << c.kind;
        if (c.drawn) {
            EXPECT_EQ(row, rowOf<kOffsetSegments>(c.pictures)) << c.offsetIndex << " " << c.kind;
        } else {
            for (int p : row)
                EXPECT_EQ(p, 7);  // left untouched
        }
    }
}

// --- Modes and lamp groups -------------------------------------------------------------------

TEST(PanelModes, EveryModeLook) {
    struct Case {
        int mode;
        std::array<int, 6> keys;  // LSB, USB, CW, AM/FM, RTTY, PKT
        const char* lamps;        // LSB, USB, CW, AM, FM, RTTY, PKT
    };
    // Picture 2 marks a plain lit key; mode 4 shows picture 4 on the AM/FM key and mode 10 on the
    // PKT key. Several modes light two keys and two sub lamps.
    const Case cases[] = {
        {1, {2, 0, 0, 0, 0, 0}, "1000000"},  {2, {0, 2, 0, 0, 0, 0}, "0100000"},
        {3, {0, 2, 2, 0, 0, 0}, "0110000"},  {4, {0, 0, 0, 4, 0, 0}, "0000100"},
        {5, {0, 0, 0, 2, 0, 0}, "0001000"},  {6, {2, 0, 0, 0, 2, 0}, "1000010"},
        {7, {2, 0, 2, 0, 0, 0}, "1010000"},  {8, {2, 0, 0, 0, 0, 2}, "1000001"},
        {9, {0, 2, 0, 0, 2, 0}, "0100010"},  {10, {0, 0, 0, 0, 0, 4}, "0000101"},
        {11, {0, 0, 0, 2, 0, 0}, "0000100"}, {12, {0, 2, 0, 0, 0, 2}, "0100001"},
    };
    for (const Case& c : cases) {
        const ModeLooks m = modeLooks(c.mode);
        EXPECT_TRUE(m.draw) << c.mode;
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(m.keyPicture[i], c.keys[i]) << c.mode << " key " << i;
        for (int i = 0; i < 7; ++i) {
            EXPECT_EQ(m.subLamp[i], c.lamps[i] == '1') << c.mode << " lamp " << i;
        }
    }
    // Modes outside 1 to 12 are not drawn.
    for (int mode : {0, 13, -1})
        EXPECT_FALSE(modeLooks(mode).draw) << mode;

    // A selector of 0 picks the first mode and 1 the second.
    EXPECT_EQ(modeKeysMode(0, 3, 5), 3);
    EXPECT_EQ(modeKeysMode(1, 3, 5), 5);
}

TEST(PanelLamps, SubSectionByFunction) {
    struct Case {
        int function;
        std::array<int, 4> left, right;
        int arc, fast;
    };
    // Functions 0-3 light one left key and 4-5 one right key. Function 6 lights right keys 2 and 3
    // together with the arc and fast lamps, and 7 lights right key 3 and the arc. Other values
    // light nothing.
    const Case cases[] = {
        {0, {2, 0, 0, 0}, {0, 0, 0, 0}, 0, 0},  {1, {0, 2, 0, 0}, {0, 0, 0, 0}, 0, 0},
        {2, {0, 0, 2, 0}, {0, 0, 0, 0}, 0, 0},  {3, {0, 0, 0, 2}, {0, 0, 0, 0}, 0, 0},
        {4, {0, 0, 0, 0}, {2, 0, 0, 0}, 0, 0},  {5, {0, 0, 0, 0}, {0, 2, 0, 0}, 0, 0},
        {6, {0, 0, 0, 0}, {0, 0, 2, 2}, 1, 1},  {7, {0, 0, 0, 0}, {0, 0, 0, 2}, 1, 0},
        {8, {0, 0, 0, 0}, {0, 0, 0, 0}, 0, 0},  {9, {0, 0, 0, 0}, {0, 0, 0, 0}, 0, 0},
        {-1, {0, 0, 0, 0}, {0, 0, 0, 0}, 0, 0},
    };
    for (const Case& c : cases) {
        const SubSectionLooks s = subSectionLooks(c.function);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(s.left[i], c.left[i]) << c.function << " left " << i;
            EXPECT_EQ(s.right[i], c.right[i]) << c.function << " right " << i;
        }
        EXPECT_EQ(s.arc, c.arc) << c.function;
        EXPECT_EQ(s.fastLamp, c.fast) << c.function;
    }
}

TEST(PanelLamps, LampPairs) {
    struct Case {
        LampPair (*rule)(int);
        const char* name;
        int value;
        LampPair expected;
    };
    // Fields are first, second, draw. TX and A/B light first for 0 and second otherwise. RX adds 1
    // for neither and 2 for both, and values of 4 or above and negatives are not drawn.
    const Case cases[] = {
        {txLamps, "tx", 0, {2, 0, true}},   {txLamps, "tx", 1, {0, 2, true}},
        {txLamps, "tx", 2, {0, 2, true}},   {rxLamps, "rx", 0, {2, 0, true}},
        {rxLamps, "rx", 1, {0, 0, true}},   {rxLamps, "rx", 2, {2, 2, true}},
        {rxLamps, "rx", 3, {0, 2, true}},   {rxLamps, "rx", 4, {0, 0, false}},
        {rxLamps, "rx", -1, {0, 0, false}}, {abKeys, "ab", 0, {2, 0, true}},
        {abKeys, "ab", 1, {0, 2, true}},
    };
    for (const Case& c : cases) {
        const LampPair p = c.rule(c.value);
        EXPECT_EQ(p.draw, c.expected.draw) << c.name << " " << c.value;
        if (c.expected.draw) {
            EXPECT_EQ(p.first, c.expected.first) << c.name << " " << c.value;
            EXPECT_EQ(p.second, c.expected.second) << c.name << " " << c.value;
        }
    }
}

TEST(PanelLamps, FltColumn) {
    const struct {
        int selection, microTune, row;
    } cases[] = {{1, 0, 0}, {1, 1, 1}, {0, 0, 2}, {0, 1, 2}, {2, 1, 2}, {3, 0, 2}};
    for (const auto& c : cases) {
        EXPECT_EQ(fltLitRow(c.selection, c.microTune), c.row) << c.selection << " " << c.microTune;
    }
}

// The label of the lit row, as the panel shows it; "" when no row is lit.
std::string litLabel(SkinGroup column, int row) {
    if (row < 0) return "";
    // Labels are read from the skin so the test compares against the names the panel shows.
    const auto labels = SkinTable::group(column).rowLabels;
    // A row past the labels yields "?" so it fails as a mismatch instead of reading out of range.
    return row < static_cast<int>(labels.size()) ? labels[static_cast<size_t>(row)] : "?";
}

TEST(PanelLamps, IpoAndAgcLightTheRowNamingTheReportedSetting) {
    // The values as the PA and GT answers code them; the rows as the key's pop-up names them.
    const struct {
        int value;
        const char* label;
    } preamp[] = {{1, "AMP1"}, {2, "AMP2"}, {0, "IPO"}, {3, ""}, {-1, ""}},
      agc[] = {{0, ""},     {1, "FAST"}, {2, "MID"},  {3, "SLOW"},
               {4, "AUTO"}, {5, "AUTO"}, {6, "AUTO"}, {7, ""}};
    for (const auto& c : preamp)
        EXPECT_EQ(litLabel(SkinGroup::IpoColumn, ipoLitRow(c.value)), c.label) << c.value;
    for (const auto& c : agc)
        EXPECT_EQ(litLabel(SkinGroup::AgcColumn, agcLitRow(c.value)), c.label) << c.value;
}

// The 2x pictures whenever the panel covers more than one screen pixel per panel pixel.
TEST(SkinScale, TwiceThePixelsOnDenserScreensAndAboveOneHundredPercent) {
    const struct {
        double ratio;
        int zoom;
        int scale;
    } cases[] = {
        {1.0, 100, 1}, {1.0, 150, 2}, {1.0, 200, 2},       {1.25, 100, 2},
        {2.0, 100, 2}, {2.0, 200, 2}, {1.0000001, 100, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(skinScaleFor(c.ratio, c.zoom), c.scale) << c.ratio << " at " << c.zoom;
}

}  // namespace
}  // namespace zep
