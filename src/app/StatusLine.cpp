/*
 * Builds the status line from a LinkStatus snapshot. currentLinkStatus gathers the link state, the
 * lost flag, the walk progress, the port's device and rate, and the time since the last answer.
 * linkStateWords and statusLineText turn that into parts joined by a middle dot. progressLine
 * reports reading progress in 10 % steps, with the caller keeping the last step shown.
 */
#include "app/StatusLine.h"

#include "serial/SerialPort.h"

namespace zep {

namespace {

struct StateWords {
    LinkState state;
    const char* words;
};
constexpr StateWords kStateWords[] = {
    {LinkState::NoLink, "no link"},
    {LinkState::IdentityRequested, "connecting"},
    {LinkState::Unsupported, "radio not supported"},
    {LinkState::Reading, "reading"},
    {LinkState::Running, "running"},
    {LinkState::PoweredOff, "powered off"},
    {LinkState::Retrying, "retrying"},
};

// States in which the radio is expected to answer, so silence is worth showing.
bool expectsAnswers(LinkState s) {
    return s == LinkState::IdentityRequested || s == LinkState::Reading ||
           s == LinkState::Running || s == LinkState::PoweredOff;
}

}  // namespace

std::string linkStateWords(const LinkStatus& status) {
    // NoLink after a lost link reads "lost"; a state missing from the table falls back to "no
    // link".
    if (status.state == LinkState::NoLink && status.lost) return "lost";
    std::string words = "no link";
    for (const StateWords& w : kStateWords) {
        if (w.state == status.state) words = w.words;
    }
    if (status.state == LinkState::Reading && status.progress >= 0) {
        // Progress appears only while Reading and when it is not negative, e.g. "reading 40 %".
        words += " " + std::to_string(status.progress) + " %";
    }
    return words;
}

std::string statusLineText(const LinkStatus& status) {
    static constexpr const char* kSeparator = " \u00b7 ";
    std::string text = linkStateWords(status);
    if (!status.device.empty()) {
        text += kSeparator + status.device + ", " + std::to_string(status.bitRate) + " bit/s";
    }
    if (expectsAnswers(status.state) && status.msSinceAnswer > kSilenceShownAfterMs) {
        // Silence is shown in whole seconds, rounded down: 12500 ms gives "no answer for 12 s".
        text += kSeparator + std::string("no answer for ") +
                std::to_string(status.msSinceAnswer / 1000) + " s";
    }
    if (status.clients) {
        text += kSeparator + std::to_string(*status.clients) +
                (*status.clients == 1 ? " client" : " clients");
    }
    return text;
}

LinkStatus currentLinkStatus(int64_t nowMs) {
    LinkStatus s;
    s.state = linkState();
    s.lost = linkWasLost();
    s.progress = walkProgress();
    SerialPort port;
    s.device = port.devicePath();
    s.bitRate = port.bitRate();
    const int64_t last = lastAnswerMs();
    // A last answer time of 0 or less, or a clock behind it, leaves msSinceAnswer at its default.
    if (last > 0 && nowMs >= last) s.msSinceAnswer = nowMs - last;
    return s;
}

std::string progressLine(int percent, int& lastShown) {
    if (percent < 0) {
        lastShown = -1;
        return {};
    }
    // Example: 47 % gives 40; if 40 was already shown, nothing is returned until 50. A negative
    // percent resets lastShown, so the next read starts from 0 again.
    const int tenth = percent / 10 * 10;
    if (tenth <= lastShown) return {};
    lastShown = tenth;
    return "link: reading " + std::to_string(tenth) + " %";
}

}  // namespace zep
