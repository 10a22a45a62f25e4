/*
 * Tests the ChildProgram test helper, which starts a process, collects its standard output and
 * standard error, and waits for text, whole lines or its exit within a time bound. Most cases run
 * a /bin/sh script through shell() and check what the helper reports. These cover text matching on
 * each stream, exit codes and deaths by signal, the kill on timeout, start failures, a given
 * environment and working directory, delivery of a signal the test blocks, and the reaping of the
 * child when the object is destroyed.
 */
#include <signal.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

#include "support/ChildProgram.h"
#include "support/TempDir.h"

namespace zep::test {
namespace {

using namespace std::chrono_literals;
using Stream = ChildProgram::Stream;

// Runs the script through /bin/sh -c, so one string can hold redirections and exec.
ChildProgram shell(const std::string& script, ChildProgramOptions options = {}) {
    return ChildProgram("/bin/sh", {"-c", script}, std::move(options));
}

TEST(ChildProgram, FindsWholeLinesAndTextOnEachStream) {
    struct Case {
        const char* what;
        Stream stream;
        bool line;
        bool found;
    };
    // Output gets "first", "link: running" and then "last" with no newline after it; Errors gets
    // only "complaint" with a newline.
    const Case cases[] = {
        {"link: running", Stream::Output, true, true},
        {"link", Stream::Output, true, false},  // part of a line is not the line
        {"link", Stream::Output, false, true},
        {"last", Stream::Output, true, false},  // no newline yet: not a whole line
        {"last", Stream::Output, false, true},
        {"link: running", Stream::Errors, false, false},
        {"complaint", Stream::Errors, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts a fresh child, so every wait starts from the program's first output.
        ChildProgram child = shell("printf 'first\\nlink: running\\nlast'; echo complaint >&2");
        ASSERT_TRUE(child.started()) << child.startError();
        // A stream that ends without the text answers at its end, well inside the bound.
        const bool got = c.line ? child.waitForLine(c.what, 30s, c.stream)
                                : child.waitForText(c.what, 30s, c.stream);
        // The cases that are not found return false once the stream ends, long before 30 s.
        EXPECT_EQ(got, c.found);
    }
}

TEST(ChildProgram, ReportsHowTheChildEnded) {
    {
        ChildProgram child = shell("echo out; echo err >&2; exit 3");
        const std::optional<int> status = child.waitForExit(30s);
        ASSERT_TRUE(status);
        EXPECT_EQ(ChildProgram::exitCode(status), 3);
        // Once it has ended, all it wrote has been read.
        EXPECT_EQ(child.output(), "out\n");
        EXPECT_EQ(child.errors(), "err\n");
    }
    {
        ChildProgram child = shell("kill -USR1 $$; sleep 30");
        // A death by signal is mapped to 128 plus the signal number, as a shell's exit status
        // does.
        EXPECT_EQ(ChildProgram::exitCode(child.waitForExit(30s)), 128 + SIGUSR1);
    }
    {
        // Still running when the bound passes: killed, with no status to report.
        ChildProgram child = shell("sleep 30");
        EXPECT_EQ(child.waitForExit(100ms), std::nullopt);
        EXPECT_EQ(ChildProgram::exitCode(child.waitForExit(30s)), -1);
    }
    {
        ChildProgram child("/nonexistent/zep", {});
        EXPECT_FALSE(child.started());
        // A failed start leaves a message to explain it.
        EXPECT_NE(child.startError(), "");
    }
}

TEST(ChildProgram, StartsWithTheGivenEnvironmentDirectoryAndSignals) {
    TempDir dir;
    // A signal the test blocks still reaches the child.
    sigset_t term;
    sigemptyset(&term);
    sigaddset(&term, SIGTERM);
    sigset_t old;
    // SIGTERM is blocked only around the start, and the old mask is put back right after, so the
    // test thread is left as it was.
    ASSERT_EQ(pthread_sigmask(SIG_BLOCK, &term, &old), 0);
    ChildProgram child =
        shell("echo \"${ZEP_X-unset} ${HOME-unset}\"; pwd -P; exec sleep 30",
              {.environment = std::vector<std::string>{"ZEP_X=1"}, .workingDir = dir.path()});
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
    // canonical() resolves symlinks as pwd -P does, so a temporary directory reached through a
    // symlink still matches.
    const std::string cwd = std::filesystem::canonical(dir.path()).string();
    EXPECT_TRUE(child.waitForLine(cwd, 30s)) << child.output();
    EXPECT_EQ(child.output(), "1 unset\n" + cwd + "\n");
    // exec puts sleep in the shell's place, so the SIGTERM hits sleep directly and the status
    // shows death by that signal.
    const std::optional<int> status = child.endWith(SIGTERM, 30s);
    ASSERT_TRUE(status);
    EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == SIGTERM);
}

TEST(ChildProgram, LeavesNoChildBehind) {
    pid_t pid = 0;
    {
        ChildProgram child = shell("echo $$; exec sleep 30");
        ASSERT_TRUE(child.waitForText("\n", 30s)) << child.errors();
        // $$ is the shell's process id, which exec keeps for sleep.
        pid = std::stoi(child.output());
    }
    // ESRCH means no process with this id is left, not even an unreaped zombie, so the destructor
    // both ended the child and reaped it.
    EXPECT_EQ(kill(pid, 0), -1);
    EXPECT_EQ(errno, ESRCH);
}

}  // namespace
}  // namespace zep::test
