#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "support/TempDir.h"
#include "support/Wait.h"

namespace zep {
namespace {

// A loopback port that is free now: the system's choice for a socket that is then closed.
uint16_t freePort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t size = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &size);
    ::close(fd);
    return ntohs(addr.sin_port);
}

// The listening TCP sockets of the machine on `port`, as "address:port" in /proc/net/tcp's hex
// ("0100007F:11B4" is 127.0.0.1:4532).
std::string listenersOn(uint16_t port) {
    std::ifstream in("/proc/net/tcp");
    std::string line;
    std::getline(in, line);  // heading
    char wanted[8];
    std::snprintf(wanted, sizeof wanted, ":%04X", port);
    std::string found;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string slot, local, remote, state;
        fields >> slot >> local >> remote >> state;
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
        if (std::system("command -v rigctl > /dev/null 2>&1") != 0)
            GTEST_SKIP() << "rigctl (libhamlib-utils) is not installed";
        port_ = freePort();
        dir_.write("CommoFiles/CommSetting.csv", "1,38400,0\n");
    }
    void TearDown() override {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (output_ >= 0) close(output_);
    }
    void run(const std::string& listen) {
        int out[2];
        ASSERT_EQ(pipe(out), 0);
        pid_ = fork();
        ASSERT_GE(pid_, 0);
        if (pid_ == 0) {
            if (chdir(dir_.path().c_str()) != 0) _exit(127);
            dup2(out[1], STDOUT_FILENO);
            dup2(out[1], STDERR_FILENO);
            close(out[0]);
            close(out[1]);
            execl(ZEP_EXECUTABLE, "zep", "--headless", "--simulate", "--connect", "--rigctld",
                  listen.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        close(out[1]);
        output_ = out[0];
    }
    // Reads the program's output until it has printed `text`; false at its end or after 60 s.
    bool waitForOutput(const std::string& text) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (std::chrono::steady_clock::now() < until) {
            if (printed_.find(text) != std::string::npos) return true;
            pollfd p{output_, POLLIN, 0};
            if (poll(&p, 1, 200) <= 0) continue;
            char buffer[256];
            const ssize_t n = read(output_, buffer, sizeof buffer);
            if (n <= 0) return false;
            printed_.append(buffer, static_cast<size_t>(n));
        }
        return false;
    }
    std::string rigctl(const std::string& commands) {
        const std::string cmd = "timeout 20 rigctl -m 2 -r 127.0.0.1:" + std::to_string(port_) +
                                " " + commands + " 2>/dev/null";
        std::string out;
        if (FILE* p = ::popen(cmd.c_str(), "r")) {
            char buf[1024];
            size_t n = 0;
            while ((n = std::fread(buf, 1, sizeof buf, p)) > 0)
                out.append(buf, n);
            ::pclose(p);
        }
        return out;
    }
    int endWith(int sig) {
        kill(pid_, sig);
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = -1;
        return status;
    }

    test::TempDir dir_;
    uint16_t port_ = 0;
    pid_t pid_ = -1;
    int output_ = -1;
    std::string printed_;
};

TEST_F(RigctldProgramE2e, ServesTheNetworkClientOnLoopbackAndEndsCleanly) {
    run(std::to_string(port_));
    ASSERT_TRUE(waitForOutput("link: running")) << printed_;
    // Loopback only: one listener, on 127.0.0.1.
    char loopback[24];
    std::snprintf(loopback, sizeof loopback, "0100007F:%04X ", port_);
    EXPECT_EQ(listenersOn(port_), loopback);

    rigctl("F 14074000 M PKTUSB 0");
    std::string last;
    EXPECT_TRUE(
        test::waitFor([&] { return (last = rigctl("f m")) == "14074000\nPKTUSB\n0\n"; }, 10000))
        << last;
    const int status = endWith(SIGTERM);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST_F(RigctldProgramE2e, APortThatCannotBeListenedOnEndsTheRunWithAReason) {
    const int holder = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port_);
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(holder, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    ASSERT_EQ(::listen(holder, 1), 0);
    run("127.0.0.1:" + std::to_string(port_));
    EXPECT_TRUE(waitForOutput("cannot listen on 127.0.0.1:" + std::to_string(port_))) << printed_;
    int status = 0;
    ASSERT_TRUE(test::waitFor([&] { return waitpid(pid_, &status, WNOHANG) == pid_; }, 10000));
    pid_ = -1;
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    ::close(holder);
}

}  // namespace
}  // namespace zep
