#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include "share/RigctldInterpreter.h"

namespace zep {

struct RigctldOptions {
    std::string address = "127.0.0.1";  // loopback unless the user names another address
    uint16_t port = 4532;               // 0: any free port (tests)
    bool raw = false;                   // w/W pass commands through (--rigctld-raw)
    int maxClients = 16;
    // A client that keyed the transmitter and then sends nothing for this long is unkeyed.
    std::chrono::milliseconds keyedSilence{30000};
    // A client that takes no answer for this long is dropped.
    std::chrono::milliseconds writeTimeout{10000};
    // How long a raw command waits for the radio's reply.
    std::chrono::milliseconds rawAnswerWait{1000};
};

// The network server other station programs use to share the radio: a TCP listener speaking
// the rigctld protocol, one session per client on one network thread of its own. A session
// reads into a fixed buffer, closes a client whose line grows past 4096 bytes, queues its
// answers and stops reading while a client lets more than 64 KB of them pile up; nothing a
// client does waits on the radio, so a slow or dead client holds up neither the link nor the
// other clients. A client that keyed the transmitter is unkeyed when it goes away or falls
// silent. start() and stop() belong to one thread; the destructor stops.
class RigctldServer {
  public:
    RigctldServer(RadioAccess& radio, RigctldOptions options);
    ~RigctldServer();
    RigctldServer(const RigctldServer&) = delete;
    RigctldServer& operator=(const RigctldServer&) = delete;

    // Listens and starts the network thread. False, with a reason in `error`, when the
    // address is not an IP address or the port cannot be bound.
    bool start(std::string& error);
    // Closes the listener and every client (unkeying those that keyed), then joins the thread.
    void stop();
    bool running() const;
    // The port listened on (the one the system chose when the options said 0).
    uint16_t port() const;
    int clientCount() const;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace zep
