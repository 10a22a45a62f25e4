#pragma once

#include <QDialog>
#include <QImage>
#include <QWidget>

#include <QPointer>

#include <array>
#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "app/KeyShortcuts.h"
#include "app/LinkCore.h"
#include "app/RadioSharing.h"
#include "app/WindowSettings.h"
#include "base/TimerDispatcher.h"
#include "panel/PanelControls.h"
#include "platform/WindowLink.h"
#include "widgets/WindowHost.h"
#include "windows/menulist/MenuListWindow.h"

class QAction;
class QLabel;
class QMenu;
class QMenuBar;
class QStatusBar;

namespace zep {

class MenuReadingBox;
class PanelPainter;
class PowerEvents;

// Options of the windowed program.
struct PanelOptions {
    LinkOptions link;
    bool connect = false;             // press the COM key once the window is up
    std::string screenshotPath;       // save the panel there once drawn, then quit
    std::string screenshotWhen;       // "reading", "running", "lost": the whole window, then
    int zoomPercent = 0;              // 100, 150 or 200 for this run; 0: as last time
    std::string skinDirectory;        // pictures from this folder instead of the built-in ones
    RadioSharing* sharing = nullptr;  // the rigctld server the Setup menu turns on and off
    std::string openWindow;           // the "Option" menu command to choose once the panel is up
};

// The main window: a menu bar over the 1024 x 335 front panel. It is the main window of the
// link (posted messages, synchronous sends and the window timers all arrive on its thread),
// draws every display update onto a persistent canvas and shows that canvas; mouse input on the
// canvas and the menu-bar commands go to the panel controls.
class FrontPanelWindow final : public QWidget,
                               public WindowLink,
                               private WindowTimerActions,
                               private PanelHost,
                               private WindowHost {
  public:
    explicit FrontPanelWindow(PanelOptions options, QWidget* parent = nullptr);
    ~FrontPanelWindow() override;

    // Start-up: splash, state store and menu load, skin, port, worker threads.
    void startUp();
    // Shutdown: port closed, settings saved, threads stopped. Runs once.
    void shutDown();

    // The panel as drawn so far: 1024 x 335 panel pixels, with device-pixel ratio 2 (twice the
    // pixels, drawn from the 2x pictures) while the screen or the zoom shows it larger.
    const QImage& canvas() const { return canvas_; }
    // 1 or 2: the canvas's device-pixel ratio.
    int canvasScale() const;

    // WindowLink, callable from any thread.
    void post(uint32_t id, uintptr_t wParam = 0, intptr_t lParam = 0) override;
    intptr_t send(uint32_t id, uintptr_t wParam = 0, intptr_t lParam = 0) override;
    void setTimer(uint32_t id, int periodMs) override;
    void killTimer(uint32_t id) override;

    bool timerActive(uint32_t id) const { return timers_.count(id) != 0; }

    // The panel controls and the client area that takes the mouse (for tests and tools).
    PanelControls& controls() { return controls_; }
    QWidget* view() const;
    QMenuBar* menuBar() const { return menuBar_; }
    // The status line under the panel and its text.
    QStatusBar* statusBar() const { return statusBar_; }
    QString statusText() const;
    // Whether the readouts and the meter are shown dimmed (no link runs).
    bool displayDimmed() const;
    // True when --screenshot's picture could not be written (said on stderr).
    bool screenshotFailed() const { return screenshotFailed_; }
    // The panel's size on screen, 100, 150 or 200 % (View menu); clicks still land in panel
    // coordinates.
    int zoomPercent() const;
    void setZoom(int percent);
    // The dialog shown for a panel window, null when none is open.
    QDialog* dialog(PanelWindow w) const { return dialogs_[static_cast<size_t>(w)].data(); }
    // Replaces the pop-up menus with a chooser (tests pick an item without a menu loop).
    void setPopupChooser(std::function<int32_t(const PopupMenu&)> chooser) {
        popupChooser_ = std::move(chooser);
    }
    // Whether a shortcut macro is being sent.
    bool macroRunning() const { return shortcuts_.macroRunning(); }
    // Replaces message boxes of the panel controls and the error boxes (tests record them
    // instead of waiting for a user).
    void setMessagePresenter(std::function<void(int stringId)> presenter) {
        messagePresenter_ = std::move(presenter);
    }
    void setErrorPresenter(std::function<void(const char* text)> presenter) {
        errorPresenter_ = std::move(presenter);
    }

  protected:
    bool event(QEvent* e) override;
    void timerEvent(QTimerEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

  private:
    class View;
    intptr_t handleMessage(uint32_t id, uintptr_t wParam, intptr_t lParam);
    void startTimerOnThisThread(uint32_t id, int periodMs);
    void stopTimerOnThisThread(uint32_t id);
    void buildMenuBar();
    void addSharingEntry(QMenu* setup);
    void chooseSharing(QAction* entry, bool on);
    void buildViewMenu();
    // Replaces the canvas when the screen and zoom call for another scale and draws it anew.
    void matchCanvasScale();
    void showSplash();
    void maybeTakeScreenshot();
    void noteScreenshot(bool saved);
    bool openAskedWindow();
    void showText(const char* text);
    void updateStatusLine();

    // PanelHost.
    Pointer pointer() const override;
    int32_t popupMenu(const PopupMenu& menu) override;
    void setMenuBarEnabled(bool enabled) override;
    bool available(PanelWindow window) const override;
    bool openWindow(PanelWindow window, int set) override;
    void closeWindow(PanelWindow window) override;
    void runWaitBox() override;
    void showVersion() override;
    void showMessage(int stringId) override;
    void keypadDigit(int digit) override;
    void keypadConfirm() override;
    void forwardToWindow(PanelWindow window, uint32_t id, uintptr_t wParam,
                         intptr_t lParam) override;

    // WindowHost.
    bool windowKey(const QKeyEvent& e) override;
    void windowClosed(uint32_t notification, uintptr_t wParam) override;
    void postCommand(uint32_t message, uintptr_t wParam, intptr_t lParam) override;
    bool queueCommand(const char* text, int32_t length) override;

    // WindowTimerActions.
    void controlTimer(uint32_t id) override;
    void redrawMainReadout() override;
    void redrawSubReadout() override;
    void startupPaint() override;
    void fullRedraw() override;
    void peakHoldEnded() override;
    void destroySplash() override;
    void macroNext() override;

    PanelOptions options_;
    WindowSettings windowSettings_;  // as read at start; the position is saved at shutdown
    QImage canvas_;
    QMenuBar* menuBar_ = nullptr;
    QStatusBar* statusBar_ = nullptr;
    std::vector<QAction*> zoomActions_;
    QLabel* statusText_ = nullptr;
    int statusTimer_ = 0;  // Qt timer id of the status line's refresh
    View* view_ = nullptr;
    QWidget* splash_ = nullptr;
    std::unique_ptr<PanelPainter> painter_;
    LinkCore core_;
    PanelControls controls_;
    KeyShortcuts shortcuts_;
    MenuListMemory menuListMemory_;
    // Every menu-bar command but "Exit", with the window it opens (PanelWindow::Count: none).
    std::vector<std::pair<QAction*, PanelWindow>> menuCommands_;
    std::array<QPointer<QDialog>, static_cast<size_t>(PanelWindow::Count)> dialogs_{};
    MenuReadingBox* waitBox_ = nullptr;
    PowerEvents* powerEvents_ = nullptr;
    std::function<int32_t(const PopupMenu&)> popupChooser_;
    std::function<void(int)> messagePresenter_;
    std::function<void(const char*)> errorPresenter_;
    std::map<uint32_t, int> timers_;    // system timer id -> Qt timer id
    std::map<int, uint32_t> qtTimers_;  // Qt timer id -> system timer id
    std::atomic<bool> closing_{false};
    bool shutDown_ = false;
    bool skinLoaded_ = false;
    bool startupPainted_ = false;
    bool screenshotTaken_ = false;
    bool screenshotFailed_ = false;
};

}  // namespace zep
