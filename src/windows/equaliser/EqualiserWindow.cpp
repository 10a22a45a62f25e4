/*
 * Shows and edits one of the transceiver's two equaliser sets (nine values, three per band),
 * keeping the shown values in `current_` and the values APPLI remembers in `baseline_`. When
 * linked, a change goes out as a set plus a read through the paced `outbox_`, and the value only
 * changes on screen when the host reports an answer, which runs refresh, load and redraw.
 * `pending_` counts the answers still awaited: while it is above zero the graph shows only its
 * grid and steps, saves, loads and APPLI are ignored. Closing flushes the outbox before the host
 * is told, so queued commands still go out.
 */
#include "windows/equaliser/EqualiserWindow.h"

#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QStyle>
#include <QVBoxLayout>

#include <cerrno>
#include <climits>
#include <cstring>
#include <ctime>
#include <filesystem>

#include "base/Messages.h"
#include "base/StringTable.h"
#include "platform/FileIo.h"
#include "protocol/CommandBuilders.h"
#include "state/MenuItemKind.h"
#include "state/MenuStore.h"
#include "state/RadioState.h"
#include "windows/equaliser/EqualiserGraph.h"

namespace zep {

namespace {

constexpr uint32_t kPeUpdate = 0x834F;  // a "PE" answer came in
constexpr uint32_t kAiUpdate = 0x833A;  // an "AI" answer came in
// Buttons are addressed by action code from kFirstCode to kLastCode (4 to 26), stored in
// `buttons_` at code - 4, which gives the 23 slots.
constexpr int kFirstCode = 4;
constexpr int kLastCode = EqualiserWindow::kFileSave;
const char* const kFileFilter = "Parametric Equalizer Setting File (*.pef)";

// The step buttons of parameter k: up and down action codes.
constexpr int upCode(int k) {
    // Each parameter owns two consecutive codes, up then down; band 1, part 2 gives 4 + 12 + 2 =
    // 18 for up and 19 for down, and the nine parameters fill codes 4 to 21.
    return 4 + 6 * eq::partOf(k) + 2 * eq::bandOf(k);
}

QString latin1(const std::string& s) {
    // Built from the size rather than a terminating byte, so the whole std::string is converted.
    return QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size()));
}

}  // namespace

// Any set other than 1 is treated as 0. The window is in EX mode when id_option is 0, and linked
// when the radio state's ai is 1.
EqualiserWindow::EqualiserWindow(WindowHost& host, int set, QWidget* parent)
    : HostedWindow(host, parent),
      set_(set == 1 ? 1 : 0),
      exMode_(radioState().id_option.get() == 0),
      linked_(radioState().ai.get() == 1),
      graph_(new EqualiserGraph(this)) {
    setWindowTitle(QString::fromLatin1(eq::windowCaption(set_)));
    buildLayout();

    pollTimer_.setInterval(kPollMs);
    connect(&pollTimer_, &QTimer::timeout, this, [this] { poll(); });
    cancelTimer_.setSingleShot(true);
    cancelTimer_.setInterval(kCancelSettleMs);
    connect(&cancelTimer_, &QTimer::timeout, this, [this] { cancelSettled(); });
    paceTimer_.setInterval(kPaceMs);
    connect(&paceTimer_, &QTimer::timeout, this, [this] { sendNext(); });

    // Opening: read the set from the transceiver when it answers, else take the last values.
    if (linked_ && !exMode_) {
        // Nine reads go out and each answer's refresh takes one off, so the graph stays grid-only
        // until all nine have arrived.
        pending_ = eq::kParams;
        for (int k = 0; k < eq::kParams; ++k)
            sendRead(k, false);
    } else {
        // load() brings this straight back to 0 and, on the way, makes the loaded values the
        // baseline.
        pending_ = 1;
        load();
    }
    // Polling runs only while linked; unlinked, the window keeps its values locally.
    if (linked_) pollTimer_.start();
    redraw();
}

EqualiserWindow::~EqualiserWindow() {
    // The dialog hides its buttons after this window's part is gone: a button held now must
    // not report its release here.
    for (PressButton* b : buttons_) {
        if (b == nullptr) continue;
        // Replacing the callbacks with empty ones detaches the buttons from this window before it
        // is gone.
        b->setAction(b->actionCode(), {});
        b->setRepeat(0, {});
    }
}

void EqualiserWindow::buildLayout() {
    auto* bands = new QHBoxLayout;
    const QIcon up = style()->standardIcon(QStyle::SP_ArrowUp);
    const QIcon down = style()->standardIcon(QStyle::SP_ArrowDown);
    static const char* const kCaptions[] = {"FREQ", "LEVEL", "BWTH"};
    for (int band = 0; band < eq::kBands; ++band) {
        const QColor colour = equaliserBandColour(band);
        auto* box = new QGroupBox(latin1(eq::bandCaption(set_, band)), this);
        QPalette p = box->palette();
        p.setColor(QPalette::WindowText, colour);
        box->setPalette(p);
        auto* grid = new QGridLayout(box);
        for (int part = 0; part < 3; ++part) {
            // Each band's group box holds its three parameters as rows, each row with a caption, a
            // value label and an up and a down button.
            const int k = eq::paramIndex(band, part);
            auto* caption = new ColouredLabel(QString::fromLatin1(kCaptions[part]), box);
            caption->setTextColour(colour);
            caption->setBackgroundColour(palette().color(QPalette::Window));
            auto* value = new ColouredLabel(box);
            value->setBackgroundColour(Qt::white);
            value->setAlignment(Qt::AlignCenter);
            value->setMinimumWidth(72);
            value->setFrameShape(QFrame::Panel);
            value->setFrameShadow(QFrame::Sunken);
            values_[static_cast<size_t>(k)] = value;
            grid->addWidget(caption, part, 0);
            grid->addWidget(value, part, 1);
            for (int d = 0; d < 2; ++d) {
                const int code = upCode(k) + d;
                auto* b = new PressButton(QString(), box);
                b->setIcon(d == 0 ? up : down);
                b->setFixedWidth(32);
                grid->addWidget(b, part, 2 + d);
                // The step buttons fill slots 0 to 17; the command buttons below fill the rest,
                // and every slot must be filled because the loop after them uses each button
                // without a null check.
                buttons_[static_cast<size_t>(code - kFirstCode)] = b;
            }
        }
        bands->addWidget(box);
    }

    auto* commands = new QVBoxLayout;
    const std::pair<int, const char*> kCommands[] = {{kExit, "EXIT"},
                                                     {kCancel, "CANCEL"},
                                                     {kAppli, "APPLI"},
                                                     {kFileSave, "FILE SAVE"},
                                                     {kFileLoad, "FILE LOAD"}};
    for (const auto& [code, text] : kCommands) {
        auto* b = new PressButton(QString::fromLatin1(text), this);
        commands->addWidget(b);
        buttons_[static_cast<size_t>(code - kFirstCode)] = b;
    }
    commands->addStretch();

    for (int code = kFirstCode; code <= kLastCode; ++code) {
        PressButton* b = button(code);
        // Every button reports both its press and its release to action().
        b->setAction(code, [this](int c, bool pressed) { action(c, pressed); });
        // Held step buttons step again every 200 ms.
        if (eq::stepOfAction(code)) b->setRepeat(kRepeatMs, [this](int c) { step(c); });
    }

    auto* lower = new QHBoxLayout;
    lower->addLayout(bands, 1);
    lower->addLayout(commands);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(graph_, 0, Qt::AlignHCenter);
    layout->addLayout(lower);
    // The window takes the fixed size of its contents and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

PressButton* EqualiserWindow::button(int code) const {
    // Any code outside 4 to 26 gives null instead of indexing past the array.
    if (code < kFirstCode || code > kLastCode) return nullptr;
    return buttons_[static_cast<size_t>(code - kFirstCode)];
}

// --- Values ---------------------------------------------------------------------------------

bool EqualiserWindow::load() {
    // PE mode reads every value from the radio state; EX mode reads only the parameters whose menu
    // item was found and keeps the current value for the others. It returns whether anything
    // changed, and it always returns true while answers are awaited, taking one of them off.
    const RadioState& rs = radioState();
    eq::Values next = current_;
    for (int k = 0; k < eq::kParams; ++k) {
        MenuItem& item = items_[static_cast<size_t>(k)];
        // `items_` and `found_` are refreshed on each load; sendRead and sendSet in EX mode skip
        // any parameter without a found item.
        found_[static_cast<size_t>(k)] = menuStore().findByKind(eq::menuKind(set_, k), item);
        if (!exMode_) {
            next[static_cast<size_t>(k)] = rs.pe[set_][eq::bandOf(k)][eq::partOf(k)].get();
        } else if (found_[static_cast<size_t>(k)]) {
            next[static_cast<size_t>(k)] = menuValueToInt(item.value);
        }
    }
    bool changed = next != current_;
    current_ = next;
    if (pending_ > 0) {
        --pending_;
        // Opening takes the transceiver's values as the baseline. A return to the baseline
        // keeps its target: answers of other reads may come first, and the values meanwhile
        // are only half-way back.
        baseline_ = returning_ ? target_ : current_;
        // `returning_` holds only until the last awaited answer, after which later answers no
        // longer touch the baseline.
        if (pending_ == 0) returning_ = false;
        changed = true;
    }
    return changed;
}

void EqualiserWindow::refresh() {
    if (!linked_) return;
    // Nothing is redrawn while answers are still awaited, so the labels do not show a half-updated
    // set.
    if (load() && pending_ == 0) redraw();
}

void EqualiserWindow::redraw() {
    for (int k = 0; k < eq::kParams; ++k) {
        values_[static_cast<size_t>(k)]->setText(
            latin1(eq::valueLabel(k, current_[static_cast<size_t>(k)])));
    }
    // While the first answers are awaited the graph shows its grid only.
    graph_->render(current_, selectedBand_, pending_ == 0);
}

// --- Buttons ----------------------------------------------------------------------------------

void EqualiserWindow::action(int code, bool pressed) {
    // After closing, or for an unknown code, presses and releases do nothing.
    if (closed_ || code < kFirstCode || code > kLastCode) return;
    if (pressed) {
        // Holding any button stops polling; the release restarts it at the end, except for CANCEL
        // (the settle timer restarts it) and EXIT.
        pollTimer_.stop();
        if (eq::stepOfAction(code)) step(code);
        return;
    }
    switch (code) {
        case kCancel:
            // A second CANCEL within the 500 ms settle time is ignored.
            if (!cancelBusy_) {
                returnToBaseline();
                cancelTimer_.start();
                cancelBusy_ = true;
            }
            return;  // polling resumes once the cancel has settled
        case kAppli:
            // APPLI only takes effect once every awaited answer is in.
            if (pending_ == 0) baseline_ = current_;
            break;
        case kExit:
            closeWindow();
            return;
        case kFileLoad:
            loadFile();
            break;
        case kFileSave:
            saveFile();
            break;
        default:
            break;
    }
    if (linked_ && !closed_) pollTimer_.start();
}

void EqualiserWindow::step(int code) {
    // Steps are ignored while answers are awaited, including repeats of a held button.
    if (pending_ > 0) return;
    const auto s = eq::stepOfAction(code);
    const auto value = eq::steppedValue(current_, code);
    // steppedValue gives nothing at the end of a range, so the step does nothing there.
    if (!s || !value) return;  // at the end of the range
    selectedBand_ = eq::bandOf(s->k);
    if (linked_) {
        // The display follows the transceiver's answer.
        if (sendSet(s->k, *value)) sendRead(s->k, exMode_);
        return;
    }
    current_[static_cast<size_t>(s->k)] = *value;
    redraw();
}

void EqualiserWindow::returnToBaseline() {
    // Each parameter that differs from the baseline is set back, and when linked every set that
    // went out adds one awaited answer, which load takes off again.
    if (pending_ > 0) return;
    bool differed = false;
    for (int k = 0; k < eq::kParams; ++k) {
        const int32_t target = baseline_[static_cast<size_t>(k)];
        if (target == current_[static_cast<size_t>(k)]) continue;
        differed = true;
        if (!linked_) {
            current_[static_cast<size_t>(k)] = target;
        } else if (sendSet(k, target)) {
            sendRead(k, exMode_);
            ++pending_;
        }
    }
    if (!differed) return;
    if (pending_ > 0) {
        returning_ = true;
        // With answers awaited, load takes `target_` as the new baseline instead of the
        // half-returned values.
        target_ = baseline_;
    }
    if (!linked_) {
        redraw();
    } else if (!exMode_) {
        // The menu table follows too.
        for (int k = 0; k < eq::kParams; ++k)
            sendRead(k, true);
    }
}

void EqualiserWindow::cancelSettled() {
    if (linked_) {
        // After the settle time any answers still counted are given up: pending_ becomes 1 and
        // load takes it to 0, making the baseline `target_` if a return was under way, else the
        // values now held.
        pending_ = 1;
        if (load() && pending_ == 0) redraw();
        if (!closed_) pollTimer_.start();
    }
    cancelBusy_ = false;
}

// --- Messages from the host -------------------------------------------------------------------

void EqualiserWindow::hostMessage(uint32_t id, uintptr_t, intptr_t) {
    // Messages that arrive after closing are ignored.
    if (closed_) return;
    if (id == kPeUpdate || id == UM_MENU_UPDATED) {
        refresh();
    } else if (id == kAiUpdate) {
        linkChanged();
    }
}

void EqualiserWindow::linkChanged() {
    const int32_t ai = radioState().ai.get();
    if (ai == 1 && !linked_) {
        // Only a command is posted here; `linked_` stays false.
        host().postCommand(CommandMessageTable[1]);
    } else if (ai == 0 && linked_) {
        // Losing the link drops the awaited answers, the return in progress and every queued
        // command, so the window carries on with local values.
        pending_ = 0;
        pollTimer_.stop();
        outbox_.clear();
        returning_ = false;
        linked_ = false;
        redraw();
    }
}

void EqualiserWindow::poll() {
    // One read at a time: the next only once the last has gone out.
    if (!outbox_.empty()) return;
    // One parameter is read per 50 ms tick, cycling through all nine, and a tick is skipped while
    // commands are still queued.
    if (pollIndex_ >= eq::kParams) pollIndex_ = 0;
    sendRead(pollIndex_, exMode_);
    ++pollIndex_;
}

// --- Closing ----------------------------------------------------------------------------------

void EqualiserWindow::reject() {
    closeWindow();
}

void EqualiserWindow::closeWindow() {
    if (closed_) return;
    closed_ = true;
    pollTimer_.stop();
    cancelTimer_.stop();
    // The menu-table reads go only in PE mode and only when no answers are awaited.
    if (linked_ && pending_ == 0 && !exMode_) {
        // Leave the menu table as the transceiver has it.
        for (int k = 0; k < eq::kParams; ++k)
            sendRead(k, true);
    }
    // The window goes away now: what is still waiting goes to the send queue at once.
    flush();
    // The dialog is rejected first; the host is told last because it destroys this window on that
    // message.
    QDialog::reject();
    // Last: the main window destroys the window when it gets this.
    host().windowClosed(UM_EQUALISER_CLOSED);
}

// --- Sending ----------------------------------------------------------------------------------

void EqualiserWindow::sendRead(int k, bool ex) {
    if (!ex) {
        queue(eq::peReadCommand(set_, k));
    } else if (found_[static_cast<size_t>(k)]) {
        queue(eq::exReadCommand(items_[static_cast<size_t>(k)]));
    }
}

bool EqualiserWindow::sendSet(int k, int32_t value) {
    std::string text;
    if (!exMode_) {
        text = eq::peSetCommand(set_, k, value);
    } else if (found_[static_cast<size_t>(k)]) {
        const MenuItem& item = items_[static_cast<size_t>(k)];
        const RadioState& rs = radioState();
        text = eq::exSetCommand(item, value, exSetWidth(item, rs.id_option.get(), rs.ai.get()));
    }
    // False means nothing was queued, for example an empty PE command or no menu item in EX mode,
    // and callers then send no read.
    if (text.empty()) return false;
    queue(text);
    return true;
}

void EqualiserWindow::queue(const std::string& text) {
    if (text.empty()) return;
    outbox_.push_back(text);
    // The first command goes out at once and the pace timer then sends the next every 25 ms;
    // sendNext stops the timer when the queue is empty.
    if (!paceTimer_.isActive()) {
        sendNext();
        paceTimer_.start();
    }
}

void EqualiserWindow::sendNext() {
    if (outbox_.empty()) {
        paceTimer_.stop();
        return;
    }
    // The text is moved out before the front element is popped, so the command sent is the one
    // removed.
    const std::string text = std::move(outbox_.front());
    outbox_.pop_front();
    host().queueCommand(text.c_str(), static_cast<int32_t>(text.size()));
}

void EqualiserWindow::flush() {
    // The pacing is dropped and every waiting command is handed to the host at once.
    paceTimer_.stop();
    while (!outbox_.empty())
        sendNext();
}

// --- Files ------------------------------------------------------------------------------------

QString EqualiserWindow::chooseFile(bool save, const QString& proposed) {
    // An installed chooser replaces the dialog entirely.
    if (chooser_) return chooser_(save, proposed);
    QFileDialog dialog(this, save ? QStringLiteral("File Save") : QStringLiteral("File Load"),
                       QDir::currentPath(), QString::fromLatin1(kFileFilter));
    // Our own dialog, so that its keys pass through the shortcut keys as the windows' do.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // A name typed without a suffix gets ".pef".
    dialog.setDefaultSuffix(QStringLiteral("pef"));
    if (save) {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.selectFile(proposed);
    } else {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
    }
    routeKeysThroughHost(&dialog, host());
    // Cancelling or choosing nothing gives an empty path, and callers then do nothing.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().front();
}

void EqualiserWindow::showMessage(const QString& text) {
    // An installed presenter replaces the message box.
    if (presenter_) {
        presenter_(text);
        return;
    }
    QMessageBox box(QMessageBox::Warning, windowTitle(), text, QMessageBox::Ok, this);
    routeKeysThroughHost(&box, host());
    box.exec();
}

void EqualiserWindow::saveFile() {
    // Saving is ignored while answers are awaited, so the file never holds a half-updated set.
    if (pending_ > 0) return;
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    // The proposed file name is made from the local time.
    localtime_r(&now, &local);
    const QString path = chooseFile(true, latin1(eq::pefDefaultName(local)));
    if (path.isEmpty()) return;
    const QByteArray name = QFile::encodeName(path);
    const std::string text = eq::pefText(current_);
    const char* reason = nullptr;
    // An empty text from pefText means some value is out of range, and nothing is written.
    if (text.empty()) {
        reason = "the values are outside their ranges";
    } else if (name.size() >= PATH_MAX) {
        reason = "the path is too long";
    } else if (!writeFileAtomically(std::filesystem::path(name.toStdString()), text)) {
        // The message takes errno's text after writeFileAtomically fails.
        reason = std::strerror(errno);
    }
    // The file is written whole or not at all; a failure is said, not kept quiet.
    if (reason != nullptr) {
        showMessage(QStringLiteral("The settings could not be saved to \"%1\": %2.")
                        .arg(path, QString::fromLocal8Bit(reason)));
    }
}

void EqualiserWindow::loadFile() {
    // Loading is ignored while answers are awaited.
    if (pending_ > 0) return;
    const QString path = chooseFile(false, QString());
    if (path.isEmpty()) return;
    const QByteArray name = QFile::encodeName(path);
    // A path of PATH_MAX bytes or more is treated as an unreadable file.
    const auto values =
        name.size() >= PATH_MAX ? std::nullopt : eq::readPefFile(name.toStdString());
    if (!values) {
        const char* text = loadString(104);
        // The string table's text is used when there is one, else a fixed text.
        showMessage(QString::fromLatin1(text != nullptr ? text : "The input range is incorrect."));
        return;
    }
    staging_ = *values;
    // The file's values become the baseline, so a later CANCEL returns to them; returnToBaseline
    // then sends the differences when linked, or applies them directly when unlinked.
    baseline_ = staging_;
    returnToBaseline();
}

}  // namespace zep
