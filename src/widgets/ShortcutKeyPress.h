#pragma once

#include <optional>

#include "app/KeyShortcuts.h"

class QKeyEvent;

namespace zep {

// A Qt key press as the shortcut keys see it; nullopt for keys that carry no shortcut (and for
// anything but a key press). Qt reports Shift, Ctrl and Alt as modifiers of the key itself.
std::optional<ShortcutKeyPress> shortcutKeyPress(const QKeyEvent& e);

}  // namespace zep
