#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "platform/NetworkPort.h"
#include "platform/SerialDevice.h"

struct telnet_t;
union telnet_event_t;

namespace zep {

// A serial port at a remote site over TCP. With rfc2217:// the connection speaks telnet (binary
// both ways, suppress go-ahead) with the COM Port Control Option: configure() sends the bit
// rate and 8N2 with hardware output flow control, setRts() sends RTS on or off, the server's
// line-state reports become the error word, and 0xFF data bytes are escaped both ways. With
// tcp:// the bytes pass as they are and configure() and setRts() send nothing.
//
// Bytes received wait in a bounded buffer (the driver's input queue); bytes written wait in a
// bounded buffer until the socket takes them (the driver's output queue). A closed or broken
// connection, or a peer that breaks the telnet protocol, is a lost line.
class NetworkSerialDevice final : public SerialDevice {
  public:
    // Connecting, the name lookup and the telnet handshake together take at most this long.
    static constexpr int kConnectTimeoutMs = 3000;
    // How long release() waits for the far end to end the connection.
    static constexpr int kReleaseWaitMs = 500;
    // The two buffers; the input side stops reading the socket when full, the output side
    // makes writers wait.
    static constexpr size_t kInputLimit = 64 * 1024;
    static constexpr size_t kOutputLimit = 64 * 1024;

    ~NetworkSerialDevice() override;

    // Connects to `url` ("rfc2217://HOST:PORT" or "tcp://HOST:PORT"). Null on failure, with a
    // reason naming the host and port in `error`.
    static std::unique_ptr<SerialDevice> open(const std::string& url, std::string* error = nullptr,
                                              int timeoutMs = kConnectTimeoutMs);

    bool configure(int baud) override;
    bool relax() override;
    LineStatus checkStatus() override;
    bool setRts(bool raised) override;
    long readAvailable(char* buffer, size_t max) override;
    long write(const char* data, size_t length, int timeoutMs) override;
    void release() override;
    int fd() const override { return socket_; }

    // The bit rate the server last said it set; empty before its first answer or on tcp://.
    std::optional<uint32_t> reportedBitRate();

  private:
    NetworkSerialDevice(std::string url, NetworkPort where, int socket);

    // Offers the telnet options and waits for the server to accept the COM Port Control Option.
    bool negotiate(int timeoutMs, std::string& error);
    void sendComPort(const std::string& payload);
    // Hands pending output to the socket and takes in what it holds; both without waiting.
    void pump();
    void flush();
    void fail(std::string why);
    static void onTelnetEvent(telnet_t* telnet, telnet_event_t* event, void* self);
    void handle(const telnet_event_t& event);

    const NetworkPort where_;
    const int socket_;

    std::mutex mutex_;  // everything below
    telnet_t* telnet_ = nullptr;
    std::string input_;
    std::string output_;
    uint32_t errors_ = 0;
    bool lost_ = false;
    std::string lostWhy_;
    bool comPortAccepted_ = false;
    std::optional<bool> rts_;
    std::optional<uint32_t> reportedBaud_;
};

}  // namespace zep
