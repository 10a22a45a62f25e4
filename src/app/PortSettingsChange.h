#pragma once

#include <string>

namespace zep {

enum class PortChangeResult {
    Unchanged,    // nothing chosen, or the current setting chosen (settings saved again)
    Changed,      // the new setting is stored and saved; the port was closed for it
    ProbeFailed,  // the chosen device could not be opened; nothing changed
};

// The OK step of the COM Select window. `portNumber` is the chosen COM number (0: nothing
// chosen); `devicePath` the device to bind it to, empty to keep the number's current device,
// a bare name meaning a device under /dev. A new port or device is probed first. Before the
// change the port is closed: at once, or, while the transceiver reports auto-information,
// once it has stopped after being asked to (checked up to 29 times, 100 ms apart; still on
// after that, the port stays open). The port is not reopened here: the next command write
// opens it with the new settings.
PortChangeResult applyComSelect(int portNumber, const std::string& devicePath = {});

// The OK step of the Baud rate window: the same for a bit rate, without the probe. When the link
// was running (and wanted), the port is then connected again at the new rate as after a lost
// link: at once and, until the radio answers, quietly every few seconds.
PortChangeResult applyBaudRate(int bitRate);

}  // namespace zep
