#pragma once

#include <sys/types.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace zep::test {

// How a ChildProgram starts.
struct ChildProgramOptions {
    // Replaces the environment when given; otherwise the child gets the test's own.
    std::optional<std::vector<std::string>> environment = std::nullopt;
    // The child's current directory; empty keeps the test's.
    std::filesystem::path workingDir = {};
};

// A program started as a child process, as a user starts it from a shell: its standard output
// and standard error are each read into a text of their own while it runs (so it never blocks
// on a full pipe), and the test waits for what it prints, signals it and takes its exit status.
// Every wait has a bound. The destructor kills a child that is still running and reaps it.
class ChildProgram {
  public:
    using Options = ChildProgramOptions;
    enum class Stream { Output, Errors };

    // Starts `program` with `args` (argv[0] is the program). started() says whether it ran; the
    // reason it did not is in startError().
    ChildProgram(const std::string& program, const std::vector<std::string>& args,
                 Options options = {});
    ~ChildProgram();
    ChildProgram(const ChildProgram&) = delete;
    ChildProgram& operator=(const ChildProgram&) = delete;

    bool started() const { return pid_ > 0 || ended_; }
    const std::string& startError() const { return startError_; }

    // Waits until the stream holds a whole line equal to `line`; false when the stream ends or
    // `bound` passes first.
    bool waitForLine(const std::string& line, std::chrono::milliseconds bound,
                     Stream stream = Stream::Output);
    // Waits until the stream holds `text` anywhere; false when the stream ends or `bound` passes.
    bool waitForText(const std::string& text, std::chrono::milliseconds bound,
                     Stream stream = Stream::Output);

    // Everything read from the stream so far.
    std::string output() const;
    std::string errors() const;

    // Sends `sig` to the child while it runs.
    void signal(int sig);
    // The wait status (as waitpid reports it) once the child has ended within `bound`. When it
    // has not, it is killed and the answer is empty. Once the child has ended, what it wrote is
    // all in output() and errors().
    std::optional<int> waitForExit(std::chrono::milliseconds bound);
    // `sig`, then waitForExit(bound).
    std::optional<int> endWith(int sig, std::chrono::milliseconds bound);
    // The exit code of `status`; 128 + the signal for a child a signal ended; -1 for none.
    static int exitCode(std::optional<int> status);

  private:
    void readUntilClosed();
    bool waitUntil(Stream stream, std::chrono::milliseconds bound,
                   bool (*found)(const std::string& text, const std::string& wanted),
                   const std::string& wanted);
    void kill();

    pid_t pid_ = -1;
    bool ended_ = false;
    int status_ = 0;
    std::string startError_;
    int outputFd_ = -1;
    int errorsFd_ = -1;
    int wakeRead_ = -1;
    int wakeWrite_ = -1;

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::string texts_[2];
    bool closed_[2] = {false, false};
    std::thread reader_;
};

}  // namespace zep::test
