#include "share/RigctldServer.h"

#include <pthread.h>
#include <array>
#include <asio.hpp>
#include <atomic>
#include <deque>
#include <functional>
#include <optional>
#include <set>
#include <thread>

namespace zep {

namespace {

constexpr size_t kReadBufferSize = 4096;
constexpr size_t kMaxLine = 4096;
constexpr size_t kMaxQueuedAnswers = 64 * 1024;
// An unkey the send queue refuses (full for the moment) is tried again this often, this many
// times at most.
constexpr std::chrono::milliseconds kUnkeyRetryPause{100};
constexpr int kUnkeyTries = 50;

using asio::ip::tcp;

// One client connection: reads lines, answers them through its interpreter, writes the
// answers in order. Lives on the server's network thread only.
class RigctldSession : public std::enable_shared_from_this<RigctldSession> {
  public:
    using ClosedHandler = std::function<void(const std::shared_ptr<RigctldSession>&)>;

    RigctldSession(tcp::socket socket, RadioAccess& radio, const RigctldOptions& options,
                   ClosedHandler onClosed)
        : socket_(std::move(socket)),
          silence_(socket_.get_executor()),
          writeTimer_(socket_.get_executor()),
          rawTimer_(socket_.get_executor()),
          unkeyRetry_(socket_.get_executor()),
          interpreter_(radio, options.raw),
          options_(options),
          onClosed_(std::move(onClosed)) {
        line_.reserve(kMaxLine);
    }

    void start() { readSome(); }

    // Unkeys the transmitter when this client keyed it, and drops the connection.
    void close() {
        if (closed_) return;
        closed_ = true;
        asio::error_code ignored;
        silence_.cancel();
        writeTimer_.cancel();
        rawTimer_.cancel();
        unkeyRetry_.cancel();
        unkeyNowOrSoon(kUnkeyTries);
        socket_.shutdown(tcp::socket::shutdown_both, ignored);
        socket_.close(ignored);
        if (onClosed_) onClosed_(shared_from_this());
    }

    void readSome() {
        if (closed_ || reading_ || interpreter_.waitingForRadio()) return;
        reading_ = true;
        socket_.async_read_some(asio::buffer(readBuffer_),
                                [self = shared_from_this()](asio::error_code ec, size_t n) {
                                    self->reading_ = false;
                                    self->onRead(ec, n);
                                });
    }

    void onRead(asio::error_code ec, size_t n) {
        if (closed_) return;
        if (ec == asio::error::eof) {
            // The client sends nothing more; the answers it asked for still go out first.
            quitting_ = true;
            if (!writing_) close();
            return;
        }
        if (ec) {
            close();
            return;
        }
        take(std::string_view(readBuffer_.data(), n));
    }

    // An answer frame from the radio, for a session that waits for the reply to a raw command.
    void radioAnswer(const std::string& frame) {
        if (!closed_ && interpreter_.answersWait(frame)) finishWait(frame);
    }

  private:
    // Answers the complete lines in `bytes` and keeps the rest of a line for the next read.
    // A raw command stops the work until the radio replies; the bytes after it wait.
    void take(std::string_view bytes) {
        for (size_t i = 0; i < bytes.size(); ++i) {
            const char c = bytes[i];
            if (c != '\n') {
                if (line_.size() >= kMaxLine) {
                    close();  // a line this long is no command
                    return;
                }
                line_ += c;
                continue;
            }
            std::string reply = interpreter_.answer(line_);
            line_.clear();
            if (!reply.empty()) queueWrite(std::move(reply));
            if (interpreter_.quitRequested()) {
                // The answers to the lines before the quit still go out first.
                quitting_ = true;
                if (!writing_) close();
                return;
            }
            if (interpreter_.waitingForRadio()) {
                waitingInput_.assign(bytes.substr(i + 1));
                rawTimer_.expires_after(options_.rawAnswerWait);
                rawTimer_.async_wait([self = shared_from_this()](asio::error_code e) {
                    if (!e && !self->closed_ && self->interpreter_.waitingForRadio())
                        self->finishWait(std::nullopt);
                });
                return;
            }
        }
        watchKeyedSilence();
        // Answers the client does not take stop the reading; the write time-out then ends it.
        if (queuedBytes_ <= kMaxQueuedAnswers) readSome();
    }

    void finishWait(std::optional<std::string_view> frame) {
        rawTimer_.cancel();
        queueWrite(interpreter_.radioAnswered(frame));
        const std::string rest = std::move(waitingInput_);
        waitingInput_.clear();
        take(rest);
    }

    // While this client holds the transmitter keyed, each line it sends restarts the watch.
    void watchKeyedSilence() {
        unkeyRetry_.cancel();  // the client spoke: what it holds now is its own choice
        if (!interpreter_.keyed()) {
            silence_.cancel();
            return;
        }
        silence_.expires_after(options_.keyedSilence);
        silence_.async_wait([self = shared_from_this()](asio::error_code ec) {
            if (!ec && !self->closed_) self->unkeyNowOrSoon(kUnkeyTries);
        });
    }

    // Unkeys when this client keyed; an unkey the send queue refuses is tried again shortly, so
    // the transmitter is not left on by a client that left or fell silent.
    void unkeyNowOrSoon(int triesLeft) {
        interpreter_.unkey();
        if (!interpreter_.keyed() || triesLeft <= 1) return;
        unkeyRetry_.expires_after(kUnkeyRetryPause);
        unkeyRetry_.async_wait([self = shared_from_this(), triesLeft](asio::error_code ec) {
            if (!ec) self->unkeyNowOrSoon(triesLeft - 1);
        });
    }

    void queueWrite(std::string text) {
        queuedBytes_ += text.size();
        writes_.push_back(std::move(text));
        if (!writing_) writeNext();
    }

    void writeNext() {
        if (closed_) return;
        if (writes_.empty()) {
            if (quitting_) close();
            return;
        }
        writing_ = true;
        writeTimer_.expires_after(options_.writeTimeout);
        writeTimer_.async_wait([self = shared_from_this()](asio::error_code ec) {
            if (!ec && self->writing_) self->close();
        });
        asio::async_write(
            socket_, asio::buffer(writes_.front()),
            [self = shared_from_this()](asio::error_code ec, size_t) { self->onWritten(ec); });
    }

    void onWritten(asio::error_code ec) {
        writing_ = false;
        if (closed_) return;
        writeTimer_.cancel();
        if (ec) {
            close();
            return;
        }
        queuedBytes_ -= writes_.front().size();
        writes_.pop_front();
        writeNext();
        if (queuedBytes_ <= kMaxQueuedAnswers && !quitting_) readSome();
    }

    tcp::socket socket_;
    asio::steady_timer silence_;
    asio::steady_timer writeTimer_;
    asio::steady_timer rawTimer_;
    asio::steady_timer unkeyRetry_;
    std::array<char, kReadBufferSize> readBuffer_{};
    std::string line_;
    std::string waitingInput_;  // what came after a raw command that waits for its reply
    std::deque<std::string> writes_;
    size_t queuedBytes_ = 0;
    bool reading_ = false;
    bool writing_ = false;
    bool closed_ = false;
    bool quitting_ = false;
    RigctldInterpreter interpreter_;
    const RigctldOptions& options_;
    ClosedHandler onClosed_;
};

}  // namespace

struct RigctldServer::Impl {
    Impl(RadioAccess& r, RigctldOptions o) : radio(r), options(std::move(o)) {}

    void accept() {
        acceptor->async_accept([this](asio::error_code ec, tcp::socket socket) {
            if (ec == asio::error::operation_aborted || !acceptor->is_open()) return;
            if (!ec) {
                if (static_cast<int>(sessions.size()) >= options.maxClients) {
                    asio::error_code ignored;
                    socket.close(ignored);  // full: the client sees the connection end
                } else {
                    asio::error_code ignored;
                    socket.set_option(tcp::no_delay(true), ignored);
                    auto session = std::make_shared<RigctldSession>(
                        std::move(socket), radio, options,
                        [this](const std::shared_ptr<RigctldSession>& s) {
                            sessions.erase(s);
                            clients.store(static_cast<int>(sessions.size()));
                        });
                    sessions.insert(session);
                    clients.store(static_cast<int>(sessions.size()));
                    session->start();
                }
            }
            accept();
        });
    }

    RadioAccess& radio;
    const RigctldOptions options;
    asio::io_context io;
    std::optional<tcp::acceptor> acceptor;
    std::set<std::shared_ptr<RigctldSession>> sessions;  // network thread only
    std::atomic<int> clients{0};
    std::atomic<uint16_t> port{0};
    std::thread thread;
};

RigctldServer::RigctldServer(RadioAccess& radio, RigctldOptions options)
    : impl_(std::make_unique<Impl>(radio, std::move(options))) {}

RigctldServer::~RigctldServer() {
    stop();
}

bool RigctldServer::start(std::string& error) {
    if (running()) {
        error = "the server already runs";
        return false;
    }
    Impl& m = *impl_;
    asio::error_code ec;
    const asio::ip::address address = asio::ip::make_address(m.options.address, ec);
    const std::string where = m.options.address + ":" + std::to_string(m.options.port);
    if (ec) {
        error = "not an IP address: " + m.options.address;
        return false;
    }
    m.io.restart();
    m.acceptor.emplace(m.io);
    const tcp::endpoint endpoint(address, m.options.port);
    m.acceptor->open(endpoint.protocol(), ec);
    if (!ec) m.acceptor->set_option(tcp::acceptor::reuse_address(true), ec);
    if (!ec) m.acceptor->bind(endpoint, ec);
    if (!ec) m.acceptor->listen(asio::socket_base::max_listen_connections, ec);
    if (ec) {
        error = "cannot listen on " + where + ": " + ec.message();
        m.acceptor.reset();
        return false;
    }
    m.port.store(m.acceptor->local_endpoint().port());
    if (m.options.raw) {
        // Replies to raw commands come from the analysis thread; the sessions take them here.
        m.radio.listenToAnswers([&m](std::string_view frame) {
            asio::post(m.io, [&m, f = std::string(frame)] {
                const auto open = m.sessions;
                for (const auto& s : open)
                    s->radioAnswer(f);
            });
        });
    }
    m.accept();
    m.thread = std::thread([&m] {
        pthread_setname_np(pthread_self(), "rigctld");  // shows in top -H and /proc
        m.io.run();
    });
    return true;
}

void RigctldServer::stop() {
    Impl& m = *impl_;
    if (!m.thread.joinable()) return;
    if (m.options.raw) m.radio.listenToAnswers({});
    // Closing the listener and the sockets ends every wait, so the loop runs out of work.
    asio::post(m.io, [&m] {
        asio::error_code ignored;
        if (m.acceptor) m.acceptor->close(ignored);
        const auto open = m.sessions;
        for (const auto& s : open)
            s->close();
    });
    m.thread.join();
    m.acceptor.reset();
    m.sessions.clear();
    m.clients.store(0);
}

bool RigctldServer::running() const {
    return impl_->thread.joinable();
}

uint16_t RigctldServer::port() const {
    return impl_->port.load();
}

int RigctldServer::clientCount() const {
    return impl_->clients.load();
}

}  // namespace zep
