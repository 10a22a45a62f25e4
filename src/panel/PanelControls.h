#pragma once

#include <array>
#include <cstdint>
#include <functional>

#include "panel/ControlTables.h"

namespace zep {

class WindowLink;

// The windows the panel opens; the panel is busy while any of them is open.
enum class PanelWindow : int {
    CommandSend,
    ComSelect,
    BaudRate,
    Cw,
    Playback,
    Rotator,
    Repeater,
    Equaliser,
    KeypadEntry,
    Connecting,
    MenuList,
    Count
};

// What the panel controls need from the window that shows them: the pointer, pop-up menus,
// the menu bar, and the dialogs and option windows.
class PanelHost {
  public:
    virtual ~PanelHost() = default;

    struct Pointer {
        int x = 0;
        int y = 0;
        bool left = false;
        bool right = false;
    };
    // Pointer position in client coordinates and the button states now.
    virtual Pointer pointer() const = 0;
    // Shows `menu` and returns the chosen item id, 0 when cancelled.
    virtual int32_t popupMenu(const PopupMenu& menu) = 0;
    // Greys every menu-bar command but "Exit" (false) or enables them all.
    virtual void setMenuBarEnabled(bool enabled) = 0;
    // Whether this build has the window at all.
    virtual bool available(PanelWindow window) const = 0;
    // Opens a window (`set`: which equaliser set). False when it cannot be opened.
    virtual bool openWindow(PanelWindow window, int set) = 0;
    // Destroys a window the panel opened; nothing when it is not open.
    virtual void closeWindow(PanelWindow window) = 0;
    // Runs the menu reading box until it closes itself.
    virtual void runWaitBox() = 0;
    // Runs the Version window until the user closes it.
    virtual void showVersion() = 0;
    // Shows a message box with a string of the string table until the user closes it.
    virtual void showMessage(int stringId) = 0;
    // The keypad entry window: a digit typed with a band key, and the ENT key.
    virtual void keypadDigit(int digit) = 0;
    virtual void keypadConfirm() = 0;
    // Passes a display update on to an open option window.
    virtual void forwardToWindow(PanelWindow window, uint32_t id, uintptr_t wParam,
                                 intptr_t lParam) = 0;
};

// Posts a command request (message, wParam, lParam) to the command thread.
using CommandPoster = std::function<void(uint32_t message, uintptr_t wParam, intptr_t lParam)>;

// Turns mouse actions on the painted panel into command requests: keys with their lamps and
// pop-up menus, knob functions stepped by the buttons and the wheel, dials dragged and turned,
// frequency digits tuned by the wheel, keypad entry; and the menu-bar commands with the busy
// state of the windows they open. Runs on the window's thread; draws only through the
// window's key-lamp, dial, highlight and label messages.
class PanelControls {
  public:
    // `poster` empty: requests go to the command thread of the thread registry.
    PanelControls(WindowLink& window, PanelHost& host, CommandPoster poster = {});

    void leftPress(int x, int y);
    void leftRelease(int x, int y);
    void rightPress(int x, int y);
    void rightRelease(int x, int y);
    // `delta` in eighths of a degree, 120 per notch; positive = away from the user (up).
    void wheel(int delta, int x, int y);
    void menuCommand(int id);
    // Timers 1, 2, 18, 19 and 22.
    void timer(uint32_t id);
    // Close notifications, the port-connected notice and display updates meant for option
    // windows. True when the message was one of those.
    bool notification(uint32_t id, uintptr_t wParam, intptr_t lParam);

    bool busy() const;
    bool windowOpen(PanelWindow w) const { return open_[static_cast<size_t>(w)]; }
    int32_t selected() const { return selected_; }
    NotchWindow notchFine() const { return notchFine_; }

    // Timer ids of the controls.
    static constexpr uint32_t kKeyTimer = 1;
    static constexpr uint32_t kKnobTimer = 2;
    static constexpr uint32_t kDialSendTimer = 18;
    static constexpr uint32_t kDotTimer = 19;
    static constexpr uint32_t kRotatorTimer = 20;
    static constexpr uint32_t kConnectTimer = 22;

  private:
    struct Dial {
        int angle = 0;
        int last = 0;
        int accumulated = 0;
        int32_t pending = 0;
    };

    void refreshBandFlag();
    void post(int32_t id, bool hasValue, int32_t value);
    void postIndex(int32_t index, bool bandFlag, bool valueBit, int32_t value);
    void lamp(int32_t key, int wParam);

    void pressKey(int32_t key);
    void releaseKey();
    void popupKey(int32_t key);
    void comKey();
    void menuKey();
    void entKey();

    void pressKnob(int32_t knob);
    void deselectKnob();
    void deselectDigit();
    void deselectAll();
    int32_t knobValue(int32_t knob) const;
    void stepKnob(int32_t amount);
    void startKnobRepeat(bool decrease);
    void knobTick();

    void stepMeter(int direction);

    void pressDigit(int32_t digit);
    void tuneDigit(int notches);

    Dial& dial(int32_t id);
    void drawDial(int32_t id, int angle);
    void startDrag(int32_t id, int x, int y);
    void dragTick();
    void endDrag();
    void addDegrees(int32_t id, int degrees);
    void sendPendingSteps(int32_t id);
    void wheelDial(int32_t id, int notches);

    bool openWindow(PanelWindow w, int set = 0);
    void closed(PanelWindow w);
    void updateMenuBar();

    WindowLink& window_;
    PanelHost& host_;
    CommandPoster poster_;

    int32_t selected_ = 0;
    bool bandFlag_ = false;
    bool decrease_ = false;
    bool repeat_ = false;
    bool knobButtonHeld_ = false;
    std::array<Dial, 4> dials_{};
    NotchWindow notchFine_{1, 71};
    bool keypadBandFlag_ = false;
    int wheelRemainder_ = 0;
    bool menuMessageShowing_ = false;
    std::array<bool, static_cast<size_t>(PanelWindow::Count)> open_{};
};

}  // namespace zep
