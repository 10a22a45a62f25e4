#pragma once

#include "widgets/ColouredControls.h"
#include "widgets/WindowHost.h"
#include "windows/playback/PlaybackRules.h"

namespace zep {

// "Playback": records and plays the five voice memory channels and the audio recorder; every
// button only asks the transceiver, and the "REC" and "PLAY" indicators light while it reports
// recording or playing.
class PlaybackWindow final : public HostedWindow {
  public:
    explicit PlaybackWindow(WindowHost& host, QWidget* parent = nullptr);

    void hostMessage(uint32_t id, uintptr_t wParam, intptr_t lParam) override;

    ColouredLabel* recIndicator() const { return rec_; }
    ColouredLabel* playIndicator() const { return play_; }
    // The button of `row` labelled `label`; null when there is none.
    QPushButton* button(PlaybackRow row, const char* label) const;

    void reject() override;  // Esc, the close box

  private:
    void showIndicators();

    ColouredLabel* rec_;
    ColouredLabel* play_;
    std::array<QPushButton*, kPlaybackButtons.size()> buttons_{};
    bool closed_ = false;
};

}  // namespace zep
