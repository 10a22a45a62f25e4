/*
 * Builds the COM Select and Baud rate windows on a shared base. The base lays out a combo list
 * with OK and CANCEL and fills it from a row table that ends with a zero number. It records what
 * the user picks in chosen_, and on OK it calls the subclass's apply before sending the close
 * message to the main window. ComSelectDialog adds an editable device list, kept in step with the
 * chosen number through showDeviceOf, and shows each port's bound device in its rows.
 * BaudRateDialog only supplies its table and apply.
 */
#include "windows/PortDialogs.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/SerialDevices.h"
#include "base/Messages.h"
#include "base/StringTable.h"
#include "platform/PortMap.h"
#include "platform/WindowLink.h"
#include "serial/SerialPort.h"

namespace zep {

namespace {

// "Failed to open the port."
constexpr int kPortFailedMessage = 115;

// Ends with the number-0 row that fillList stops on.
constexpr PortSettingRow kPortTable[] = {
    {"COM1", 1},   {"COM2", 2},   {"COM3", 3},   {"COM4", 4},   {"COM5", 5},   {"COM6", 6},
    {"COM7", 7},   {"COM8", 8},   {"COM9", 9},   {"COM10", 10}, {"COM11", 11}, {"COM12", 12},
    {"COM13", 13}, {"COM14", 14}, {"COM15", 15}, {"COM16", 16}, {"COM17", 17}, {"COM18", 18},
    {"COM19", 19}, {"COM20", 20}, {"", 0}};

constexpr PortSettingRow kBaudTable[] = {
    {"4800", 4800}, {"9600", 9600}, {"19200", 19200}, {"38400", 38400}, {"", 0}};

}  // namespace

PortSettingDialog::PortSettingDialog(const char* caption, uint32_t closedMessage, QWidget* parent)
    : QDialog(parent),
      list_(new QComboBox(this)),
      ok_(new QPushButton(QStringLiteral("OK"), this)),
      cancel_(new QPushButton(QStringLiteral("CANCEL"), this)),
      closedMessage_(closedMessage) {
    setWindowTitle(QString::fromUtf8(caption));
    setModal(false);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(list_);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok_);
    buttons->addWidget(cancel_);
    layout->addLayout(buttons);
    ok_->setDefault(true);

    connect(ok_, &QPushButton::clicked, this, [this] { ok(); });
    connect(cancel_, &QPushButton::clicked, this, [this] { cancel(); });
    // Selection changes made by fillList itself are ignored through filling_, so opening the
    // window chooses nothing; row -1, from a cleared list, is ignored too.
    connect(list_, &QComboBox::currentIndexChanged, this, [this](int row) {
        if (!filling_ && row >= 0) choose(numberAt(row));
    });
    // On the list's popup view, a double-click both chooses the row and runs OK, so it applies the
    // value and can close the window at once.
    connect(list_->view(), &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex& index) {
                if (!index.isValid()) return;
                choose(numberAt(index.row()));
                ok();
            });
}

void PortSettingDialog::fillList(const PortSettingRow* rows, int32_t current) {
    filling_ = true;
    list_->clear();
    // Stays -1 when no row matches current, which leaves the list with no selection.
    int selected = -1;
    for (const PortSettingRow* row = rows; row->number != 0; ++row) {
        // count() taken before addItem is the index this row is about to get.
        if (row->number == current) selected = list_->count();
        list_->addItem(rowText(*row), row->number);
    }
    list_->setCurrentIndex(selected);
    filling_ = false;
}

QString PortSettingDialog::rowText(const PortSettingRow& row) const {
    return QString::fromUtf8(row.text);
}

void PortSettingDialog::addBelowList(QWidget* widget) {
    // Index 1 puts the widget just after the list and ahead of the button row added in the
    // constructor; without a QVBoxLayout nothing is added.
    if (auto* box = qobject_cast<QVBoxLayout*>(layout())) box->insertWidget(1, widget);
}

void PortSettingDialog::choose(int32_t number) {
    chosen_ = number;
}

void PortSettingDialog::ok() {
    // With nothing chosen, OK applies nothing and only closes. Only ProbeFailed keeps the window
    // open; any other result closes it.
    if (chosen_ != 0 && apply(chosen_) == PortChangeResult::ProbeFailed) {
        showMessage(kPortFailedMessage);
        return;
    }
    // The main window may destroy this window while handling the message.
    sendToMainWindow(closedMessage_);
}

void PortSettingDialog::cancel() {
    sendToMainWindow(closedMessage_);
}

void PortSettingDialog::reject() {
    cancel();
}

void PortSettingDialog::showMessage(int stringId) {
    const char* text = loadString(stringId);
    QMessageBox::warning(this, QString::fromUtf8(kProgramTitle),
                         QString::fromUtf8(text ? text : ""));
}

int32_t PortSettingDialog::numberAt(int row) const {
    // Reads the port or bit rate stored as item data in fillList, not the shown text.
    return list_->itemData(row).toInt();
}

ComSelectDialog::ComSelectDialog(QWidget* parent)
    : PortSettingDialog("COM Select", UM_COM_SELECT_CLOSED, parent), devices_(new QComboBox(this)) {
    devices_->setEditable(true);
    devices_->setInsertPolicy(QComboBox::NoInsert);
    devices_->setMinimumContentsLength(32);
    for (const SerialDeviceInfo& d : listSerialDevices()) {
        devices_->addItem(QString::fromStdString(d.label), QString::fromStdString(d.path));
    }
    auto* deviceRow = new QWidget(this);
    auto* rowLayout = new QHBoxLayout(deviceRow);
    rowLayout->setContentsMargins(0, 0, 0, 0);
    rowLayout->addWidget(new QLabel(QStringLiteral("Device"), deviceRow));
    rowLayout->addWidget(devices_, 1);
    addBelowList(deviceRow);

    // Reads the current COM number through a temporary SerialPort, so the list opens on it.
    const int32_t current = SerialPort().portNumber();
    fillList(kPortTable, current);
    showDeviceOf(current);

    // A device picked or typed for the number shown chooses that number.
    connect(devices_, &QComboBox::editTextChanged, this, [this](const QString&) {
        // Acts only before a number is chosen: a device edit then chooses the number currently
        // shown. showingDevice_ keeps the dialog's own updates in showDeviceOf from counting as a
        // user edit.
        if (!showingDevice_ && chosen() == 0) {
            PortSettingDialog::choose(list()->currentData().toInt());
        }
    });
}

QString ComSelectDialog::rowText(const PortSettingRow& row) const {
    // Each row shows its label followed by the device path the port map binds to that number.
    return QStringLiteral("%1  %2").arg(QString::fromUtf8(row.text),
                                        QString::fromStdString(portMap().devicePath(row.number)));
}

void ComSelectDialog::choose(int32_t number) {
    PortSettingDialog::choose(number);
    showDeviceOf(number);
}

void ComSelectDialog::showDeviceOf(int32_t number) {
    showingDevice_ = true;
    const QString path = QString::fromStdString(portMap().devicePath(number));
    const int row = devices_->findData(path);
    devices_->setCurrentIndex(row);
    // A path that is not among the devices found (row -1) is shown as typed text;
    // setCurrentIndex(-1) has already cleared the old selection.
    if (row < 0) devices_->setEditText(path);
    showingDevice_ = false;
}

std::string ComSelectDialog::devicePath() const {
    const int row = devices_->currentIndex();
    const QString text = devices_->currentText();
    // The selection counts only while the edit text still equals its label. Once the user types
    // something else, the trimmed text is the path.
    if (row >= 0 && text == devices_->itemText(row)) {
        return devices_->itemData(row).toString().toStdString();
    }
    return text.trimmed().toStdString();
}

PortChangeResult ComSelectDialog::apply(int32_t number) {
    return applyComSelect(number, devicePath());
}

BaudRateDialog::BaudRateDialog(QWidget* parent)
    : PortSettingDialog("Baud rate", UM_BAUD_RATE_CLOSED, parent) {
    fillList(kBaudTable, SerialPort().bitRate());
}

PortChangeResult BaudRateDialog::apply(int32_t number) {
    return applyBaudRate(number);
}

}  // namespace zep
