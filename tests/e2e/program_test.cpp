#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/TempDir.h"

namespace zep {
namespace {

// The program as a user starts it, in a fresh directory of its own, with its output in files.
class ProgramTest : public ::testing::Test {
  protected:
    // Starts the program with `args`; `env` replaces the environment.
    void launch(const std::vector<std::string>& args, const std::vector<std::string>& env) {
        const std::string out = (dir.path() / "out.txt").string();
        const std::string err = (dir.path() / "err.txt").string();
        std::vector<std::string> argStore{ZEP_BINARY};
        argStore.insert(argStore.end(), args.begin(), args.end());
        pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            if (chdir(dir.path().c_str()) != 0) _exit(125);
            const int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            const int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            if (o < 0 || e < 0) _exit(125);
            dup2(o, 1);
            dup2(e, 2);
            std::vector<char*> argv;
            for (auto& a : argStore)
                argv.push_back(a.data());
            argv.push_back(nullptr);
            std::vector<std::string> envStore = env;
            std::vector<char*> envp;
            for (auto& v : envStore)
                envp.push_back(v.data());
            envp.push_back(nullptr);
            execve(ZEP_BINARY, argv.data(), envp.data());
            _exit(127);
        }
    }
    // The exit status once the program has ended by itself within `seconds`; -1 if it had not
    // (it is then killed).
    int exitStatus(int seconds) {
        for (int waited = 0; waited < seconds * 100; ++waited) {
            int status = 0;
            if (waitpid(pid, &status, WNOHANG) == pid) {
                pid = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        pid = -1;
        return -1;
    }
    std::string file(const char* name) const {
        std::ifstream in(dir.path() / name);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    void TearDown() override {
        if (pid > 0) exitStatus(0);
    }

    test::TempDir dir;
    pid_t pid = -1;
};

TEST_F(ProgramTest, WithoutADisplayThePanelSaysSoAndExitsWithTwo) {
    launch({"--simulate"}, {"PATH=/usr/bin:/bin", "HOME=" + dir.path().string()});
    EXPECT_EQ(exitStatus(30), 2);
    EXPECT_EQ(file("err.txt"), "zep: no display: use --headless, or set DISPLAY\n");
}

TEST_F(ProgramTest, TerminationEndsThePanelWhileItsStartUpBoxWaits) {
    // No settings file in the fresh directory: start-up shows its box about it and waits for
    // someone to close it. A signal ends the program through its normal shutdown all the same.
    for (const int sig : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(sig);
        std::filesystem::remove_all(dir.path() / "CommoFiles");
        launch({"--simulate"},
               {"PATH=/usr/bin:/bin", "HOME=" + dir.path().string(), "QT_QPA_PLATFORM=offscreen"});
        for (int i = 0;
             i < 3000 && file("err.txt").find("simulated transceiver on") == std::string::npos; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        kill(pid, sig);
        EXPECT_EQ(exitStatus(60), 0);
    }
}

}  // namespace
}  // namespace zep
