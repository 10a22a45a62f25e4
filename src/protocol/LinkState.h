#pragma once

#include <functional>

namespace zep {

// Where the link to the transceiver stands.
enum class LinkState { NoLink, IdentityRequested, Unsupported, Reading, Running, PoweredOff };

// The state's own words: "no link", "identity requested", "unsupported", "reading",
// "running", "powered off".
const char* linkStateName(LinkState state);

LinkState linkState();
// Moves to `state`; the observer hears of every change (not of a repeat of the same state).
void setLinkState(LinkState state);
// Called on the thread that changed the state; set before the link threads start.
void setLinkStateObserver(std::function<void(LinkState)> observer);

// What the COM key shows: the port is open and the transceiver reports auto-information on.
bool portConnected();

}  // namespace zep
