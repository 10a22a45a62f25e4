#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

#include "sim/RadioModel.h"
#include "state/MenuItem.h"
#include "state/RadioState.h"
#include "support/TempDir.h"

namespace zep {
namespace {

using Json = nlohmann::json;

// The program as a user starts it: headless on its built-in simulated transceiver, asked for a
// state dump. Its standard output reports the link; the test reads it through a pipe.
class StateDumpE2e : public ::testing::Test {
  protected:
    void SetUp() override {
        dumpPath_ = (dir_.path() / "state.json").string();
        dir_.write("CommoFiles/CommSetting.csv", "1,38400,0\n");
        int out[2];
        ASSERT_EQ(pipe(out), 0);
        pid_ = fork();
        ASSERT_GE(pid_, 0);
        if (pid_ == 0) {
            // The settings folder goes to the test's own directory.
            if (chdir(dir_.path().c_str()) != 0) _exit(127);
            dup2(out[1], STDOUT_FILENO);
            close(out[0]);
            close(out[1]);
            execl(ZEP_EXECUTABLE, "zep", "--headless", "--simulate", "--connect", "--state-dump",
                  dumpPath_.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        close(out[1]);
        output_ = out[0];
    }
    void TearDown() override {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (output_ >= 0) close(output_);
    }

    // Reads the program's output until it has printed `line`; false at its end or after 60 s.
    bool waitForLine(const std::string& line) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (std::chrono::steady_clock::now() < until) {
            const size_t at = printed_.find(line + "\n");
            if (at != std::string::npos) return true;
            pollfd p{output_, POLLIN, 0};
            if (poll(&p, 1, 200) <= 0) continue;
            char buffer[256];
            const ssize_t n = read(output_, buffer, sizeof buffer);
            if (n <= 0) return false;
            printed_.append(buffer, static_cast<size_t>(n));
        }
        return false;
    }
    // The dump once it is there (it is written whole, through a temporary file).
    Json waitForDump() {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!std::filesystem::exists(dumpPath_) && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        std::ifstream in(dumpPath_);
        return Json::parse(in, nullptr, false);
    }
    // Ends the program with `sig`; its exit status.
    int endWith(int sig) {
        kill(pid_, sig);
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = -1;
        return status;
    }

    // Every value of the state store under its name, the menu and the link.
    static void expectComplete(const Json& doc) {
        ASSERT_TRUE(doc.is_object());
        radioState().forEachValue([&doc](const char* name, const RangedValue*, int count) {
            ASSERT_TRUE(doc.contains(name)) << name;
            if (count > 1) {
                EXPECT_EQ(doc[name].size(), static_cast<size_t>(count)) << name;
            }
        });
        for (const char* name : {"if_offset", "oi_offset", "pe", "km_text", "menu", "link"})
            EXPECT_TRUE(doc.contains(name)) << name;
        ASSERT_EQ(doc["menu"].size(), static_cast<size_t>(kMenuItemCount));
        for (const auto& v : doc["menu"])
            EXPECT_TRUE(v.is_number()) << v;
    }

    test::TempDir dir_;
    std::string dumpPath_;
    pid_t pid_ = -1;
    int output_ = -1;
    std::string printed_;
};

TEST_F(StateDumpE2e, WrittenOnRequestAndAtExitWithTheTransceiversValues) {
    ASSERT_TRUE(waitForLine("link: running")) << printed_;

    kill(pid_, SIGUSR1);
    const Json running = waitForDump();
    expectComplete(running);
    EXPECT_EQ(running["link"], "running");
    // The built-in transceiver starts from the simulator's own state; the values that do not
    // move on their own must be the same.
    const sim::RadioModel model(251, 0);
    for (const char* name : {"fb", "pa", "an_p2", "bg", "co_level", "ks", "id"})
        EXPECT_EQ(running[name], *model.field(name)) << name;
    EXPECT_EQ(running["md"], Json::array({*model.field("md[0]"), *model.field("md[1]")}));
    EXPECT_EQ(running["gt"], Json::array({*model.field("gt[0]"), *model.field("gt[1]")}));
    for (int n = 1; n <= kMenuItemCount; ++n)
        EXPECT_EQ(running["menu"][n - 1], model.menuValue(n)) << "menu item " << n;

    std::filesystem::remove(dumpPath_);
    const int status = endWith(SIGTERM);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    const Json atExit = waitForDump();
    expectComplete(atExit);
    EXPECT_EQ(atExit["fb"], running["fb"]);
    EXPECT_EQ(atExit["menu"], running["menu"]);
}

}  // namespace
}  // namespace zep
