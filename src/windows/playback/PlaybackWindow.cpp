/*
 * Builds the Playback dialog with one push button per `kPlaybackButtons` entry and two coloured
 * indicators. Each button, when clicked, posts the `CommandMessageTable` entry at its table index
 * to the host and changes nothing locally. The indicators follow `radioState().ri[3]` and `ri[4]`;
 * they are painted once at construction and again whenever the host forwards `kRecordPlayUpdate`
 * to `hostMessage`. Esc or the close box ends in `reject`, which tells the host last.
 */
#include "windows/playback/PlaybackWindow.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <cstring>

#include "base/Messages.h"
#include "protocol/CommandBuilders.h"
#include "state/RadioState.h"

namespace zep {

namespace {

// The RI answers' display update, passed on while the window is open.
constexpr uint32_t kRecordPlayUpdate = 0x8348;

// Makes one of the two indicators: a boxed, bold, centred label whose background `showIndicators`
// sets.
ColouredLabel* indicator(const char* text, QWidget* parent) {
    auto* label = new ColouredLabel(QString::fromLatin1(text), parent);
    label->setAlignment(Qt::AlignCenter);
    label->setFrameShape(QFrame::Box);
    label->setMinimumSize(54, 24);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

}  // namespace

PlaybackWindow::PlaybackWindow(WindowHost& host, QWidget* parent)
    : HostedWindow(host, parent), rec_(indicator("REC", this)), play_(indicator("PLAY", this)) {
    setWindowTitle(QStringLiteral("Playback"));

    auto* voice = new QGroupBox(QStringLiteral("Voice Memory"), this);
    auto* audio = new QGroupBox(QStringLiteral("Audio Playback"), this);
    auto* voiceGrid = new QGridLayout(voice);
    auto* audioGrid = new QGridLayout(audio);
    // Each group keeps a next-column counter for its REC row (0) and its PLAY row (1), so buttons
    // fill left to right in table order. For example, VoicePlay "Ch-3" is the third VoicePlay
    // entry and lands at row 1, column 2.
    int voiceColumn[2] = {0, 0};
    int audioColumn[2] = {0, 0};
    for (size_t i = 0; i < kPlaybackButtons.size(); ++i) {
        const PlaybackButton& b = kPlaybackButtons[i];
        auto* button = new QPushButton(QString::fromLatin1(b.label), this);
        // Without this, `QDialog` would make a focused push button the default one, and Enter
        // would post its command.
        button->setAutoDefault(false);
        button->setMinimumWidth(48);
        const int index = b.index;
        // The table index is captured by value and used directly as the `CommandMessageTable`
        // index.
        connect(button, &QPushButton::clicked, this, [this, index] {
            this->host().postCommand(CommandMessageTable[static_cast<size_t>(index)]);
        });
        // `buttons_[i]` stays aligned with `kPlaybackButtons[i]`, which is what `button()` depends
        // on.
        buttons_[i] = button;
        const bool play = b.row == PlaybackRow::VoicePlay || b.row == PlaybackRow::AudioPlay;
        if (b.row == PlaybackRow::VoiceRec || b.row == PlaybackRow::VoicePlay) {
            voiceGrid->addWidget(button, play ? 1 : 0, voiceColumn[play]++);
        } else {
            audioGrid->addWidget(button, play ? 1 : 0, audioColumn[play]++);
        }
    }

    auto* rowNames = new QVBoxLayout;
    rowNames->addStretch();
    rowNames->addWidget(new QLabel(QStringLiteral("REC"), this));
    rowNames->addStretch();
    rowNames->addWidget(new QLabel(QStringLiteral("PLAY"), this));
    rowNames->addStretch();
    auto* indicators = new QVBoxLayout;
    indicators->addStretch();
    indicators->addWidget(rec_);
    indicators->addWidget(play_);
    indicators->addStretch();

    auto* layout = new QHBoxLayout(this);
    layout->addLayout(rowNames);
    // Stretch factors 5 and 2 share extra width between the voice group and the audio group.
    layout->addWidget(voice, 5);
    layout->addWidget(audio, 2);
    layout->addLayout(indicators);

    // Paints the indicators from the state as it stands at opening, before any update arrives.
    showIndicators();
}

// Labels are compared by content, and the row is needed too because "STOP" appears in every row.
QPushButton* PlaybackWindow::button(PlaybackRow row, const char* label) const {
    for (size_t i = 0; i < kPlaybackButtons.size(); ++i) {
        if (kPlaybackButtons[i].row == row && std::strcmp(kPlaybackButtons[i].label, label) == 0)
            return buttons_[i];
    }
    return nullptr;
}

void PlaybackWindow::showIndicators() {
    const PlaybackIndicators colours =
        playbackIndicators(radioState().ri[3].get(), radioState().ri[4].get());
    rec_->setBackgroundColour(QColor::fromRgb(colours.rec));
    play_->setBackgroundColour(QColor::fromRgb(colours.play));
    rec_->setText(QStringLiteral("REC"));
    play_->setText(QStringLiteral("PLAY"));
}

void PlaybackWindow::hostMessage(uint32_t id, uintptr_t, intptr_t) {
    // Every other message id is ignored.
    if (id == kRecordPlayUpdate) showIndicators();
}

void PlaybackWindow::reject() {
    // `closed_` keeps a repeated close from notifying the host twice.
    if (closed_) return;
    closed_ = true;
    QDialog::reject();
    // Last: the main window destroys the window when it gets this.
    host().windowClosed(UM_PLAYBACK_CLOSED);
}

}  // namespace zep
