/*
 * Builds the MENU LIST dialog, which edits a copy of the menu table rather than the store itself.
 * The constructor copies each stored item into `items_` and adds one fixed-pitch text row per
 * item, so list row k always shows `items_[k]`. Enter or a double click opens a value-list or mask
 * setting dialog on the selected copy, and the row is redrawn when that dialog ends with OK. Right
 * and Left change only which band or indicator word the MY BAND and LEVEL INDICATOR rows display.
 * OK commits the copy through `menuCommitEdits`, CANCEL drops it, and both tell the host last.
 */
#include "windows/menulist/MenuListWindow.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include <algorithm>

#include "base/Messages.h"
#include "state/MenuItemKind.h"
#include "state/MenuStore.h"
#include "state/RadioState.h"
#include "windows/menulist/MenuListRules.h"
#include "windows/menulist/MenuSettingWindows.h"

namespace zep {

namespace {

// Takes the length from the string's size rather than a terminator, so each byte becomes exactly
// one character.
QString latin1(const std::string& s) {
    return QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size()));
}

// The column headings, in the rows' own fixed-pitch columns.
QString headings() {
    std::string h = "NO";
    // Each append pads out to the start column of the next heading: "NO" has 2 characters, so 3
    // spaces follow and "USER NAME" starts at column 5. The same is done for columns 26 and 121.
    h.append(5 - h.size(), ' ');
    h += "USER NAME";
    h.append(26 - h.size(), ' ');
    h += "SETTING RANGE";
    h.append(121 - h.size(), ' ');
    h += "SETTING";
    return latin1(h);
}

}  // namespace

// The shown band and shown indicator start at the last index of their word tables, and
// `stepShownWord` moves them from there through `cycleShownWord`.
MenuListWindow::MenuListWindow(WindowHost& host, MenuListMemory& memory, QWidget* parent)
    : HostedWindow(host, parent),
      memory_(memory),
      shownBand_(kMenuBandWords - 1),
      shownIndicator_(kMenuIndicatorWords - 1),
      list_(new QListWidget(this)),
      ok_(new QPushButton(QStringLiteral("OK"), this)),
      cancel_(new QPushButton(QStringLiteral("CANCEL"), this)) {
    setWindowTitle(QStringLiteral("MENU LIST"));

    // The rows line up in columns of characters: a fixed-pitch font.
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPixelSize(11);
    list_->setFont(font);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    list_->setMinimumSize(969, 360);
    // Lets `eventFilter` see the list's key presses before `QListWidget` does, so Enter, Left and
    // Right can be given other jobs.
    list_->installEventFilter(this);
    auto* heading = new QLabel(headings(), this);
    heading->setFont(font);
    // Shifts the headings right by the list's frame width plus 2 pixels, so they line up with the
    // row text drawn inside the frame.
    heading->setContentsMargins(list_->frameWidth() + 2, 0, 0, 0);

    // A copy of the table as it is now.
    const int count = std::clamp(radioState().menu_item_count.get(), 0, kMenuTableSize);
    items_.reserve(static_cast<size_t>(count));
    // Item numbers are 1-based. The loop stops at the first item `getItem` cannot supply, which
    // keeps `items_` and the list rows index-aligned: row n-1 holds item n.
    for (int n = 1; n <= count; ++n) {
        MenuItem item{};
        if (!menuStore().getItem(n, item)) break;
        items_.push_back(item);
        list_->addItem(latin1(menuListRow(item, shownBand_, shownIndicator_)));
    }
    if (list_->count() > 0) {
        // The remembered row is clamped in case the table is now shorter. For example, a
        // remembered row of 40 with 30 rows selects row 29.
        const int row = std::clamp(memory_.row, 0, list_->count() - 1);
        list_->setCurrentRow(row);
        list_->scrollToItem(list_->item(row), QAbstractItemView::PositionAtCenter);
    }
    connect(list_, &QListWidget::currentRowChanged, this, [this](int row) {
        // The signal reports -1 when there is no current row, and that value must not overwrite
        // the last real row.
        if (row >= 0) memory_.row = row;
    });
    // A double click takes the same path as Enter.
    connect(list_, &QListWidget::itemDoubleClicked, this, [this] { editSelected(); });

    // Enter belongs to the list (it opens the selected item, see eventFilter); OK and CANCEL
    // take it when they have the focus.
    connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok_);
    buttons->addWidget(cancel_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(heading);
    // The list takes all extra height because of its stretch factor of 1; the buttons and headings
    // keep their natural size.
    layout->addWidget(list_, 1);
}

void MenuListWindow::showEvent(QShowEvent* e) {
    HostedWindow::showEvent(e);
    // Focus goes to the list on every show, so the first key press reaches the event filter.
    list_->setFocus(Qt::OtherFocusReason);
}

// Rebuilds one row's text from the window's copy using the words currently shown; a row outside
// the list is ignored.
void MenuListWindow::showRow(int row) {
    if (row < 0 || row >= list_->count()) return;
    list_->item(row)->setText(
        latin1(menuListRow(items_[static_cast<size_t>(row)], shownBand_, shownIndicator_)));
}

// Only the two mask kinds react, and any other row leaves both indices unchanged. The shown index
// is shared by the whole window, but only the row at `row` is redrawn.
void MenuListWindow::stepShownWord(int row, int direction) {
    if (row < 0 || static_cast<size_t>(row) >= items_.size()) return;
    const int32_t kind = items_[static_cast<size_t>(row)].kind;
    if (kind == menu_kind::kMyBand) {
        shownBand_ = cycleShownWord(shownBand_, direction, kMenuBandWords);
    } else if (kind == menu_kind::kLevelIndicator) {
        shownIndicator_ = cycleShownWord(shownIndicator_, direction, kMenuIndicatorWords);
    } else {
        return;
    }
    showRow(row);
}

bool MenuListWindow::eventFilter(QObject* watched, QEvent* e) {
    if (watched == list_ && e->type() == QEvent::KeyPress) {
        const auto* k = static_cast<QKeyEvent*>(e);
        switch (k->key()) {
            case Qt::Key_Return:
            case Qt::Key_Enter:
                // Returning true consumes the key, so the list does not act on it as well.
                editSelected();
                return true;
            case Qt::Key_Right:
            case Qt::Key_Left:
                // The selection stays where it is on every row.
                stepShownWord(list_->currentRow(), k->key() == Qt::Key_Right ? 1 : -1);
                // Consuming Left and Right also stops the list from scrolling sideways.
                return true;
            default:
                break;
        }
    }
    // Every other key, and every event aimed elsewhere, goes on to the base filter.
    return HostedWindow::eventFilter(watched, e);
}

void MenuListWindow::editSelected() {
    // At most one setting window is open at a time, so a second Enter or double click while one is
    // open does nothing.
    if (setting_) return;
    const QList<QListWidgetItem*> selected = list_->selectedItems();
    if (selected.isEmpty()) return;
    const int row = list_->row(selected.front());
    if (row < 0 || static_cast<size_t>(row) >= items_.size()) return;
    // The row is remembered even if the setting is then refused or cancelled.
    memory_.row = row;
    // The setting window edits this element in place. `items_` only grows in the constructor, so
    // the reference stays valid while the window is open.
    MenuItem& item = items_[static_cast<size_t>(row)];
    // `menuSettingRefused` decides from the item and the transceiver's reported id; when it
    // refuses, no window opens.
    if (menuSettingRefused(item, radioState().id.get())) return;

    QDialog* window = nullptr;
    // Only the ValueList kind gets the value list; every other kind gets the check boxes.
    if (menuSettingKind(item) == MenuSettingKind::ValueList) {
        window = new MenuValueSettingWindow(item, this);
    } else {
        window = new MenuMaskSettingWindow(item, this);
    }
    routeKeysThroughHost(window, host());
    // `finished` fires on both OK and CANCEL. The row is captured by value, so it stays tied to
    // the item that was opened.
    connect(window, &QDialog::finished, this,
            [this, row](int result) { settingDone(row, result); });
    // A `QPointer` clears itself if the dialog is destroyed, so `setting_` never points at a
    // deleted window.
    setting_ = window;
    // Modal to this window, without a nested event loop.
    window->open();
}

void MenuListWindow::settingDone(int row, int result) {
    // `deleteLater` is used because this runs inside the dialog's own `finished` signal.
    if (setting_) setting_->deleteLater();
    setting_.clear();
    // The setting windows write the record only on OK, so only an accepted edit has anything to
    // redraw.
    if (result == QDialog::Accepted) {
        showRow(row);
        list_->setCurrentRow(row);
    }
    list_->setFocus(Qt::OtherFocusReason);
}

void MenuListWindow::accept() {
    // `closed_` makes any second close call a no-op, so the commit and the host notice each happen
    // at most once.
    if (closed_) return;
    closed_ = true;
    // `menuCommitEdits` stores the copy and returns a count; the send is posted only when that
    // count is above zero, so OK without any change sends nothing.
    if (menuCommitEdits(items_, menuStore()) > 0) host().postCommand(UM_SEND_MENU_EDITS);
    QDialog::accept();
    // Last: the main window destroys the window when it gets this.
    host().windowClosed(UM_MENU_LIST_CLOSED);
}

void MenuListWindow::reject() {
    // The store is never written here, so CANCEL simply discards every edit made to `items_`.
    if (closed_) return;
    closed_ = true;
    QDialog::reject();
    host().windowClosed(UM_MENU_LIST_CLOSED);
}

}  // namespace zep
