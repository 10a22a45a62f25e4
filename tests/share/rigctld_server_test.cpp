/*
 * Drives RigctldServer end to end over loopback TCP. Each test starts a server on a port the
 * system picks, with a RecordingRadio behind it. Blocking Client objects write rigctl lines and
 * read answers by their exact byte count, so every expected size must match the answer text. The
 * server works on its own thread, so checks on the radio's frames or the client count poll through
 * test::waitFor and never read once. The tests cover the order of answers, lines split across
 * writes, quitting, line length and client limits, clients that never read, unkeying on leave,
 * silence and stop, raw reply waits, and errors at start.
 */
#include "share/RigctldServer.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "share/RecordingRadio.h"
#include "support/Loopback.h"
#include "support/Wait.h"

namespace zep {
namespace {

// A blocking test client on 127.0.0.1 whose every wait is bounded.
class Client {
  public:
    explicit Client(uint16_t port) {
        // connectLoopback gives a negative descriptor on failure, and connected() reports that
        // without touching the socket.
        fd_ = test::connectLoopback(port);
        connected_ = fd_ >= 0;
    }
    ~Client() {
        if (fd_ >= 0) ::close(fd_);
    }
    // Copying is deleted so the descriptor is closed exactly once, by the destructor.
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;

    bool connected() const { return connected_; }
    bool send(const std::string& bytes) {
        size_t done = 0;
        while (done < bytes.size()) {
            // Loops because send() may take only part of the bytes. MSG_NOSIGNAL turns a write to
            // a closed peer into an error instead of a SIGPIPE that would end the test process.
            const ssize_t n = ::send(fd_, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
            if (n <= 0) return false;
            done += static_cast<size_t>(n);
        }
        return true;
    }
    // Tells the server this client sends nothing more, as `printf ... | nc -N` does.
    void finishSending() { ::shutdown(fd_, SHUT_WR); }
    // Sends what the socket takes without waiting; false once the peer is gone.
    bool sendSome(const std::string& bytes) {
        // Non-blocking send. A full buffer (EAGAIN) still counts as connected, and any other error
        // means the peer is gone. errno is only checked when send() returned below zero, because
        // of the short-circuit.
        return ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT) >= 0 ||
               errno == EAGAIN;
    }
    // Reads until `size` bytes came, the peer closed, or 5 s passed.
    std::string read(size_t size) {
        std::string got;
        // Each wait lasts at most 5 s, so a missing answer returns the shorter text in place of
        // hanging. recv() returning 0 (orderly close) or an error marks the connection closed.
        while (got.size() < size && waitReadable()) {
            char buf[4096];
            const ssize_t n = ::recv(fd_, buf, sizeof buf, 0);
            if (n <= 0) {
                closed_ = true;
                break;
            }
            got.append(buf, static_cast<size_t>(n));
        }
        return got;
    }
    std::string ask(const std::string& line, size_t answerSize) {
        send(line);
        return read(answerSize);
    }
    // The server closed the connection (reading whatever it still sent) within 5 s.
    bool closedByPeer() {
        // Drains whatever the server still sends until recv() reports the close. It returns false
        // if 5 s pass without the close.
        while (!closed_ && waitReadable()) {
            char buf[65536];
            if (::recv(fd_, buf, sizeof buf, 0) <= 0) closed_ = true;
        }
        return closed_;
    }

  private:
    bool waitReadable() {
        pollfd p{fd_, POLLIN, 0};
        // poll() also reports readable on hangup, which then lets recv() see the close.
        return ::poll(&p, 1, 5000) == 1;
    }
    int fd_ = -1;
    bool connected_ = false;
    bool closed_ = false;
};

class RigctldServerTest : public ::testing::Test {
  protected:
    void start(RigctldOptions options = {}) {
        // Port 0 lets the system pick a free port, read back through port(), so tests never fight
        // over a fixed number.
        options.port = 0;
        server = std::make_unique<RigctldServer>(radio, options);
        std::string error;
        ASSERT_TRUE(server->start(error)) << error;
        port = server->port();
        ASSERT_NE(port, 0);
    }
    bool txFramesAre(const std::vector<std::string>& expected) {
        // Unkey frames come from the server thread some time later, so this polls until the frames
        // match.
        return test::waitFor([&] { return radio.frames() == expected; });
    }

    test::RecordingRadio radio;
    std::unique_ptr<RigctldServer> server;
    uint16_t port = 0;
};

TEST_F(RigctldServerTest, AnswersSeveralCommandsOfOneConnectionInOrder) {
    start();
    Client c(port);
    ASSERT_TRUE(c.connected());
    // There are four "RPRT 0" lines: the last line of the extended "+t" answer and the three sets
    // F, V and M. "M USB 2400" comes after "V VFOB", so it goes out as MD12. "\r\n" line ends are
    // accepted.
    const std::string expected =
        "14074000\nPKTUSB\n0\nget_ptt:\nPTT: 0\nRPRT 0\nRPRT 0\nRPRT 0\nRPRT 0\n0\n";
    EXPECT_EQ(c.ask("f\nm\r\n+t\nF 14074500\nV VFOB\nM USB 2400\n\\chk_vfo\n", expected.size()),
              expected);
    EXPECT_EQ(radio.frames(), (std::vector<std::string>{"FA14074500;", "MD12;"}));
    // A line split across writes is put together.
    c.send("\\get_fr");
    // Gives the first fragment time to arrive as its own read, so the server must join "\get_fr"
    // and "eq". The joined get_freq answers for VFOB, still selected.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(c.ask("eq\n", 8), "7074000\n");
    c.send("q\n");
    EXPECT_TRUE(c.closedByPeer());
    EXPECT_TRUE(test::waitFor([&] { return server->clientCount() == 0; }));
}

TEST_F(RigctldServerTest, QuitClosesAfterTheEarlierAnswersWentOut) {
    start();
    Client c(port);
    std::string lines;
    for (int i = 0; i < 200; ++i)
        lines += "\\dump_state\n";
    c.send(lines + "f\nq\nf\n");
    // The expected dump comes from a separate interpreter over the same radio with raw off.
    const std::string dump = RigctldInterpreter(radio, false).answer("\\dump_state");
    std::string expected;
    for (int i = 0; i < 200; ++i)
        expected += dump;
    expected += "14074000\n";
    // Asks for 100 bytes more than expected: an answer to the "f" after "q" would show up here,
    // and read() stops early once the server closes.
    EXPECT_EQ(c.read(expected.size() + 100), expected);
    EXPECT_TRUE(c.closedByPeer());
}

// A client that sends its commands and then closes its sending side still gets every answer.
TEST_F(RigctldServerTest, AClientThatStopsSendingStillGetsAllItsAnswers) {
    start();
    const std::string dump = RigctldInterpreter(radio, false).answer("\\dump_state");
    // With 200 pairs, the answers are much larger than one read. After SHUT_WR the server must
    // still write all of them before it closes.
    for (const int count : {1, 3, 200}) {
        Client c(port);
        std::string lines;
        std::string expected;
        for (int i = 0; i < count; ++i) {
            lines += "\\dump_state\nf\n";
            expected += dump + "14074000\n";
        }
        c.send(lines);
        c.finishSending();
        const std::string got = c.read(expected.size() + 100);
        EXPECT_EQ(got.size(), expected.size()) << count << " pairs";
        EXPECT_TRUE(got == expected) << count << " pairs";
        EXPECT_TRUE(c.closedByPeer()) << count << " pairs";
    }
    EXPECT_TRUE(test::waitFor([&] { return server->clientCount() == 0; }));
}

// Bad input ends in a clear error or a closed connection, sends nothing to the radio, and
// leaves the server serving everyone else.
TEST_F(RigctldServerTest, BadInputGetsAnErrorOrTheDoor) {
    start();
    std::string binary;
    // Every byte value except newline, so the whole lot forms one line.
    for (int b = 0; b < 256; ++b) {
        if (b != '\n') binary += static_cast<char>(b);
    }
    struct Case {
        const char* what;
        std::string bytes;
        const char* answer;  // nullptr: the server closes the connection
    };
    // The line limit is 4096 bytes: a line of exactly that size gets -1, one byte more closes the
    // connection, and so does 1 MB sent with no newline. With raw off, "w" answers -11.
    const std::vector<Case> cases = {
        {"garbage", "hello radio\n", "RPRT -1\n"},
        {"binary bytes", binary + "\n", "RPRT -1\n"},
        {"longest line", std::string(4096, 'x') + "\n", "RPRT -1\n"},
        {"line one byte too long", std::string(4097, 'x') + "\n", nullptr},
        {"1 MB line", std::string(1 << 20, 'F'), nullptr},
        {"frequency 0", "F 0\n", "RPRT -1\n"},
        {"frequency 10 GHz", "F 10000000000\n", "RPRT -1\n"},
        {"unknown mode", "M FOO 0\n", "RPRT -1\n"},
        {"negative passband", "M USB -5\n", "RPRT -1\n"},
        {"split on the wrong VFO", "S 1 VFOA\n", "RPRT -1\n"},
        {"raw command", "w TX1;\n", "RPRT -11\n"},
    };
    for (const Case& c : cases) {
        Client client(port);
        ASSERT_TRUE(client.connected()) << c.what;
        client.send(c.bytes);
        if (c.answer != nullptr) {
            EXPECT_EQ(client.read(std::string(c.answer).size()), c.answer) << c.what;
        } else {
            EXPECT_TRUE(client.closedByPeer()) << c.what;
        }
    }
    EXPECT_TRUE(radio.frames().empty());
    // A fresh client is still served after all of the bad input.
    Client after(port);
    EXPECT_EQ(after.ask("f\n", 9), "14074000\n");
}

TEST_F(RigctldServerTest, AClientThatNeverReadsIsDroppedWithoutHoldingUpOthers) {
    RigctldOptions options;
    // With a 300 ms write timeout, a client whose answers cannot be written is dropped.
    options.writeTimeout = std::chrono::milliseconds(300);
    start(options);
    Client deaf(port);
    Client other(port);
    ASSERT_TRUE(test::waitFor([&] { return server->clientCount() == 2; }));
    // Requests for far more answers than the socket buffers hold, never read.
    std::string burst;
    for (int i = 0; i < 1000; ++i)
        burst += "\\dump_state\n";
    // `deaf` keeps asking for dumps it never reads until sendSome fails, meaning the server
    // dropped it, or until 200 rounds pass. Meanwhile `other` must still get each answer at once.
    for (int i = 0; i < 200 && deaf.sendSome(burst); ++i)
        EXPECT_EQ(other.ask("f\n", 9), "14074000\n");
    EXPECT_TRUE(test::waitFor([&] { return server->clientCount() == 1; }, 10000));
    EXPECT_EQ(other.ask("i\n", 8), "7074000\n");
}

TEST_F(RigctldServerTest, AtMostSixteenClientsAreServedAtOnce) {
    start();
    std::vector<std::unique_ptr<Client>> clients;
    // Opens 100 connections. Exactly 16 must be served and the other 84 closed by the server, and
    // a new client is served once the earlier ones are gone.
    for (int i = 0; i < 100; ++i)
        clients.push_back(std::make_unique<Client>(port));
    int served = 0;
    int refused = 0;
    for (auto& c : clients) {
        ASSERT_TRUE(c->connected());
        if (c->ask("f\n", 9) == "14074000\n") {
            ++served;
        } else if (c->closedByPeer()) {
            ++refused;
        }
    }
    EXPECT_EQ(served, 16);
    EXPECT_EQ(refused, 84);
    EXPECT_EQ(server->clientCount(), 16);
    clients.clear();
    ASSERT_TRUE(test::waitFor([&] { return server->clientCount() == 0; }));
    Client later(port);
    EXPECT_EQ(later.ask("f\n", 9), "14074000\n");
}

TEST_F(RigctldServerTest, AClientThatKeyedAndWentAwayIsUnkeyed) {
    start();
    {
        Client c(port);
        // The client closes while still keyed, and the server then sends TX0 for it.
        EXPECT_EQ(c.ask("T 1\n", 7), "RPRT 0\n");
    }
    EXPECT_TRUE(txFramesAre({"TX1;", "TX0;"}));
    // One that unkeyed itself is left alone.
    radio.clear();
    {
        Client c(port);
        EXPECT_EQ(c.ask("T 1\nT 0\n", 14), "RPRT 0\nRPRT 0\n");
    }
    // Waits for the disconnect before comparing the frames, so that any unkey the server would add
    // has already happened.
    ASSERT_TRUE(test::waitFor([&] { return server->clientCount() == 0; }));
    EXPECT_EQ(radio.frames(), (std::vector<std::string>{"TX1;", "TX0;"}));
}

TEST_F(RigctldServerTest, AKeyedClientThatFallsSilentIsUnkeyedButStaysConnected) {
    RigctldOptions options;
    // After 100 ms of silence from a keyed client, the server sends TX0. The connection stays open
    // and answers afterward.
    options.keyedSilence = std::chrono::milliseconds(100);
    start(options);
    Client c(port);
    EXPECT_EQ(c.ask("T 1\n", 7), "RPRT 0\n");
    EXPECT_TRUE(txFramesAre({"TX1;", "TX0;"}));
    EXPECT_EQ(c.ask("f\n", 9), "14074000\n");
    EXPECT_EQ(server->clientCount(), 1);
}

// The send queue that refuses the unkey (full for the moment) does not leave the transmitter on:
// the unkey is tried again until the queue takes it.
TEST_F(RigctldServerTest, AnUnkeyTheSendQueueRefusesIsTriedAgain) {
    RigctldOptions options;
    options.keyedSilence = std::chrono::milliseconds(100);
    start(options);
    {
        Client leaving(port);
        EXPECT_EQ(leaving.ask("T 1\n", 7), "RPRT 0\n");
        // Refusal is turned on before the client leaves, so the server's first unkey attempt fails
        // and at least one refusal is counted.
        radio.refuseSends(true);
    }
    ASSERT_TRUE(test::waitFor([&] { return server->clientCount() == 0; }));
    ASSERT_GE(radio.refused(), 1);
    radio.refuseSends(false);
    EXPECT_TRUE(txFramesAre({"TX1;", "TX0;"})) << "the leaving client";

    radio.clear();
    Client silent(port);
    EXPECT_EQ(silent.ask("T 1\n", 7), "RPRT 0\n");
    // The baseline lets the wait see a new refusal, from the silence unkey, and not the earlier
    // ones.
    const int refusedBefore = radio.refused();
    radio.refuseSends(true);
    ASSERT_TRUE(test::waitFor([&] { return radio.refused() > refusedBefore; }));
    radio.refuseSends(false);
    EXPECT_TRUE(txFramesAre({"TX1;", "TX0;"})) << "the silent client";
}

TEST_F(RigctldServerTest, StoppingClosesClientsAndUnkeys) {
    start();
    Client keyed(port);
    Client idle(port);
    EXPECT_EQ(keyed.ask("T 1\n", 7), "RPRT 0\n");
    ASSERT_TRUE(test::waitFor([&] { return server->clientCount() == 2; }));
    // stop() sends TX0 for the keyed client, closes both connections and stops listening, so a new
    // connect fails.
    server->stop();
    EXPECT_FALSE(server->running());
    EXPECT_EQ(radio.frames(), (std::vector<std::string>{"TX1;", "TX0;"}));
    EXPECT_TRUE(keyed.closedByPeer());
    EXPECT_TRUE(idle.closedByPeer());
    Client none(port);
    EXPECT_FALSE(none.connected());
}

TEST_F(RigctldServerTest, RawCommandsWaitForTheRadiosReplyBeforeTheNextLine) {
    RigctldOptions options;
    options.raw = true;
    // With raw on, the server registers an answer listener at start and removes it on stop. Each
    // raw line holds back the next line until its reply arrives or 200 ms pass.
    options.rawAnswerWait = std::chrono::milliseconds(200);
    start(options);
    ASSERT_TRUE(radio.listened());
    Client c(port);
    c.send("w FA;\nf\n");
    ASSERT_TRUE(test::waitFor([&] { return radio.frames().size() == 1; }));
    radio.answer("FB07074000");  // not the reply
    radio.answer("FA14074000");
    // 21 bytes: "FA14074000;\n" (12) plus "14074000\n" (9). The FB answer is ignored because it is
    // not the reply.
    EXPECT_EQ(c.read(21), "FA14074000;\n14074000\n");
    // No reply: a read times out, and the next line is still answered.
    EXPECT_EQ(c.ask("w ID;\ni\n", 16), "RPRT -5\n7074000\n");
    server->stop();
    EXPECT_FALSE(radio.listened());
}

// Keying through a raw command counts as keying: the client that leaves keyed is unkeyed.
TEST_F(RigctldServerTest, AClientThatKeyedWithARawCommandAndWentAwayIsUnkeyed) {
    RigctldOptions options;
    options.raw = true;
    options.rawAnswerWait = std::chrono::milliseconds(50);
    start(options);
    struct Case {
        const char* lines;
        std::vector<std::string> frames;  // what reaches the radio, the leave included
    };
    // TX1 or TX2 sent raw counts as keying. Unkeying by raw "TX0;" or by "T 0" both count, so a
    // client that unkeyed itself gets no extra TX0.
    const std::vector<Case> cases = {
        {"w TX1;\n", {"TX1;", "TX0;"}},         {"w TX2;\n", {"TX2;", "TX0;"}},
        {"w TX1;\nw TX0;\n", {"TX1;", "TX0;"}}, {"w TX1;\nT 0\n", {"TX1;", "TX0;"}},
        {"T 1\nw TX0;\n", {"TX1;", "TX0;"}},
    };
    for (const Case& c : cases) {
        radio.clear();
        {
            Client client(port);
            const std::string lines = c.lines;
            const size_t count = static_cast<size_t>(std::count(lines.begin(), lines.end(), '\n'));
            // Each line answers "RPRT 0\n", which is 7 bytes, so the read size is 7 per newline.
            const std::string answer = client.ask(lines, 7 * count);
            EXPECT_EQ(answer, [&] {
                std::string all;
                for (size_t i = 0; i < count; ++i)
                    all += "RPRT 0\n";
                return all;
            }()) << c.lines;
        }
        ASSERT_TRUE(test::waitFor([&] { return server->clientCount() == 0; }));
        EXPECT_EQ(radio.frames(), c.frames) << c.lines;
    }
}

TEST_F(RigctldServerTest, StartSaysWhyItCannotListen) {
    start();
    RigctldOptions taken;
    // A second server on a port already in use must fail, with the address and port in its error.
    // A name that cannot be used as the address must appear in the error, and the server must not
    // be left running.
    taken.port = port;
    RigctldServer second(radio, taken);
    std::string error;
    EXPECT_FALSE(second.start(error));
    EXPECT_NE(error.find("cannot listen on 127.0.0.1:" + std::to_string(port)), std::string::npos)
        << error;
    RigctldOptions named;
    named.address = "radio.example";
    RigctldServer third(radio, named);
    EXPECT_FALSE(third.start(error));
    EXPECT_NE(error.find("radio.example"), std::string::npos) << error;
    EXPECT_FALSE(third.running());
}

}  // namespace
}  // namespace zep
