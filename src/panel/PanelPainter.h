#pragma once

#include <QImage>

#include <cstdint>
#include <functional>
#include <string>

namespace zep {

class WindowLink;

// Draws the panel items onto the canvas from the radio state: one handler per display-update
// message, the readouts, the dials and knobs, the start-up paint and the full redraw. Every
// drawing call reports the rectangle it changed so the window repaints just that.
class PanelPainter {
  public:
    using Changed = std::function<void(const QRect&)>;

    // `skinDirectory` empty: the built-in pictures. `canvas` is kept by reference: the owner
    // may replace it (at another scale) and call loadSkin again.
    PanelPainter(QImage& canvas, WindowLink& window, Changed changed,
                 const std::string& skinDirectory);
    ~PanelPainter();
    PanelPainter(const PanelPainter&) = delete;
    PanelPainter& operator=(const PanelPainter&) = delete;

    // What a control is called, for its tooltip: the key's panel label ("COM", "A=B"), the
    // knob function's label ("MONI"), the dial's name; empty for ids that name no control.
    static QString controlName(int32_t id);

    // Loads every picture and draws the backdrop. The canvas's device-pixel ratio chooses the
    // pictures: above 1 those drawn at twice the size; every position stays in panel
    // coordinates (1024 x 335). Called again after the canvas is replaced. False when pictures
    // are missing (those items then draw nothing).
    bool loadSkin();
    // Handles a display-update, key-lamp, dial or label message; false when `id` is none.
    bool handle(uint32_t id, uintptr_t wParam, intptr_t lParam);

    // The readout timers: each readout is drawn when what it shows has changed since it was
    // last drawn (or the canvas was painted whole).
    void drawMainReadout();
    void drawSubReadout();
    void startupPaint();
    void fullRedraw();
    void peakHoldEnded();

    // The splash picture (built in or from the skin folder) at the canvas's scale, null when
    // missing.
    QImage splashPicture() const;

  private:
    struct Impl;
    Impl* impl_;
};

}  // namespace zep
