#pragma once

#include <QLineEdit>
#include <QTimer>

#include <array>

#include "widgets/WindowHost.h"
#include "windows/cw/KeyerRules.h"

class QPushButton;

namespace zep {

// A one-line box for a keyer text: at most 50 characters, and only those a keyer memory holds
// (space to "_" and "}", never ";"). Other typed characters are dropped; pasted text is
// filtered before it goes in, so a long paste fills the box with its first accepted characters.
class KeyerTextEdit final : public QLineEdit {
  public:
    explicit KeyerTextEdit(QWidget* parent = nullptr);

    // Inserts `text` at the cursor as a paste does: filtered, then cut to the room left.
    void insertFiltered(const QString& text);

  protected:
    void keyPressEvent(QKeyEvent* e) override;
};

// "CW": plays the five message and five text memories of the keyer and writes the five texts.
// On opening it reads the memories; the boxes stay read-only and the buttons disabled until
// five answers came or 5 s passed.
class CwWindow final : public HostedWindow {
  public:
    static constexpr int kReadyTimeoutMs = 5000;

    explicit CwWindow(WindowHost& host, QWidget* parent = nullptr);

    void hostMessage(uint32_t id, uintptr_t wParam, intptr_t lParam) override;

    KeyerTextEdit* textBox(int memory) const { return boxes_[static_cast<size_t>(memory - 1)]; }
    QPushButton* messagePlayButton(int memory) const { return buttonAt(0, memory); }
    QPushButton* textPlayButton(int memory) const { return buttonAt(1, memory); }
    QPushButton* writeButton(int memory) const { return buttonAt(2, memory); }
    bool ready() const { return counter_.ready(); }
    bool readyTimerActive() const { return readyTimer_.isActive(); }

    // The 5 s wait ended: shows what the state holds and becomes ready.
    void readTimedOut();
    // Writes box `memory` to the transceiver; nothing for an empty box.
    void write(int memory);

    void reject() override;  // Esc, the close box

  private:
    QPushButton* buttonAt(int group, int memory) const {
        return buttons_[static_cast<size_t>(group * kKeyerMemories + memory - 1)];
    }
    void showMemory(int memory);
    void becomeReady();

    std::array<KeyerTextEdit*, kKeyerMemories> boxes_{};
    std::array<QPushButton*, 3 * kKeyerMemories> buttons_{};
    KeyerReadyCounter counter_;
    QTimer readyTimer_;
    bool closed_ = false;
};

}  // namespace zep
