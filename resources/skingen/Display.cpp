/*
 * Draws the opaque pictures for the display side of the skin: slanted seven-segment digits,
 * decimal points, text and symbol lamps, flat bar segments, a centre mark and the analogue meter
 * face. Most shapes are first painted in white into blank mask canvases. litOnGlass then lays an
 * unlit "ghost" mask and a lit mask onto the glass colour with a glow, and finishOpaque flattens
 * the result. Digits are built by segmentShapes and split between the ghost and lit masks by the
 * bit patterns in kSegmentsOf. Colours are picked per SkinGroup and picture index.
 */
#include <QLinearGradient>
#include <QPainter>
#include <QPolygonF>
#include <QRadialGradient>
#include <algorithm>
#include <array>
#include <cmath>

#include "Art.h"

namespace zep::skinart {

namespace {

// Hexagonal bar from x0 to x1 centred on y, pointed at both ends, with its long sides t/2 above
// and below. For example x0=0, x1=10 and t=2 give the points (0,y), (1,y-1), (9,y-1), (10,y),
// (9,y+1), (1,y+1).
QPolygonF horizontal(double x0, double x1, double y, double t) {
    const double h = t / 2;
    return QPolygonF(
        {{x0, y}, {x0 + h, y - h}, {x1 - h, y - h}, {x1, y}, {x1 - h, y + h}, {x0 + h, y + h}});
}

// The same pointed bar as horizontal, turned upright about x.
QPolygonF vertical(double x, double y0, double y1, double t) {
    const double h = t / 2;
    return QPolygonF(
        {{x, y0}, {x + h, y0 + h}, {x + h, y1 - h}, {x, y1}, {x - h, y1 - h}, {x - h, y0 + h}});
}

// Segments a-g of a seven-segment digit per digit 0-9, bit 0 = a.
constexpr int kSegmentsOf[10] = {0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F};

// The seven segment outlines of a slanted digit filling a w x h box.
std::array<QPolygonF, 7> segmentShapes(double w, double h) {
    // Thickness and margins grow with the box but have floors, so tiny digits keep visible bars.
    // For example w=10 gives t=max(1.5, 1.4)=1.5.
    const double t = std::max(1.5, w * 0.14);
    const double mx = std::max(1.4, w * 0.14);
    const double my = std::max(0.9, h * 0.07);
    // Each bar is shortened by gap at both ends, so neighbouring segments do not touch at the
    // corners.
    const double gap = t * 0.18;
    const double slant = 0.09;
    // xl/xr and yt/yb are bar centre lines, set in by margin plus half a thickness so the outer
    // bar edges meet the margins.
    const double xl = mx + t / 2;
    const double xr = w - mx - t / 2;
    const double yt = my + t / 2;
    const double yb = h - my - t / 2;
    const double ym = (yt + yb) / 2;
    // The order must match the bit order of kSegmentsOf, from bit 0 for a to bit 6 for g.
    std::array<QPolygonF, 7> s = {
        horizontal(xl + gap, xr - gap, yt, t),  // a
        vertical(xr, yt + gap, ym - gap, t),    // b
        vertical(xr, ym + gap, yb - gap, t),    // c
        horizontal(xl + gap, xr - gap, yb, t),  // d
        vertical(xl, ym + gap, yb - gap, t),    // e
        vertical(xl, yt + gap, ym - gap, t),    // f
        horizontal(xl + gap, xr - gap, ym, t),  // g
    };
    // Shears every point by slant*(h/2 - y) about mid-height, so the top leans right and the
    // bottom left. With h=20, a point at y=0 moves 0.9 to the right.
    for (QPolygonF& poly : s) {
        for (QPointF& p : poly)
            p.setX(p.x() + slant * (h / 2 - p.y()));
    }
    return s;
}

// Fills in white only the segments whose bit equals lit. A lit=true call draws the on segments and
// a lit=false call draws the off ones, so the two masks together cover all seven.
void fillPolygons(QImage& mask, const std::array<QPolygonF, 7>& shapes, int bits, bool lit) {
    QPainter p(&mask);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    for (int i = 0; i < 7; ++i) {
        if (((bits >> i) & 1) == (lit ? 1 : 0)) p.drawPolygon(shapes[i]);
    }
}

// Dark look, lit look with glow, on the display glass.
QImage litOnGlass(const QImage& ghost, const QImage& lit, const Glow& glow, int radius) {
    // The order matters: glass first, then the ghost shapes, then the halo from the lit mask, and
    // the lit core last so the glow sits under it.
    QImage img = canvasLike(ghost, kGlass);
    paintThrough(img, ghost, kGhost);
    addGlow(img, lit, glow.halo, radius, 0.95);
    paintThrough(img, lit, glow.core);
    return img;
}

// Only Tuner and Contour change colour with the picture index, switching at picture 2. Groups not
// listed get amber.
const Glow& lampGlow(SkinGroup g, int picture) {
    switch (g) {
        case SkinGroup::MainTx:
        case SkinGroup::SubTx:
        case SkinGroup::HiSwr:
        case SkinGroup::Rec:
            return kRed;
        case SkinGroup::MainBusy:
        case SkinGroup::SubBusy:
            return kGreen;
        case SkinGroup::Tuner:
            return picture == 2 ? kRed : kAmber;
        case SkinGroup::Contour:
            return picture == 2 ? kAmber : kCyan;
        case SkinGroup::Notch:
        case SkinGroup::Width:
        case SkinGroup::Shift:
            return kCyan;
        default:
            return kAmber;
    }
}

}  // namespace

// glyph is a digit 0-9, that digit plus kSkinGlyphHighlight for the amber highlighted look, or one
// of two blank values. Blanks are excluded from highlight and light no segments. For example
// kSkinGlyphHighlight+3 gives bits 0x4F with the amber glow.
QImage drawReadoutGlyph(int width, int height, int glyph) {
    const auto shapes = segmentShapes(width, height);
    const bool blank = glyph == kSkinGlyphBlank || glyph == kSkinGlyphBlank2;
    const bool highlight = glyph >= kSkinGlyphHighlight && !blank;
    const int bits = blank ? 0 : kSegmentsOf[highlight ? glyph - kSkinGlyphHighlight : glyph];
    QImage ghost = canvas(width, height);
    QImage lit = canvas(width, height);
    // The ghost mask takes the off segments and the lit mask the on ones, so a blank glyph shows
    // all seven as ghosts.
    fillPolygons(ghost, shapes, bits, false);
    fillPolygons(lit, shapes, bits, true);
    // Narrow glyphs under 20 px get a 1 px glow. Wider ones get width/10, but at least 2: width 84
    // gives 8.
    const int radius = width >= 20 ? std::max(2, width / 10) : 1;
    return finishOpaque(litOnGlass(ghost, lit, highlight ? kAmber : kBlueWhite, radius));
}

// A large point has a fixed radius of 1.7, centred 2.6 above the bottom. Otherwise the radius is
// 0.3 of the smaller side and the dot sits 0.8 above the bottom: 14x20 gives r=4.2 and a centre at
// y=15.
QImage drawPoint(int width, int height, bool lit, bool large) {
    QImage mask = canvas(width, height);
    {
        QPainter p(&mask);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        const double r = large ? 1.7 : std::min(width, height) * 0.3;
        const double cy = large ? height - 2.6 : height - r - 0.8;
        p.drawEllipse(QPointF(width / 2.0, cy), r, r);
    }
    QImage none = canvas(width, height);
    // One mask serves both looks. It goes in the lit slot or the ghost slot, and the other slot
    // gets an empty canvas.
    return finishOpaque(lit ? litOnGlass(none, mask, kBlueWhite, 1)
                            : litOnGlass(mask, none, kBlueWhite, 1));
}

// The clarifier lamps draw a 5 px minus bar, plus a 5 px upright bar for ClarPlus. Other lamps
// draw vertically centred pixel text. Contour, Notch, Width and Shift right-align it with a 1 px
// margin; the rest centre it.
QImage drawLamp(SkinGroup g, int width, int height, int picture, std::string_view text) {
    QImage mask = canvas(width, height);
    const int y = (height - kPixelTextHeight) / 2;
    if (g == SkinGroup::ClarPlus || g == SkinGroup::ClarMinus) {
        QPainter p(&mask);
        const int cx = width / 2;
        const int cy = height / 2;
        p.fillRect(cx - 2, cy, 5, 1, Qt::white);
        if (g == SkinGroup::ClarPlus) p.fillRect(cx, cy - 2, 1, 5, Qt::white);
    } else {
        const int w = pixelTextWidth(text);
        const bool rightAligned = g == SkinGroup::Contour || g == SkinGroup::Notch ||
                                  g == SkinGroup::Width || g == SkinGroup::Shift;
        const int x = rightAligned ? width - w - 1 : (width - w) / 2;
        pixelText(mask, x, y, text);
    }
    QImage none = canvas(width, height);
    // The CONTOUR lamp's first two pictures are the same lit CONTOUR look.
    const bool lit = picture > 0 || g == SkinGroup::Contour;
    // A lit lamp takes its glow colour from lampGlow. An unlit lamp puts its mask in the ghost
    // slot instead.
    return finishOpaque(lit ? litOnGlass(none, mask, lampGlow(g, picture), 1)
                            : litOnGlass(mask, none, kAmber, 1));
}

// Flat bar: a one-pixel border in the edge colour around a core. For picture 0 both are ghost.
// Otherwise the edge is a 55/45 mix of the glow's core and halo.
QImage drawSegment(SkinGroup g, int width, int height, int picture) {
    QImage img = canvas(width, height, kGlass);
    QColor core;
    QColor edge;
    if (picture == 0) {
        core = edge = kGhost;
    } else {
        // Red is used only on picture 2 of the S-meter and tuning-offset bars, and cyan only on
        // picture 1 of the tuning-offset bar.
        const bool red =
            (g == SkinGroup::SMeterBar || g == SkinGroup::TuningOffsetBar) && picture == 2;
        const bool amber = g == SkinGroup::DspNotchMarks || g == SkinGroup::DspContourRows;
        const bool cyan = g == SkinGroup::TuningOffsetBar && picture == 1;
        const Glow& glow = red ? kRed : amber ? kAmber : cyan ? kCyan : kBlueWhite;
        core = glow.core;
        edge = QColor::fromRgbF(glow.core.redF() * 0.55 + glow.halo.redF() * 0.45,
                                glow.core.greenF() * 0.55 + glow.halo.greenF() * 0.45,
                                glow.core.blueF() * 0.55 + glow.halo.blueF() * 0.45);
    }
    QPainter p(&img);
    p.fillRect(0, 0, width, height, edge);
    // When a side is 2 px or less, that axis has no room for a border, so the core spans it. A 4x2
    // bar gets its core at x 1..2 over the full height. When both sides are that small, the bar
    // stays entirely edge colour.
    if (width > 2 && height > 2) {
        p.fillRect(1, 1, width - 2, height - 2, core);
    } else if (height > 2) {
        p.fillRect(0, 1, width, height - 2, core);
    } else if (width > 2) {
        p.fillRect(1, 0, width - 2, height, core);
    }
    p.end();
    return finishOpaque(img);
}

// A downward triangle 4 px tall across the full width, with its apex at the bottom centre.
QImage drawCentreMark(int width, int height) {
    QImage img = canvas(width, height, kGlass);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(kCyan.core);
    const double top = height - 4.0;
    p.drawPolygon(QPolygonF({{0.0, top}, {double(width), top}, {width / 2.0, double(height)}}));
    p.end();
    return finishOpaque(img);
}

QImage drawMeterFace(int width, int height, int model) {
    QImage img = canvas(width, height, Qt::black);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);

    // Warm backlight, brightest low in the middle where the lamp sits.
    QRadialGradient light(QPointF(width * 0.5, height * 0.95), width * 0.72);
    light.setColorAt(0.0, QColor(255, 238, 190));
    light.setColorAt(0.55, QColor(246, 212, 140));
    light.setColorAt(1.0, QColor(196, 146, 70));
    p.fillRect(QRectF(0, 0, width, height), light);

    // Scales are arcs about the needle's pivot, far below the face.
    const QPointF pivot(78, 168);
    // Maps a scale value 0..255 to an angle from -25 to +26 degrees. The value 144 gives 3.8.
    auto angle = [](double v) { return v / 5.0 - 25.0; };
    // Steps in units of 2, then adds v1 itself, so the path ends exactly on v1 when the span is
    // odd (0..255 ends at 254, then 255).
    auto arc = [&](double r, double v0, double v1, const QPen& pen) {
        QPainterPath path(polar(pivot, r, angle(v0)));
        for (double v = v0; v <= v1; v += 2.0)
            path.lineTo(polar(pivot, r, angle(v)));
        path.lineTo(polar(pivot, r, angle(v1)));
        p.strokePath(path, pen);
    };
    auto tick = [&](double r0, double r1, double v, const QPen& pen) {
        p.setPen(pen);
        p.drawLine(polar(pivot, r0, angle(v)), polar(pivot, r1, angle(v)));
    };
    auto label = [&](const QString& text, QPointF c, double size, const QColor& colour) {
        p.setFont(panelFont(size));
        p.setPen(colour);
        p.drawText(QRectF(c.x() - 20, c.y() - 6, 40, 12), Qt::AlignCenter, text);
    };
    const QColor ink(28, 22, 16);
    const QColor red(200, 30, 20);
    const QPen inkPen(ink, 1.1);
    const QPen redPen(red, 1.1);

    // S units: S1-S9 in steps of 16, then +10 dB steps to +60 at full scale.
    const double rS = 146;
    // S9 falls at 16*9=144. Beyond it a thicker red band runs just outside the ink arc to full
    // scale.
    arc(rS, 0, 144, inkPen);
    arc(rS + 1.6, 144, 255, QPen(red, 3.0, Qt::SolidLine, Qt::FlatCap));
    for (int n = 1; n <= 9; ++n) {
        // Odd S units get longer ticks and a number: 1, 3, 5, 7 and 9.
        tick(rS, rS + (n % 2 == 1 ? 5.5 : 3.5), 16.0 * n, inkPen);
        if (n % 2 == 1) label(QString::number(n), polar(pivot, rS + 11, angle(16.0 * n)), 8, ink);
    }
    for (int k = 1; k <= 6; ++k) {
        // Six equal steps over 144..255: k=2 gives 181 (labelled +20) and k=6 reaches 255.
        const double v = 144 + 111.0 * k / 6.0;
        tick(rS, rS + (k % 2 == 0 ? 5.5 : 3.5), v, redPen);
        if (k % 2 == 0)
            label("+" + QString::number(10 * k), polar(pivot, rS + 11, angle(v)), 7, red);
    }
    label("S", polar(pivot, rS + 4, angle(-12)), 9, ink);

    // Output power, square-law: the needle rises with the square root of the power.
    const int full = model == 252 ? 200 : 100;
    const int marks[] = {full / 10, full / 4, full / 2, full};
    const double rP = 128;
    arc(rP, 0, 255, inkPen);
    tick(rP, rP - 3, 0, inkPen);
    for (int w : marks) {
        // Square-root placement: with full=100, a mark of 25 lands at 127.5 and 10 at about 80.6.
        const double v = 255.0 * std::sqrt(static_cast<double>(w) / full);
        tick(rP, rP - 4, v, inkPen);
        label(QString::number(w), polar(pivot, rP - 9, angle(v)), 7, ink);
    }
    label("PO", polar(pivot, rP - 2, angle(-14)), 7, ink);

    // Standing-wave ratio.
    const double rW = 110;
    // Scale values for the SWR marks. Anything past 110 (the "2" mark) is drawn red.
    const struct {
        double v;
        const char* text;
    } swr[] = {{0, "1"}, {64, "1.5"}, {110, "2"}, {165, "3"}, {255, "\u221E"}};
    arc(rW, 0, 110, inkPen);
    arc(rW, 110, 255, redPen);
    for (const auto& s : swr) {
        // The test is strict, so the "2" tick at exactly 110 stays ink.
        tick(rW, rW + 3.5, s.v, s.v > 110 ? redPen : inkPen);
        label(QString::fromUtf8(s.text), polar(pivot, rW - 6, angle(s.v)), 6,
              s.v > 110 ? red : ink);
    }
    label("SWR", polar(pivot, rW + 6, angle(-16.5)), 6, ink);

    // The cowl over the needle's root, whose edge is where the needle appears.
    QPainterPath cowl;
    // Painted after the scales, so the disc covers their inner parts. Only its top shows, since
    // the pivot lies well below the face.
    cowl.addEllipse(pivot, 95, 95);
    QLinearGradient cowlShade(0, height - 12, 0, height);
    cowlShade.setColorAt(0, QColor(48, 46, 44));
    cowlShade.setColorAt(1, QColor(14, 14, 15));
    p.fillPath(cowl, cowlShade);
    p.setPen(QPen(QColor(120, 112, 100), 1.0));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(pivot, 95.5, 95.5);

    // Glass sheen across the upper left and a thin dark frame.
    QLinearGradient sheen(0, 0, width * 0.6, height);
    sheen.setColorAt(0, QColor(255, 255, 255, 70));
    sheen.setColorAt(0.45, QColor(255, 255, 255, 0));
    p.fillRect(QRectF(0, 0, width, height), sheen);
    p.setPen(QPen(QColor(40, 32, 20), 1.0));
    p.drawRect(QRectF(0.5, 0.5, width - 1, height - 1));
    p.end();
    return finishOpaque(img);
}

}  // namespace zep::skinart
