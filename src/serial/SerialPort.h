#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/SerialDevice.h"

namespace zep {

// The one serial port of the process. The state is process-wide; a SerialPort object carries
// none, so any thread makes one on the spot to reach the port.
class SerialPort {
  public:
    // Closed, COM1, 4800 bit/s, third settings value 0.
    void resetToDefaults();
    // Defaults, then CommSetting.csv. When the file cannot be read, the main window is asked
    // at once to show error-box row 2. Always true.
    bool loadSettings();
    // Writes CommSetting.csv; false when it cannot be written.
    bool saveSettings();
    // Stores n when 1 <= n <= 20 and returns true; otherwise stores 1 and returns false.
    bool setPortNumber(int32_t n);
    // Stores b when it is 4800, 9600, 19200 or 38400; otherwise stores 4800 and returns false.
    bool setBitRate(int32_t b);
    // Opens and configures the port and writes "AI1;" or "AI0;" (by the mirror's `ai`).
    // Refused while an error box is open or when already open. A failure posts error row 0
    // unless `reportFailure` is false (the link's retries try quietly).
    bool open(bool reportFailure = true);
    // Relaxes the line settings and closes the device; false when the port was not open. With
    // `onlyThis`, only while that is the open device: a thread that found the device it holds
    // lost must not close a newer one another thread opened meanwhile.
    bool close(const SerialDevice* onlyThis = nullptr);

    bool isOpen() const;
    int32_t portNumber() const;
    int32_t bitRate() const;
    int32_t thirdValue() const;
    // The device path the current port number is bound to.
    std::string devicePath() const;
    // Why the last open failed, for the error box; empty after a successful open.
    std::string lastOpenError() const;

    // The open device for reads and writes; null while closed. Holding the pointer keeps the
    // descriptor valid even if another thread closes the port meanwhile.
    std::shared_ptr<SerialDevice> device() const;
    // Reads and clears the error word and status; all zero while the port is closed.
    LineStatus checkStatus() const;
};

// How long a command write may wait for room: a fixed part and a part per character.
inline constexpr int commandWriteTimeoutMs(int length) {
    return 500 + 10 * length;
}

// Probes a device the way open does, without touching the process's port: open, configure,
// status check, relax, close. True when the device opened and its line is not lost.
bool probeSerialDevice(const std::string& path, int32_t bitRate);

}  // namespace zep
