#pragma once

#include <QDialog>

#include <vector>

#include "state/MenuItem.h"
#include "windows/menulist/MenuListRules.h"

class QCheckBox;
class QLabel;

// The "MENU LIST SETTING" windows: each edits one record of the MENU LIST window's copy in
// place, and only on OK.
namespace zep {

class MarkedComboList;

// The value list (every kind but the two masks): the entry standing for the current value is
// marked in red and shown, none is selected; OK (or a double click) stores the selected entry,
// OK with none selected leaves the record alone.
class MenuValueSettingWindow final : public QDialog {
  public:
    MenuValueSettingWindow(MenuItem& item, QWidget* parent);

    MarkedComboList* entryList() const { return list_; }
    QString caption() const;

    void accept() override;

  protected:
    void showEvent(QShowEvent* e) override;

  private:
    MenuItem& item_;
    std::vector<MenuSettingEntry> entries_;
    QLabel* caption_;
    MarkedComboList* list_;
};

// The check boxes of "MY BAND" (13, in four columns) and "LEVEL INDICATOR" (12): one per word,
// checked when its bit is set; OK stores the sum of the checked bits.
class MenuMaskSettingWindow final : public QDialog {
  public:
    MenuMaskSettingWindow(MenuItem& item, QWidget* parent);

    int boxCount() const { return static_cast<int>(boxes_.size()); }
    QCheckBox* box(int k) const { return boxes_[static_cast<size_t>(k)]; }
    QString caption() const;

    void accept() override;

  private:
    MenuItem& item_;
    QLabel* caption_;
    std::vector<QCheckBox*> boxes_;
};

}  // namespace zep
