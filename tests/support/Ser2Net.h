#pragma once

#include <sys/types.h>

#include <ostream>
#include <string>

#include "support/TempDir.h"

namespace zep::test {

// ser2net on 127.0.0.1 in front of one serial device, started from a generated configuration
// and stopped at the end. The accepter is "telnet(rfc2217),tcp,..." or plain "tcp,...".
class Ser2Net {
  public:
    enum class Accepter { Rfc2217, RawTcp };

    // `charDelay` false turns off ser2net's wait for more characters before it sends what came
    // from the device (on by default: at least 1 ms, two character times).
    Ser2Net(std::string device, Accepter accepter, bool charDelay = true);
    ~Ser2Net();
    Ser2Net(const Ser2Net&) = delete;
    Ser2Net& operator=(const Ser2Net&) = delete;

    // Starts it on a free port and waits until it listens; false with the reason in error().
    // After stop(), starts again on the same port.
    bool start();
    // Ends it (SIGTERM, then SIGKILL if it lingers) and waits for it.
    void stop();

    int port() const { return port_; }
    // The URL the program opens: rfc2217://127.0.0.1:PORT or tcp://127.0.0.1:PORT.
    std::string url() const;
    const std::string& error() const { return error_; }

    // Where ser2net lives once scripts/setup installed it; empty when missing.
    static std::string program();

  private:
    bool listening() const;

    std::string device_;
    Accepter accepter_;
    bool charDelay_;
    TempDir dir_;
    int port_ = 0;
    pid_t pid_ = -1;
    std::string error_;
};

// "rfc2217" or "tcp", for test names and messages.
inline void PrintTo(Ser2Net::Accepter accepter, std::ostream* out) {
    *out << (accepter == Ser2Net::Accepter::Rfc2217 ? "rfc2217" : "tcp");
}

}  // namespace zep::test
