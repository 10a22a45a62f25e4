#include "app/PortSettingsChange.h"

#include "base/Flags.h"
#include "base/Messages.h"
#include "base/ThreadRegistry.h"
#include "platform/Clock.h"
#include "platform/NetworkPort.h"
#include "platform/PortMap.h"
#include "serial/CommSettingsFile.h"
#include "serial/SerialPort.h"
#include "state/RadioState.h"

namespace zep {

namespace {

constexpr int kAiOffChecks = 29;
constexpr int kAiOffCheckIntervalMs = 100;

// Lets the port go before its settings change. With auto-information on, the transceiver is
// first asked to stop reporting, so that it does not keep talking to a closed line.
void closePortForChange() {
    SerialPort port;
    if (radioState().ai.get() == 0) {
        port.close();
        return;
    }
    threads().post(ThreadId::CommandGenerator, UM_TOGGLE_AI);
    for (int check = 0; check < kAiOffChecks; ++check) {
        if (radioState().ai.get() == 0) {
            port.close();
            return;
        }
        if (check + 1 < kAiOffChecks) clock().sleepMs(kAiOffCheckIntervalMs);
    }
}

}  // namespace

PortChangeResult applyComSelect(int portNumber, const std::string& devicePath) {
    if (portNumber < PortMap::kFirstPort || portNumber > PortMap::kLastPort) {
        return PortChangeResult::Unchanged;
    }
    SerialPort port;
    std::string chosen = devicePath;
    if (!chosen.empty() && chosen.front() != '/' && !isNetworkPort(chosen)) {
        chosen = "/dev/" + chosen;
    }
    const std::string target = chosen.empty() ? portMap().devicePath(portNumber) : chosen;
    const std::string current = port.devicePath();

    if (portNumber == port.portNumber() && target == current) {
        port.saveSettings();
        return PortChangeResult::Unchanged;
    }
    // The device the open port already uses cannot be opened a second time; it is known to work.
    const bool inUse = port.isOpen() && target == current;
    if (!inUse && !probeSerialDevice(target, port.bitRate())) return PortChangeResult::ProbeFailed;

    closePortForChange();
    port.setPortNumber(portNumber);
    if (!chosen.empty() && chosen != portMap().devicePath(portNumber)) {
        portMap().bind(portNumber, chosen);
    }
    port.saveSettings();
    portMap().save();
    return PortChangeResult::Changed;
}

PortChangeResult applyBaudRate(int bitRate) {
    if (!isSupportedBitRate(bitRate)) return PortChangeResult::Unchanged;
    SerialPort port;
    if (bitRate == port.bitRate()) {
        port.saveSettings();
        return PortChangeResult::Unchanged;
    }
    // A link that runs is taken up again at the new rate, the way a lost link is: at once, and
    // then quietly every few seconds until the radio answers at that rate.
    const bool resume = flags::linkWanted.load() && radioState().ai.get() == 1;
    closePortForChange();
    port.setBitRate(bitRate);
    port.saveSettings();
    if (resume && !port.isOpen()) {
        threads().post(ThreadId::CommandGenerator, UM_START_RETRIES);
        threads().post(ThreadId::CommandGenerator, UM_RETRY_LINK);
    }
    return PortChangeResult::Changed;
}

}  // namespace zep
