/*
 * End-to-end tests start the program as a child process, headless and simulated, with its rigctld
 * server on a free loopback port. They drive it with Hamlib's rigctl client and read the machine's
 * listening sockets from /proc/net/tcp. The fixture skips every test when rigctl is absent, picks
 * the port and writes a settings file; each test then launches the program, through run or
 * directly. Each test ends on the exit status: 0 after SIGTERM, or 1 when the port is already
 * held.
 */
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "support/ChildProgram.h"
#include "support/Loopback.h"
#include "support/Rigctl.h"
#include "support/Ser2Net.h"
#include "support/TempDir.h"
#include "support/Wait.h"

namespace zep {
namespace {

// How long the program may take to start its link, and to end after it is asked to.
constexpr std::chrono::seconds kStartBound{60};
constexpr std::chrono::seconds kEndBound{30};

// The listening TCP sockets of the machine on `port`, as "address:port" in /proc/net/tcp's hex
// ("0100007F:11B4" is 127.0.0.1:4532).
std::string listenersOn(uint16_t port) {
    // /proc/net/tcp lists IPv4 sockets only, so a listener on IPv6 would not show here.
    std::ifstream in("/proc/net/tcp");
    std::string line;
    std::getline(in, line);  // heading
    char wanted[8];
    // Four uppercase hex digits after the colon, for example port 4532 gives ":11B4"; with the
    // terminating NUL that is six bytes, within the eight of wanted.
    std::snprintf(wanted, sizeof wanted, ":%04X", port);
    std::string found;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string slot, local, remote, state;
        fields >> slot >> local >> remote >> state;
        // State 0A is a listening socket, and the local field ends in ":PPPP", so its last five
        // characters are compared. Each match gets a trailing space, so one expected "address:port
        // " string fails when there is a second listener.
        if (state == "0A" && local.size() > 5 && local.substr(local.size() - 5) == wanted)
            found += local + " ";
    }
    return found;
}

// The program as a user starts it for the station's other programs:
// zep --headless --simulate --connect --rigctld PORT.
class RigctldProgramE2e : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!test::rigctlInstalled()) GTEST_SKIP() << "rigctl (libhamlib-utils) is not installed";
        port_ = static_cast<uint16_t>(test::freeLoopbackPort());
        // Written into the working directory the program is started in, so each run finds its
        // settings there.
        dir_.write("CommoFiles/CommSetting.csv", "1,38400,0\n");
    }
    void run(const std::string& listen) {
        program_.emplace(
            ZEP_EXECUTABLE,
            std::vector<std::string>{"--headless", "--simulate", "--connect", "--rigctld", listen},
            test::ChildProgram::Options{.workingDir = dir_.path()});
        ASSERT_TRUE(program_->started()) << program_->startError();
    }
    // What the program printed so far, for failure messages.
    std::string printed() const {
        return program_ ? program_->output() + program_->errors() : std::string();
    }
    std::string rigctl(const std::string& commands) { return test::runRigctl(port_, commands); }

    test::TempDir dir_;
    uint16_t port_ = 0;
    std::optional<test::ChildProgram> program_;
};

TEST_F(RigctldProgramE2e, ServesTheNetworkClientOnLoopbackAndEndsCleanly) {
    run(std::to_string(port_));
    ASSERT_TRUE(program_->waitForLine("link: running", kStartBound)) << printed();
    // Loopback only: one listener, on 127.0.0.1.
    char loopback[24];
    std::snprintf(loopback, sizeof loopback, "0100007F:%04X ", port_);
    EXPECT_EQ(listenersOn(port_), loopback);

    rigctl("F 14074000 M PKTUSB 0");
    std::string last;
    // The set and the read are separate rigctl runs; the read is repeated for up to 10 s until
    // both values come back.
    EXPECT_TRUE(
        test::waitFor([&] { return (last = rigctl("f m")) == "14074000\nPKTUSB\n0\n"; }, 10000))
        << last;
    // An empty status means the program was still running after kEndBound. WIFEXITED rules out a
    // death by signal, so only a normal exit with 0 passes.
    const auto status = program_->endWith(SIGTERM, kEndBound);
    ASSERT_TRUE(status) << "still running";
    ASSERT_TRUE(WIFEXITED(*status));
    EXPECT_EQ(WEXITSTATUS(*status), 0);
}

// Without --rigctld the remembered choice counts, read from the settings folder of this run.
TEST_F(RigctldProgramE2e, SharesAsRememberedInTheSettingsFolderTheCommandLineNames) {
    // A separate folder given with --config-dir, and neither --rigctld nor --connect, so sharing
    // has to start from ShareSetting.csv alone.
    test::TempDir config;
    config.write("CommSetting.csv", "1,38400,0\n");
    const std::string where = "127.0.0.1:" + std::to_string(port_);
    config.write("ShareSetting.csv", "1," + where + "\n");
    program_.emplace(ZEP_EXECUTABLE,
                     std::vector<std::string>{"--headless", "--simulate", "--config-dir",
                                              config.path().string()},
                     test::ChildProgram::Options{.workingDir = dir_.path()});
    ASSERT_TRUE(program_->started()) << program_->startError();
    EXPECT_TRUE(program_->waitForText("sharing the radio with rigctld clients on " + where,
                                      kStartBound, test::ChildProgram::Stream::Errors))
        << printed();
    char loopback[24];
    std::snprintf(loopback, sizeof loopback, "0100007F:%04X ", port_);
    EXPECT_EQ(listenersOn(port_), loopback);
    const auto status = program_->endWith(SIGTERM, kEndBound);
    ASSERT_TRUE(status) << "still running";
    ASSERT_TRUE(WIFEXITED(*status));
    EXPECT_EQ(WEXITSTATUS(*status), 0);
}

TEST_F(RigctldProgramE2e, APortThatCannotBeListenedOnEndsTheRunWithAReason) {
    // The test's own listening socket holds the port, so the program cannot bind it and must name
    // the address on stderr and exit with 1 by itself.
    const int holder = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr = test::loopbackAddress(port_);
    ASSERT_EQ(::bind(holder, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    ASSERT_EQ(::listen(holder, 1), 0);
    run("127.0.0.1:" + std::to_string(port_));
    EXPECT_TRUE(program_->waitForText("cannot listen on 127.0.0.1:" + std::to_string(port_),
                                      kStartBound, test::ChildProgram::Stream::Errors))
        << printed();
    const auto status = program_->waitForExit(std::chrono::seconds(10));
    ASSERT_TRUE(status) << "still running";
    ASSERT_TRUE(WIFEXITED(*status));
    EXPECT_EQ(WEXITSTATUS(*status), 1);
    ::close(holder);
}

}  // namespace
}  // namespace zep
