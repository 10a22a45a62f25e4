#pragma once

#include <QPointer>

#include <vector>

#include "state/MenuItem.h"
#include "widgets/WindowHost.h"

class QListWidget;
class QPushButton;

namespace zep {

// What the MENU LIST window keeps between openings; the main window holds it.
struct MenuListMemory {
    int row = 0;  // the row selected when the window last closed
};

// "MENU LIST": every setup-menu item in one list, with its number, name, setting range and
// current setting, edited one at a time in a "MENU LIST SETTING" window on a copy taken when the
// window opens. OK stores the edited records and asks the command thread to send them; CANCEL
// drops them. Keys: Enter opens the selected item (as a double click does), Esc cancels, Right
// and Left step through the bands of "MY BAND" and the indicators of "LEVEL INDICATOR".
class MenuListWindow final : public HostedWindow {
  public:
    MenuListWindow(WindowHost& host, MenuListMemory& memory, QWidget* parent = nullptr);

    QListWidget* list() const { return list_; }
    QPushButton* okButton() const { return ok_; }
    QPushButton* cancelButton() const { return cancel_; }
    // The setting window open now; null when none is.
    QDialog* settingWindow() const { return setting_.data(); }
    // The window's copy of an item (1-based), for tests and tools.
    const MenuItem& item(int number) const { return items_[static_cast<size_t>(number - 1)]; }

    // Opens the setting window of the selected row; nothing without a selection or for an item
    // that cannot be edited on this transceiver.
    void editSelected();

    void accept() override;  // OK
    void reject() override;  // CANCEL, Esc, the close box

  protected:
    bool eventFilter(QObject* watched, QEvent* e) override;
    void showEvent(QShowEvent* e) override;

  private:
    void showRow(int row);
    void stepShownWord(int row, int direction);
    void settingDone(int row, int result);

    MenuListMemory& memory_;
    std::vector<MenuItem> items_;
    int shownBand_;
    int shownIndicator_;
    QListWidget* list_;
    QPushButton* ok_;
    QPushButton* cancel_;
    QPointer<QDialog> setting_;
    bool closed_ = false;
};

}  // namespace zep
