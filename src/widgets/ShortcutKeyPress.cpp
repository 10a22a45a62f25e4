/*
 * Translates a Qt key press into the shortcut keys' own form. Only F1 to F12, Page Up, Page Down,
 * Home and End map to a key; other keys, and any event that is not a key press, give nullopt.
 */
#include "widgets/ShortcutKeyPress.h"

#include <QKeyEvent>

namespace zep {

std::optional<ShortcutKeyPress> shortcutKeyPress(const QKeyEvent& e) {
    if (e.type() != QEvent::KeyPress) return std::nullopt;
    ShortcutKeyPress k;
    const int q = e.key();
    if (q >= Qt::Key_F1 && q <= Qt::Key_F12) {
        // Qt's F-key codes are consecutive, so the offset carries over: Key_F3 gives key::kF1 + 2.
        k.key = key::kF1 + (q - Qt::Key_F1);
    } else if (q == Qt::Key_PageUp) {
        k.key = key::kPageUp;
    } else if (q == Qt::Key_PageDown) {
        k.key = key::kPageDown;
    } else if (q == Qt::Key_Home) {
        k.key = key::kHome;
    } else if (q == Qt::Key_End) {
        k.key = key::kEnd;
    } else {
        return std::nullopt;
    }
    const Qt::KeyboardModifiers m = e.modifiers();
    k.shift = m.testFlag(Qt::ShiftModifier);
    k.ctrl = m.testFlag(Qt::ControlModifier);
    k.alt = m.testFlag(Qt::AltModifier);
    k.autoRepeat = e.isAutoRepeat();
    return k;
}

}  // namespace zep
