/*
 * Runs ser2net as a child process in front of one serial device. start() writes a YAML
 * configuration into its own temporary directory, forks, execs ser2net with it, and polls until
 * the loopback port is bound. stop() sends SIGTERM, moves to SIGKILL after 3 s, and reaps the
 * child. pid_ is positive only while a child runs, and the port is picked on the first start and
 * reused after a stop.
 */
#include "support/Ser2Net.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>
#include <vector>

#include "support/Loopback.h"

namespace zep::test {

std::string Ser2Net::program() {
    // The first candidate that access() reports executable wins; an empty result makes start()
    // fail.
    for (const char* p : {"/usr/sbin/ser2net", "/usr/bin/ser2net", "/usr/local/sbin/ser2net"}) {
        if (access(p, X_OK) == 0) return p;
    }
    return {};
}

Ser2Net::Ser2Net(std::string device, Accepter accepter, bool charDelay)
    : device_(std::move(device)), accepter_(accepter), charDelay_(charDelay) {}

Ser2Net::~Ser2Net() {
    stop();
}

std::string Ser2Net::url() const {
    return std::string(accepter_ == Accepter::Rfc2217 ? "rfc2217" : "tcp") +
           "://127.0.0.1:" + std::to_string(port_);
}

bool Ser2Net::start() {
    if (pid_ > 0) return true;
    const std::string exe = program();
    if (exe.empty()) {
        error_ = "ser2net is not installed (scripts/setup installs it)";
        return false;
    }
    // The port is chosen only on the first start, so url() stays valid across stop() and a later
    // start().
    if (port_ == 0) port_ = freeLoopbackPort();
    if (port_ == 0) {
        error_ = "no free port on 127.0.0.1";
        return false;
    }
    const std::string accepter =
        std::string(accepter_ == Accepter::Rfc2217 ? "telnet(rfc2217)," : "") + "tcp,127.0.0.1," +
        std::to_string(port_);
    std::string config =
        "%YAML 1.1\n---\n"
        "connection: &radio\n"
        "  accepter: " +
        accepter +
        "\n"
        "  connector: serialdev," +
        device_ + ",38400n82,local\n";
    if (!charDelay_) config += "  options:\n    chardelay: false\n";
    const auto configFile = dir_.write("ser2net.yaml", config);
    const std::string logFile = (dir_.path() / "ser2net.log").string();
    const std::string pidFile = (dir_.path() / "ser2net.pid").string();
    std::vector<std::string> args{exe, "-n", "-u", "-P", pidFile, "-c", configFile.string()};
    // argv points into the strings of args, which must outlive execv; the final null ends the
    // list.
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    pid_ = fork();
    if (pid_ < 0) {
        error_ = "fork failed";
        return false;
    }
    if (pid_ == 0) {
        // Signals the test process blocks stay blocked in the child otherwise.
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        // Its messages go to a log beside the configuration, not into the test's output.
        const int log = ::open(logFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (log >= 0) {
            dup2(log, STDOUT_FILENO);
            dup2(log, STDERR_FILENO);
        }
        execv(argv[0], argv.data());
        // Runs only if execv failed; _exit skips atexit handlers and stdio buffers inherited from
        // the test process.
        _exit(127);
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!listening()) {
        int status = 0;
        // A child that has already ended is reaped here and pid_ cleared, so stop() has nothing to
        // do; a timeout instead stops the still-running child.
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            error_ = "ser2net ended at start-up (status " + std::to_string(status) +
                     "): " + dir_.read("ser2net.log");
            return false;
        }
        if (std::chrono::steady_clock::now() > deadline) {
            error_ = "ser2net does not listen on port " + std::to_string(port_);
            stop();
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

void Ser2Net::stop() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    int status = 0;
    // waitpid returns 0 while the child runs; after 3 s, SIGKILL and a blocking wait follow.
    while (waitpid(pid_, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid_, SIGKILL);
            waitpid(pid_, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    pid_ = -1;
}

// Listening shows in the kernel's socket table; asking there opens no connection, so the
// serial device behind ser2net stays closed until the program connects.
bool Ser2Net::listening() const {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    sockaddr_in a = loopbackAddress(static_cast<uint16_t>(port_));
    // Binding the same address fails while someone listens on it.
    const int yes = 1;
    // SO_REUSEADDR keeps connections left in TIME_WAIT from making the probe report the port as
    // taken.
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    const bool taken = bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0;
    close(fd);
    return taken;
}

}  // namespace zep::test
