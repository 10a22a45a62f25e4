#pragma once

#include <QWidget>

#include <functional>

#include "widgets/ColouredControls.h"
#include "widgets/PressButton.h"
#include "widgets/WindowHost.h"
#include "windows/rotator/RotatorRules.h"

namespace zep {

// A compass rose with the antenna's heading: the needle at the heading modulo 360 and, for a
// heading in the overlap past north, the needle and an arc from north to it in red.
class CompassRose final : public QWidget {
  public:
    explicit CompassRose(QWidget* parent = nullptr);

    void setDirection(int32_t direction);
    const RotatorHeading& heading() const { return heading_; }

    QSize sizeHint() const override { return {150, 150}; }

  protected:
    void paintEvent(QPaintEvent* e) override;

  private:
    RotatorHeading heading_;
};

// "Rotator": the direction and speed of the antenna rotator, large and on a compass rose; CCW
// and CW turn it while held, SLOW and FAST change its speed and ask again every 100 ms while
// held and the port can send. The main window polls the rotator while the window is open.
class RotatorWindow final : public HostedWindow {
  public:
    // `portCanSend` tells whether a held SLOW or FAST may ask again; by default, whether the
    // serial port is open.
    explicit RotatorWindow(WindowHost& host, QWidget* parent = nullptr,
                           std::function<bool()> portCanSend = {});

    void hostMessage(uint32_t id, uintptr_t wParam, intptr_t lParam) override;

    ColouredLabel* directionLabel() const { return direction_; }
    ColouredLabel* speedLabel() const { return speed_; }
    CompassRose* compass() const { return compass_; }
    PressButton* ccwButton() const { return ccw_; }
    PressButton* cwButton() const { return cw_; }
    PressButton* slowButton() const { return slow_; }
    PressButton* fastButton() const { return fast_; }

    void reject() override;  // Esc, the close box

  private:
    void showValues();
    void buttonAction(int code, bool pressed);
    void postSpeed(int code);
    void speedRepeat(int code);

    std::function<bool()> portCanSend_;
    ColouredLabel* direction_;
    ColouredLabel* speed_;
    CompassRose* compass_;
    PressButton* ccw_;
    PressButton* cw_;
    PressButton* slow_;
    PressButton* fast_;
    bool closed_ = false;
};

}  // namespace zep
