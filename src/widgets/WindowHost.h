#pragma once

#include <QDialog>

#include <cstdint>
#include <functional>

class QKeyEvent;
class QWidget;

// How the option windows reach the main window that hosts them: one small interface, so that a
// window never needs the main window itself.
namespace zep {

class WindowHost {
  public:
    virtual ~WindowHost() = default;

    // A key pressed inside a window, offered to the shortcut keys before the window sees it
    // (F1 is not allowed inside a window). True when they took it: the window then does
    // nothing more with it.
    virtual bool windowKey(const QKeyEvent& e) = 0;
    // The window is done: its close notification (UM_..._CLOSED) goes to the main window,
    // synchronously, which marks the window closed and destroys it once the window returns.
    virtual void windowClosed(uint32_t notification, uintptr_t wParam = 0) = 0;
    // A command request (message, wParam, lParam) for the command thread.
    virtual void postCommand(uint32_t message, uintptr_t wParam = 0, intptr_t lParam = 0) = 0;
    // A finished command text for the send queue, announced to the sender; false when the
    // queue refused it.
    virtual bool queueCommand(const char* text, int32_t length) = 0;
};

// Offers every key press meant for `window` (the window or any widget inside it) to `filter`
// before the widget that has the focus sees it; a key the filter takes goes no further. The
// route lives as long as `window`.
void routeKeys(QWidget* window, std::function<bool(const QKeyEvent&)> filter);
// The same with the host's shortcut keys as the filter.
void routeKeysThroughHost(QWidget* window, WindowHost& host);

// An option window: a dialog that reaches the main window through its host, routes its keys
// through the host's shortcut keys and takes the display updates the host passes on while it
// is open.
class HostedWindow : public QDialog {
  public:
    HostedWindow(WindowHost& host, QWidget* parent);

    // A display update the main window passes on while this window is open; the default
    // ignores it.
    virtual void hostMessage(uint32_t id, uintptr_t wParam, intptr_t lParam);

  protected:
    WindowHost& host() const { return host_; }

  private:
    WindowHost& host_;
};

}  // namespace zep
