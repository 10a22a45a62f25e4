#pragma once

#include <cstdint>

#include <QDialog>
#include <QString>
#include <QTimer>

#include "app/FrequencyEntry.h"

class QCloseEvent;
class QLineEdit;
class QMessageBox;
class QShowEvent;

// The panel's small windows: raw command entry, frequency entry, version information, and the
// two wait boxes shown while the port comes up and while the menu values are read.
namespace zep {

// A modeless window around one text entry, which takes the focus with the caret at its end
// whenever the window is shown or activated.
class EntryDialog : public QDialog {
  public:
    QLineEdit* edit() const { return edit_; }

  protected:
    explicit EntryDialog(QWidget* parent);
    void showEvent(QShowEvent* e) override;
    bool event(QEvent* e) override;

    QLineEdit* edit_ = nullptr;
};

// "Command Send": a raw command typed by the user goes to the send queue as typed (shown and
// sent in upper case, no ";" added). Both OK and CANCEL notify the main window with
// UM_COMMAND_SEND_CLOSED so that it can destroy the window.
class CommandSendDialog : public EntryDialog {
  public:
    static constexpr int kMaxLength = 500;

    explicit CommandSendDialog(QWidget* parent = nullptr);

    void accept() override;  // OK
    void reject() override;  // CANCEL, Esc, the close box

  private:
    // The command with its terminating zero, queued from here.
    char buffer_[kMaxLength + 1] = {};
};

// "VFO SET": an operating frequency, typed in Hz ("14074000"), MHz ("14.074") or with a k or M
// suffix ("7074k"). A valid OK sends UM_KEYPAD_CLOSED with the frequency in Hz; CANCEL and an
// empty OK send it with 0. An entry that is not a frequency in range shows a message and keeps
// the window open.
class VfoSetDialog : public EntryDialog {
  public:
    static constexpr int kMaxLength = kEntryMaxLength;

    explicit VfoSetDialog(QWidget* parent = nullptr);

    // A digit typed on the panel's keys; ignored once the edit holds kMaxLength characters.
    void appendDigit(int d);
    // The panel's ENT key: the same as OK.
    void confirm();
    QString text() const;

    // The out-of-range message; null until it was first needed. It is shown window-modal
    // without blocking the caller.
    QMessageBox* rangeMessage() const { return rangeMessage_; }

    void accept() override;  // OK
    void reject() override;  // CANCEL, Esc, the close box

  private:
    void showRangeMessage();

    QMessageBox* rangeMessage_ = nullptr;
};

// The Version window, run modally; OK closes it.
class VersionDialog : public QDialog {
  public:
    explicit VersionDialog(QWidget* parent = nullptr);
};

// The CONNECTING box: modeless and without caption. Enter, Esc and the window manager's close
// cannot close it; the panel closes it with finish(), close() or by deleting it.
class ConnectingBox : public QDialog {
  public:
    explicit ConnectingBox(QWidget* parent = nullptr);

    void finish();

    void accept() override {}
    void reject() override {}

  protected:
    void closeEvent(QCloseEvent* e) override;
};

// The menu reading box, run modally with exec(). When it is shown while the menu values are
// being read (flags::menuReading) it raises flags::waitBoxOpen and waits for waitDone() or its
// own time-out; otherwise it closes itself at once. It closes 100 ms after the wait ends.
// Enter and Esc do not close it.
class MenuReadingBox : public QDialog {
  public:
    static constexpr int kWaitMs = 10000;
    static constexpr int kCloseDelayMs = 100;

    explicit MenuReadingBox(QWidget* parent = nullptr, int waitMs = kWaitMs);
    ~MenuReadingBox() override;

    // The main window got UM_WAIT_DONE while the box is open.
    void waitDone();
    // True from the start of the wait until it ends (done or timed out).
    bool isWaiting() const { return waiting_; }

    void accept() override {}
    void reject() override {}

  protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

  private:
    void endWait();

    QTimer waitTimer_;
    QTimer closeTimer_;
    bool started_ = false;
    bool waiting_ = false;
};

}  // namespace zep
