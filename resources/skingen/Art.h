#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainterPath>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QString>
#include <cmath>
#include <map>
#include <string_view>

#include "SkinKey.h"
#include "panel/SkinTable.h"

// Drawing of the panel artwork. Every picture is drawn by code from the skin tables: sizes and
// places come from SkinTable, looks from the routines here.
//
// Pictures are drawn at a scale: 1 for the panel's own pixels, 2 for screens of twice the
// density. Canvases carry the scale as their device-pixel ratio, so the drawing code works in
// panel pixels everywhere and QPainter puts the finer detail in; only the raster passes see the
// image's own pixels.

namespace zep::skinart {

// ---- Geometry ----
inline constexpr double kPi = 3.14159265358979;

// The point at radius r from c, at an angle in degrees clockwise from up.
inline QPointF polar(QPointF c, double r, double deg) {
    const double a = deg * kPi / 180.0;
    return {c.x() + r * std::sin(a), c.y() - r * std::cos(a)};
}

// ---- Colours of the panel ----
inline const QColor kGlass(6, 11, 16);         // display window
inline const QColor kGhost(22, 34, 45);        // unlit segments and indicators
inline const QColor kLegend(62, 90, 112);      // fixed legends printed on the display glass
inline const QColor kWell(17, 18, 21);         // recesses around keys and knobs
inline const QColor kPrint(196, 200, 206);     // white printing on the panel body
inline const QColor kPrintDim(150, 155, 162);  // secondary printing
inline const QColor kLabelLit(255, 178, 64);   // knob function labels when lit

struct Glow {
    QColor core;
    QColor halo;
};
inline const Glow kBlueWhite{QColor(226, 240, 255), QColor(60, 140, 255)};
inline const Glow kAmber{QColor(255, 214, 140), QColor(255, 128, 16)};
inline const Glow kRed{QColor(255, 140, 120), QColor(255, 40, 16)};
inline const Glow kGreen{QColor(176, 255, 176), QColor(40, 220, 80)};
inline const Glow kCyan{QColor(200, 245, 255), QColor(40, 190, 255)};

// ---- Drawing scale (Raster.cpp) ----

// The scale new canvases are made at: 1 unless a ScaleScope is alive.
int drawingScale();
// Draws at `scale` while it lives.
class ScaleScope {
  public:
    explicit ScaleScope(int scale);
    ~ScaleScope();
    ScaleScope(const ScaleScope&) = delete;
    ScaleScope& operator=(const ScaleScope&) = delete;

  private:
    int previous_;
};
// The scale of a canvas (its device-pixel ratio).
int scaleOf(const QImage& img);
// A rectangle in panel pixels as the canvas's own pixels.
QRect imageRect(const QImage& img, const QRect& panelRect);

// ---- Raster helpers (Raster.cpp) ----

// Premultiplied ARGB canvas of w x h panel pixels at the drawing scale, filled with a colour.
QImage canvas(int w, int h, const QColor& fill = Qt::transparent);
// A canvas of the same size and scale as `img`.
QImage canvasLike(const QImage& img, const QColor& fill = Qt::transparent);
// Adds a blurred copy of the mask's alpha in colour c to img (lighten by addition); the radius
// is in panel pixels.
void addGlow(QImage& img, const QImage& mask, const QColor& c, int radius, double gain);
// Paints colour c through the mask's alpha.
void paintThrough(QImage& img, const QImage& mask, const QColor& c);
// Final opaque picture: RGB without alpha, no pixel left at the transparent key by accident.
QImage finishOpaque(const QImage& img);
// Final keyed picture: pixels outside the shape (coverage below one half) become pure green.
QImage finishKeyed(const QImage& img, const QPainterPath& shape);

// ---- Text ----
// Pixel font, 5 pixels tall, for display indicators and the smallest printing.
inline constexpr int kPixelTextHeight = 5;
int pixelTextWidth(std::string_view utf8);
// White text with full alpha into a mask canvas, top-left at (x, y). At scale 1 the pixel font
// itself; above it real lettering in the same box, so it stays sharp.
void pixelText(QImage& mask, int x, int y, std::string_view utf8);
// Vector font for the panel printing and the key caps.
QFont panelFont(double pixelSize, bool bold = true);
// Largest vector size from `start` down to `minimum` at which the text fits; 0 when none fits.
double fitFontSize(const QString& text, double width, double height, double start, double minimum);

// ---- Pictures (Display.cpp, Controls.cpp) ----
QImage drawReadoutGlyph(int width, int height, int glyph);
QImage drawPoint(int width, int height, bool lit, bool large);
QImage drawLamp(SkinGroup g, int width, int height, int picture, std::string_view text);
QImage drawSegment(SkinGroup g, int width, int height, int picture);
QImage drawMeterFace(int width, int height, int model);
QImage drawCentreMark(int width, int height);

QImage drawKey(SkinGroup g, int width, int height, int picture);
QImage drawLampKey(int width, int height, int picture, bool tx);
QImage drawArc(int width, int height, bool lit);
QImage drawMainDial(int size);
QImage drawDimple(int size);
QImage drawDot(int size);
QImage drawKnob(int id, int size);

// ---- Whole pictures (Panel.cpp) ----
using PictureMap = std::map<int, QImage>;
// Every picture the tables name except the backgrounds, by id, at the drawing scale.
PictureMap drawPictures();
// A reference picture: the panel moved right by the label offset.
QImage labelReference(const QImage& panel);
QImage drawSplash(int width, int height);
// The application icon: a square picture of the panel's dial and readout, with alpha.
QImage drawIcon(int size);
// All pictures including backgrounds and splash, at `scale` (each picture scale times the size
// the tables give).
PictureMap drawSkin(int scale = 1);

// Draws a keyed picture with its green parts left out.
void blitKeyed(QImage& dst, const QImage& picture, int x, int y);

}  // namespace zep::skinart
