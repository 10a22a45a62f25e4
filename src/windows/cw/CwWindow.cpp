/*
 * Builds the CW window: a grid of Message Play and Text Play buttons that post keyer commands,
 * plus one text box per keyer memory, each with a write button. On creation it posts the
 * read-memories command, disables every button and keeps the boxes read-only. Each keyer display
 * update that arrives through hostMessage is fed to counter_, whose answer picks the memory to
 * show. The window unlocks once counter_ reports ready or readyTimer_ expires. The boxes hold only
 * the characters filterKeyerText keeps, whether typed, pasted or inserted another way.
 */
#include "windows/cw/CwWindow.h"

#include <QApplication>
#include <QClipboard>
#include <QFontDatabase>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QValidator>

#include "base/Messages.h"
#include "protocol/CommandBuilders.h"
#include "state/RadioState.h"

namespace zep {

namespace {

// The KM answers' display update, passed on with its parameters while the window is open.
constexpr uint32_t kKeyerUpdate = 0x833D;

// Copies the Latin-1 bytes, taking the length from the array so that embedded zeros are kept.
std::string toLatin1(const QString& text) {
    const QByteArray bytes = text.toLatin1();
    return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

// Whatever reaches the box by another way (the context menu's paste, a drop, the selection)
// loses the characters a keyer text cannot hold.
class KeyerTextValidator final : public QValidator {
  public:
    using QValidator::QValidator;
    State validate(QString& input, int& pos) const override {
        // size_t(-1) lifts the length cap, so only characters are filtered here; the edit's
        // maxLength limits the length.
        const QString filtered =
            QString::fromLatin1(filterKeyerText(toLatin1(input), static_cast<size_t>(-1)));
        if (filtered != input) {
            // The caret is clamped so that it never lies past the shortened text.
            pos = std::min(pos, static_cast<int>(filtered.size()));
            input = filtered;
        }
        return Acceptable;
    }
};

}  // namespace

// ---------------------------------------------------------------------------------------------
// KeyerTextEdit

KeyerTextEdit::KeyerTextEdit(QWidget* parent) : QLineEdit(parent) {
    setMaxLength(kKeyerTextLimit);
    setValidator(new KeyerTextValidator(this));
}

void KeyerTextEdit::insertFiltered(const QString& text) {
    if (isReadOnly()) return;
    // The selection counts as free room because insert replaces it: with maxLength 50, 48
    // characters and 5 of them selected, room is 7.
    const int room = maxLength() - static_cast<int>(this->text().size() - selectedText().size());
    if (room <= 0) return;
    // filterKeyerText gets the room as its limit, so a long clipboard text is cut to fit rather
    // than refused.
    insert(QString::fromLatin1(filterKeyerText(toLatin1(text), static_cast<size_t>(room))));
}

void KeyerTextEdit::keyPressEvent(QKeyEvent* e) {
    // The paste shortcut goes through the filter here instead of QLineEdit's own paste.
    if (e->matches(QKeySequence::Paste)) {
        insertFiltered(QApplication::clipboard()->text());
        e->accept();
        return;
    }
    // A typed character the box does not take is dropped; control characters (backspace, the
    // editing shortcuts) and keys without text go on as usual.
    const QString typed = e->text();
    // Only a single printable character is checked; codes below 0x20 and DEL come from editing
    // keys and pass through.
    if (typed.size() == 1 && typed[0].unicode() >= 0x20 && typed[0].unicode() != 0x7F) {
        const char16_t c = typed[0].unicode();
        // A character above 0xFF has no Latin-1 byte and is dropped without asking
        // keyerCharAccepted.
        if (c > 0xFF || !keyerCharAccepted(static_cast<char>(c))) {
            e->accept();
            return;
        }
    }
    QLineEdit::keyPressEvent(e);
}

// ---------------------------------------------------------------------------------------------
// CwWindow

CwWindow::CwWindow(WindowHost& host, QWidget* parent) : HostedWindow(host, parent) {
    setWindowTitle(QStringLiteral("CW"));

    auto* grid = new QGridLayout(this);
    const char* const groups[2] = {"Message Play", "Text Play"};
    // Button m of group g posts the command at firstIndex[g] + m - 1; for example, Text Play Ch-2
    // uses kTextPlayFirst + 1.
    const int firstIndex[2] = {keyer_command::kMessagePlayFirst, keyer_command::kTextPlayFirst};
    for (int g = 0; g < 2; ++g) {
        grid->addWidget(new QLabel(QString::fromLatin1(groups[g]), this), g, 0);
        for (int m = 1; m <= kKeyerMemories; ++m) {
            auto* button = new QPushButton(QStringLiteral("Ch-%1").arg(m), this);
            button->setAutoDefault(false);
            const int index = firstIndex[g] + m - 1;
            connect(button, &QPushButton::clicked, this, [this, index] {
                this->host().postCommand(CommandMessageTable[static_cast<size_t>(index)]);
            });
            // buttons_ holds the play buttons of both groups first, then the write buttons from
            // index 2 * kKeyerMemories, so one loop can enable or disable them all.
            buttons_[static_cast<size_t>(g * kKeyerMemories + m - 1)] = button;
            grid->addWidget(button, g, m);
        }
    }

    QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    fixed.setPixelSize(13);
    for (int m = 1; m <= kKeyerMemories; ++m) {
        // Text rows start at grid row 2, below the two play rows.
        const int row = 1 + m;
        grid->addWidget(new QLabel(QStringLiteral("Text Ch-%1").arg(m), this), row, 0);
        auto* box = new KeyerTextEdit(this);
        box->setFont(fixed);
        box->setMinimumWidth(
            QFontMetrics(fixed).horizontalAdvance(QString(kKeyerTextLimit + 1, 'W')));
        // Stays read-only until the memories have been read or the read times out.
        box->setReadOnly(true);
        boxes_[static_cast<size_t>(m - 1)] = box;
        grid->addWidget(box, row, 1, 1, kKeyerMemories);
        auto* write = new QPushButton(QStringLiteral("Ch-%1 WR").arg(m), this);
        write->setAutoDefault(false);
        connect(write, &QPushButton::clicked, this, [this, m] { this->write(m); });
        buttons_[static_cast<size_t>(2 * kKeyerMemories + m - 1)] = write;
        grid->addWidget(write, row, kKeyerMemories + 1);
    }
    for (QPushButton* b : buttons_)
        b->setEnabled(false);

    readyTimer_.setSingleShot(true);
    connect(&readyTimer_, &QTimer::timeout, this, &CwWindow::readTimedOut);

    // The read request goes out at construction, and readyTimer_ bounds the wait for its answers.
    this->host().postCommand(CommandMessageTable[keyer_command::kReadMemories]);
    readyTimer_.start(kReadyTimeoutMs);
}

void CwWindow::showMemory(int memory) {
    if (memory < 1 || memory > kKeyerMemories) return;
    const std::string text = radioState().km_text[memory - 1].text();
    boxes_[static_cast<size_t>(memory - 1)]->setText(QString::fromLatin1(shownKeyerText(text)));
}

void CwWindow::hostMessage(uint32_t id, uintptr_t, intptr_t) {
    if (id != kKeyerUpdate) return;
    // Readiness is compared before and after, so becomeReady runs only on the answer that
    // completes the read.
    const bool wasReady = counter_.ready();
    showMemory(counter_.answer(radioState().km_last.get()));
    if (!wasReady && counter_.ready()) becomeReady();
}

void CwWindow::readTimedOut() {
    // If the answers all came in first, becomeReady has already run.
    if (counter_.ready()) return;
    // On time-out every box shows whatever the radio state holds, whether it was answered or not.
    for (int m = 1; m <= kKeyerMemories; ++m)
        showMemory(m);
    counter_.giveUp();
    becomeReady();
}

void CwWindow::becomeReady() {
    readyTimer_.stop();
    for (QPushButton* b : buttons_)
        b->setEnabled(true);
    for (KeyerTextEdit* box : boxes_)
        box->setReadOnly(false);
    messagePlayButton(1)->setFocus(Qt::OtherFocusReason);
}

void CwWindow::write(int memory) {
    // Writing is refused until the window is ready, and an empty frame from keyerWriteFrame queues
    // nothing.
    if (!counter_.ready() || memory < 1 || memory > kKeyerMemories) return;
    const std::string frame = keyerWriteFrame(memory, toLatin1(textBox(memory)->text()));
    if (frame.empty()) return;
    host().queueCommand(frame.c_str(), static_cast<int32_t>(frame.size()));
}

void CwWindow::reject() {
    // closed_ keeps a second reject from notifying the host again.
    if (closed_) return;
    closed_ = true;
    // Stopping the timer keeps readTimedOut from firing after the window is done.
    readyTimer_.stop();
    QDialog::reject();
    // Last: the main window destroys the window when it gets this.
    host().windowClosed(UM_CW_CLOSED);
}

}  // namespace zep
