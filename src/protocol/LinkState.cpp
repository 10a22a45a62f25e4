/*
 * Keeps the link's shared status in atomics: the current state, a lost flag, the time of the last
 * answer and the walk progress percent. Readers load these without locks. The two setters,
 * setLinkState and setWalkProgress, exchange the stored value and call their single registered
 * observer only when the value changed. Each setter holds the same mutex as its observer
 * registration, so reports arrive in the order of the changes.
 */
#include "protocol/LinkState.h"

#include <atomic>
#include <mutex>

#include "serial/SerialPort.h"
#include "state/RadioState.h"

namespace zep {

namespace {
std::atomic<LinkState> g_state{LinkState::NoLink};
std::mutex g_observerMutex;
std::function<void(LinkState)> g_observer;
std::atomic<bool> g_lost{false};
std::atomic<int64_t> g_lastAnswerMs{0};
std::atomic<int> g_progress{-1};
std::mutex g_progressMutex;
std::function<void(int)> g_progressObserver;
}  // namespace

const char* linkStateName(LinkState state) {
    switch (state) {
        case LinkState::NoLink:
            return "no link";
        case LinkState::IdentityRequested:
            return "identity requested";
        case LinkState::Unsupported:
            return "unsupported";
        case LinkState::Reading:
            return "reading";
        case LinkState::Running:
            return "running";
        case LinkState::PoweredOff:
            return "powered off";
        case LinkState::Retrying:
            return "retrying";
    }
    // Reached only for a value outside the enumerators, such as a cast integer.
    return "no link";
}

LinkState linkState() {
    return g_state.load();
}

void setLinkState(LinkState state) {
    // The observer is called under its lock so that reports keep the order of the changes.
    std::lock_guard lock(g_observerMutex);
    // Any state but NoLink clears the lost flag, even when it repeats the current state; a move to
    // NoLink leaves the flag as it was.
    if (state != LinkState::NoLink) g_lost.store(false);
    // The exchange stores before the observer runs, so linkState() already returns the new value
    // inside the callback.
    if (g_state.exchange(state) == state) return;
    if (g_observer) g_observer(state);
}

void setLinkStateObserver(std::function<void(LinkState)> observer) {
    std::lock_guard lock(g_observerMutex);
    g_observer = std::move(observer);
}

bool portConnected() {
    return SerialPort().isOpen() && radioState().ai.get() == 1;
}

void resetLinkActivity() {
    g_lost.store(false);
    g_lastAnswerMs.store(0);
    g_progress.store(-1);
}

void noteLinkLost() {
    g_lost.store(true);
}

bool linkWasLost() {
    return g_lost.load();
}

void noteAnswer(int64_t nowMs) {
    g_lastAnswerMs.store(nowMs);
}

int64_t lastAnswerMs() {
    return g_lastAnswerMs.load();
}

void setWalkProgress(int percent) {
    std::lock_guard lock(g_progressMutex);
    // Repeats are filtered the same way: setting -1 twice reports only once.
    if (g_progress.exchange(percent) == percent) return;
    if (g_progressObserver) g_progressObserver(percent);
}

int walkProgress() {
    return g_progress.load();
}

void setWalkProgressObserver(std::function<void(int)> observer) {
    std::lock_guard lock(g_progressMutex);
    g_progressObserver = std::move(observer);
}

}  // namespace zep
