#pragma once

#include <QString>
#include <QTimer>

#include <array>
#include <deque>
#include <functional>
#include <string>

#include "state/MenuItem.h"
#include "widgets/ColouredControls.h"
#include "widgets/PressButton.h"
#include "widgets/WindowHost.h"
#include "windows/equaliser/EqualiserRules.h"

namespace zep {

class EqualiserGraph;

// "Prmtrc" and "P-Prmtrc": one of the transceiver's two three-band microphone equalisers, its
// nine values as labels and their response curves, with step buttons that send each change at
// once. While the transceiver answers, a change is sent as a set and a read and shows when the
// answer comes back; otherwise it is taken over locally. APPLI remembers the values, CANCEL
// returns to them; FILE SAVE and FILE LOAD keep sets in ".pef" files.
//
// Commands travel as "PE" when the transceiver has told its extended identity, as "EX" on the
// set's menu items otherwise. They are sent 25 ms apart.
class EqualiserWindow final : public HostedWindow {
  public:
    // Action codes of the buttons.
    enum Action : int {
        kCancel = 22,
        kAppli = 23,
        kExit = 24,
        kFileLoad = 25,
        kFileSave = 26,
    };
    static constexpr int kPollMs = 50;
    static constexpr int kRepeatMs = 200;
    static constexpr int kCancelSettleMs = 500;
    static constexpr int kPaceMs = 25;

    // set 0: "PRMTRC", 1: "P-PRMTRC".
    EqualiserWindow(WindowHost& host, int set, QWidget* parent = nullptr);
    ~EqualiserWindow() override;

    void hostMessage(uint32_t id, uintptr_t wParam, intptr_t lParam) override;

    // Asks for a file name: save (true) or open, with the proposed name; empty when cancelled.
    // The default runs the file dialog.
    using FileChooser = std::function<QString(bool save, const QString& proposed)>;
    void setFileChooser(FileChooser chooser) { chooser_ = std::move(chooser); }
    // Shows a message to the user; the default is a message box.
    using MessagePresenter = std::function<void(const QString& text)>;
    void setMessagePresenter(MessagePresenter presenter) { presenter_ = std::move(presenter); }

    int set() const { return set_; }
    bool peMode() const { return !exMode_; }
    bool linked() const { return linked_; }
    int pending() const { return pending_; }
    const eq::Values& values() const { return current_; }
    const eq::Values& baseline() const { return baseline_; }
    int selectedBand() const { return selectedBand_; }
    // The button of an action code (4-26); null for any other code.
    PressButton* button(int code) const;
    // The value label of parameter k.
    ColouredLabel* valueLabel(int k) const { return values_[static_cast<size_t>(k)]; }
    EqualiserGraph* graph() const { return graph_; }

    void reject() override;  // Esc and the close box act as EXIT

  private:
    void buildLayout();
    void action(int code, bool pressed);
    void step(int code);
    bool load();
    void refresh();
    void redraw();
    void returnToBaseline();
    void cancelSettled();
    void linkChanged();
    void closeWindow();
    void saveFile();
    void loadFile();
    void poll();

    // Sending, paced kPaceMs apart.
    void sendRead(int k, bool ex);
    bool sendSet(int k, int32_t value);
    void queue(const std::string& text);
    void sendNext();
    void flush();

    QString chooseFile(bool save, const QString& proposed);
    void showMessage(const QString& text);

    int set_;
    bool exMode_;
    bool linked_;
    eq::Values current_{};
    eq::Values baseline_{};
    eq::Values staging_{};
    std::array<MenuItem, eq::kParams> items_{};
    std::array<bool, eq::kParams> found_{};
    int pending_ = 0;
    bool returning_ = false;  // a return to `target_` waits for its answers
    eq::Values target_{};
    int selectedBand_ = 0;
    bool cancelBusy_ = false;
    bool closed_ = false;
    int pollIndex_ = 0;

    QTimer pollTimer_;
    QTimer cancelTimer_;
    QTimer paceTimer_;
    std::deque<std::string> outbox_;

    EqualiserGraph* graph_;
    std::array<ColouredLabel*, eq::kParams> values_{};
    std::array<PressButton*, 23> buttons_{};  // action codes 4-26
    FileChooser chooser_;
    MessagePresenter presenter_;
};

}  // namespace zep
