#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "sim/SimulatedTransceiver.h"
#include "support/Ser2Net.h"
#include "support/TempDir.h"
#include "support/Wait.h"

namespace zep {
namespace {

// The program itself, without a window, as a user at home starts it against a radio behind
// ser2net: zep --headless --port rfc2217://127.0.0.1:PORT --connect.
class HeadlessProgram {
  public:
    HeadlessProgram(const std::filesystem::path& dir, std::vector<std::string> args) {
        int out[2];
        if (pipe2(out, O_CLOEXEC) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            sigset_t none;
            sigemptyset(&none);
            sigprocmask(SIG_SETMASK, &none, nullptr);
            if (chdir(dir.c_str()) != 0) _exit(126);
            dup2(out[1], STDOUT_FILENO);
            const int err = ::open("stderr.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (err >= 0) dup2(err, STDERR_FILENO);
            args.insert(args.begin(), ZEP_EXECUTABLE);
            std::vector<char*> argv;
            for (auto& a : args)
                argv.push_back(a.data());
            argv.push_back(nullptr);
            execv(argv[0], argv.data());
            _exit(127);
        }
        close(out[1]);
        out_ = out[0];
    }
    ~HeadlessProgram() {
        stop();
        if (out_ >= 0) close(out_);
    }
    // Reads the program's output until a line equals `line` or the wait ends.
    bool prints(const std::string& line, int timeoutMs) {
        const auto deadline =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        for (;;) {
            for (size_t end; (end = pending_.find('\n')) != std::string::npos;) {
                const std::string got = pending_.substr(0, end);
                pending_.erase(0, end + 1);
                if (got == line) return true;
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                                  deadline - std::chrono::steady_clock::now())
                                  .count();
            if (left <= 0) return false;
            pollfd p{out_, POLLIN, 0};
            if (poll(&p, 1, static_cast<int>(left)) <= 0) continue;
            char buf[256];
            const ssize_t n = read(out_, buf, sizeof buf);
            if (n <= 0) return false;
            pending_.append(buf, static_cast<size_t>(n));
        }
    }
    void signal(int sig) {
        if (pid_ > 0) kill(pid_, sig);
    }
    // SIGTERM, as a user's Ctrl-C; waits for the normal shutdown. The exit status, or -1.
    int stop() {
        if (pid_ <= 0) return -1;
        kill(pid_, SIGTERM);
        int status = 0;
        const bool ended =
            test::waitFor([&] { return waitpid(pid_, &status, WNOHANG) == pid_; }, 10000);
        if (!ended) {
            kill(pid_, SIGKILL);
            waitpid(pid_, &status, 0);
        }
        pid_ = -1;
        return ended && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

  private:
    pid_t pid_ = -1;
    int out_ = -1;
    std::string pending_;
};

// The dump's value for a simulator field name such as "fa", "sq[1]" or "pe[0][2][1]".
const nlohmann::json* dumpValue(const nlohmann::json& dump, const std::string& name) {
    const size_t bracket = name.find('[');
    auto it = dump.find(name.substr(0, bracket));
    if (it == dump.end()) return nullptr;
    const nlohmann::json* node = &*it;
    for (size_t at = bracket; at != std::string::npos; at = name.find('[', at + 1)) {
        const size_t index = std::stoul(name.substr(at + 1));
        if (!node->is_array() || index >= node->size()) return nullptr;
        node = &(*node)[index];
    }
    return node;
}

// Fields of the simulator the dump holds with another value, and how many were compared.
std::vector<std::string> differences(sim::SimulatedTransceiver& radio, const std::string& path,
                                     size_t& compared) {
    std::vector<std::string> differ;
    compared = 0;
    std::ifstream in(path);
    const nlohmann::json dump = nlohmann::json::parse(in, nullptr, false);
    if (dump.is_discarded()) return {"(no readable state dump)"};
    for (const auto& [name, value] : radio.fields()) {
        // The walk reads the VFO-level settings of the main receiver only ("VF0;").
        if (name.rfind("vf_", 0) == 0 && name.find("[1]") != std::string::npos) continue;
        const nlohmann::json* got = dumpValue(dump, name);
        if (!got || !got->is_number()) continue;
        ++compared;
        if (got->get<int64_t>() != value) differ.push_back(name);
    }
    for (int n = 1; n <= 149; ++n) {
        const auto& menu = dump["menu"];
        if (!menu.is_array() || menu.size() < 149 ||
            menu[static_cast<size_t>(n - 1)].get<double>() != radio.menuValue(n)) {
            differ.push_back("menu " + std::to_string(n));
        }
    }
    return differ;
}

TEST(RemoteHeadless, FullLinkThroughSer2NetDumpsTheRadiosState) {
    test::TempDir dir;
    sim::SimOptions options;
    options.liveMotion = false;
    sim::SimulatedTransceiver radio(options);
    ASSERT_TRUE(radio.start());
    ASSERT_TRUE(radio.setField("fa", 10136000));
    ASSERT_TRUE(radio.setMenuValue(1, 500));
    test::Ser2Net server(radio.devicePath(), test::Ser2Net::Accepter::Rfc2217);
    ASSERT_TRUE(server.start()) << server.error();

    const std::string dump = (dir.path() / "state.json").string();
    HeadlessProgram zep(dir.path(),
                        {"--headless", "--port", server.url(), "--connect", "--state-dump", dump});
    ASSERT_TRUE(zep.prints("link: running", 60000)) << dir.read("stderr.txt");
    // The last menu read goes out as the link turns to running; each dump asked for after its
    // answer came shows everything.
    size_t compared = 0;
    std::vector<std::string> differ;
    test::waitFor(
        [&] {
            zep.signal(SIGUSR1);
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            differ = differences(radio, dump, compared);
            return differ.empty();
        },
        10000);
    EXPECT_TRUE(differ.empty()) << differ.size() << " differ, first " << differ.front();
    EXPECT_GT(compared, 130u);
    EXPECT_EQ(zep.stop(), 0);
    server.stop();
    radio.stop();
}

}  // namespace
}  // namespace zep
