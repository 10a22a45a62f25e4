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
    }
    return "no link";
}

LinkState linkState() {
    return g_state.load();
}

void setLinkState(LinkState state) {
    // The observer is called under its lock so that reports keep the order of the changes.
    std::lock_guard lock(g_observerMutex);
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

}  // namespace zep
