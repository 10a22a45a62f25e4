#pragma once

#include <QDialog>

#include <cstdint>
#include <string>

#include "app/PortSettingsChange.h"

class QComboBox;
class QPushButton;

namespace zep {

// One row of a settings list: the text shown and the value it stands for.
struct PortSettingRow {
    const char* text;
    int32_t number;
};

// What the COM Select and Baud rate windows share: a drop-down list of the table's rows with
// the current setting selected, OK and CANCEL. Nothing is chosen until the selection changes;
// a double-click on a row chooses it and acts as OK. Either button tells the main window that
// the window is done (the main window then destroys it); OK first applies the choice, and when
// that fails shows a message and keeps the window open. Modeless: the main window owns it.
class PortSettingDialog : public QDialog {
  public:
    // The chosen value; 0 while nothing is chosen.
    int32_t chosen() const { return chosen_; }
    QComboBox* list() const { return list_; }
    QPushButton* okButton() const { return ok_; }
    QPushButton* cancelButton() const { return cancel_; }

    void ok();
    void cancel();
    // Escape and the close box act as CANCEL.
    void reject() override;

  protected:
    PortSettingDialog(const char* caption, uint32_t closedMessage, QWidget* parent);

    // Fills the list with `rows` (ended by a row with number 0) and selects the one whose
    // number is `current`; nothing is chosen afterwards.
    void fillList(const PortSettingRow* rows, int32_t current);
    // The line shown for a row.
    virtual QString rowText(const PortSettingRow& row) const;
    // Adds `widget` below the list.
    void addBelowList(QWidget* widget);
    // Makes `number` the chosen value.
    virtual void choose(int32_t number);
    // Applies the chosen (non-zero) value.
    virtual PortChangeResult apply(int32_t number) = 0;
    // Shows string-table message `stringId` in a message box.
    virtual void showMessage(int stringId);

  private:
    int32_t numberAt(int row) const;

    QComboBox* list_;
    QPushButton* ok_;
    QPushButton* cancel_;

    uint32_t closedMessage_;
    int32_t chosen_ = 0;
    bool filling_ = false;
};

// "COM Select": the COM number, and the serial device it is bound to. The list shows each
// number with its device; the second, editable list offers the serial devices found and takes
// any typed path (a pseudo-terminal, for example). Changing the device alone chooses the
// number shown.
class ComSelectDialog : public PortSettingDialog {
  public:
    explicit ComSelectDialog(QWidget* parent = nullptr);

    QComboBox* deviceList() const { return devices_; }
    // The device path to bind: the selected device, or the text typed; "" for none.
    std::string devicePath() const;

  protected:
    void choose(int32_t number) override;
    PortChangeResult apply(int32_t number) override;
    QString rowText(const PortSettingRow& row) const override;

  private:
    // Shows the device `number` is bound to in the device list.
    void showDeviceOf(int32_t number);

    QComboBox* devices_;
    bool showingDevice_ = false;
};

// "Baud rate": the bit rate of the port.
class BaudRateDialog : public PortSettingDialog {
  public:
    explicit BaudRateDialog(QWidget* parent = nullptr);

  protected:
    PortChangeResult apply(int32_t number) override;
};

}  // namespace zep
