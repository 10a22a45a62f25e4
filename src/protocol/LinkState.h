#pragma once

#include <cstdint>
#include <functional>

namespace zep {

// Where the link to the transceiver stands.
enum class LinkState {
    NoLink,
    IdentityRequested,
    Unsupported,
    Reading,
    Running,
    PoweredOff,
    Retrying,  // the link is wanted but lost (or the port would not open): being tried again
};

// The state's own words: "no link", "identity requested", "unsupported", "reading",
// "running", "powered off", "retrying".
const char* linkStateName(LinkState state);

LinkState linkState();
// Moves to `state`; the observer hears of every change (not of a repeat of the same state).
void setLinkState(LinkState state);
// Called on the thread that changed the state; set before the link threads start.
void setLinkStateObserver(std::function<void(LinkState)> observer);

// What the COM key shows: the port is open and the transceiver reports auto-information on.
bool portConnected();

// Forgets the loss, the time of the last answer and the walk progress (at start-up).
void resetLinkActivity();

// The answer watchdog gave up on the link: set by noteLinkLost(), cleared when the link moves
// to any state other than "no link" again.
void noteLinkLost();
bool linkWasLost();

// When the last answer was analysed, in clock milliseconds; 0 before the first.
void noteAnswer(int64_t nowMs);
int64_t lastAnswerMs();

// How far the walk in hand has come, in percent of its reads; -1 while no walk runs. The
// observer hears of every change, on the thread that made it.
void setWalkProgress(int percent);
int walkProgress();
void setWalkProgressObserver(std::function<void(int)> observer);

}  // namespace zep
