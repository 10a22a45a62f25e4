/*
 * Builds the Repeater dialog for the VFO chosen from `radioState().vs` at opening, plus the CTCSS
 * tone list it opens. Each row shows one state value for that VFO and has buttons that post a
 * `CommandMessageTable` request carrying the VFO's wParam. The Freq button instead opens
 * `ToneListWindow`, which posts the tone request with the picked tone number on OK. The
 * constructor requests the VFO's values with `kReadVfo` and shows the state as it is;
 * `hostMessage` redraws a label when the host forwards that label's update id.
 */
#include "windows/repeater/RepeaterWindow.h"

#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "base/Messages.h"
#include "protocol/CommandBuilders.h"
#include "state/RadioState.h"
#include "windows/repeater/RepeaterRules.h"

namespace zep {

namespace {

// Display updates the main window passes on while the window is open.
constexpr uint32_t kToneUpdate = 0x833B;
constexpr uint32_t kModeUpdate = 0x833C;
constexpr uint32_t kShiftUpdate = 0x8340;

constexpr int kToneColumnWidth = 44;
constexpr int kToneItemHeight = 18;
// The value labels' font: "Arial", 50 pixels from the top of the tallest character to the
// bottom of the lowest, which is about 40 pixels of character size.
constexpr int kValuePixelSize = 40;

class ToneListBox final : public MarkedListBox {
  public:
    // The item height given to `MarkedListBox` matches the grid height that `ToneListWindow` sets,
    // so each tone takes one grid cell.
    explicit ToneListBox(QWidget* parent) : MarkedListBox(kToneItemHeight, false, parent) {}
};

// Builds a value label: large Arial, black on white, centred and boxed.
ColouredLabel* valueLabel(QWidget* parent) {
    auto* label = new ColouredLabel(parent);
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(kValuePixelSize);
    label->setFont(font);
    label->setTextColour(Qt::black);
    label->setBackgroundColour(Qt::white);
    label->setAlignment(Qt::AlignCenter);
    label->setMinimumWidth(310);
    label->setFrameShape(QFrame::Box);
    return label;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// ToneListWindow

ToneListWindow::ToneListWindow(WindowHost& host, int vfo, int32_t currentTone, QWidget* parent)
    : QDialog(parent),
      host_(host),
      vfo_(vfo),
      list_(new ToneListBox(this)),
      ok_(new QPushButton(QStringLiteral("OK"), this)) {
    setWindowTitle(QStringLiteral("CTCSS Tone Frequency (Hz)"));
    // Combined with `open()` in `pickTone`, this blocks input to the Repeater window while the
    // list is up.
    setModal(true);

    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(11);
    list_->setFont(font);
    // Filled column by column, ten to a column.
    list_->setFlow(QListView::TopToBottom);
    // Wrapping top to bottom inside the fixed size set below starts a new column after every tenth
    // item, which matches the column order `toneListEntry` uses.
    list_->setWrapping(true);
    list_->setResizeMode(QListView::Fixed);
    list_->setGridSize(QSize(kToneColumnWidth, kToneItemHeight));
    list_->setUniformItemSizes(true);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    for (int i = 0; i < kToneCount; ++i) {
        const ToneListEntry entry = toneListEntry(i);
        auto* item = new QListWidgetItem(QString::fromLatin1(entry.text.c_str()));
        // Each item stores its tone number, so `accept` reads the tone rather than the position;
        // for example, position 13 holds tone 16.
        item->setData(Qt::UserRole, entry.tone);
        list_->addItem(item);
    }
    // An out-of-range current tone gives -1 here, and that is passed on as the marked index.
    list_->setMarkedIndex(toneListIndex(currentTone));
    // No entry starts current or selected, so OK without a pick posts nothing.
    list_->setCurrentRow(-1);
    list_->clearSelection();
    const int frame = 2 * list_->frameWidth();
    // With scroll bars off, the list is sized to the 5 by 10 grid (220 by 180 pixels) plus both
    // frame edges and 4 pixels, so wrapping falls after exactly ten rows.
    list_->setFixedSize(kToneListColumns * kToneColumnWidth + frame + 4,
                        kToneListRows * kToneItemHeight + frame + 4);

    auto* cancel = new QPushButton(QStringLiteral("CANCEL"), this);
    connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok_);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(list_, 0, Qt::AlignHCenter);
    layout->addLayout(buttons);
    resize(327, 257);
}

// Posts `kTone` with the VFO's tone wParam and the selected tone number as lParam; the dialog
// closes whether or not anything was selected.
void ToneListWindow::accept() {
    const QList<QListWidgetItem*> selected = list_->selectedItems();
    if (!selected.isEmpty()) {
        host_.postCommand(CommandMessageTable[repeater_command::kTone], toneRequestWParam(vfo_),
                          selected.front()->data(Qt::UserRole).toInt());
    }
    QDialog::accept();
}

// ---------------------------------------------------------------------------------------------
// RepeaterWindow

RepeaterWindow::RepeaterWindow(WindowHost& host, QWidget* parent)
    : HostedWindow(host, parent),
      vfo_(repeaterVfo(radioState().vs.get())),
      vfoCaption_(new QLabel(QString::fromLatin1(repeaterVfoCaption(vfo_)), this)),
      mode_(valueLabel(this)),
      tone_(valueLabel(this)),
      shift_(valueLabel(this)) {
    setWindowTitle(QStringLiteral("Repeater"));

    struct Button {
        const char* label;
        // Every `repeater_command` index is 138 or above, so 0 cannot clash with a real command.
        int index;  // 0: the tone list
    };
    auto addButtons = [this](QHBoxLayout* row, std::initializer_list<Button> buttons) {
        for (const Button& b : buttons) {
            auto* button = new QPushButton(QString::fromLatin1(b.label), this);
            // The object name is the button's label, which `button()` looks up. The labels used
            // below are all distinct.
            button->setObjectName(QString::fromLatin1(b.label));
            // As in the Playback window, this keeps Enter from pressing whichever button has
            // focus.
            button->setAutoDefault(false);
            button->setMinimumWidth(44);
            const int index = b.index;
            connect(button, &QPushButton::clicked, this, [this, index] {
                if (index == 0) {
                    pickTone();
                } else {
                    request(index);
                }
            });
            row->addWidget(button);
        }
    };

    auto* grid = new QGridLayout;
    // `grid` is captured by reference. Column 0 holds the caption, column 1 the value label, and
    // column 2 the buttons followed by a stretch.
    auto addRow = [&](int row, const char* caption, ColouredLabel* label,
                      std::initializer_list<Button> buttons) {
        grid->addWidget(new QLabel(QString::fromLatin1(caption), this), row, 0);
        grid->addWidget(label, row, 1);
        auto* buttonRow = new QHBoxLayout;
        addButtons(buttonRow, buttons);
        buttonRow->addStretch();
        grid->addLayout(buttonRow, row, 2);
    };
    using namespace repeater_command;
    addRow(0, "CTCSS MODE", mode_,
           {{"OFF", kCtcssOff}, {"ENC", kCtcssEncoder}, {"SQL", kCtcssSquelch}});
    addRow(1, "CTCSS TONE FREQUENCY", tone_, {{"Freq", 0}});
    addRow(2, "REPEATER SHIFT DIRECTION", shift_,
           {{"S", kSimplex}, {"-", kMinusShift}, {"+", kPlusShift}});

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(vfoCaption_);
    layout->addLayout(grid);

    // Asks the transceiver for this VFO's values, then shows what the state holds now. The labels
    // change once the resulting updates are forwarded.
    request(kReadVfo);
    showMode();
    showTone();
    showShift();
}

QPushButton* RepeaterWindow::button(const char* label) const {
    // Only direct children are searched, which is where `addButtons` puts every button; the result
    // is null when no button has that label.
    return findChild<QPushButton*>(QString::fromLatin1(label), Qt::FindDirectChildrenOnly);
}

void RepeaterWindow::request(int index) {
    // Every button request carries lParam 0; only the tone list posts a tone number.
    host().postCommand(CommandMessageTable[static_cast<size_t>(index)], repeaterRequestWParam(vfo_),
                       0);
}

void RepeaterWindow::showMode() {
    // `vfo_` is only ever 0 or 1, as set by `repeaterVfo`.
    mode_->setText(QString::fromLatin1(ctcssModeText(radioState().ct[vfo_].get())));
}

void RepeaterWindow::showTone() {
    tone_->setText(QString::fromStdString(toneText(radioState().cn[vfo_].get())));
}

void RepeaterWindow::showShift() {
    shift_->setText(QString::fromLatin1(repeaterShiftText(radioState().os[vfo_].get())));
}

// Each update id redraws just its own label, and any other id is ignored.
void RepeaterWindow::hostMessage(uint32_t id, uintptr_t, intptr_t) {
    switch (id) {
        case kToneUpdate:
            showTone();
            break;
        case kModeUpdate:
            showMode();
            break;
        case kShiftUpdate:
            showShift();
            break;
        default:
            break;
    }
}

void RepeaterWindow::pickTone() {
    // At most one tone list is open at a time, so Freq does nothing while one is up.
    if (toneList_) return;
    // The VFO's current tone is passed in so the list can mark it.
    auto* list = new ToneListWindow(host(), vfo_, radioState().cn[vfo_].get(), this);
    routeKeysThroughHost(list, host());
    connect(list, &QDialog::finished, this, [this] {
        // Runs on both OK and CANCEL. It frees the list later, outside its own signal, and clears
        // `toneList_` so the next Freq click opens a new list.
        if (toneList_) toneList_->deleteLater();
        toneList_.clear();
    });
    toneList_ = list;
    // Modal to this window, without a nested event loop.
    list->open();
}

void RepeaterWindow::reject() {
    // `closed_` keeps a repeated close from notifying the host twice.
    if (closed_) return;
    closed_ = true;
    QDialog::reject();
    // Last: the main window destroys the window when it gets this.
    host().windowClosed(UM_REPEATER_CLOSED);
}

}  // namespace zep
