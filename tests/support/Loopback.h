#pragma once

#include <netinet/in.h>

#include <cstdint>

// TCP on 127.0.0.1 for tests and benchmarks: the address, a free port, a connected client.
namespace zep::test {

// 127.0.0.1:`port` (0: any port, for a bind).
sockaddr_in loopbackAddress(uint16_t port);

// A TCP port on 127.0.0.1 that nothing listens on at the moment of asking; 0 when none is found.
int freeLoopbackPort();

// A blocking TCP socket connected to 127.0.0.1:`port`; -1 when the connection is refused.
int connectLoopback(uint16_t port);

}  // namespace zep::test
