#include "widgets/PressButton.h"

#include <QFocusEvent>
#include <QHideEvent>
#include <QKeyEvent>
#include <QMouseEvent>

namespace zep {

PressButton::PressButton(const QString& text, QWidget* parent) : QPushButton(text, parent) {
    // Return is the button's own key: no dialog default button takes it over.
    setAutoDefault(false);
    connect(&repeatTimer_, &QTimer::timeout, this, [this] {
        if (held_ && repeat_) repeat_(code_);
    });
}

void PressButton::setAction(int code, Report report) {
    code_ = code;
    report_ = std::move(report);
}

void PressButton::setRepeat(int intervalMs, Repeat repeat) {
    repeatTimer_.stop();
    repeatTimer_.setInterval(intervalMs > 0 ? intervalMs : 0);
    repeat_ = intervalMs > 0 ? std::move(repeat) : Repeat();
}

void PressButton::press() {
    if (held_) return;
    held_ = true;
    // The owner may stop the repeat from inside its report: start the timer first.
    if (repeat_) repeatTimer_.start();
    if (report_) report_(code_, true);
}

void PressButton::release() {
    if (!held_) return;
    held_ = false;
    heldByKey_ = false;
    repeatTimer_.stop();
    if (report_) report_(code_, false);
}

void PressButton::mousePressEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton) press();
    QPushButton::mousePressEvent(e);
}

void PressButton::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton) release();
    QPushButton::mouseReleaseEvent(e);
}

void PressButton::keyPressEvent(QKeyEvent* e) {
    switch (e->key()) {
        case Qt::Key_Space:
            if (!e->isAutoRepeat() && !held_) {
                press();
                heldByKey_ = true;
            }
            break;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (!e->isAutoRepeat()) {
                press();
                release();
            }
            e->accept();
            return;
        default:
            break;
    }
    QPushButton::keyPressEvent(e);
}

void PressButton::keyReleaseEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Space && !e->isAutoRepeat() && heldByKey_) release();
    QPushButton::keyReleaseEvent(e);
}

// A hold by the space bar ends when the button loses the keyboard, and any hold when the button
// disappears: the release would never come.
void PressButton::focusOutEvent(QFocusEvent* e) {
    if (heldByKey_) release();
    QPushButton::focusOutEvent(e);
}

void PressButton::hideEvent(QHideEvent* e) {
    release();
    QPushButton::hideEvent(e);
}

}  // namespace zep
