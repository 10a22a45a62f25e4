#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "share/RigctldServer.h"
#include "share/ShareSettings.h"
#include "share/StationRadio.h"

namespace zep {

// Shares this program's radio with rigctld clients: at most one server, started from the
// command line, the remembered setting or the panel's Setup menu, and stopped on the way out
// before the link threads stop (so a client still keying the transmitter is unkeyed while the
// link can send). Used from one thread.
class RadioSharing {
  public:
    explicit RadioSharing(bool rawAllowed) : rawAllowed_(rawAllowed) {}
    ~RadioSharing() { stop(); }
    RadioSharing(const RadioSharing&) = delete;
    RadioSharing& operator=(const RadioSharing&) = delete;

    // Listens at `where`, replacing a server that already runs. False, with the reason in
    // `error`, when it cannot.
    bool start(const ListenAddress& where, std::string& error);
    void stop();
    bool running() const { return server_ != nullptr; }
    // The clients connected now; none while the server is stopped.
    std::optional<int> clientCount() const;
    // Where it listens (the port the system chose when `where` asked for 0).
    ListenAddress address() const;

    // The Setup menu's choice: share at `listenText` ("[ADDR:]PORT") or stop sharing. The
    // choice is remembered in the settings folder. False, with the reason in `error` and
    // nothing remembered, when the text is no address or the server cannot listen there.
    bool choose(bool on, std::string_view listenText, std::string& error);
    // The address to offer the user: where it listens, else the remembered one.
    ListenAddress offeredAddress() const;

  private:
    const bool rawAllowed_;
    StationRadio station_;
    std::unique_ptr<RigctldServer> server_;
    ListenAddress where_;
};

}  // namespace zep
