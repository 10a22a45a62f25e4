#include "app/RadioSharing.h"

namespace zep {

bool RadioSharing::start(const ListenAddress& where, std::string& error) {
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

}  // namespace zep
