#pragma once

#include <cstdint>

namespace zep {

// The error boxes a UM_SHOW_ERROR message can raise: lParam selects a row; a disabled row
// shows nothing.
struct ErrorBoxRow {
    bool enabled;
    int stringId;
};
inline constexpr ErrorBoxRow kErrorBoxTable[4] = {
    {true, 106}, {false, 107}, {true, 108}, {true, 111}};

// The string id to show for a UM_SHOW_ERROR, or 0 for none. With wParam 0 a box is shown only
// while no other box is open (`busy` clear); a non-zero wParam shows it regardless.
inline int errorBoxStringId(uintptr_t wParam, intptr_t lParam, bool busy) {
    if (lParam < 0 || lParam >= 4) return 0;
    const ErrorBoxRow& row = kErrorBoxTable[lParam];
    if (!row.enabled) return 0;
    if (wParam == 0 && busy) return 0;
    return row.stringId;
}

}  // namespace zep
