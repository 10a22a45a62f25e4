/*
 * Owns at most one rigctld server and the remembered share setting. start replaces any running
 * server and records the address actually bound. choose parses the user's text, starts or stops
 * the server, then writes the setting, reading the old settings first so their other fields are
 * kept. offeredAddress falls back to the remembered address when nothing runs.
 */
#include "app/RadioSharing.h"

namespace zep {

bool RadioSharing::start(const ListenAddress& where, std::string& error) {
    // The old server is stopped first, so a failed start leaves no server running and where_
    // unchanged.
    stop();
    RigctldOptions options;
    options.address = where.address;
    options.port = where.port;
    options.raw = rawAllowed_;
    auto server = std::make_unique<RigctldServer>(station_, options);
    if (!server->start(error)) return false;
    server_ = std::move(server);
    where_ = where;
    where_.port = server_->port();
    return true;
}

void RadioSharing::stop() {
    if (server_) server_->stop();
    server_.reset();
}

ListenAddress RadioSharing::address() const {
    return where_;
}

bool RadioSharing::choose(bool on, std::string_view listenText, std::string& error) {
    ShareSettings remembered;
    readShareSettings(remembered);
    if (!on) {
        stop();
        remembered.enabled = false;
    } else {
        const auto where = parseListenAddress(listenText);
        if (!where) {
            error = "Not an address: give a port, or an IP address and a port (127.0.0.1:4532).";
            return false;
        }
        if (!start(*where, error)) return false;
        remembered.enabled = true;
        remembered.listen = *where;
    }
    // When turning sharing on, the server already runs if this write fails, so false here does not
    // mean sharing stopped.
    if (!writeShareSettings(remembered)) {
        error = "The choice could not be written to the settings folder.";
        return false;
    }
    return true;
}

ListenAddress RadioSharing::offeredAddress() const {
    if (running()) return where_;
    ShareSettings remembered;
    readShareSettings(remembered);
    return remembered.listen;
}

std::optional<int> RadioSharing::clientCount() const {
    if (!server_) return std::nullopt;
    return server_->clientCount();
}

}  // namespace zep
