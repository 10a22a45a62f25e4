/*
 * Draws the equaliser graph into an off-screen image and shows it in a fixed-size widget. render()
 * sizes the image to the device pixel ratio; drawEqualiserGraph paints the grid with a QPainter,
 * then writes curve dots straight into the pixels. paintEvent only copies the image into the plot
 * area and adds the scale labels, so new values show only after render().
 */
#include "windows/equaliser/EqualiserGraph.h"

#include <QPainter>
#include <QPen>
#include <QWindow>

#include <cmath>

namespace zep {

namespace {

// The widget is 34 + 900 + 20 = 954 by 8 + 352 + 22 = 382 pixels.
constexpr int kLeftMargin = 34;
constexpr int kTopMargin = 8;
constexpr int kBottomMargin = 22;
constexpr int kRightMargin = 20;
const QColor kGridColour(255, 128, 0);

void drawGrid(QPainter& p) {
    QPen dotted(kGridColour, 1, Qt::DotLine);
    dotted.setCosmetic(true);
    p.setPen(dotted);
    for (const int hz : eq::kGridHz) {
        // graphX(5000) is 900, the right edge; the clamp keeps that line at 899.5 before the
        // half-pixel shift.
        const double x = std::min(eq::graphX(hz), eq::kGraphWidth - 0.5);
        p.drawLine(QPointF(x + 0.5, 0), QPointF(x + 0.5, eq::kGraphHeight));
    }
    // 16 pixels is 2 dB: the upper half runs from the top to the 0 dB row 176, the lower half from
    // 175 to row 351, the last of the 352.
    for (int y = 0; y <= 176; y += 16)
        p.drawLine(QPointF(0, y + 0.5), QPointF(900, y + 0.5));
    for (int y = 175; y <= 351; y += 16)
        p.drawLine(QPointF(0, y + 0.5), QPointF(900, y + 0.5));
    // The 0 dB line, graphY(0) = 176, is drawn last and thick so it lies over the dotted lines.
    p.setPen(QPen(kGridColour, 3, Qt::SolidLine, Qt::FlatCap));
    p.drawLine(QPointF(0, 176.5), QPointF(899, 176.5));
}

// Dots of one curve straight into the surface's pixels (device pixels).
void plot(QImage& surface, const std::function<double(double)>& response, QRgb colour) {
    const int width = surface.width();
    const int height = surface.height();
    eq::plotCurve(response, surface.devicePixelRatio(), [&](int x, int y) {
        // Dots are set as single unblended RGB32 pixels; the bounds check keeps them inside
        // whatever size the image has.
        if (x < width && y < height) reinterpret_cast<QRgb*>(surface.scanLine(y))[x] = colour;
    });
}

}  // namespace

QColor equaliserBandColour(int band) {
    switch (band) {
        case 0:
            return QColor(255, 0, 0);
        case 1:
            return QColor(0, 0, 255);
        default:
            return QColor(0, 255, 0);
    }
}

void drawEqualiserGraph(QImage& surface, const eq::Values& values, int selectedBand, bool curves) {
    surface.fill(Qt::white);
    {
        // The painter ends with this block, before plot() writes into the image's pixels.
        QPainter p(&surface);
        drawGrid(p);
    }
    if (!curves) return;
    plot(
        surface, [&](double f) { return eq::sumDb(values, f); }, qRgb(0, 0, 0));
    for (int band = 0; band < eq::kBands; ++band) {
        if (band == selectedBand) continue;
        plot(
            surface, [&](double f) { return eq::bandDb(values, band, f); },
            equaliserBandColour(band).rgb());
    }
    // A selectedBand outside 0-2, such as -1, draws all three bands in the loop and nothing here.
    if (selectedBand >= 0 && selectedBand < eq::kBands) {
        plot(
            surface, [&](double f) { return eq::bandDb(values, selectedBand, f); },
            equaliserBandColour(selectedBand).rgb());
    }
}

EqualiserGraph::EqualiserGraph(QWidget* parent) : QWidget(parent) {
    setFixedSize(kLeftMargin + eq::kGraphWidth + kRightMargin,
                 kTopMargin + eq::kGraphHeight + kBottomMargin);
}

QPoint EqualiserGraph::plotOrigin() const {
    return {kLeftMargin, kTopMargin};
}

void EqualiserGraph::render(const eq::Values& values, int selectedBand, bool curves) {
    // Drawn at the screen's pixel ratio, so the curves stay sharp on a 2x screen.
    const qreal ratio = devicePixelRatioF();
    // At ratio 2 the image is 1800 x 704; at 1.25 it is 1125 x 440.
    const QSize size(static_cast<int>(std::lround(eq::kGraphWidth * ratio)),
                     static_cast<int>(std::lround(eq::kGraphHeight * ratio)));
    if (surface_.size() != size) {
        surface_ = QImage(size, QImage::Format_RGB32);
        surface_.setDevicePixelRatio(ratio);
    }
    drawEqualiserGraph(surface_, values, selectedBand, curves);
    update();
}

void EqualiserGraph::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), palette().window());
    if (!surface_.isNull()) p.drawImage(plotOrigin(), surface_);
    // The scales: dB every 2 dB down the left, the grid frequencies along the bottom.
    QFont font = p.font();
    font.setPixelSize(10);
    p.setFont(font);
    p.setPen(palette().color(QPalette::WindowText));
    for (int db = 20; db >= -20; db -= 2) {
        // For +20 dB, graphY gives 16, so y is 24 and the label sits in rows 18 to 29.
        const int y = kTopMargin + static_cast<int>(eq::graphY(db));
        const QString text = db > 0 ? QStringLiteral("+%1").arg(db) : QString::number(db);
        p.drawText(QRect(0, y - 6, kLeftMargin - 4, 12), Qt::AlignRight | Qt::AlignVCenter, text);
    }
    for (const int hz : eq::kGridHz) {
        const int x = kLeftMargin + static_cast<int>(eq::graphX(hz));
        p.drawText(QRect(x - 20, kTopMargin + eq::kGraphHeight + 2, 40, 16), Qt::AlignCenter,
                   QString::number(hz));
    }
}

}  // namespace zep
