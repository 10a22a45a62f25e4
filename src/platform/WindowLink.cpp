/*
 * Keeps one process-wide main-window pointer and forwards posts, sends and timers to it, doing
 * nothing (send returns 0) while it is null.
 */
#include "platform/WindowLink.h"

#include <atomic>

namespace zep {

namespace {
std::atomic<WindowLink*> g_mainWindow{nullptr};
}

WindowLink* mainWindow() {
    // The acquire load pairs with the release store in setMainWindow(), so a thread that sees the
    // pointer also sees the window's setup.
    return g_mainWindow.load(std::memory_order_acquire);
}

void setMainWindow(WindowLink* window) {
    g_mainWindow.store(window, std::memory_order_release);
}

void postToMainWindow(uint32_t id, uintptr_t wParam, intptr_t lParam) {
    if (WindowLink* w = mainWindow()) w->post(id, wParam, lParam);
}

intptr_t sendToMainWindow(uint32_t id, uintptr_t wParam, intptr_t lParam) {
    if (WindowLink* w = mainWindow()) return w->send(id, wParam, lParam);
    return 0;
}

void setMainWindowTimer(uint32_t id, int periodMs) {
    if (WindowLink* w = mainWindow()) w->setTimer(id, periodMs);
}

void killMainWindowTimer(uint32_t id) {
    if (WindowLink* w = mainWindow()) w->killTimer(id);
}

}  // namespace zep
