/*
 * Implements the panel's small windows. The two entry windows share EntryDialog, which puts the
 * caret at the end of the edit on show and on activation. Each entry window's accept and reject
 * close the dialog and then notify the main window, which may destroy the window, so that call
 * comes last. Version is a plain modal box. The two wait boxes have no title bar and ignore
 * window-manager closes. MenuReadingBox runs two single-shot timers and mirrors its waiting state
 * into flags::waitBoxOpen, lowering it when the wait ends, when the program closes the box and
 * when the box is destroyed mid-wait.
 */
#include "windows/UtilityDialogs.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QShowEvent>
#include <QStyle>
#include <QVBoxLayout>
#include <QValidator>

#include <cstring>

#include "base/Flags.h"
#include "base/Messages.h"
#include "base/StringTable.h"
#include "platform/WindowLink.h"
#include "protocol/CommandGenerator.h"
#include "widgets/DialogButtons.h"

namespace zep {

namespace {

QString stringText(int id) {
    const char* text = loadString(id);
    // A missing string gives an empty QString, so the label is left blank rather than built from
    // null.
    return text ? QString::fromLatin1(text) : QString();
}

// Turns whatever is typed or pasted into upper case, so the edit never shows lower case.
class UpperCaseValidator final : public QValidator {
  public:
    using QValidator::QValidator;
    State validate(QString& input, int&) const override {
        // Rewrites the text in place and always accepts, so nothing typed is refused; the edit's
        // own max length still limits the size.
        input = input.toUpper();
        return Acceptable;
    }
};

// Focus to the edit with the caret after the last character (which scrolls it into view).
void focusEditAtEnd(QLineEdit* edit) {
    edit->setFocus(Qt::OtherFocusReason);
    // end(false) moves the caret without selecting anything.
    edit->end(false);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Entry windows

EntryDialog::EntryDialog(QWidget* parent) : QDialog(parent), edit_(new QLineEdit(this)) {
    setModal(false);
}

void EntryDialog::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    focusEditAtEnd(edit_);
}

bool EntryDialog::event(QEvent* e) {
    const bool handled = QDialog::event(e);
    // Runs after the base handling, so a window brought back to the front puts the caret at the
    // end again rather than where it was left.
    if (e->type() == QEvent::WindowActivate) focusEditAtEnd(edit_);
    return handled;
}

// ---------------------------------------------------------------------------------------------
// Command Send

CommandSendDialog::CommandSendDialog(QWidget* parent) : EntryDialog(parent) {
    setWindowTitle(QStringLiteral("Command Send"));

    auto* prompt = new QLabel(stringText(105), this);
    auto* example = new QLabel(stringText(117), this);
    edit_->setMaxLength(kMaxLength);
    edit_->setValidator(new UpperCaseValidator(edit_));
    edit_->setMinimumWidth(320);
    edit_->setPlaceholderText(QStringLiteral("FA14250000;"));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(prompt);
    layout->addWidget(example);
    layout->addWidget(edit_);
    layout->addLayout(okCancelRow(this));
}

void CommandSendDialog::accept() {
    // The text is upper-cased here as well, without relying on the validator; toLatin1 gives one
    // byte per character.
    const QByteArray text = edit_->text().toUpper().toLatin1();
    const auto length = static_cast<int32_t>(text.size());
    // An empty entry queues nothing but still closes. The length check keeps the copy plus its
    // terminating zero within buffer_'s kMaxLength + 1 bytes.
    if (length > 0 && length <= kMaxLength) {
        std::memcpy(buffer_, text.constData(), static_cast<size_t>(length));
        buffer_[length] = '\0';
        queueCommandFromWindow(buffer_, length);
    }
    QDialog::accept();
    // Last: the main window destroys the window when it gets this.
    sendToMainWindow(UM_COMMAND_SEND_CLOSED);
}

void CommandSendDialog::reject() {
    QDialog::reject();
    sendToMainWindow(UM_COMMAND_SEND_CLOSED);
}

// ---------------------------------------------------------------------------------------------
// VFO SET

VfoSetDialog::VfoSetDialog(QWidget* parent) : EntryDialog(parent) {
    setWindowTitle(QStringLiteral("VFO SET"));

    auto* prompt = new QLabel(stringText(102), this);
    auto* units = new QLabel(stringText(116), this);
    auto* range = new QLabel(stringText(103), this);
    edit_->setMaxLength(kMaxLength);
    // Digits, one decimal point, and a unit letter at the end.
    edit_->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[0-9]*\\.?[0-9]*[kKmM]?")), edit_));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(prompt);
    layout->addWidget(units);
    layout->addWidget(range);
    layout->addWidget(edit_);
    layout->addLayout(okCancelRow(this));
}

void VfoSetDialog::appendDigit(int d) {
    // Out-of-range digits and a full edit are ignored silently. The text is replaced whole, so the
    // caret is moved back to the end.
    if (d < 0 || d > 9) return;
    const QString current = edit_->text();
    if (current.size() >= kMaxLength) return;
    edit_->setText(current + QString::number(d));
    edit_->end(false);
}

void VfoSetDialog::confirm() {
    accept();
}

QString VfoSetDialog::text() const {
    return edit_->text();
}

void VfoSetDialog::accept() {
    const FrequencyEntry entry = parseFrequencyEntry(edit_->text().toStdString());
    // An empty entry closes as CANCEL does, sending 0.
    if (entry.kind == FrequencyEntry::Kind::Empty) {
        reject();
        return;
    }
    // Any kind other than Empty and Valid keeps the window open behind the message.
    if (entry.kind != FrequencyEntry::Kind::Valid) {
        showRangeMessage();
        return;
    }
    QDialog::accept();
    sendToMainWindow(UM_KEYPAD_CLOSED, static_cast<uintptr_t>(entry.hz));
}

void VfoSetDialog::reject() {
    QDialog::reject();
    sendToMainWindow(UM_KEYPAD_CLOSED, 0);
}

void VfoSetDialog::showRangeMessage() {
    // Created once and reused, so repeated invalid OKs do not stack message boxes; as a child of
    // the dialog it goes away with it.
    if (!rangeMessage_) {
        rangeMessage_ = new QMessageBox(QMessageBox::Warning, QString::fromUtf8(kProgramTitle),
                                        stringText(104), QMessageBox::Ok, this);
    }
    // Window-modal: the entry stays blocked until the message is dismissed, without a nested
    // event loop in the caller.
    rangeMessage_->open();
}

// ---------------------------------------------------------------------------------------------
// Version

VersionDialog::VersionDialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Version information of ZEP for Orvane"));
    setModal(true);

    QIcon icon = QApplication::windowIcon();
    // Falls back to the style's information icon when the application has no icon of its own.
    if (icon.isNull()) icon = style()->standardIcon(QStyle::SP_MessageBoxInformation);
    auto* iconLabel = new QLabel(this);
    iconLabel->setPixmap(icon.pixmap(32, 32));

    auto* texts = new QVBoxLayout;
    texts->addWidget(new QLabel(stringText(113), this));
    texts->addWidget(new QLabel(stringText(114), this));

    auto* top = new QHBoxLayout;
    top->addWidget(iconLabel, 0, Qt::AlignTop);
    top->addLayout(texts);

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(ok);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(bottom);
}

// ---------------------------------------------------------------------------------------------
// CONNECTING box

ConnectingBox::ConnectingBox(QWidget* parent) : QDialog(parent) {
    // No title bar and so no caption and no close box.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint);
    setModal(false);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(stringText(110), this));
}

void ConnectingBox::finish() {
    // Calls done() directly, since the accept override here does nothing.
    QDialog::done(QDialog::Accepted);
}

void ConnectingBox::closeEvent(QCloseEvent* e) {
    // A close asked for by the user (window manager) is refused; close() from the program is not.
    if (e->spontaneous()) {
        e->ignore();
    } else {
        e->accept();
    }
}

// ---------------------------------------------------------------------------------------------
// Menu reading box

MenuReadingBox::MenuReadingBox(QWidget* parent, int waitMs) : QDialog(parent) {
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint);
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(stringText(109), this));

    waitTimer_.setSingleShot(true);
    // waitMs bounds how long the box waits for waitDone before ending the wait itself.
    waitTimer_.setInterval(waitMs);
    connect(&waitTimer_, &QTimer::timeout, this, [this] { endWait(); });
    closeTimer_.setSingleShot(true);
    closeTimer_.setInterval(kCloseDelayMs);
    // Ends the exec loop with Rejected through done(), because the reject override does nothing.
    connect(&closeTimer_, &QTimer::timeout, this, [this] { QDialog::done(QDialog::Rejected); });
}

MenuReadingBox::~MenuReadingBox() {
    // A box destroyed mid-wait must not leave flags::waitBoxOpen raised.
    if (waiting_) flags::waitBoxOpen.store(false);
}

void MenuReadingBox::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Only the first show starts the wait, so hiding and showing the box again neither restarts
    // the timers nor touches the flags.
    if (started_) return;
    started_ = true;
    // Decided once, at show time. If the menu is not being read, the flag is lowered and the box
    // closes kCloseDelayMs later.
    if (flags::menuReading.load()) {
        waiting_ = true;
        flags::waitBoxOpen.store(true);
        waitTimer_.start();
    } else {
        flags::waitBoxOpen.store(false);
        closeTimer_.start();
    }
}

void MenuReadingBox::waitDone() {
    // Ignored before the wait starts and after it has ended, so a late UM_WAIT_DONE after the
    // time-out does not restart the close timer.
    if (waiting_) endWait();
}

// The shared end of the wait for waitDone and the time-out: it lowers the flag, then closes the
// box kCloseDelayMs (100 ms) later.
void MenuReadingBox::endWait() {
    waitTimer_.stop();
    waiting_ = false;
    flags::waitBoxOpen.store(false);
    closeTimer_.start();
}

void MenuReadingBox::closeEvent(QCloseEvent* e) {
    if (e->spontaneous()) {
        e->ignore();
        return;
    }
    // Closed by the program: whatever was pending is over.
    if (waiting_) {
        waitTimer_.stop();
        waiting_ = false;
        flags::waitBoxOpen.store(false);
    }
    // A pending delayed close is cancelled, so done() does not run on a box that is already
    // closed.
    closeTimer_.stop();
    e->accept();
}

}  // namespace zep
