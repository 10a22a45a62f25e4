#pragma once

#include <cstdint>

namespace zep {

// The main window as a message target: what the worker threads need from it. The Qt front
// panel and the headless window both implement it.
class WindowLink {
  public:
    virtual ~WindowLink() = default;
    // Queues a message for the window's thread; never blocks.
    virtual void post(uint32_t id, uintptr_t wParam = 0, intptr_t lParam = 0) = 0;
    // Delivers a message and waits until the window has handled it.
    virtual intptr_t send(uint32_t id, uintptr_t wParam = 0, intptr_t lParam = 0) = 0;
    // Starts (or restarts) repeating timer `id`; each expiry reaches the timer dispatcher once.
    virtual void setTimer(uint32_t id, int periodMs) = 0;
    virtual void killTimer(uint32_t id) = 0;
};

// The process-wide main window pointer; null while no window exists (posts are then dropped).
WindowLink* mainWindow();
void setMainWindow(WindowLink* window);

// Helpers that tolerate a missing window.
void postToMainWindow(uint32_t id, uintptr_t wParam = 0, intptr_t lParam = 0);
intptr_t sendToMainWindow(uint32_t id, uintptr_t wParam = 0, intptr_t lParam = 0);
void setMainWindowTimer(uint32_t id, int periodMs);
void killMainWindowTimer(uint32_t id);

}  // namespace zep
