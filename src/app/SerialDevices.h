#pragma once

#include <string>
#include <vector>

namespace zep {

// A serial device the user can bind a COM number to.
struct SerialDeviceInfo {
    std::string path;   // what to open, e.g. /dev/serial/by-id/usb-... or /dev/ttyUSB0
    std::string label;  // what to show: the path, or a by-id name with the device it stands for
};

// The serial devices present under `devRoot`: every serial/by-id link that leads to a
// character device (shown under its stable name, its target not listed again), then
// ttyUSB*, ttyACM* and ttyS* character devices. A ttyS port whose driver reports no UART
// (type 0 in <sysRoot>/class/tty/ttySN/type) is left out. Sorted by path, numbers in natural
// order (ttyS2 before ttyS10).
std::vector<SerialDeviceInfo> listSerialDevices(const std::string& devRoot = "/dev",
                                                const std::string& sysRoot = "/sys");

}  // namespace zep
