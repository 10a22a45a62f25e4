/*
 * Draws the panel's round controls and key caps with QPainter. Knobs and dials are layered from
 * shared helpers (knurled rings, chamfers, metal or dark faces) onto a square canvas filled with
 * the well colour. Keys take their look from styleOf by skin group and picture number, paint a
 * body, optional LEDs and a white legend mask, then colour the mask in raster passes. Every
 * picture ends in finishKeyed with its outline, so pixels outside the shape become the transparent
 * key. A painter open on a canvas is ended before addGlow or paintThrough change that canvas,
 * which is why drawLed and drawArc end and reopen painters.
 */
#include <QConicalGradient>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <algorithm>
#include <cmath>
#include <string>

#include "Art.h"

namespace zep::skinart {

namespace {

// Multiplies each channel by k and clamps it to 0..255. The result is always opaque, because the
// colour's alpha is not carried over. Example: (70, 73, 79) at 0.42 gives (29, 30, 33).
QColor scaled(const QColor& c, double k) {
    return QColor(std::clamp(static_cast<int>(c.red() * k), 0, 255),
                  std::clamp(static_cast<int>(c.green() * k), 0, 255),
                  std::clamp(static_cast<int>(c.blue() * k), 0, 255));
}

// Light falls from the upper left: 1 facing it, 0 facing away. Angle clockwise from up.
double lightAt(double deg) {
    // Cosine of the angle to 315 degrees, mapped to 0..1: 315 gives 1, 45 and 225 give 0.5, and
    // 135 gives 0.
    return 0.5 + 0.5 * std::cos((deg - 315.0) * kPi / 180.0);
}

QPainterPath disc(QPointF c, double r) {
    QPainterPath path;
    path.addEllipse(c, r, r);
    return path;
}

// A band of a ring about c between radii r0 and r1, from angle a0 to a1 in steps of a degree.
QPainterPath ringBand(QPointF c, double r0, double r1, double a0, double a1) {
    // Traces the outer edge from a0 to a1, then the inner edge back, in one-degree steps. Each
    // edge stops at the last whole step not past its end angle, so the ends are met exactly only
    // when a1 - a0 is whole, as with the arc's 36 to 110.
    QPainterPath band;
    band.moveTo(polar(c, r1, a0));
    for (double a = a0; a <= a1; a += 1.0)
        band.lineTo(polar(c, r1, a));
    for (double a = a1; a >= a0; a -= 1.0)
        band.lineTo(polar(c, r0, a));
    band.closeSubpath();
    return band;
}

// Ring of ridges between radius r0 and r1: lit flanks toward the light, dark grooves.
void knurl(QPainter& p, QPointF c, double r0, double r1, int ridges, const QColor& base) {
    // Ridge pitch in degrees, for example 360 / 56 = 6.43 for the outer ring of knob 465.
    const double step = 360.0 / ridges;
    p.setPen(Qt::NoPen);
    // The whole ring is filled first at 42% of the base colour, and this shows as the dark groove
    // between ridges.
    p.setBrush(scaled(base, 0.42));
    QPainterPath ring = disc(c, r1).subtracted(disc(c, r0));
    p.drawPath(ring);
    for (int i = 0; i < ridges; ++i) {
        const double a = i * step;
        const double l = lightAt(a);
        // Each ridge covers 0.28 of the pitch on either side of its centre angle, 56% in all, and
        // leaves the rest of the pitch to the groove.
        QPolygonF ridge({polar(c, r0, a - step * 0.28), polar(c, r1, a - step * 0.28),
                         polar(c, r1, a + step * 0.28), polar(c, r0, a + step * 0.28)});
        // Brightness runs from 0.65 of the base facing away from the light to 1.55 facing it, and
        // scaled clamps any channel that passes 255.
        p.setBrush(scaled(base, 0.65 + 0.9 * l));
        p.drawPolygon(ridge);
        // A fine highlight on the crest of each ridge.
        p.setPen(QPen(QColor(255, 255, 255, static_cast<int>(25 + 90 * l * l)), 0.6));
        // Crest line inset 0.3 from both radii. The alpha set just above rises with the square of
        // the light, from 25 facing away to 115 facing it.
        p.drawLine(polar(c, r0 + 0.3, a), polar(c, r1 - 0.3, a));
        // The pen is cleared again so the next ridge polygon is filled without an outline.
        p.setPen(Qt::NoPen);
    }
}

// Turned aluminium: a conical sheen and a soft edge shadow.
void metalFace(QPainter& p, QPointF c, double r, double tone) {
    QConicalGradient sheen(c, 35);
    const QColor hi = scaled(QColor(228, 231, 236), tone);
    const QColor lo = scaled(QColor(120, 124, 131), tone);
    const QColor mid = scaled(QColor(172, 176, 183), tone);
    // The stops repeat the same bright, mid and dark cycle twice around the circle, which gives
    // two bright and two dark lobes of sheen. The tone argument scales all three shades.
    sheen.setColorAt(0.00, hi);
    sheen.setColorAt(0.12, mid);
    sheen.setColorAt(0.25, lo);
    sheen.setColorAt(0.38, mid);
    sheen.setColorAt(0.50, hi);
    sheen.setColorAt(0.62, mid);
    sheen.setColorAt(0.75, lo);
    sheen.setColorAt(0.88, mid);
    sheen.setColorAt(1.00, hi);
    p.setPen(Qt::NoPen);
    p.setBrush(sheen);
    p.drawEllipse(c, r, r);
    // Concentric machining lines.
    for (double rr = 2.0; rr < r - 1.0; rr += 1.6) {
        // Faint rings at alpha 14, one every 1.6 pixels from radius 2 up to just inside r - 1.
        p.setPen(QPen(QColor(0, 0, 0, 14), 0.5));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(c, rr, rr);
    }
    // Edge shadow: clear out to three quarters of the radius, then darkening to alpha 70 at the
    // rim.
    QRadialGradient edge(c, r);
    edge.setColorAt(0.75, QColor(0, 0, 0, 0));
    edge.setColorAt(1.0, QColor(0, 0, 0, 70));
    p.setPen(Qt::NoPen);
    p.setBrush(edge);
    p.drawEllipse(c, r, r);
}

// Dark anodised face with fine turning rings, for the tuning dials.
void darkFace(QPainter& p, QPointF c, double r) {
    QConicalGradient sheen(c, 50);
    sheen.setColorAt(0.00, QColor(88, 92, 99));
    sheen.setColorAt(0.25, QColor(44, 46, 51));
    sheen.setColorAt(0.50, QColor(80, 84, 91));
    sheen.setColorAt(0.75, QColor(40, 42, 47));
    sheen.setColorAt(1.00, QColor(88, 92, 99));
    p.setPen(Qt::NoPen);
    p.setBrush(sheen);
    p.drawEllipse(c, r, r);
    for (double rr = 1.5; rr < r; rr += 1.25) {
        // About every third ring is brighter. For rr = 1.5, 2.75, 4.0 and 5.25, rr * 8 truncates
        // to 12, 22, 32 and 42, so the alphas are 22, 10, 10 and 22.
        const int a = (static_cast<int>(rr * 8) % 3 == 0) ? 22 : 10;
        p.setPen(QPen(QColor(255, 255, 255, a), 0.5));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(c, rr, rr);
    }
    // Vignette, clear to 0.8 of the radius and reaching alpha 90 at the rim.
    QRadialGradient vignette(c, r);
    vignette.setColorAt(0.8, QColor(0, 0, 0, 0));
    vignette.setColorAt(1.0, QColor(0, 0, 0, 90));
    p.setPen(Qt::NoPen);
    p.setBrush(vignette);
    p.drawEllipse(c, r, r);
}

// A bright bevel between two radii, lit from the upper left.
void chamfer(QPainter& p, QPointF c, double r0, double r1) {
    // The gradient runs from the upper-left point of the outer circle to the lower-right one, so
    // the bevel is bright toward the light and dark away from it. Only the ring between r0 and r1
    // is filled.
    QLinearGradient g(polar(c, r1, 315), polar(c, r1, 135));
    g.setColorAt(0, QColor(245, 247, 250));
    g.setColorAt(0.5, QColor(130, 134, 140));
    g.setColorAt(1, QColor(50, 52, 56));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawPath(disc(c, r1).subtracted(disc(c, r0)));
}

// Knob pictures start in the well colour. finishKeyed later keys out everything outside the disc,
// so this colour can only show in rim pixels that stay inside the shape.
QImage knobCanvas(int size) {
    return canvas(size, size, kWell);
}

}  // namespace

// ---- Knobs and dials ----

QImage drawKnob(int id, int size) {
    // Ids not listed below draw nothing, and the result is the well colour cut to the disc.
    QImage img = knobCanvas(size);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF c(size / 2.0, size / 2.0);
    // R stays 0.3 short of half the size, so the keyed disc sits just inside the canvas.
    const double R = size / 2.0 - 0.3;
    const QColor graphite(70, 73, 79);
    const QColor rubber(58, 60, 64);
    switch (id) {
        case 465: {  // concentric pair: dark outer ring, silver inner knob
            knurl(p, c, R * 0.70, R, 56, graphite);
            // The inner knob's shadow on the outer ring.
            QRadialGradient shade(c + QPointF(1, 1.5), R * 0.72);
            // Shadow disc offset down and right by (1, 1.5) with radius 0.72 R. It is solid at
            // alpha 150 up to 0.85 of that radius and fades out at its edge. The inner knob is
            // drawn over it afterwards, so only a shaded band on the outer ring next to the inner
            // knob remains.
            shade.setColorAt(0.85, QColor(0, 0, 0, 150));
            shade.setColorAt(1.0, QColor(0, 0, 0, 0));
            p.setPen(Qt::NoPen);
            p.setBrush(shade);
            p.drawEllipse(c + QPointF(1, 1.5), R * 0.72, R * 0.72);
            // Inner knob: its own knurl from 0.50 R to 0.63 R with 36 lighter ridges, topped by a
            // silver face of radius 0.50 R.
            knurl(p, c, R * 0.50, R * 0.63, 36, QColor(150, 154, 160));
            metalFace(p, c, R * 0.50, 1.0);
            break;
        }
        case 468:  // single knob: knurled skirt, bright chamfer, silver top
        case 467:
        case 462: {
            // Per id: 462 has its skirt from 0.66 R with 24 ridges, 467 from 0.80 R with 72, and
            // 468 from 0.76 R with 52. For size 40 (R = 19.7) and id 462, the skirt starts at
            // 13.0, the chamfer spans 11.8 to 13.2 and the face has radius 11.8.
            const double skirt = id == 462 ? 0.66 : id == 467 ? 0.80 : 0.76;
            const int ridges = id == 462 ? 24 : id == 467 ? 72 : 52;
            knurl(p, c, R * skirt, R, ridges, graphite);
            // The chamfer reaches 0.2 past the knurl's inner radius so no gap shows between them,
            // and the face fills exactly the chamfer's inner circle.
            chamfer(p, c, R * skirt - 1.2, R * skirt + 0.2);
            metalFace(p, c, R * skirt - 1.2, 1.0);
            break;
        }
        case 469: {  // sub dial: rubber grip and dark face
            // Sub dial: a rubber rim 7.5 pixels deep with 96 ridges, a chamfer overlapping it by
            // 0.2, and a dark face that starts 10.5 in from the edge.
            knurl(p, c, R - 7.5, R, 96, rubber);
            chamfer(p, c, R - 10.5, R - 7.3);
            darkFace(p, c, R - 10.5);
            break;
        }
        default:
            break;
    }
    p.end();
    // Keyed to the disc of radius R, so the square's corners become the transparent key.
    return finishKeyed(img, disc(c, R));
}

QImage drawMainDial(int size) {
    QImage img = knobCanvas(size);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF c(size / 2.0, size / 2.0);
    const double R = size / 2.0 - 0.3;
    // Main dial layers: a 150-ridge rubber rim 11 pixels deep, a chamfer from R - 15 to R - 10.8
    // that overlaps the rim by 0.2, then the dark face.
    knurl(p, c, R - 11, R, 150, QColor(58, 60, 64));
    chamfer(p, c, R - 15, R - 10.8);
    darkFace(p, c, R - 15);
    // A fine groove part way in.
    p.setBrush(Qt::NoBrush);
    // Groove: a dark line at R - 30 with a faint light line one pixel outside it.
    p.setPen(QPen(QColor(0, 0, 0, 120), 1.0));
    p.drawEllipse(c, R - 30, R - 30);
    p.setPen(QPen(QColor(255, 255, 255, 40), 0.8));
    p.drawEllipse(c, R - 29, R - 29);
    p.end();
    return finishKeyed(img, disc(c, R));
}

QImage drawDimple(int size) {
    QImage img = canvas(size, size, QColor(62, 65, 71));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF c(size / 2.0, size / 2.0);
    const double R = size / 2.0 - 0.5;
    // Concave: shadow under the upper-left rim, light on the lower-right slope.
    QRadialGradient bowl(c + QPointF(R * 0.28, R * 0.28), R * 1.25);
    // The bowl gradient is centred 0.28 R down and right of the centre, with radius 1.25 R. It is
    // lightest on the lower-right slope and darkest under the upper-left rim.
    bowl.setColorAt(0.0, QColor(104, 108, 115));
    bowl.setColorAt(0.55, QColor(58, 61, 67));
    bowl.setColorAt(1.0, QColor(22, 23, 26));
    p.setPen(Qt::NoPen);
    p.setBrush(bowl);
    p.drawEllipse(c, R, R);
    // The rim stroke uses a conical gradient from 135 degrees with its light stop halfway round.
    // One side of the rim therefore catches light and the opposite side stays dark.
    QConicalGradient rim(c, 135);
    rim.setColorAt(0.0, QColor(20, 20, 22));
    rim.setColorAt(0.5, QColor(190, 194, 200));
    rim.setColorAt(1.0, QColor(20, 20, 22));
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QBrush(rim), 1.6));
    p.drawEllipse(c, R - 0.8, R - 0.8);
    p.end();
    return finishKeyed(img, disc(c, R));
}

QImage drawDot(int size) {
    QImage img = canvas(size, size, QColor(80, 84, 90));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF c(size / 2.0, size / 2.0);
    const double R = size / 2.0 - 0.5;
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(24, 25, 28));
    p.drawEllipse(c, R, R);
    // Over a dark disc of radius R goes a white dome of radius 0.68 R with its highlight up and
    // left of centre. This leaves a dark ring around the dome.
    QRadialGradient dome(c - QPointF(R * 0.25, R * 0.3), R * 0.9);
    dome.setColorAt(0.0, QColor(255, 255, 255));
    dome.setColorAt(0.6, QColor(236, 238, 242));
    dome.setColorAt(1.0, QColor(160, 166, 174));
    p.setBrush(dome);
    p.drawEllipse(c, R * 0.68, R * 0.68);
    p.end();
    return finishKeyed(img, disc(c, R));
}

// ---- Keys ----

namespace {

// What sits on a key cap: a text legend, a blank printed cap with a grip line, the power symbol, a
// lone LED, or an LED beside the COM legend.
enum class CapContent { Text, Printed, PowerSymbol, LedOnly, ComLed };

// Look of one key cap, filled per skin group by styleOf. The defaults describe an ordinary text
// key lit in amber, with green as the second lit colour.
struct KeyStyle {
    CapContent content = CapContent::Text;
    bool round = false;
    bool ledBar = false;  // a lamp strip across the top of the cap
    const Glow* lit = &kAmber;
    const Glow* lit2 = &kGreen;  // the second lit colour (pictures 4 and 5)
    double textSize = 8;         // largest legend size; smaller when the legend does not fit
    std::string text;
};

// Starts from the defaults with the group's table label as text, then overrides content, shape,
// lit colours or legend size by group. Groups not listed keep the plain text cap.
KeyStyle styleOf(SkinGroup g) {
    using G = SkinGroup;
    KeyStyle s;
    s.text = SkinTable::group(g).label;
    switch (g) {
        case G::KeyOnOff:
            s.content = CapContent::PowerSymbol;
            s.lit = &kGreen;
            break;
        case G::KeyCom:
            s.content = CapContent::ComLed;
            s.lit = &kGreen;
            s.lit2 = &kAmber;  // retrying
            break;
        case G::KeyMox:
        case G::KeyVox:
            s.content = CapContent::LedOnly;
            s.lit = &kRed;
            break;
        case G::KeyTune:
        case G::KeyAnt12:
        case G::KeyAntRx:
            s.content = CapContent::Printed;
            s.round = true;
            break;
        case G::KeyMoni:
        case G::KeyProc:
        case G::KeyKeyer:
        case G::KeyAtt:
        case G::KeyIpo:
        case G::KeyRflt:
        case G::KeyAgc:
        case G::KeyNb:
        case G::KeyBkIn:
        case G::KeySpot:
        case G::KeyVrf:
        case G::KeyNotch:
        case G::KeyDnf:
        case G::KeyCont:
        case G::KeyDnr:
        case G::KeyRxClar:
        case G::KeyTxClar:
        case G::KeyClear:
            s.content = CapContent::Printed;
            break;
        case G::KeyF1:
        case G::KeyF2:
        case G::KeyF3:
        case G::KeyF4:
        case G::KeyF5:
        case G::KeyF6:
        case G::KeyF7:
        case G::KeyF8:
            // F keys show only the first two characters of their label.
            s.text = s.text.substr(0, 2);
            break;
        case G::KeyBand1_8:
        case G::KeyBand3_5:
        case G::KeyBand7:
        case G::KeyBand10:
        case G::KeyBand14:
        case G::KeyBand18:
        case G::KeyBand21:
        case G::KeyBand24_5:
        case G::KeyBand28:
        case G::KeyGen:
        case G::KeyBand50:
        case G::KeyEnt:
            // Band keys, GEN and ENT start the legend fit one size larger, at 9.
            s.textSize = 9;
            break;
        case G::KeyA:
        case G::KeyB:
        case G::KeyLsb:
        case G::KeyUsb:
        case G::KeyCw:
        case G::KeyAmFm:
        case G::KeyRtty:
        case G::KeyPkt:
            // Mode and VFO keys get a lamp strip. Their legend then starts below the strip, and
            // the legend does not glow when lit.
            s.ledBar = true;
            break;
        default:
            break;
    }
    return s;
}

// The arrows of the VFO keys are drawn, not taken from the font: at cap size they stay sharp.
constexpr char16_t kRightArrow = 0x25B6;
constexpr char16_t kSwapArrows = 0x21C6;

// Widths reserved for the drawn symbols: the triangle is 0.8 cap heights wide and the arrow pair
// 1.05, each plus one pixel before and one after. Example: a cap height of 6 gives 6.8 and 8.3.
double symbolWidth(char16_t c, double cap) {
    return c == kRightArrow ? cap * 0.8 + 2.0 : cap * 1.05 + 2.0;
}

// Sums the widths drawLegend will advance by: the font advance for ordinary characters and
// symbolWidth for the two drawn symbols. The two functions must agree, or centred legends drift
// off centre.
double legendWidth(const QFontMetricsF& m, const QString& text) {
    double w = 0;
    for (QChar c : text) {
        const char16_t u = c.unicode();
        w += u == kRightArrow || u == kSwapArrows ? symbolWidth(u, m.capHeight())
                                                  : m.horizontalAdvance(c);
    }
    return w;
}

// Draws the legend in white in the painter's font, starting at `origin` on the baseline.
void drawLegend(QPainter& p, QPointF origin, const QString& text) {
    const QFontMetricsF m(p.font());
    const double cap = m.capHeight();
    double x = origin.x();
    const double base = origin.y();
    for (QChar c : text) {
        const char16_t u = c.unicode();
        // Triangle starting one pixel past the pen position, with its top at cap height, its tip
        // at half cap height and its base on the baseline.
        if (u == kRightArrow) {
            const double w = cap * 0.8;
            p.save();
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(Qt::NoPen);
            p.setBrush(Qt::white);
            p.drawPolygon(
                QPolygonF({{x + 1, base - cap}, {x + 1 + w, base - cap / 2}, {x + 1, base}}));
            p.restore();
            x += symbolWidth(u, cap);
        } else if (u == kSwapArrows) {
            // Two horizontal strokes at 0.78 and 0.22 of the cap height. The upper has a barb at
            // its right end, so it points right; the lower has a barb at its left end, so it
            // points left. Each barb is 0.35 cap heights long.
            const double w = cap * 1.05;
            const double head = cap * 0.35;
            const double y1 = base - cap * 0.78;
            const double y2 = base - cap * 0.22;
            p.save();
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(QPen(Qt::white, 1.1));
            p.drawLine(QPointF(x + 1, y1), QPointF(x + 1 + w, y1));
            p.drawLine(QPointF(x + 1 + w, y1), QPointF(x + 1 + w - head, y1 - head));
            p.drawLine(QPointF(x + 1, y2), QPointF(x + 1 + w, y2));
            p.drawLine(QPointF(x + 1, y2), QPointF(x + 1 + head, y2 + head));
            p.restore();
            x += symbolWidth(u, cap);
        } else {
            // Ordinary characters are drawn one at a time so that x advances by the same
            // per-character widths legendWidth added up.
            p.drawText(QPointF(x, base), QString(c));
            x += m.horizontalAdvance(c);
        }
    }
}

// Outline half a pixel in from the canvas edge. Round caps use half the shorter side less 0.5 as
// the corner radius. Other caps use 22% of the shorter side, clamped to 2..3.5, so 30 by 14 gives
// 3.08 and 30 by 8 gives 2.
QPainterPath capShape(int w, int h, bool round) {
    QPainterPath path;
    const double r =
        round ? std::min(w, h) / 2.0 - 0.5 : std::clamp(std::min(w, h) * 0.22, 2.0, 3.5);
    path.addRoundedRect(QRectF(0.5, 0.5, w - 1.0, h - 1.0), r, r);
    return path;
}

void drawPowerSymbol(QPainter& p, QPointF c, double r, const QColor& colour, double width) {
    p.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    // Angles are in sixteenths of a degree, as Qt's drawArc takes them. The 260-degree sweep
    // leaves a 100-degree opening in the ring.
    p.drawArc(QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r), 130 * 16, -260 * 16);
    // Vertical stroke from 0.8 above the ring's top edge down to half a pixel above the centre.
    p.drawLine(QPointF(c.x(), c.y() - r - 0.8), QPointF(c.x(), c.y() - 0.5));
}

// An LED on a key cap, drawn by `shape` with the painter's brush: dark, or lit in the glow's
// core colour with a halo of `gain` around it. The raster passes of a lit LED need the cap's
// painter ended; it is begun again afterwards with the cap's render hints.
template <class Shape>
void drawLed(QPainter& p, QImage& img, bool lit, const Glow& glow, const QColor& dark, double gain,
             Shape shape) {
    // The LED is drawn once on the cap with painter p, either dark or in the core colour. An unlit
    // LED stops here and leaves p open.
    p.setPen(Qt::NoPen);
    p.setBrush(lit ? glow.core : dark);
    shape(p);
    if (!lit) return;
    // For a lit LED, the same shape is filled white on a separate mask, because the raster passes
    // read coverage from a mask rather than from the cap.
    QImage ledMask = canvasLike(img);
    QPainter lp(&ledMask);
    lp.setRenderHint(QPainter::Antialiasing);
    lp.setPen(Qt::NoPen);
    lp.setBrush(Qt::white);
    shape(lp);
    lp.end();
    // p is ended because addGlow and paintThrough change img directly. It is reopened afterwards
    // so the caller's later calls on p still work. begin resets pen, brush and font, so only the
    // render hints are restored.
    p.end();
    addGlow(img, ledMask, glow.halo, 2, gain);
    paintThrough(img, ledMask, glow.core);
    p.begin(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
}

}  // namespace

QImage drawKey(SkinGroup g, int w, int h, int picture) {
    const KeyStyle style = styleOf(g);
    // Picture numbers: odd means pressed, 2 and up means lit, and 4 and up uses the second lit
    // colour. Pictures 0 to 5 are therefore up, pressed, up lit, pressed lit, up lit2 and pressed
    // lit2.
    const bool pressed = picture % 2 == 1;
    const bool lit = picture >= 2;
    const Glow& glow = picture >= 4 ? *style.lit2 : *style.lit;
    const QPainterPath shape = capShape(w, h, style.round);

    QImage img = canvas(w, h, kWell);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);

    // Body: dark outline, then a cap lit from above; pressed caps sit lower and darker.
    p.fillPath(shape, QColor(10, 11, 13));
    // Pressed caps use a darker gradient that lightens downward. Unpressed caps use one that
    // darkens downward, so they look lit from above.
    QLinearGradient body(0, 0, 0, h);
    if (pressed) {
        body.setColorAt(0, QColor(44, 46, 51));
        body.setColorAt(1, QColor(74, 77, 84));
    } else {
        body.setColorAt(0, QColor(118, 122, 130));
        body.setColorAt(0.5, QColor(78, 81, 88));
        body.setColorAt(1, QColor(46, 48, 53));
    }
    QPainterPath face;
    // Insetting the face 1.5 from the canvas leaves a dark outline from the shape filled above.
    // Its corner radius follows the cap's: 20% of the shorter side clamped to 1.5..3, or nearly
    // round for round caps.
    const double fr =
        style.round ? std::min(w, h) / 2.0 - 1.5 : std::clamp(std::min(w, h) * 0.2, 1.5, 3.0);
    face.addRoundedRect(QRectF(1.5, 1.5, w - 3.0, h - 3.0), fr, fr);
    p.fillPath(face, body);
    // The face's edge is stroked with a vertical gradient. Unpressed caps get a bright top rim and
    // a dark bottom one; pressed caps get the reverse, so they read as sunken.
    QLinearGradient top(0, 1.5, 0, h - 1.5);
    if (pressed) {
        top.setColorAt(0, QColor(0, 0, 0, 90));
        top.setColorAt(0.35, QColor(0, 0, 0, 0));
        top.setColorAt(1, QColor(255, 255, 255, 30));
    } else {
        top.setColorAt(0, QColor(255, 255, 255, 110));
        top.setColorAt(0.18, QColor(255, 255, 255, 0));
        top.setColorAt(0.85, QColor(0, 0, 0, 0));
        top.setColorAt(1, QColor(0, 0, 0, 90));
    }
    p.setPen(QPen(QBrush(top), 1.0));
    p.setBrush(Qt::NoBrush);
    p.drawPath(face);

    // Lit keys glow from behind the cap.
    if (lit) {
        // Back glow: the halo colour at alpha 75, or 55 when pressed, fading out at 0.6 of the
        // longer side from the centre and clipped to the face.
        QRadialGradient back(QPointF(w / 2.0, h / 2.0), std::max(w, h) * 0.6);
        QColor halo = glow.halo;
        halo.setAlpha(pressed ? 55 : 75);
        back.setColorAt(0, halo);
        back.setColorAt(1, QColor(0, 0, 0, 0));
        p.fillPath(face, back);
    }

    // Everything on the cap moves one pixel down when the key is pressed.
    const double dy = pressed ? 1.0 : 0.0;
    const QColor ink = pressed ? QColor(200, 203, 208) : QColor(236, 238, 241);
    // Legends and symbols are drawn white into this mask first, and the raster passes at the end
    // colour them.
    QImage mask = canvas(w, h);
    double textTop = 0;
    // Lamp strip across the top of mode and VFO keys.
    if (style.ledBar) {
        const QRectF led(w * 0.28, 2.5 + dy, w * 0.44, 2.0);
        drawLed(p, img, lit, glow, QColor(44, 30, 26), 1.2,
                [&](QPainter& lp) { lp.drawRoundedRect(led, 1, 1); });
        // The legend area starts 4 pixels down, below the strip.
        textTop = 4.0;
    }

    switch (style.content) {
        case CapContent::Text: {
            // Legends keep their size where they can and are narrowed a little to fit.
            const QString text = QString::fromStdString(style.text);
            // Room for the legend: 2 pixels on each side, and the height less 5 and less the
            // strip.
            const double availW = w - 4.0;
            const double availH = h - 5.0 - textTop;
            double size = style.textSize;
            double squeeze = 1.0;
            double capHeight = 0;
            double advance = 0;
            // Tries sizes from textSize down to 6. A size is skipped while its cap height is
            // taller than the room, and the first size whose legend needs squeezing to no less
            // than 74% is kept. Example: with 26 pixels of room, a 32-pixel legend gives squeeze
            // 0.81 and is used, while a 40-pixel legend gives 0.65 and the next size down is
            // tried.
            for (; size >= 6; size -= 1) {
                const QFontMetricsF m(panelFont(size));
                capHeight = m.capHeight();
                advance = legendWidth(m, text);
                if (capHeight > availH) continue;
                squeeze = std::min(1.0, availW / advance);
                if (squeeze >= 0.74) break;
            }
            // When no size passes, the loop leaves size at 5 and the legend falls back to the
            // pixel font.
            if (size >= 6) {
                // Capitals centred between the top of the legend area and the face's bottom.
                const double areaTop = textTop + 1.5;
                const double bottom = h - 2.0;
                // Puts the capitals' middle halfway between the area top and the face bottom,
                // because the cap tops land at (areaTop + bottom - capHeight) / 2. The baseline is
                // rounded to a whole pixel when drawn.
                const double baseline = (areaTop + bottom + capHeight) / 2 + dy;
                QPainter mp(&mask);
                mp.setRenderHint(QPainter::TextAntialiasing);
                mp.setPen(Qt::white);
                mp.setFont(panelFont(size));
                // The painter is moved to the cap's centre and narrowed around it. The legend
                // starts half its unsqueezed width to the left, so after scaling it is centred.
                mp.translate(w / 2.0, 0);
                mp.scale(squeeze, 1);
                drawLegend(mp, QPointF(-advance / 2, std::round(baseline)), text);
            } else {
                // Pixel-font fallback, centred across the cap and, with its 5-pixel height,
                // centred vertically in the space below any strip.
                const int tw = pixelTextWidth(style.text);
                pixelText(mask, (w - tw) / 2,
                          static_cast<int>(textTop + dy) + (h - int(textTop) - 5) / 2, style.text);
            }
            break;
        }
        case CapContent::PowerSymbol: {
            QPainter mp(&mask);
            mp.setRenderHint(QPainter::Antialiasing);
            drawPowerSymbol(mp, QPointF(w / 2.0, h / 2.0 + dy + 0.5), h * 0.24, Qt::white, 1.6);
            break;
        }
        case CapContent::ComLed:
        case CapContent::LedOnly: {
            const bool com = style.content == CapContent::ComLed;
            // The COM key's LED sits 8 pixels from the left, and its legend is centred in the span
            // from x = 12 to w - 2. Other LED-only keys put the LED in the middle.
            const QPointF ledAt(com ? 8.0 : w / 2.0, h / 2.0 + dy);
            drawLed(p, img, lit, glow, QColor(40, 26, 22), 1.4,
                    [&](QPainter& lp) { lp.drawEllipse(ledAt, 2.3, 2.3); });
            if (com) {
                QPainter mp(&mask);
                mp.setRenderHint(QPainter::TextAntialiasing);
                mp.setPen(Qt::white);
                const QFont f = panelFont(8);
                const QFontMetricsF m(f);
                mp.setFont(f);
                mp.drawText(QPointF(12 + (w - 14 - m.horizontalAdvance("COM")) / 2,
                                    std::round((h + m.capHeight()) / 2 + dy)),
                            "COM");
            }
            break;
        }
        case CapContent::Printed: {
            // A small grip line so the plain caps are not blank.
            QPainter mp(&mask);
            mp.setRenderHint(QPainter::Antialiasing);
            QColor grip(255, 255, 255, 70);
            mp.setPen(QPen(grip, 1.0));
            // Round printed caps stay blank. The others get a grip line across the middle 40% of
            // the width.
            if (!style.round)
                mp.drawLine(QPointF(w * 0.3, h / 2.0 + dy), QPointF(w * 0.7, h / 2.0 + dy));
            break;
        }
    }
    p.end();

    // Text and symbols: engraved shadow below, then ink; lit keys glow through the legend.
    QImage shifted = canvas(w, h);
    {
        QPainter sp(&shifted);
        // Copy of the mask moved one pixel lower. It is painted first in near black as an engraved
        // shadow, so the ink drawn over it leaves only a dark edge underneath.
        sp.drawImage(0, 1, mask);
    }
    if (style.content != CapContent::Printed) paintThrough(img, shifted, QColor(12, 12, 14, 255));
    // Printed caps skip the shadow. The legend itself glows only on lit keys whose light is not
    // carried by a strip or an LED, and there it gets a halo and then the core colour.
    const bool legendGlows = lit && !style.ledBar && style.content != CapContent::LedOnly &&
                             style.content != CapContent::ComLed;
    if (legendGlows) {
        addGlow(img, mask, glow.halo, 1, 1.0);
        paintThrough(img, mask, glow.core);
    } else if (style.content == CapContent::Printed) {
        paintThrough(img, mask, QColor(150, 154, 160));
    } else {
        paintThrough(img, mask, ink);
    }
    // Keyed to the cap outline, so the well around the cap becomes the transparent key.
    return finishKeyed(img, shape);
}

QImage drawLampKey(int w, int h, int picture, bool tx) {
    // Uses the same picture numbering as drawKey for pressed and lit. tx picks red instead of
    // green.
    const bool pressed = picture % 2 == 1;
    const bool lit = picture >= 2;
    const Glow& glow = tx ? kRed : kGreen;
    QPainterPath shape;
    shape.addRoundedRect(QRectF(0.5, 0.5, w - 1.0, h - 1.0), 3.5, 3.5);
    QImage img = canvas(w, h, kWell);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillPath(shape, QColor(8, 8, 10));
    QPainterPath lens;
    lens.addRoundedRect(QRectF(1.5, 1.5, w - 3.0, h - 3.0), 2.5, 2.5);
    if (lit) {
        // Lit lens: a radial gradient with radius 0.55 of the width, from the core colour at the
        // centre through the halo at 0.45 to the halo at 45% brightness. Pressing darkens it with
        // a black layer at alpha 60.
        QRadialGradient g(QPointF(w / 2.0, h / 2.0), w * 0.55);
        g.setColorAt(0, glow.core);
        g.setColorAt(0.45, glow.halo);
        g.setColorAt(1, scaled(glow.halo, 0.45));
        p.fillPath(lens, g);
        if (pressed) p.fillPath(lens, QColor(0, 0, 0, 60));
    } else {
        // The unlit lens is lighter at the top when up and lighter at the bottom when pressed.
        QLinearGradient g(0, 0, 0, h);
        g.setColorAt(0, pressed ? QColor(26, 27, 30) : QColor(52, 54, 58));
        g.setColorAt(1, pressed ? QColor(36, 38, 41) : QColor(24, 25, 28));
        p.fillPath(lens, g);
    }
    // Specular line of the lens.
    p.setPen(QPen(QColor(255, 255, 255, lit ? 120 : 60), 1.0));
    // Specular line from x = 4 to w - 4 at y = 3, one pixel lower when pressed and brighter on a
    // lit lens.
    p.drawLine(QPointF(4, 3.0 + (pressed ? 1 : 0)), QPointF(w - 4, 3.0 + (pressed ? 1 : 0)));
    p.end();
    return finishKeyed(img, shape);
}

QImage drawArc(int w, int h, bool lit) {
    // Part of a ring about the sub dial's centre, which lies left of the picture.
    const SkinRect dial = SkinTable::itemRect(SkinItem::SubDial);
    const SkinRect self = SkinTable::group(SkinGroup::SubDialArc).rects[0];
    // Centre of the sub dial in this picture's coordinates: the dial's centre minus the arc
    // picture's own top-left corner from the tables.
    const QPointF c(dial.x + dial.width / 2.0 - self.x, dial.y + dial.height / 2.0 - self.y);
    // The band is 4.5 pixels deep, from radius 53 to 57.5, and spans 36 to 110 degrees clockwise
    // from up.
    const double r0 = 53.0;
    const double r1 = 57.5;
    const double a0 = 36.0;
    const double a1 = 110.0;
    const QPainterPath band = ringBand(c, r0, r1, a0, a1);

    QImage img = canvas(w, h, kWell);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillPath(band, QColor(10, 10, 12));
    // The core is the band inset 1.2 at each radius and 1 degree at each end. It is the part that
    // lights up, or shows as the dark lamp.
    const QPainterPath core = ringBand(c, r0 + 1.2, r1 - 1.2, a0 + 1, a1 - 1);
    // The painter is ended here: the lit path works by raster passes on img, and the unlit path
    // opens its own painter.
    p.end();
    if (lit) {
        QImage mask = canvas(w, h);
        QPainter mp(&mask);
        mp.setRenderHint(QPainter::Antialiasing);
        mp.fillPath(core, Qt::white);
        mp.end();
        QImage bandMask = canvas(w, h);
        QPainter bp(&bandMask);
        bp.setRenderHint(QPainter::Antialiasing);
        bp.fillPath(band, Qt::white);
        bp.end();
        // Lit: the whole band is tinted at 55% of the amber halo, then the core gets a one-pixel
        // halo with the amber core colour on top.
        paintThrough(img, bandMask, scaled(kAmber.halo, 0.55));
        addGlow(img, mask, kAmber.halo, 1, 1.0);
        paintThrough(img, mask, kAmber.core);
    } else {
        QPainter dp(&img);
        dp.setRenderHint(QPainter::Antialiasing);
        dp.fillPath(core, QColor(40, 32, 26));
    }
    return finishKeyed(img, band);
}

}  // namespace zep::skinart
