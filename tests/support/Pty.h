#pragma once

#include <termios.h>

#include <cstdint>
#include <string>

namespace zep::test {

// A pseudo-terminal pair standing in for the cable: the program opens slavePath() as its
// serial device, the test plays the transceiver on the master side.
class Pty {
  public:
    Pty();
    ~Pty();
    Pty(const Pty&) = delete;
    Pty& operator=(const Pty&) = delete;

    const std::string& slavePath() const { return slavePath_; }
    // Writes all of `bytes` to the master side.
    void write(const std::string& bytes) const;
    // Reads what arrives on the master side until `count` bytes came or `timeoutMs` passed.
    std::string read(size_t count, int timeoutMs = 2000) const;
    // Reads whatever arrives within `timeoutMs`.
    std::string readAvailable(int timeoutMs = 50) const;
    // The line settings the program (or whoever holds the slave side) last set.
    termios lineSettings() const;
    // Closes the master side: the slave side sees a hang-up.
    void hangUp();

  private:
    int master_ = -1;
    int slaveKeeper_ = -1;  // keeps the slave side alive until the program opens it
    std::string slavePath_;
};

}  // namespace zep::test
