/*
 * Keeps the state of the process's single serial port in a function-local static and implements
 * open, close, settings and status on it. Opening and closing take openMutex, which serialises
 * them; the short mutex guards only the device pointer and last error, so readers never wait
 * behind a slow open. The device is handed out as a shared_ptr, so close only drops the port's
 * reference while callers that hold it keep a valid descriptor. Port number, bit rate and the
 * third value are atomics, copied to and from CommSettings by the file helpers.
 */
#include "serial/SerialPort.h"

#include <atomic>
#include <mutex>

#include "base/Flags.h"
#include "base/Messages.h"
#include "base/ThreadRegistry.h"
#include "platform/PortMap.h"
#include "platform/WindowLink.h"
#include "serial/CommSettingsFile.h"
#include "state/StateMirror.h"

namespace zep {

namespace {

struct PortState {
    // Serialises open and close. Held while a device is opened, which can take seconds for a
    // remote port: readers of the device do not take it.
    std::mutex openMutex;
    std::mutex mutex;  // guards device and lastError, only briefly
    std::shared_ptr<SerialDevice> device;
    std::string lastError;
    std::atomic<bool> open{false};
    std::atomic<int32_t> port{1};
    std::atomic<int32_t> baud{4800};
    std::atomic<int32_t> third{0};
};

PortState& state() {
    static PortState s;
    return s;
}

}  // namespace

void SerialPort::resetToDefaults() {
    PortState& s = state();
    // openMutex before mutex, the same order open and close use.
    std::lock_guard openLock(s.openMutex);
    std::lock_guard lock(s.mutex);
    s.device.reset();
    s.open = false;
    s.port = 1;
    s.baud = 4800;
    s.third = 0;
}

bool SerialPort::loadSettings() {
    resetToDefaults();
    CommSettings settings;
    const bool read = readCommSettings(settings);
    PortState& s = state();
    // The fields are copied even when the read failed, so whatever the struct then holds is
    // stored.
    s.port = settings.port;
    s.baud = settings.baud;
    s.third = settings.third;
    if (!read) sendToMainWindow(UM_SHOW_ERROR, 0, 2);
    return true;
}

bool SerialPort::saveSettings() {
    const PortState& s = state();
    CommSettings settings;
    settings.port = s.port;
    settings.baud = s.baud;
    settings.third = s.third;
    return writeCommSettings(settings);
}

bool SerialPort::setPortNumber(int32_t n) {
    CommSettings settings;
    const bool ok = applyPortNumber(settings, n);
    // The port is stored from settings whether or not applyPortNumber accepted n.
    state().port = settings.port;
    return ok;
}

bool SerialPort::setBitRate(int32_t b) {
    CommSettings settings;
    const bool ok = applyBitRate(settings, b);
    state().baud = settings.baud;
    return ok;
}

bool SerialPort::open(bool reportFailure) {
    PortState& s = state();
    // Checked before openMutex, so a refused open never waits behind one in progress.
    if (flags::messageBoxBusy.load()) return false;
    std::unique_lock openLock(s.openMutex);
    if (s.open.load()) return false;

    const std::string path = portMap().devicePath(s.port);
    std::string error;
    int errorCode = 0;
    std::shared_ptr<SerialDevice> dev = SerialDevice::open(path, &error, &errorCode);
    // A device that rejects the bit rate, or whose line reports lost, is released here and the
    // open fails.
    if (dev && !dev->configure(s.baud)) {
        error = "the device refused the line settings";
        dev.reset();
    }
    if (dev) {
        const LineStatus status = dev->checkStatus();
        if (status.lost) {
            error = "the line is down";
            dev.reset();
        }
    }
    if (!dev) {
        const std::string text = openFailureText(path, errorCode, error, deviceGroupName(path));
        {
            std::lock_guard lock(s.mutex);
            s.lastError = text;
        }
        // openMutex is released before the post; lastOpenError needs only the short mutex.
        openLock.unlock();
        if (reportFailure) postToMainWindow(UM_SHOW_ERROR, 0, 0);
        return false;
    }
    {
        // The device, the open flag and the cleared error change together under mutex.
        std::lock_guard lock(s.mutex);
        s.lastError.clear();
        s.device = dev;
        s.open = true;
    }
    openLock.unlock();

    // The AI command is written directly on the new device, not through the send queue.
    const char* ai = stateMirror().ai.get() != 0 ? "AI1;" : "AI0;";
    dev->write(ai, 4, commandWriteTimeoutMs(4));
    // The receiver waits on the device it had; it is told to look at the new one.
    threads().post(ThreadId::SerialReceiver, UM_READ_TICK);
    return true;
}

bool SerialPort::close(const SerialDevice* onlyThis) {
    PortState& s = state();
    std::shared_ptr<SerialDevice> dev;
    std::lock_guard openLock(s.openMutex);
    {
        std::lock_guard lock(s.mutex);
        // Checked under mutex, so of two concurrent closers only one takes the device.
        if (!s.open.load()) return false;
        if (onlyThis != nullptr && s.device.get() != onlyThis) return false;
        // Moving leaves s.device null, so device() returns null from here on.
        dev = std::move(s.device);
        s.open = false;
    }
    // The descriptor closes when the last user lets go of it; the device is free for a new open
    // at once.
    if (dev) {
        dev->relax();
        dev->release();
    }
    return true;
}

bool SerialPort::isOpen() const {
    return state().open.load();
}
int32_t SerialPort::portNumber() const {
    return state().port.load();
}
int32_t SerialPort::bitRate() const {
    return state().baud.load();
}
int32_t SerialPort::thirdValue() const {
    return state().third.load();
}
std::string SerialPort::devicePath() const {
    return portMap().devicePath(state().port);
}

std::string SerialPort::lastOpenError() const {
    PortState& s = state();
    std::lock_guard lock(s.mutex);
    return s.lastError;
}

std::shared_ptr<SerialDevice> SerialPort::device() const {
    PortState& s = state();
    std::lock_guard lock(s.mutex);
    return s.device;
}

LineStatus SerialPort::checkStatus() const {
    // The pointer is copied first, so the status call runs without holding mutex.
    const auto dev = device();
    return dev ? dev->checkStatus() : LineStatus{};
}

// Uses its own device object and never touches PortState; the configure result is ignored and only
// the line status decides.
bool probeSerialDevice(const std::string& path, int32_t bitRate) {
    auto dev = SerialDevice::open(path);
    if (!dev) return false;
    dev->configure(bitRate);
    const LineStatus status = dev->checkStatus();
    dev->relax();
    return !status.lost;
}

}  // namespace zep
