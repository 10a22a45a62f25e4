#include <signal.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "support/ChildProgram.h"
#include "support/TempDir.h"
#include "support/Wait.h"

namespace zep {
namespace {

// The program as a user starts it, in a fresh directory of its own.
class ProgramTest : public ::testing::Test {
  protected:
    // Starts the program with `args`; `env` replaces the environment.
    void launch(const std::vector<std::string>& args, const std::vector<std::string>& env) {
        program.emplace(ZEP_BINARY, args,
                        test::ChildProgram::Options{.environment = env, .workingDir = dir.path()});
        ASSERT_TRUE(program->started()) << program->startError();
    }
    // The exit status once the program has ended by itself within `seconds`; -1 if it had not
    // (it is then killed).
    int exitStatus(int seconds) {
        return test::ChildProgram::exitCode(program->waitForExit(std::chrono::seconds(seconds)));
    }

    test::TempDir dir;
    std::optional<test::ChildProgram> program;
};

TEST_F(ProgramTest, WithoutADisplayThePanelSaysSoAndExitsWithTwo) {
    launch({"--simulate"}, {"PATH=/usr/bin:/bin", "HOME=" + dir.path().string()});
    EXPECT_EQ(exitStatus(30), 2);
    EXPECT_EQ(program->errors(), "zep: no display: use --headless, or set DISPLAY\n");
}

TEST_F(ProgramTest, TerminationEndsThePanelWhileItsStartUpBoxWaits) {
    // No settings file in the fresh directory: start-up shows its box about it and waits for
    // someone to close it. A signal ends the program through its normal shutdown all the same.
    for (const int sig : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(sig);
        std::filesystem::remove_all(dir.path() / "CommoFiles");
        launch({"--simulate"},
               {"PATH=/usr/bin:/bin", "HOME=" + dir.path().string(), "QT_QPA_PLATFORM=offscreen"});
        program->waitForText("simulated transceiver on", std::chrono::seconds(30),
                             test::ChildProgram::Stream::Errors);
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        program->signal(sig);
        EXPECT_EQ(exitStatus(60), 0);
    }
}

// A closed terminal ends a headless run through its normal shutdown (the state dump at exit is
// written); a run started to outlive its terminal (nohup) carries on.
TEST_F(ProgramTest, AHangUpEndsAHeadlessRunUnlessItIsIgnored) {
    dir.write("CommoFiles/CommSetting.csv", "1,4800,0\n");
    const std::filesystem::path dump = dir.path() / "state.json";
    const std::vector<std::string> args = {"--headless", "--simulate", "--state-dump",
                                           dump.string()};
    const std::vector<std::string> env = {"PATH=/usr/bin:/bin", "HOME=" + dir.path().string()};

    launch(args, env);
    ASSERT_TRUE(program->waitForLine("link: no link", std::chrono::seconds(30)))
        << program->errors();
    program->signal(SIGHUP);
    EXPECT_EQ(exitStatus(30), 0) << program->errors();
    EXPECT_TRUE(std::filesystem::is_regular_file(dump));

    std::filesystem::remove(dump);
    std::vector<std::string> underNohup = {ZEP_BINARY};
    underNohup.insert(underNohup.end(), args.begin(), args.end());
    program.emplace("/usr/bin/nohup", underNohup,
                    test::ChildProgram::Options{.environment = env, .workingDir = dir.path()});
    ASSERT_TRUE(program->waitForLine("link: no link", std::chrono::seconds(30)))
        << program->errors();
    program->signal(SIGHUP);
    // Signals are taken in turn: the dump asked for after the hang-up shows the run went on.
    program->signal(SIGUSR1);
    EXPECT_TRUE(test::waitFor([&] { return std::filesystem::exists(dump); }, 10000));
    EXPECT_EQ(test::ChildProgram::exitCode(program->endWith(SIGTERM, std::chrono::seconds(30))), 0);
}

// A run that only takes a picture ends by saying whether the picture was written: a file that
// cannot be written is named on stderr and the exit status is not 0.
TEST_F(ProgramTest, AScreenshotThatCannotBeWrittenIsSaidAndFailsTheRun) {
    dir.write("CommoFiles/CommSetting.csv", "1,4800,0\n");  // no start-up box about it
    struct Case {
        const char* what;
        std::filesystem::path file;
        int status;
    };
    const Case cases[] = {
        {"written", dir.path() / "panel.png", 0},
        {"folder missing", dir.path() / "missing" / "panel.png", 1},
        {"a folder in the way", dir.path() / "CommoFiles", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        launch({"--simulate", "--screenshot", c.file.string()},
               {"PATH=/usr/bin:/bin", "HOME=" + dir.path().string(), "QT_QPA_PLATFORM=offscreen"});
        EXPECT_EQ(exitStatus(60), c.status);
        const std::string complaint = "zep: cannot write " + c.file.string() + "\n";
        if (c.status == 0) {
            EXPECT_TRUE(std::filesystem::is_regular_file(c.file));
            EXPECT_EQ(program->errors().find(complaint), std::string::npos);
        } else {
            EXPECT_NE(program->errors().find(complaint), std::string::npos) << program->errors();
        }
    }
}

}  // namespace
}  // namespace zep
