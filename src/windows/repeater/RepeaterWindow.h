#pragma once

#include <QPointer>

#include "widgets/ColouredControls.h"
#include "widgets/WindowHost.h"

class QLabel;
class QPushButton;

namespace zep {

// The tone list: the 50 tones in five columns, the current tone in red, none selected. OK
// with a selection asks for that tone on the VFO; CANCEL and OK without one ask for nothing.
class ToneListWindow final : public QDialog {
  public:
    ToneListWindow(WindowHost& host, int vfo, int32_t currentTone, QWidget* parent = nullptr);

    MarkedListBox* list() const { return list_; }
    QPushButton* okButton() const { return ok_; }

    void accept() override;

  private:
    WindowHost& host_;
    int vfo_;
    MarkedListBox* list_;
    QPushButton* ok_;
};

// "Repeater": CTCSS mode, CTCSS tone and repeater shift of the VFO in use when it opened, shown
// large and kept current from the transceiver's answers; buttons ask for a new mode or shift,
// "Freq" picks a tone from the tone list.
class RepeaterWindow final : public HostedWindow {
  public:
    explicit RepeaterWindow(WindowHost& host, QWidget* parent = nullptr);

    void hostMessage(uint32_t id, uintptr_t wParam, intptr_t lParam) override;

    int vfo() const { return vfo_; }
    QLabel* vfoCaption() const { return vfoCaption_; }
    ColouredLabel* modeLabel() const { return mode_; }
    ColouredLabel* toneLabel() const { return tone_; }
    ColouredLabel* shiftLabel() const { return shift_; }
    // The buttons by label: "OFF", "ENC", "SQL", "Freq", "S", "-", "+".
    QPushButton* button(const char* label) const;
    // The tone list while it is open.
    ToneListWindow* toneList() const { return toneList_.data(); }

    // Opens the tone list at the current tone, modal to this window.
    void pickTone();

    void reject() override;  // Esc, the close box

  private:
    void request(int index);
    void showMode();
    void showTone();
    void showShift();

    int vfo_;
    QLabel* vfoCaption_;
    ColouredLabel* mode_;
    ColouredLabel* tone_;
    ColouredLabel* shift_;
    QPointer<ToneListWindow> toneList_;
    bool closed_ = false;
};

}  // namespace zep
