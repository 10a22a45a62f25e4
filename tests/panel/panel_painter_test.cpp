#include "panel/PanelPainter.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QPainter>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "SkinResources.h"
#include "base/Flags.h"
#include "base/Messages.h"
#include "panel/ControlTables.h"
#include "panel/PanelRules.h"
#include "panel/SkinTable.h"
#include "protocol/LinkState.h"
#include "serial/SerialPort.h"
#include "state/Catalogue.h"
#include "state/MenuStore.h"
#include "state/RadioState.h"
#include "state/StateMirror.h"
#include "support/PortFixture.h"
#include "support/RecordingWindow.h"

namespace zep {
namespace {

// The painter on a canvas of its own, checked pixel by pixel against the skin pictures.
class PanelPainterTest : public ::testing::Test {
  protected:
    void SetUp() override {
        radioState().reset();
        stateMirror().reset();
        menuStore().clear();
        flags::menuReading = false;
        canvas.fill(Qt::black);
        ASSERT_TRUE(painter.loadSkin());
        backdrop = canvas.copy();
    }
    // The picture `id` as the painter draws it: green keyed out.
    static QImage keyed(int id) { return skinKeyToAlpha(loadSkinPicture(id)); }
    // What element (g, p, s) looks like drawn over the current canvas.
    QImage expectedElement(SkinGroup g, int p, int s) const {
        const SkinElement e = SkinTable::element(g, p, s);
        QImage out = canvas.copy(e.x, e.y, e.width, e.height);
        QPainter(&out).drawImage(0, 0, keyed(e.id));
        return out;
    }
    bool shows(SkinGroup g, int p, int s) const {
        const SkinElement e = SkinTable::element(g, p, s);
        return canvas.copy(e.x, e.y, e.width, e.height) == expectedElement(g, p, s);
    }
    // Pixels that differ from the backdrop, as one bounding rectangle.
    QRect changedArea() const {
        QRect area;
        for (int y = 0; y < canvas.height(); ++y) {
            for (int x = 0; x < canvas.width(); ++x) {
                if (canvas.pixel(x, y) != backdrop.pixel(x, y)) area |= QRect(x, y, 1, 1);
            }
        }
        return area;
    }
    // Whether the lamp column shows exactly the row labelled `lit` lit ("" for none).
    bool columnShows(SkinGroup g, const std::string& lit) const {
        const auto labels = SkinTable::group(g).rowLabels;
        bool ok = true;
        for (size_t r = 0; r < labels.size(); ++r) {
            if (!shows(g, static_cast<int>(r), labels[r] == lit ? 1 : 0)) ok = false;
        }
        return ok;
    }
    static bool isRed(QRgb c) { return qRed(c) > 180 && qGreen(c) < 90 && qBlue(c) < 90; }
    bool redNear(int x, int y, int radius = 1) const {
        for (int dy = -radius; dy <= radius; ++dy) {
            for (int dx = -radius; dx <= radius; ++dx) {
                if (isRed(canvas.pixel(x + dx, y + dy))) return true;
            }
        }
        return false;
    }

    QImage canvas{1024, 335, QImage::Format_RGB32};
    QImage backdrop;
    test::RecordingWindow window;
    PanelPainter painter{canvas, window, [](const QRect&) {}, ""};
};

TEST_F(PanelPainterTest, MainReadoutDrawsItsGlyphsAndNothingElse) {
    radioState().fa.set(14074010);
    ASSERT_TRUE(painter.handle(0x8333, 0, 0));
    const Readout r = frequencyReadout(14074010, 0);
    for (int i = 0; i < 7; ++i)
        EXPECT_TRUE(shows(SkinGroup::MainDigits, i, r.glyph[i])) << i;
    EXPECT_TRUE(shows(SkinGroup::Main10Hz, 0, r.glyph[7]));
    EXPECT_TRUE(shows(SkinGroup::MainPoints, 0, 1));  // MHz point lit
    QRect allowed;
    for (int i = 0; i < 7; ++i) {
        const SkinRect s = SkinTable::positionRect(SkinGroup::MainDigits, i);
        allowed |= QRect(s.x, s.y, s.width, s.height);
    }
    for (SkinGroup g : {SkinGroup::Main10Hz, SkinGroup::MainPoints}) {
        for (int p = 0; p < SkinTable::group(g).positions; ++p) {
            const SkinRect s = SkinTable::positionRect(g, p);
            allowed |= QRect(s.x, s.y, s.width, s.height);
        }
    }
    EXPECT_TRUE(allowed.contains(changedArea()));
}

TEST_F(PanelPainterTest, HighlightedDigitAndDarkPointBelowOneMegahertz) {
    radioState().fa.set(999999);
    painter.handle(0x85C9, 3, 0);  // the 1 kHz digit
    const Readout r = frequencyReadout(999999, 3);
    EXPECT_EQ(r.glyph[5], 9 + kSkinGlyphHighlight);
    for (int i = 0; i < 7; ++i)
        EXPECT_TRUE(shows(SkinGroup::MainDigits, i, r.glyph[i])) << i;
    EXPECT_TRUE(shows(SkinGroup::MainPoints, 0, 0));  // MHz point dark
}

TEST_F(PanelPainterTest, SMeterStaysDarkWithoutAConnectedPort) {
    SerialPort().close();
    radioState().ps.set(1);
    radioState().ai.set(1);
    // Without a connected port the bar is forced to zero.
    radioState().sm[0].set(200);
    painter.handle(0x8337, 0, 0);
    for (int i = 0; i < kSMeterSegments; ++i)
        ASSERT_TRUE(shows(SkinGroup::SMeterBar, i, 0)) << i;
}

TEST_F(PanelPainterTest, KnobPointersFollowTheirValuesClamped) {
    radioState().ks.set(60);  // speed at the top of its range
    painter.handle(0x8323, 0, 0);
    const Segment tip = knobInnerPointer(Knob::SpeedPitch, 60);
    EXPECT_TRUE(redNear(tip.x1, tip.y1));
    const Segment low = knobInnerPointer(Knob::SpeedPitch, 4);
    EXPECT_FALSE(redNear(low.x1, low.y1, 0));
    // The meter knob at selection 2 points straight up.
    radioState().ms.set(2);
    painter.handle(0x8346, 0, 0);
    const SkinKnobInfo& m = SkinTable::knob(Knob::Meter);
    EXPECT_TRUE(redNear(m.centreX, m.centreY - m.inner.b1 - m.inner.b2 + 1));
}

TEST_F(PanelPainterTest, MeterNeedleStandsUprightAtMidScale) {
    radioState().rm.set(125);
    painter.handle(0x8321, 0, 0);
    const Segment n = meterNeedle(125);
    EXPECT_EQ(n.x0, n.x1);
    EXPECT_TRUE(redNear(n.x1, n.y1 + 2));
    EXPECT_TRUE(redNear(n.x0, n.y0 - 2));
}

TEST_F(PanelPainterTest, ShiftAndWidthBarsLightTheirSegments) {
    radioState().md[0].set(2);
    radioState().is_offset.set(250);
    painter.handle(0x832F, 0, 0);
    for (int i = 0; i < kDspSegments; ++i)
        EXPECT_TRUE(shows(SkinGroup::DspShiftBar, i, i == 8 ? 1 : 0)) << i;
    radioState().bg.set(2);
    painter.handle(0x834D, 0, 0);
    for (int i = 0; i < kDspSegments; ++i) {
        EXPECT_TRUE(shows(SkinGroup::DspWidthBar, i, i >= 3 && i <= 7 ? 1 : 0)) << i;
    }
}

TEST_F(PanelPainterTest, LampColumnLightsExactlyOneRow) {
    radioState().ra.set(2);
    painter.handle(0x8313, 0, 0);
    for (int r = 0; r < 4; ++r)
        EXPECT_TRUE(shows(SkinGroup::AttColumn, r, r == 2 ? 1 : 0)) << r;
}

TEST_F(PanelPainterTest, AntennaLampsShowTheSelectedAntennaAndTheRxAntenna) {
    const struct {
        int antenna;  // as the transceiver numbers it
        int rx;
    } cases[] = {{2, 1}, {1, 0}, {2, 0}, {1, 1}};
    for (const auto& c : cases) {
        radioState().an_p2.set(c.antenna - 1);  // the store keeps the number less one
        radioState().an_p3.set(c.rx);
        painter.handle(0x8317, 0, 0);
        EXPECT_TRUE(columnShows(SkinGroup::Ant12, "ANT" + std::to_string(c.antenna)))
            << c.antenna << " " << c.rx;
        EXPECT_TRUE(shows(SkinGroup::AntRx, 0, c.rx)) << c.antenna << " " << c.rx;
    }
}

TEST_F(PanelPainterTest, IpoAndAgcLampsLightTheReportedSetting) {
    // Values as the PA and GT answers report them; the lamps that name each setting.
    const struct {
        int pa, agcMain, agcSub;
        const char* ipoRow;
        const char* agcRow;
        const char* subLamp;
    } cases[] = {
        {1, 1, 3, "AMP1", "FAST", "S"}, {0, 6, 5, "IPO", "AUTO", "A"},
        {2, 0, 0, "AMP2", "", ""},      {2, 2, 1, "AMP2", "MID", "F"},
        {1, 3, 2, "AMP1", "SLOW", "M"}, {0, 4, 6, "IPO", "AUTO", "A"},
    };
    const struct {
        SkinGroup group;
        const char* name;
    } subLamps[] = {{SkinGroup::SubAgcA, "A"},
                    {SkinGroup::SubAgcF, "F"},
                    {SkinGroup::SubAgcM, "M"},
                    {SkinGroup::SubAgcS, "S"}};
    for (const auto& c : cases) {
        radioState().pa.set(c.pa);
        radioState().gt[0].set(c.agcMain);
        radioState().gt[1].set(c.agcSub);
        painter.handle(0x8314, 0, 0);
        painter.handle(0x8312, 0, 0);
        EXPECT_TRUE(columnShows(SkinGroup::IpoColumn, c.ipoRow)) << c.pa;
        EXPECT_TRUE(columnShows(SkinGroup::AgcColumn, c.agcRow)) << c.agcMain;
        for (const auto& l : subLamps) {
            EXPECT_TRUE(shows(l.group, 0, std::strcmp(l.name, c.subLamp) == 0 ? 1 : 0))
                << c.agcSub << " " << l.name;
        }
    }
}

TEST_F(PanelPainterTest, WhatTheWalksHeldBackIsCompleteOnceTheyEnd) {
    RadioState& rs = radioState();
    rs.md[0].set(9);
    rs.md[1].set(5);
    rs.na[0].set(1);
    rs.is_offset.set(250);
    rs.bp_on.set(1);
    rs.bp_level.set(200);
    rs.co_mode.set(2);
    rs.co_level.set(30);
    rs.kp.set(14);
    rs.ks.set(40);
    rs.bg.set(3);
    rs.bg_p1.set(15);
    std::vector<uint32_t> updates;
    for (const AnswerRow& row : AnswerTable) {
        const auto id = static_cast<uint32_t>(row.message);
        if (id >= 0x8300 && id < 0x8400 &&
            std::find(updates.begin(), updates.end(), id) == updates.end()) {
            updates.push_back(id);
        }
    }
    // Every answer drawn with no walk running ...
    QImage steady{canvas.size(), canvas.format()};
    steady.fill(Qt::black);
    PanelPainter reference{steady, window, [](const QRect&) {}, ""};
    ASSERT_TRUE(reference.loadSkin());
    for (uint32_t id : updates)
        reference.handle(id, 0, 0);
    // ... and the same answers arriving during the walks, then the walks' end.
    flags::menuReading = true;
    for (uint32_t id : updates)
        painter.handle(id, 0, 0);
    EXPECT_NE(canvas, steady);
    flags::menuReading = false;
    for (uint32_t id : kHeldDisplayUpdates)
        painter.handle(id, 0, 0);
    EXPECT_EQ(canvas, steady);
}

TEST_F(PanelPainterTest, KeyLampsShowPressedAndLitLooks) {
    radioState().mx.set(1);
    radioState().md[0].set(4);  // AM/FM in its second lit colour
    radioState().sf.set(4);     // right-hand BAND key lit
    struct Case {
        uint32_t message;
        uintptr_t pressed;
        SkinGroup group;
        int picture;
    } const cases[] = {
        {0x857A, 1, SkinGroup::KeyDim, 1},      {0x857A, 0, SkinGroup::KeyDim, 0},
        {0x857B, 1, SkinGroup::KeyMox, 3},      {0x857B, 0, SkinGroup::KeyMox, 2},
        {0x857C, 1, SkinGroup::KeyVox, 1},      {0x8597, 1, SkinGroup::KeyAmFm, 5},
        {0x8597, 0, SkinGroup::KeyAmFm, 4},     {0x8594, 1, SkinGroup::KeyLsb, 1},
        {0x85C4, 1, SkinGroup::KeySubBandR, 3}, {0x85C0, 0, SkinGroup::KeySubBand, 0},
        {0x85A1, 1, SkinGroup::MainTxLamp, 3},  {0x85BF, 0, SkinGroup::SubTxLamp, 0},
    };
    for (const Case& c : cases) {
        painter.handle(c.message, c.pressed, 0);
        EXPECT_TRUE(shows(c.group, 0, c.picture)) << std::hex << c.message << " " << c.pressed;
    }
    // A mode outside 1-12 leaves the mode keys as they are.
    radioState().md[0].set(0);
    const QImage before = canvas.copy();
    painter.handle(0x8594, 1, 0);
    EXPECT_EQ(canvas, before);
}

TEST_F(PanelPainterTest, ReadoutTimersDrawOnlyAChange) {
    std::vector<QRect> areas;
    PanelPainter counting{canvas, window, [&areas](const QRect& r) { areas.push_back(r); }, ""};
    ASSERT_TRUE(counting.loadSkin());
    radioState().fa.set(14250000);
    radioState().fb.set(7074000);
    areas.clear();
    counting.drawMainReadout();
    counting.drawSubReadout();
    EXPECT_FALSE(areas.empty());
    const QImage drawn = canvas.copy();

    areas.clear();
    counting.drawMainReadout();
    counting.drawSubReadout();
    EXPECT_TRUE(areas.empty());  // nothing changed: nothing drawn, nothing to repaint

    radioState().fb.set(7074010);
    counting.drawMainReadout();
    counting.drawSubReadout();
    ASSERT_FALSE(areas.empty());
    EXPECT_NE(canvas, drawn);
    // Only the sub readout changed: the main readout was left alone.
    for (int i = 0; i < 7; ++i) {
        const SkinElement e = SkinTable::element(SkinGroup::MainDigits, i, 0);
        for (const QRect& r : areas)
            EXPECT_FALSE(r.intersects(QRect(e.x, e.y, e.width, e.height))) << i;
    }

    // After the backdrop was painted over everything, the readouts are drawn again.
    ASSERT_TRUE(counting.loadSkin());
    areas.clear();
    counting.drawMainReadout();
    EXPECT_FALSE(areas.empty());
}

TEST_F(PanelPainterTest, ComLampHasALookOfItsOwnWhileTheLinkIsRetried) {
    struct Case {
        LinkState state;
        uintptr_t pressed;
        int picture;
    } const cases[] = {
        {LinkState::NoLink, 0, 0},
        {LinkState::Retrying, 0, 4},
        {LinkState::Retrying, 1, 5},
        {LinkState::NoLink, 0, 0},
    };
    for (const Case& c : cases) {
        setLinkState(c.state);
        if (c.pressed != 0) {
            painter.handle(0x8578, 1, 0);  // the COM key's lamp, pressed
        } else {
            painter.handle(0x833A, 0, 0);  // the auto-information update redraws it
        }
        EXPECT_TRUE(shows(SkinGroup::KeyCom, 0, c.picture)) << linkStateName(c.state);
    }
    EXPECT_FALSE(expectedElement(SkinGroup::KeyCom, 0, 4) ==
                 expectedElement(SkinGroup::KeyCom, 0, 2));
}

// One painter on a canvas of the panel's own pixels and one on a canvas of device-pixel ratio 2
// (the pictures drawn at twice the size), given the same state and messages.
class TwoScalesTest : public ::testing::Test {
  protected:
    struct Panel {
        explicit Panel(int scale, const std::string& skinDir = "")
            : canvas(kPanelWidth * scale, kPanelHeight * scale, QImage::Format_RGB32),
              painter(
                  canvas, window, [this](const QRect& r) { changed.push_back(r); }, skinDir) {
            canvas.setDevicePixelRatio(scale);
            canvas.fill(Qt::black);
        }
        QImage canvas;
        test::RecordingWindow window;
        std::vector<QRect> changed;
        PanelPainter painter;
    };

    // How far a canvas of twice the pixels, scaled down, is from the 1x canvas: the mean
    // difference per colour channel (0-255) over the panel and over its worst 16 x 16 block.
    struct Difference {
        double mean = 0;
        double worstBlock = 0;
        QPoint worstAt;
    };
    static Difference difference(const QImage& one, const QImage& two) {
        const QImage down =
            two.scaled(kPanelWidth, kPanelHeight, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        constexpr int kBlock = 16;
        Difference d;
        double total = 0;
        for (int by = 0; by < kPanelHeight; by += kBlock) {
            for (int bx = 0; bx < kPanelWidth; bx += kBlock) {
                double sum = 0;
                int n = 0;
                for (int y = by; y < std::min(by + kBlock, kPanelHeight); ++y) {
                    for (int x = bx; x < std::min(bx + kBlock, kPanelWidth); ++x) {
                        const QRgb a = one.pixel(x, y);
                        const QRgb b = down.pixel(x, y);
                        sum += std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) +
                               std::abs(qBlue(a) - qBlue(b));
                        ++n;
                    }
                }
                total += sum;
                const double mean = sum / (3.0 * n);
                if (mean > d.worstBlock) {
                    d.worstBlock = mean;
                    d.worstAt = QPoint(bx, by);
                }
            }
        }
        d.mean = total / (3.0 * kPanelWidth * kPanelHeight);
        return d;
    }

    void SetUp() override {
        radioState().reset();
        stateMirror().reset();
        menuStore().clear();
        flags::menuReading = false;
        RadioState& rs = radioState();
        rs.fa.set(14074010);
        rs.fb.set(7012345);
        rs.md[0].set(3);
        rs.ra.set(2);
        rs.ag[0].set(180);
        rs.rg[0].set(90);
        rs.rm.set(200);
        rs.id.set(251);
        rs.is_offset.set(250);
        rs.bg.set(6);
    }
    // The same drawing on both canvases.
    void drawBoth(const std::function<void(PanelPainter&)>& draw) {
        draw(one.painter);
        draw(two.painter);
    }

    Panel one{1};
    Panel two{2};
};

TEST_F(TwoScalesTest, TheSamePanelInPanelCoordinatesWithTwiceThePixels) {
    drawBoth([](PanelPainter& p) {
        ASSERT_TRUE(p.loadSkin());
        p.startupPaint();
        for (uint32_t id : {0x8333u, 0x8334u, 0x8313u, 0x832Bu, 0x8321u, 0x832Fu, 0x834Du})
            p.handle(id, 0, 0);
        p.handle(UM_MAIN_DIAL, 40, 0);
        p.handle(UM_SUB_DIAL, 100, 0);
        p.handle(UM_LABEL_LAMP, 1, 3);
    });
    // The same repaint rectangles, in panel coordinates.
    EXPECT_EQ(one.changed, two.changed);
    EXPECT_EQ(two.canvas.size(), QSize(2 * kPanelWidth, 2 * kPanelHeight));
    EXPECT_EQ(two.canvas.deviceIndependentSize(), QSizeF(kPanelWidth, kPanelHeight));

    // Each picture lands on twice its panel rectangle, pixel for pixel: a readout digit, and
    // the lit label copied from its reference.
    const Readout r = frequencyReadout(14074010, 0);
    const SkinElement digit = SkinTable::element(SkinGroup::MainDigits, 2, r.glyph[2]);
    EXPECT_EQ(two.canvas.copy(digit.x * 2, digit.y * 2, digit.width * 2, digit.height * 2),
              skinKeyToAlpha(loadSkinPicture(digit.id, QString(), 2))
                  .convertToFormat(QImage::Format_RGB32));
    const SkinLabel& label = SkinTable::labels()[3];
    const SkinRect onWindow = SkinTable::labelOnWindow(label.first);
    const QImage lit = loadSkinPicture(kSkinLitLabelsId, QString(), 2);
    EXPECT_EQ(
        two.canvas.copy(onWindow.x * 2, onWindow.y * 2, onWindow.width * 2, onWindow.height * 2),
        lit.copy(label.first.x * 2, label.first.y * 2, label.first.width * 2,
                 label.first.height * 2)
            .convertToFormat(QImage::Format_RGB32));

    // Scaled down, the 2x canvas is the 1x panel: close everywhere, block by block (a picture
    // missing, misplaced or drawn at the wrong size stands out in its block). Lettering differs
    // most (real letters against the pixel font): about 30 in the worst block of small display
    // text, under 4 over the whole panel.
    const Difference d = difference(one.canvas, two.canvas);
    EXPECT_LT(d.worstBlock, 45.0) << "block at " << d.worstAt.x() << "," << d.worstAt.y();
    EXPECT_LT(d.mean, 6.0);
}

// A skin folder of pictures at the panel's own size only: at twice the pixels the painter
// draws them enlarged, in their places, and the panel is the one the folder draws at 1x.
TEST_F(TwoScalesTest, AFolderOfOneXPicturesStillDrawsThePanelAtTwiceThePixels) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    initSkinResources();
    for (const SkinPicture& pic : SkinTable::pictures()) {
        ASSERT_TRUE(QImage(skinResourcePath(pic.id))
                        .save(QDir(dir.path()).filePath(QString("%1.png").arg(pic.id))));
    }
    Panel folder(2, dir.path().toStdString());
    drawBoth([](PanelPainter& p) {
        ASSERT_TRUE(p.loadSkin());
        p.startupPaint();
        p.handle(0x8333, 0, 0);
        p.handle(UM_LABEL_LAMP, 1, 3);
    });
    ASSERT_TRUE(folder.painter.loadSkin());
    folder.painter.startupPaint();
    folder.painter.handle(0x8333, 0, 0);
    folder.painter.handle(UM_LABEL_LAMP, 1, 3);
    EXPECT_EQ(folder.changed, one.changed);
    // The folder's own 1x look with each pixel doubled: scaled down, the 1x panel again, but
    // for the pointers and the needle, smoothed at twice the pixels (about 4 in their blocks).
    const Difference fromFolder = difference(one.canvas, folder.canvas);
    EXPECT_LT(fromFolder.worstBlock, 8.0)
        << "block at " << fromFolder.worstAt.x() << "," << fromFolder.worstAt.y();
    EXPECT_LT(fromFolder.mean, 0.2);
}

// The S-meter with the port connected and the transceiver on.
class SMeterPainterTest : public test::PortFixture {
  protected:
    void SetUp() override {
        PortFixture::SetUp();
        menuStore().clear();  // no peak-hold item: the hold lasts 500 ms
        ASSERT_TRUE(SerialPort().open());
        radioState().ai.set(1);
        radioState().ps.set(1);
        canvas.fill(Qt::black);
        ASSERT_TRUE(painter.loadSkin());
    }
    int segmentPicture(int i) const {
        for (int pic = 0; pic < 3; ++pic) {
            const SkinElement e = SkinTable::element(SkinGroup::SMeterBar, i, pic);
            QImage want =
                skinKeyToAlpha(loadSkinPicture(e.id)).convertToFormat(QImage::Format_RGB32);
            if (canvas.copy(e.x, e.y, e.width, e.height) == want) return pic;
        }
        return -1;
    }

    QImage canvas{1024, 335, QImage::Format_RGB32};
    PanelPainter painter{canvas, window, [](const QRect&) {}, ""};
};

TEST_F(SMeterPainterTest, LightsNormalAndOverS9SegmentsAndHoldsThePeak) {
    radioState().sm[0].set(200);  // segments 0-24 lit
    painter.handle(0x8337, 0, 0);
    for (int i = 0; i < kSMeterSegments; ++i) {
        EXPECT_EQ(segmentPicture(i), i < 18 ? 1 : (i < 25 ? 2 : 0)) << i;
    }
    radioState().sm[0].set(40);  // falls: the peak is held at segment 24
    painter.handle(0x8337, 0, 0);
    EXPECT_EQ(window.timer(14), 500);
    EXPECT_EQ(segmentPicture(4), 1);
    EXPECT_EQ(segmentPicture(5), 0);
    EXPECT_EQ(segmentPicture(24), 2);
    painter.peakHoldEnded();
    EXPECT_EQ(segmentPicture(24), 0);
}

TEST(ControlNames, EveryKeyKnobAndDialNamesItself) {
    const struct {
        int32_t id;
        const char* name;
    } cases[] = {
        {control::kCom, "COM"},        {control::kMainDial, "Main dial"},
        {control::kMeter, "METER"},    {control::kMoniLevel, "MONI knob"},
        {control::kMainRx, "MAIN RX"}, {control::kNone, ""},
        {control::kTxwRelease, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PanelPainter::controlName(c.id).toStdString(), c.name) << c.id;
    }
    for (int32_t id = 1; id <= control::kLastKnob; ++id) {
        if (id == control::kTxwRelease) continue;
        EXPECT_FALSE(PanelPainter::controlName(id).isEmpty()) << id;
    }
}

TEST(ControlNames, TheIconIsDrawnWithTheSkin) {
    initSkinResources();
    const QImage icon(QStringLiteral(":/skin/icon.png"));
    ASSERT_FALSE(icon.isNull());
    EXPECT_EQ(icon.size(), QSize(256, 256));
    EXPECT_EQ(qAlpha(icon.pixel(0, 0)), 0);        // rounded corners: see-through
    EXPECT_EQ(qAlpha(icon.pixel(128, 128)), 255);  // the body: solid
}

}  // namespace
}  // namespace zep
