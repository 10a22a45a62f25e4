/*
 * Produces every picture of the skin plus the panel backdrop, label sheets, splash and icon.
 * drawPictures walks SkinTable's picture uses and draws each id once, routing element pictures by
 * group kind and item pictures by id. drawSkin runs under a ScaleScope and draws those pictures
 * first, since drawPanelBase looks them up with at() while blitting every group, item and knob in
 * its resting look over the painted body, bays, legends, wells and printing. From that base it
 * derives unlit and lit label variants, each shifted by labelReference, and adds the splash.
 * drawIcon stands apart and reuses only the main dial picture.
 */
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "Art.h"

namespace zep::skinart {

namespace {

// Points are lit on picture 1, and the clarifier point is always lit. Only MainPoints gets the
// large dot. The TX lamp keys are flagged to drawLampKey. A kind not listed falls through to an
// empty image.
QImage drawElement(const SkinPictureUse& u) {
    const SkinGroupInfo& g = SkinTable::group(u.group);
    switch (g.kind) {
        case SkinKind::Readout:
            return drawReadoutGlyph(u.width, u.height, u.picture);
        case SkinKind::Point:
            return drawPoint(u.width, u.height, u.picture == 1 || u.group == SkinGroup::ClarPoint,
                             u.group == SkinGroup::MainPoints);
        case SkinKind::Lamp:
            return drawLamp(u.group, u.width, u.height, u.picture, g.label);
        case SkinKind::LampColumn:
            // u.position indexes rowLabels, so it must lie within the group's rows.
            return drawLamp(u.group, u.width, u.height, u.picture, g.rowLabels[u.position]);
        case SkinKind::LampKey:
            return drawLampKey(u.width, u.height, u.picture,
                               u.group == SkinGroup::MainTxLamp || u.group == SkinGroup::SubTxLamp);
        case SkinKind::Key:
            return drawKey(u.group, u.width, u.height, u.picture);
        case SkinKind::Segments:
            return drawSegment(u.group, u.width, u.height, u.picture);
        case SkinKind::Arc:
            return drawArc(u.width, u.height, u.picture == 1);
    }
    return {};
}

// Pictures are chosen by numeric id. Both meter-face ids share drawMeterFace and differ only in
// the model passed, and any other id is drawn as a knob.
QImage drawItemPicture(int id, int w, int h) {
    switch (id) {
        case 460:
            return drawMainDial(w);
        case 461:
            return drawDimple(w);
        case 889:
            return drawDot(w);
        case 463:
            return drawMeterFace(w, h, 251);
        case 464:
            return drawMeterFace(w, h, 252);
        case 297:
            return drawCentreMark(w, h);
        default:
            return drawKnob(id, w);
    }
}

// ---- Printing ----

// Text centred on cx with its capitals standing on `baseline`.
void print(QPainter& p, const QString& text, double cx, double baseline, double size,
           const QColor& colour, Qt::Alignment align = Qt::AlignHCenter) {
    // The x position comes from the text's advance width. AlignRight ends the text at cx and
    // AlignLeft starts it there; the default centres it. For a 20-wide text at cx=50, x is 40
    // centred or 30 right-aligned.
    const QFont f = panelFont(size);
    const QFontMetricsF m(f);
    const double w = m.horizontalAdvance(text);
    double x = cx - w / 2;
    if (align & Qt::AlignRight) x = cx - w;
    if (align & Qt::AlignLeft) x = cx;
    p.setFont(f);
    p.setPen(colour);
    p.drawText(QPointF(x, baseline), text);
}

// The mask is the size of img, and the text is centred on cx by integer halving of its pixel
// width.
void pixelPrint(QImage& img, std::string_view text, int cx, int top, const QColor& colour) {
    QImage mask = canvasLike(img);
    pixelText(mask, cx - pixelTextWidth(text) / 2, top, text);
    paintThrough(img, mask, colour);
}

// One linear congruential step modulo 2^32, using unsigned wraparound. The low 8 bits are dropped
// because they repeat with short periods in this kind of generator.
std::uint32_t nextRandom(std::uint32_t& s) {
    s = s * 1664525u + 1013904223u;
    return s >> 8;
}

// ---- The panel body ----

void paintBody(QImage& img) {
    QPainter p(&img);
    QLinearGradient g(0, 0, 0, kPanelHeight);
    g.setColorAt(0, QColor(56, 59, 65));
    g.setColorAt(0.4, QColor(43, 45, 50));
    g.setColorAt(1, QColor(31, 33, 37));
    p.fillRect(0, 0, kPanelWidth, kPanelHeight, g);
    // Brushed finish: faint horizontal streaks, one row of the picture's own pixels thick.
    const int s = scaleOf(img);
    // A fixed seed gives the same streaks on every run at a given scale. The row count grows with
    // the scale, so the pattern differs between scales.
    std::uint32_t seed = 12345;
    // Rows are counted in device pixels (kPanelHeight*s). Each row is 1/s of a panel unit tall and
    // gets six streaks.
    for (int row = 0; row < kPanelHeight * s; ++row) {
        for (int k = 0; k < 6; ++k) {
            const int x0 = static_cast<int>(nextRandom(seed) % kPanelWidth);
            // The length is 40..259 units and the alpha 3..8. A random bit picks a faint light or
            // a faint dark streak.
            const int len = 40 + static_cast<int>(nextRandom(seed) % 220);
            const int a = 3 + static_cast<int>(nextRandom(seed) % 6);
            const QColor c = nextRandom(seed) % 2 ? QColor(255, 255, 255, a) : QColor(0, 0, 0, a);
            p.fillRect(QRectF(x0, static_cast<double>(row) / s, len + 1, 1.0 / s), c);
        }
    }
    // Outer edge bevel.
    p.setPen(QColor(110, 114, 120));
    p.drawLine(0, 0, kPanelWidth - 1, 0);
    p.setPen(QColor(84, 88, 94));
    p.drawLine(0, 0, 0, kPanelHeight - 1);
    p.setPen(QColor(8, 8, 10));
    p.drawLine(0, kPanelHeight - 1, kPanelWidth - 1, kPanelHeight - 1);
    p.drawLine(kPanelWidth - 1, 0, kPanelWidth - 1, kPanelHeight - 1);
}

// A recess: dark upper-left edge, light lower-right edge.
void recess(QPainter& p, const QRectF& r, double radius, const QBrush& fill) {
    // The light copy goes down-right and the dark copy up-left, then the fill covers the middle
    // and leaves a 1 px rim of each. The fill must come last.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 40));
    p.drawRoundedRect(r.translated(1, 1), radius, radius);
    p.setBrush(QColor(0, 0, 0, 160));
    p.drawRoundedRect(r.translated(-1, -1), radius, radius);
    p.setBrush(fill);
    p.drawRoundedRect(r, radius, radius);
}

void engravedLine(QPainter& p, QPointF a, QPointF b) {
    p.setPen(QPen(QColor(0, 0, 0, 150), 1.0));
    p.drawLine(a, b);
    p.setPen(QPen(QColor(255, 255, 255, 35), 1.0));
    p.drawLine(a + QPointF(1, 1), b + QPointF(1, 1));
}

void paintBays(QImage& img) {
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // Upper bay holding the meter and the display.
    QLinearGradient bay(0, 4, 0, 122);
    bay.setColorAt(0, QColor(24, 26, 29));
    bay.setColorAt(1, QColor(33, 35, 39));
    // All bay coordinates are fixed panel units.
    recess(p, QRectF(80.5, 4.5, 754, 118), 7, bay);

    // Meter window.
    recess(p, QRectF(87, 27, 163, 88), 4, QColor(6, 6, 7));
    // Display window: bezel, then flat glass so the opaque readout pictures blend in.
    recess(p, QRectF(273.5, 17, 555, 102), 5, QColor(4, 5, 6));
    // Antialiasing is off so the glass rectangle lands on whole pixels and matches the opaque
    // readout pictures, which are painted on kGlass.
    p.setRenderHint(QPainter::Antialiasing, false);
    p.fillRect(QRect(279, 21, 545, 93), kGlass);
    // Inner shadow along the glass edges only.
    for (int i = 0; i < 3; ++i) {
        p.setPen(QColor(0, 0, 0, 90 - 30 * i));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRect(279 + i, 21 + i, 544 - 2 * i, 92 - 2 * i));
    }
    // Section dividers on the glass.
    p.setPen(QColor(20, 30, 38));
    p.drawLine(466, 26, 466, 108);
    p.drawLine(664, 26, 664, 108);

    // Engraved divisions of the lower panel.
    p.setRenderHint(QPainter::Antialiasing, false);
    engravedLine(p, QPointF(6, 126), QPointF(834, 126));
    engravedLine(p, QPointF(375, 132), QPointF(375, 328));
    engravedLine(p, QPointF(698, 132), QPointF(698, 328));
    engravedLine(p, QPointF(838, 6), QPointF(838, 328));
    engravedLine(p, QPointF(842, 184), QPointF(1017, 184));
    engravedLine(p, QPointF(176, 160), QPointF(176, 300));
    engravedLine(p, QPointF(220, 160), QPointF(220, 300));
}

void paintDisplayLegends(QImage& img) {
    // Column headings.
    const struct {
        const char* text;
        int x;
    } heads[] = {{"ATT", 286}, {"IPO", 312}, {"R.FLT", 338},
                 {"AGC", 364}, {"FLT", 390}, {"ANT", 416}};
    for (const auto& h : heads)
        pixelPrint(img, h.text, h.x + 11, 26, kLegend);
    // S-meter scale above the bar.
    const struct {
        const char* text;
        int segment;
    } scale[] = {{"1", 2},  {"3", 6},    {"5", 10},   {"7", 14},
                 {"9", 18}, {"+20", 22}, {"+40", 26}, {"+60", 29}};
    for (const auto& s : scale) {
        const QColor c = s.segment > 18 ? QColor(130, 64, 56) : kLegend;
        // Each S-meter segment is 4 units wide, starting at 675. Segment 22 centres at 764. Marks
        // above segment 18 (past S9) take a reddish colour.
        pixelPrint(img, s.text, 675 + 4 * s.segment + 1, 28, c);
    }
    pixelPrint(img, "S", 669, 35, kLegend);
    // Ends of the tuning-offset bar.
    pixelPrint(img, "-", 477, 91, kLegend);
    pixelPrint(img, "+", 568, 91, kLegend);
}

// Wells behind keys, lamp lenses and knobs, and scale marks around the knobs.
void paintWells(QImage& img) {
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // Only Key and LampKey groups get a well, drawn around their first rect enlarged by 1 unit on
    // each side.
    for (const SkinGroupInfo& g : SkinTable::groups()) {
        if (g.kind != SkinKind::Key && g.kind != SkinKind::LampKey) continue;
        const SkinRect r = g.rects[0];
        recess(p, QRectF(r.x - 1.0, r.y - 1.0, r.width + 2.0, r.height + 2.0), 3.5, kWell);
    }
    // The same three-layer trick as recess, in round form: dark up-left, light down-right, then
    // the well colour on top.
    auto ring = [&](QPointF c, double r) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, 150));
        p.drawEllipse(c - QPointF(0.8, 0.8), r, r);
        p.setBrush(QColor(255, 255, 255, 36));
        p.drawEllipse(c + QPointF(0.8, 0.8), r, r);
        p.setBrush(kWell);
        p.drawEllipse(c, r, r);
    };
    auto centreOf = [](const SkinRect& r) {
        return QPointF(r.x + r.width / 2.0, r.y + r.height / 2.0);
    };
    for (SkinItem it :
         {SkinItem::MainDial, SkinItem::SubDial, SkinItem::ClarKnob, SkinItem::VrfKnob}) {
        const SkinRect r = SkinTable::itemRect(it);
        // Dial rings extend 2.5 units past the item radius, and knob rings 2 units.
        ring(centreOf(r), r.width / 2.0 + 2.5);
    }
    for (const SkinKnobInfo& k : SkinTable::knobs())
        ring(centreOf(k.rect), k.rect.width / 2.0 + 2);

    // Groove for the sub-dial arc.
    const SkinRect arc = SkinTable::group(SkinGroup::SubDialArc).rects[0];
    const QPointF sub = centreOf(SkinTable::itemRect(SkinItem::SubDial));
    QPainterPath groove;
    // The band runs along a radius-59 arc from 58 degrees sweeping -82 to -24, then back along a
    // radius-51.5 arc through +82 to 58. It is closed into a ring segment 7.5 units thick, using
    // Qt's counter-clockwise degrees from three o'clock.
    groove.arcMoveTo(QRectF(sub.x() - 59, sub.y() - 59, 118, 118), 90 - 32);
    groove.arcTo(QRectF(sub.x() - 59, sub.y() - 59, 118, 118), 90 - 32, -82);
    groove.arcTo(QRectF(sub.x() - 51.5, sub.y() - 51.5, 103, 103), 90 - 114, 82);
    groove.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(kWell);
    p.save();
    // Clipped to the arc group's rect, widened by 2 above and below and by 1 to the left, so only
    // that part of the groove shows.
    p.setClipRect(QRect(arc.x - 1, arc.y - 2, arc.width + 1, arc.height + 4));
    p.drawPath(groove);
    p.restore();

    // Scale dots around the concentric knobs: the pointers sweep from 207 degrees round.
    p.setPen(Qt::NoPen);
    // The Meter knob gets no dots. The others get 11 dots at 30-degree steps from 207 to 507, and
    // the two end dots are larger and brighter.
    for (const SkinKnobInfo& k : SkinTable::knobs()) {
        if (k.knob == SkinKnob::Meter) continue;
        const QPointF c = centreOf(k.rect);
        const double r = k.rect.width / 2.0 + 4.5;
        for (int i = 0; i <= 10; ++i) {
            p.setBrush(i == 0 || i == 10 ? kPrint : kPrintDim);
            p.drawEllipse(polar(c, r, 207 + 30 * i), i == 0 || i == 10 ? 0.9 : 0.6,
                          i == 0 || i == 10 ? 0.9 : 0.6);
        }
    }
    // Tick ring around the main dial.
    const QPointF main = centreOf(SkinTable::itemRect(SkinItem::MainDial));
    // Sixty ticks, one every 6 degrees. Every fifth one (each 30 degrees) is longer, thicker and
    // brighter.
    for (int a = 0; a < 360; a += 6) {
        const bool major = a % 30 == 0;
        p.setPen(QPen(major ? kPrint : kPrintDim, major ? 1.0 : 0.7));
        p.drawLine(polar(main, 93.5, a), polar(main, major ? 97.5 : 96.0, a));
    }
}

void paintPrinting(QImage& img) {
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const double s = 7;
    // Name plate.
    {
        QFont f = panelFont(11);
        f.setLetterSpacing(QFont::AbsoluteSpacing, 1.5);
        p.setFont(f);
        // The gradient spans the name plate's text height, from y 9 to 20, so the chrome shading
        // runs top to bottom within the letters.
        QLinearGradient chrome(0, 9, 0, 20);
        chrome.setColorAt(0, QColor(236, 238, 242));
        chrome.setColorAt(1, QColor(150, 154, 160));
        p.setPen(QPen(QBrush(chrome), 1));
        p.drawText(QPointF(92, 20), "ORVANE");
        print(p, "HF/50MHz TRANSCEIVER", 246, 19, 6, kPrintDim, Qt::AlignRight);
    }
    print(p, "ON/OFF", 23, 70, 7, kPrint);
    print(p, "MOX", 23, 95, s, kPrint);
    print(p, "VOX", 61, 95, s, kPrint);
    print(p, "TUNE", 17, 107, 7, kPrint);
    print(p, "1/2", 41, 107, 7, kPrint);
    print(p, "RX", 66, 107, 7, kPrint);
    const char* rowKeys[] = {"MONI", "PROC", "KEYER", "ATT", "IPO", "R.FLT", "AGC", "NB"};
    // Eight key legends spaced 42 units apart from x=53.
    for (int k = 0; k < 8; ++k)
        print(p, rowKeys[k], 53 + 42 * k, 139, s, kPrint);
    print(p, "METER", 51, 229, 7, kPrint);
    print(p, "BK-IN", 196, 177, 7, kPrint);
    print(p, "SPOT", 196, 212, 7, kPrint);
    print(p, "SUB", 195, 250, 7, kPrintDim);
    const char* fLabels[] = {"CH-1", "CH-2", "CH-3", "CH-4", "CH-5", "MEM", "P.BACK", "DISPLAY"};
    for (int k = 0; k < 8; ++k)
        print(p, fLabels[k], 53 + 42 * k, 331, 7, kPrint);
    print(p, "RX", 433, 140, 7, kPrint, Qt::AlignRight);
    print(p, "TX", 669, 140, 7, kPrint, Qt::AlignLeft);
    print(p, "BAND", 763, 139, 7, kPrintDim);
    print(p, "RX CLAR", 722, 255, 7, kPrint);
    print(p, "TX CLAR", 722, 281, 7, kPrint);
    print(p, "CLEAR", 722, 308, 7, kPrint);
    print(p, "CLAR", 782, 251, 7, kPrint);
    print(p, "RX", 860, 193, 7, kPrint);
    print(p, "TX", 984, 193, 7, kPrint);
    print(p, "SUB VFO", 918, 193, 7, kPrintDim);
    print(p, "VRF", 924, 25, 7, kPrint);
    print(p, "NOTCH", 924, 48, 7, kPrint);
    print(p, "DNF", 924, 71, 7, kPrint);
    print(p, "CONT", 924, 129, 7, kPrint);
    print(p, "DNR", 924, 161, 7, kPrint);
    print(p, "VRF", 869, 29, 7, kPrint);
    // Meter selections around the METER knob, one every 30 degrees from 300.
    const QPointF meter(51, 199.5);
    const char* functions[] = {"COMP", "ALC", "PO", "SWR", "ID", "VDD"};
    // The painter is ended here because pixelPrint paints into img through its own QPainter, and
    // Qt allows only one active painter per device.
    p.end();
    for (int i = 0; i < 6; ++i) {
        const double a = 300 + 30 * i;
        const QPointF at = polar(meter, 30.0, a);
        const std::string_view text = functions[i];
        const int w = pixelTextWidth(text);
        // The sine of the angle sorts the labels by side. For 300 and 330 it is -0.87 and -0.5,
        // shifting them left. At 360 it is 0, so that label stays centred. For 390, 420 and 450 it
        // is positive, shifting them right.
        const double side = std::sin(a * kPi / 180.0);
        int cx = static_cast<int>(std::lround(at.x()));
        if (side < -0.3) cx -= w / 2;  // left of the knob: text ends at the mark
        if (side > 0.3) cx += w / 2;   // right of the knob: text starts at the mark
        pixelPrint(img, text, cx, static_cast<int>(std::lround(at.y())) - 2, kPrint);
    }
}

// The knob function labels, lit or unlit, kept inside their regions, all of one size where
// they fit.
constexpr double kLabelSize = 7;
// Each label, and its second part when present, is first drawn into a full-size mask. Regions
// under 8 units tall use the pixel font. Taller ones use a fitted vector font and split into two
// lines when the region is at least 14 tall and the text has exactly two words. The region is then
// copied out, coloured and written back.
void paintLabels(QImage& img, bool lit) {
    for (const SkinLabel& l : SkinTable::labels()) {
        for (int part = 0; part < (l.hasSecond ? 2 : 1); ++part) {
            const SkinRect r = SkinTable::labelOnWindow(part == 0 ? l.first : l.second);
            const QString text = QString::fromUtf8(part == 0 ? l.text : l.secondText);
            QImage mask = canvasLike(img);
            if (r.height < 8) {
                const std::string t = text.toStdString();
                pixelText(mask, r.x + (r.width - pixelTextWidth(t)) / 2,
                          r.y + (r.height - kPixelTextHeight) / 2, t);
            } else {
                QPainter p(&mask);
                p.setRenderHint(QPainter::TextAntialiasing);
                p.setClipRect(QRect(r.x, r.y, r.width, r.height));
                p.setPen(Qt::white);
                const QStringList lines = text.split(' ');
                const bool twoLines = r.height >= 14 && lines.size() == 2;
                const double lineH = twoLines ? r.height / 2.0 : r.height;
                // With two lines, the size is fitted to the second word only. The fit is bounded
                // between 7 and 5, and a non-positive result falls back to size 6.
                const double size = fitFontSize(twoLines ? lines[1] : text, r.width - 1.0,
                                                lineH - 2.5, kLabelSize, 5);
                p.setFont(panelFont(size > 0 ? size : 6));
                if (twoLines) {
                    p.drawText(QRectF(r.x, r.y, r.width, lineH), Qt::AlignCenter, lines[0]);
                    p.drawText(QRectF(r.x, r.y + lineH, r.width, lineH), Qt::AlignCenter, lines[1]);
                } else {
                    p.drawText(QRectF(r.x, r.y, r.width, r.height), Qt::AlignCenter, text);
                }
            }
            // Keep the glow inside the region.
            const QRect area = imageRect(img, QRect(r.x, r.y, r.width, r.height));
            // imageRect turns the panel-unit rect into the device-pixel area of the scaled image,
            // and the copy is drawn back at the panel-unit origin.
            QImage region = img.copy(area);
            const QImage regionMask = mask.copy(area);
            if (lit) {
                addGlow(region, regionMask, kAmber.halo, 1, 0.9);
                paintThrough(region, regionMask, kLabelLit);
            } else {
                paintThrough(region, regionMask, kPrint);
            }
            QPainter p(&img);
            // Source mode replaces the region's pixels instead of blending them. The copy already
            // holds the original background, so any glow beyond the mask stops at the region edge.
            p.setCompositionMode(QPainter::CompositionMode_Source);
            p.drawImage(r.x, r.y, region);
        }
    }
}

QImage drawPanelBase(const PictureMap& pictures) {
    QImage img = canvas(kPanelWidth, kPanelHeight, Qt::black);
    // Each layer paints over the ones before it, and the item pictures are blitted on top of all
    // of them.
    paintBody(img);
    paintBays(img);
    paintDisplayLegends(img);
    paintWells(img);
    paintPrinting(img);
    // Every item in its resting look.
    for (const SkinGroupInfo& g : SkinTable::groups()) {
        const bool readout = g.kind == SkinKind::Readout;
        // Readouts with more pictures than kSkinGlyphBlank rest on their blank glyph. Every other
        // group rests on picture 0.
        const int picture = readout && g.pictures > kSkinGlyphBlank ? kSkinGlyphBlank : 0;
        for (int pos = 0; pos < g.drawnPositions; ++pos) {
            SkinElement e = SkinTable::element(g.group, pos, picture);
            // The clarifier has no blank of its own; the sub 10 Hz digit's is the same size.
            if (readout && picture == 0)
                e.id = SkinTable::pictureId(SkinGroup::Sub10Hz, 0, kSkinGlyphBlank);
            blitKeyed(img, pictures.at(e.id), e.x, e.y);
        }
    }
    for (const SkinItemInfo& it : SkinTable::items()) {
        // Items with a non-zero orbit are skipped, except the dial dimple. The 252 meter face is
        // skipped, so only the other face appears on the backdrop.
        if (it.orbit != 0 && it.item != SkinItem::MainDialDimple) continue;
        if (it.item == SkinItem::MeterFace252) continue;
        const SkinRect r = SkinTable::itemRect(it.item, 0.0);
        blitKeyed(img, pictures.at(it.id), r.x, r.y);
    }
    for (const SkinKnobInfo& k : SkinTable::knobs()) {
        blitKeyed(img, pictures.at(k.id), k.rect.x, k.rect.y);
    }
    return img;
}

QImage withLabels(const QImage& base, bool lit) {
    // Copies the base so the same base can serve both the lit and the unlit version.
    QImage img = base.copy();
    paintLabels(img, lit);
    return finishOpaque(img);
}

}  // namespace

// The first use of each id draws it, and later uses with the same id are skipped. Uses whose role
// is neither Element nor Item produce no picture here.
PictureMap drawPictures() {
    PictureMap map;
    for (const SkinPictureUse& u : SkinTable::pictureUses()) {
        if (map.count(u.id) != 0) continue;
        if (u.role == SkinPictureRole::Element) {
            map[u.id] = drawElement(u);
        } else if (u.role == SkinPictureRole::Item) {
            map[u.id] = drawItemPicture(u.id, u.width, u.height);
        }
    }
    return map;
}

// Shifts the panel right by kSkinLabelOffset and fills the uncovered left strip by repeating the
// panel's first pixel column.
QImage labelReference(const QImage& panel) {
    QImage out = canvasLike(panel, Qt::black);
    QPainter p(&out);
    p.drawImage(kSkinLabelOffset, 0, panel);
    const QImage firstColumn = panel.copy(imageRect(panel, QRect(0, 0, 1, kPanelHeight)));
    for (int x = 0; x < kSkinLabelOffset; ++x)
        p.drawImage(x, 0, firstColumn);
    p.end();
    return finishOpaque(out);
}

PictureMap drawSkin(int scale) {
    // The scale applies to everything drawn below, splash included. The pictures must be drawn
    // before drawPanelBase, which blits them.
    const ScaleScope atScale(scale);
    PictureMap map = drawPictures();
    const QImage base = drawPanelBase(map);
    const QImage unlit = withLabels(base, false);
    map[kSkinBackdropId] = unlit;
    map[kSkinUnlitLabelsId] = labelReference(unlit);
    map[kSkinLitLabelsId] = labelReference(withLabels(base, true));
    map[kSkinSplashId] = drawSplash(kSkinSplashWidth, kSkinSplashHeight);
    return map;
}

QImage drawSplash(int width, int height) {
    // The shape is a rounded body inset 8 px with corner radius 48. finishKeyed receives it at the
    // end together with the image.
    QImage img = canvas(width, height, kWell);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(8, 8, width - 16, height - 16), 48, 48);
    QLinearGradient body(0, 0, 0, height);
    body.setColorAt(0, QColor(62, 65, 72));
    body.setColorAt(0.5, QColor(38, 40, 45));
    body.setColorAt(1, QColor(22, 23, 26));
    p.fillPath(shape, body);
    p.setPen(QPen(QColor(150, 154, 160), 3));
    p.drawPath(shape);

    // A large tuning dial on the left, partly cut by the edge.
    p.save();
    // Clipped to the body shape, so the oversized dial is cut off by the rounded edge.
    p.setClipPath(shape);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(QRectF(-120, 15, 560, 560), skinKeyToAlpha(drawMainDial(177)));
    p.drawImage(QRectF(-120 + 209 + 80, 15 + 209 - 80, 142, 142), skinKeyToAlpha(drawDimple(45)));
    p.restore();

    // Title.
    QFont title = panelFont(210);
    title.setLetterSpacing(QFont::AbsoluteSpacing, 18);
    p.setFont(title);
    QLinearGradient chrome(0, 90, 0, 300);
    chrome.setColorAt(0, QColor(250, 252, 255));
    chrome.setColorAt(0.5, QColor(170, 176, 186));
    chrome.setColorAt(1, QColor(235, 238, 242));
    p.setPen(QPen(QBrush(chrome), 1));
    p.drawText(QPointF(560, 290), "ZEP");
    p.setFont(panelFont(64, false));
    p.setPen(QColor(255, 178, 64));
    p.drawText(QPointF(1000, 290), "for Orvane");
    p.setFont(panelFont(34, false));
    p.setPen(QColor(170, 176, 186));
    p.drawText(QPointF(566, 360), "Remote front panel for the HF / 50 MHz transceiver");
    p.end();

    // A lit frequency readout along the bottom.
    const char* freq = "14195000";
    const int gw = 84;
    const int gh = 116;
    int x = 600;
    QPainter q(&img);
    q.setRenderHint(QPainter::Antialiasing);
    // The glass strip is wide enough for eight glyphs with 6 px gaps plus the extra point spacing:
    // 8*90+80 = 800.
    q.fillRect(QRect(x - 24, 400, 8 * (gw + 6) + 80, gh + 28), kGlass);
    for (int i = 0; freq[i] != '\0'; ++i) {
        // Each character's digit value is used directly as the glyph number.
        q.drawImage(x, 414, drawReadoutGlyph(gw, gh, freq[i] - '0'));
        x += gw + 6;
        // After the second and fifth digits a lit point is drawn in the gap and x moves on 12
        // more.
        if (i == 1 || i == 4) {
            q.drawImage(x - 3, 414 + gh - 22, drawPoint(14, 20, true, false));
            x += 12;
        }
    }
    q.end();
    return finishKeyed(img, shape);
}

// Laid out on a 256-unit grid scaled by s = size/256; size 64 gives s = 0.25. The result is
// returned without finishOpaque.
QImage drawIcon(int size) {
    QImage img = canvas(size, size);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const double s = size / 256.0;
    // The panel body: a dark rounded square with a light rim.
    QPainterPath body;
    body.addRoundedRect(QRectF(8 * s, 8 * s, 240 * s, 240 * s), 44 * s, 44 * s);
    QLinearGradient shade(0, 0, 0, size);
    shade.setColorAt(0, QColor(70, 73, 80));
    shade.setColorAt(1, QColor(24, 25, 28));
    p.fillPath(body, shade);
    p.setPen(QPen(QColor(150, 154, 160), 5 * s));
    p.drawPath(body);

    // The readout window with an amber frequency bar.
    const QRectF glass(30 * s, 34 * s, 196 * s, 50 * s);
    p.setPen(Qt::NoPen);
    p.setBrush(kGlass);
    p.drawRoundedRect(glass, 8 * s, 8 * s);
    p.setBrush(kAmber.halo);
    // Six amber blocks 30 units apart stand in for the readout digits.
    for (int i = 0; i < 6; ++i)
        p.drawRoundedRect(QRectF((42 + i * 30) * s, 46 * s, 20 * s, 26 * s), 3 * s, 3 * s);

    // The main dial below it, with its finger dimple.
    p.drawImage(QRectF(58 * s, 98 * s, 140 * s, 140 * s),
                skinKeyToAlpha(drawMainDial(177))
                    .scaled(qRound(140 * s), qRound(140 * s), Qt::IgnoreAspectRatio,
                            Qt::SmoothTransformation));
    // An amber dot placed over the dial.
    p.setBrush(kAmber.core);
    p.drawEllipse(QPointF(160 * s, 140 * s), 11 * s, 11 * s);
    return img;
}

}  // namespace zep::skinart
