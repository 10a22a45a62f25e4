#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "base/TimerDispatcher.h"
#include "platform/MessageThread.h"
#include "serial/LineWatch.h"

namespace zep {

class HeadlessWindow;

// Options of one run that bend the stored settings without changing them.
struct LinkOptions {
    std::optional<std::string> portPath;  // device for the current COM number, this run only
    std::optional<int32_t> bitRate;       // bit rate for this run only
    std::string settingsProblem;          // why the settings folder cannot be used, or ""
};

// The window-independent half of the main window: the start-up and shutdown sequences, the
// timer table and the error boxes. The headless window and the front panel both drive it from
// their own thread.
class LinkCore {
  public:
    // Shows one error text to the user; the call returns when the user has seen it.
    using ErrorPresenter = std::function<void(const char* text)>;

    LinkCore(WindowTimerActions& window, ErrorPresenter presenter);

    // Start-up on the window thread: state store reset and menu load, port settings, port
    // open, then the worker threads with their timers.
    void startUp(const LinkOptions& options);
    // Shutdown: port closed, settings saved, worker threads stopped in order.
    void shutDown();

    // Window messages the core handles (UM_SHOW_ERROR); returns true when it handled `m`.
    bool handleWindowMessage(const Message& m);
    void onTimer(uint32_t id) { dispatcher_.onTimer(id); }

  private:
    LineWatch line_;
    TimerDispatcher dispatcher_;
    ErrorPresenter presenter_;
    std::optional<int32_t> storedBitRate_;  // to keep a one-run bit rate out of the file
    std::optional<int32_t> runBitRate_;
    bool settingsProblemShown_ = false;  // the unreadable settings file needs no second box
};

// Makes `core` the window half of the headless window: its messages and timer expiries go to
// the core on the window thread. Call before window.start().
void serveHeadlessWindow(HeadlessWindow& window, LinkCore& core);

}  // namespace zep
