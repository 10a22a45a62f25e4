#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace zep {

// Line error bits, as the port's error word reports them.
enum CommError : uint32_t {
    CE_RXOVER = 0x0001,    // receive queue overflow
    CE_OVERRUN = 0x0002,   // character overrun
    CE_RXPARITY = 0x0004,  // parity error
    CE_FRAME = 0x0008,     // framing error
    CE_BREAK = 0x0010,     // break condition
    CE_TXFULL = 0x0100,    // transmit queue full
    CE_IOE = 0x0400,       // I/O error
    CE_MODE = 0x8000,      // mode not supported
};

// What a status check of the line reports.
struct LineStatus {
    uint32_t errors = 0;    // CommError bits since the last check
    bool lost = false;      // the device has gone away (hang-up, unplugged cable, I/O error)
    uint32_t inQueue = 0;   // bytes waiting to be read
    uint32_t outQueue = 0;  // bytes waiting to be sent
};

// One serial device: a local terminal device, or a port at a remote site reached over the
// network (see NetworkSerialDevice.h). Either way: 8 data bits, no parity, two stop bits,
// hardware output flow control, RTS by hand. Reads take only what is waiting; writes are bounded
// by a time-out and report what they could not send. Reads and writes may come from two threads.
class SerialDevice {
  public:
    virtual ~SerialDevice() = default;
    SerialDevice(const SerialDevice&) = delete;
    SerialDevice& operator=(const SerialDevice&) = delete;

    // Opens `path`: "rfc2217://HOST:PORT" or "tcp://HOST:PORT" connects to a remote port (with a
    // time-out); anything else is a local device, opened for reading and writing, non-blocking,
    // not as controlling terminal, and taken exclusively. Null on failure, with the reason in
    // `error` and the system's errno in `errorCode` (EBUSY when another program holds the device).
    static std::unique_ptr<SerialDevice> open(const std::string& path, std::string* error = nullptr,
                                              int* errorCode = nullptr);

    // Raw mode at `baud` (4800, 9600, 19200 or 38400), 8N2, CTS output flow control on; RTS is
    // left to setRts(). False when the driver refuses.
    virtual bool configure(int baud) = 0;
    // Before closing: CTS flow control off, one stop bit.
    virtual bool relax() = 0;
    // Reads and clears the error counters and reads the queue sizes and the line state.
    virtual LineStatus checkStatus() = 0;
    // Raises (true) or lowers RTS. Devices without modem lines (pseudo-terminals) ignore it.
    virtual bool setRts(bool raised) = 0;
    // Reads up to `max` bytes that are already waiting. Returns the count (0 when none), or -1
    // when the device is gone.
    virtual long readAvailable(char* buffer, size_t max) = 0;
    // Writes all `length` bytes, waiting at most `timeoutMs` for room. Returns the bytes
    // written: fewer than `length` on time-out, -1 when the device is gone.
    virtual long write(const char* data, size_t length, int timeoutMs) = 0;
    // Gives the device up so that it can be opened again at once, while another thread may
    // still hold this object: the exclusive claim ends, and a network connection is shut down
    // after what is queued went out (the far end takes one connection at a time).
    virtual void release() = 0;

    const std::string& path() const { return path_; }
    // The descriptor to wait on for incoming bytes. A network device may already hold bytes it
    // took from its socket (checkStatus().inQueue counts them): look there before waiting.
    virtual int fd() const = 0;

  protected:
    explicit SerialDevice(std::string path) : path_(std::move(path)) {}

  private:
    std::string path_;
};

// The text an error box adds about a device that did not open: "PATH: reason", and for a
// permission error (EACCES, EPERM) a second line on how to get access through `group`, the
// group that owns the device ("" when unknown).
std::string openFailureText(const std::string& path, int errorCode, const std::string& reason,
                            const std::string& group);

// What the file system shows at `path` (the name itself and the device it leads to), so a device
// that went and came back under the same path (a replug, a restarted pseudo-terminal's link)
// reads differently. Empty when nothing is there.
std::string deviceNodeStamp(const std::string& path);

// The name of the group that owns `path`; "" when it cannot be found.
std::string deviceGroupName(const std::string& path);

}  // namespace zep
