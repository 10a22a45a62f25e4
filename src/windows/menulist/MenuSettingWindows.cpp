/*
 * Implements the two MENU LIST SETTING dialogs. Each holds a reference to one `MenuItem` in the
 * caller's copy and writes to it only from `accept`. The value dialog lists `menuSettingEntries`,
 * marks the entry `menuMarkedEntry` picks, and hands the selected entry to `menuPickEntry`. The
 * mask dialog shows one check box per word, set from `menuMaskWordSet`, and on OK passes the sum
 * of `menuMaskBit` for the checked boxes to `menuPickMask`. CANCEL goes through the inherited
 * `reject`, which leaves the record as it was.
 */
#include "windows/menulist/MenuSettingWindows.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QShowEvent>
#include <QVBoxLayout>

#include <cstring>

#include "widgets/ColouredControls.h"
#include "widgets/DialogButtons.h"

namespace zep {

namespace {

constexpr const char* kCaption = "MENU LIST SETTING";

QString latin1(const std::string& s) {
    return QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size()));
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// The value list

MenuValueSettingWindow::MenuValueSettingWindow(MenuItem& item, QWidget* parent)
    : QDialog(parent),
      item_(item),
      entries_(menuSettingEntries(item)),
      caption_(new QLabel(latin1(menuSettingCaption(item)), this)),
      list_(new MarkedComboList(this)) {
    setWindowTitle(QString::fromLatin1(kCaption));
    // Entries are added in `entries_` order, so list row k is `entries_[k]`; `accept` relies on
    // this.
    for (const MenuSettingEntry& e : entries_)
        list_->addItem(latin1(e.text));
    // `marked` can be negative, meaning no entry stands for the current value; then nothing is
    // made current.
    const int marked = menuMarkedEntry(item_, entries_);
    list_->setMarkedIndex(marked);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setMinimumSize(320, 200);
    if (marked >= 0) {
        // The current value is where the arrow keys start, without being selected.
        list_->selectionModel()->setCurrentIndex(list_->model()->index(marked, 0),
                                                 QItemSelectionModel::NoUpdate);
    }
    // A double click has already selected the clicked row, so `accept` stores that entry.
    connect(list_, &QListWidget::itemDoubleClicked, this, [this] { accept(); });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(caption_);
    layout->addWidget(list_, 1);
    layout->addLayout(okCancelRow(this));
    resize(360, 290);
}

QString MenuValueSettingWindow::caption() const {
    return caption_->text();
}

// Each time the dialog is shown, focus goes to the list and the marked entry, if any, is centred
// in view.
void MenuValueSettingWindow::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    list_->setFocus(Qt::OtherFocusReason);
    if (list_->currentItem() != nullptr) {
        list_->scrollToItem(list_->currentItem(), QAbstractItemView::PositionAtCenter);
    }
}

// With nothing selected, or a row outside `entries_`, the record is left alone and the dialog
// still closes as accepted.
void MenuValueSettingWindow::accept() {
    const QList<QListWidgetItem*> selected = list_->selectedItems();
    if (!selected.isEmpty()) {
        const int row = list_->row(selected.front());
        if (row >= 0 && static_cast<size_t>(row) < entries_.size()) {
            menuPickEntry(item_, entries_[static_cast<size_t>(row)]);
        }
    }
    QDialog::accept();
}

// ---------------------------------------------------------------------------------------------
// The check boxes

MenuMaskSettingWindow::MenuMaskSettingWindow(MenuItem& item, QWidget* parent)
    : QDialog(parent), item_(item), caption_(new QLabel(latin1(menuSettingCaption(item)), this)) {
    setWindowTitle(QString::fromLatin1(kCaption));
    const bool bands = menuSettingKind(item) == MenuSettingKind::Bands;
    // Word count is capped at the table size for its kind. For example, a band item reporting 20
    // words still gets only `kMenuBandWords` boxes.
    const int count = std::min(item.wordCount, bands ? kMenuBandWords : kMenuIndicatorWords);
    auto* grid = new QGridLayout;
    for (int k = 0; k < count; ++k) {
        // `strnlen` stops at `kMenuWordSize`, so a word that fills its whole array without a
        // terminator is cut at that size.
        const std::string word(item.words[k], strnlen(item.words[k], kMenuWordSize));
        auto* box = new QCheckBox(latin1(word), this);
        box->setChecked(menuMaskWordSet(item, k));
        // The bands run down four columns of four; the indicators down one column.
        if (bands) {
            // Row is k % 4 and column is k / 4. For example, box 5 goes to row 1, column 1, and
            // box 12 goes to row 0, column 3.
            grid->addWidget(box, k % 4, k / 4);
        } else {
            grid->addWidget(box, k, 0);
        }
        boxes_.push_back(box);
    }
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(caption_);
    layout->addLayout(grid);
    layout->addStretch();
    layout->addLayout(okCancelRow(this));
    if (!boxes_.empty()) boxes_.front()->setFocus(Qt::OtherFocusReason);
    if (bands) {
        resize(380, 180);
    } else {
        resize(285, 360);
    }
}

QString MenuMaskSettingWindow::caption() const {
    return caption_->text();
}

// Box k stands for word k. Each checked box adds `menuMaskBit` for its index, so all boxes
// unchecked stores a mask of 0.
void MenuMaskSettingWindow::accept() {
    int32_t mask = 0;
    for (size_t k = 0; k < boxes_.size(); ++k) {
        if (boxes_[k]->isChecked()) mask += menuMaskBit(item_, static_cast<int>(k));
    }
    menuPickMask(item_, mask);
    QDialog::accept();
}

}  // namespace zep
