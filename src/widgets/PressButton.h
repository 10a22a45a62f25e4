#pragma once

#include <QPushButton>
#include <QTimer>

#include <functional>

class QFocusEvent;
class QHideEvent;
class QKeyEvent;
class QMouseEvent;

namespace zep {

// A push button that reports both edges of a press to its owner, with the action code the owner
// gave it: pressed on left-button down and space-bar down, released on left-button up and
// space-bar up; Return and Enter report a press and a release at once and go no further. The
// button's own handling (look, clicked) runs after each report.
//
// While held it can also repeat: with a repeat interval set, `repeat` is called every interval
// from the press until the release (the press itself is reported once, as above). The key's own
// auto-repeat is ignored, so holding the space bar behaves as holding the mouse button.
class PressButton : public QPushButton {
  public:
    using Report = std::function<void(int code, bool pressed)>;
    using Repeat = std::function<void(int code)>;

    explicit PressButton(const QString& text = QString(), QWidget* parent = nullptr);

    // The action code and where presses and releases go. A button held while its window is
    // hidden or destroyed reports the release then: an owner that goes first clears the report.
    void setAction(int code, Report report);
    int actionCode() const { return code_; }

    // Calls `repeat` every `intervalMs` while the button is held; 0 turns repeating off.
    void setRepeat(int intervalMs, Repeat repeat);
    // Stops the repeat of the current hold (the owner reached the end of a range, say); the
    // release is still reported.
    void stopRepeat() { repeatTimer_.stop(); }
    bool repeating() const { return repeatTimer_.isActive(); }
    bool held() const { return held_; }

  protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void hideEvent(QHideEvent* e) override;

  private:
    void press();
    void release();

    int code_ = 0;
    Report report_;
    Repeat repeat_;
    QTimer repeatTimer_;
    bool held_ = false;
    bool heldByKey_ = false;
};

}  // namespace zep
