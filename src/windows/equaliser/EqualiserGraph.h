#pragma once

#include <QImage>
#include <QWidget>

#include "windows/equaliser/EqualiserRules.h"

namespace zep {

// The band colours of the equaliser window: band 1 red, band 2 blue, band 3 green.
QColor equaliserBandColour(int band);

// Draws the response graph of `values` into `surface` (900 x 352 graph pixels at the surface's
// device pixel ratio): white background, the dotted grid, the 0 dB line and, when `curves` is
// set, the sum of the three bands in black and the bands in their colours, `selectedBand`
// (0-2) last so it lies on top.
void drawEqualiserGraph(QImage& surface, const eq::Values& values, int selectedBand, bool curves);

// The graph of the equaliser window: the drawn surface with its dB scale down the left and its
// frequency scale along the bottom. The surface is redrawn only by render().
class EqualiserGraph final : public QWidget {
  public:
    explicit EqualiserGraph(QWidget* parent = nullptr);

    void render(const eq::Values& values, int selectedBand, bool curves);
    const QImage& surface() const { return surface_; }
    // Where the plot area sits inside the widget.
    QPoint plotOrigin() const;

  protected:
    void paintEvent(QPaintEvent* e) override;

  private:
    QImage surface_;
};

}  // namespace zep
