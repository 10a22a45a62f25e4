/*
 * Runs a program as a child through posix_spawn with its standard output and standard error on two
 * pipes, and starts a reader thread that polls both pipes plus a wake pipe. The reader appends
 * what arrives to texts_ under mutex_ and signals changed_ on each read or end of stream. The
 * waits block on changed_ up to a bound and test the text gathered so far with a matcher.
 * waitForExit polls waitpid, then waits for both pipes to close so the texts are complete. The
 * destructor kills and reaps a running child, writes to the wake pipe, joins the reader, then
 * closes the descriptors.
 */
#include "support/ChildProgram.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

extern char** environ;

namespace zep::test {

namespace {

// The signals the tests send or the program handles: the child starts with them unblocked and
// at their default action, whatever the test process did with them.
sigset_t signalsToReset() {
    sigset_t set;
    sigemptyset(&set);
    for (const int sig : {SIGINT, SIGTERM, SIGHUP, SIGUSR1, SIGUSR2, SIGPIPE, SIGCHLD})
        sigaddset(&set, sig);
    return set;
}

// Builds the null-ended pointer array posix_spawn takes, pointing into each string of `texts`; the
// pointers are valid only while `texts` lives unchanged, so callers keep the store alive across
// the spawn.
std::vector<char*> pointers(std::vector<std::string>& texts) {
    std::vector<char*> out;
    for (auto& t : texts)
        out.push_back(t.data());
    out.push_back(nullptr);
    return out;
}

// Marks the field -1 after closing, so a second call on the same field does nothing.
void closeFd(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
}

// How long waitForExit waits, after reaping the child, for both pipes to reach end of file.
constexpr std::chrono::seconds kDrainBound{5};

}  // namespace

ChildProgram::ChildProgram(const std::string& program, const std::vector<std::string>& args,
                           Options options) {
    int out[2];
    int err[2];
    int wake[2];
    // The pipes are close-on-exec, so spawned programs do not inherit these ends; the child gets
    // its output ends only through the dup2 actions below, and dup2 copies do not carry that flag.
    if (pipe2(out, O_CLOEXEC) != 0) {
        startError_ = std::strerror(errno);
        return;
    }
    // Each failure closes the pipes already made; startError_ holds the reason and pid_ stays -1.
    if (pipe2(err, O_CLOEXEC) != 0) {
        startError_ = std::strerror(errno);
        ::close(out[0]);
        ::close(out[1]);
        return;
    }
    // The wake pipe lets the destructor end the reader's blocking poll even when the output pipes
    // have not reached end of file.
    if (pipe2(wake, O_CLOEXEC) != 0) {
        startError_ = std::strerror(errno);
        for (const int fd : {out[0], out[1], err[0], err[1]})
            ::close(fd);
        return;
    }
    outputFd_ = out[0];
    errorsFd_ = err[0];
    wakeRead_ = wake[0];
    wakeWrite_ = wake[1];

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
    // An empty directory adds no chdir action, so the child keeps the test's directory.
    if (!options.workingDir.empty())
        posix_spawn_file_actions_addchdir_np(&actions, options.workingDir.c_str());

    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // The empty mask unblocks every signal in the child; the flags make posix_spawn apply both the
    // mask and the default actions.
    sigset_t none;
    sigemptyset(&none);
    const sigset_t reset = signalsToReset();
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &reset);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    // argv[0] is the program path, then `args`; envStore is built even when unused.
    std::vector<std::string> argStore = args;
    argStore.insert(argStore.begin(), program);
    std::vector<char*> argv = pointers(argStore);
    std::vector<std::string> envStore = options.environment.value_or(std::vector<std::string>{});
    std::vector<char*> envp = pointers(envStore);

    pid_t pid = -1;
    // The program is taken as a path with no PATH search; without an environment option the child
    // inherits environ.
    const int failed = posix_spawn(&pid, program.c_str(), &actions, &attributes, argv.data(),
                                   options.environment ? envp.data() : environ);
    // The parent drops its copies of the write ends on success or failure, so the reader sees end
    // of file once the child side has closed them.
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    ::close(out[1]);
    ::close(err[1]);
    // Both streams count as closed, so waits return at once instead of running to their bound;
    // started() is false since pid_ is -1 and ended_ false.
    if (failed != 0) {
        startError_ = program + ": " + std::strerror(failed);
        closed_[0] = closed_[1] = true;
        return;
    }
    pid_ = pid;
    // The reader starts last, after every descriptor it polls is set.
    reader_ = std::thread([this] { readUntilClosed(); });
}

ChildProgram::~ChildProgram() {
    // The child is killed and reaped first; the byte on the wake pipe then ends the reader's poll
    // even if a pipe is still open.
    kill();
    if (reader_.joinable()) {
        const char stop = 0;
        (void)!::write(wakeWrite_, &stop, 1);
        reader_.join();
    }
    for (int* fd : {&outputFd_, &errorsFd_, &wakeRead_, &wakeWrite_})
        closeFd(*fd);
}

void ChildProgram::readUntilClosed() {
    // Entries 0 and 1 match texts_ and closed_ for output and errors, entry 2 is the wake pipe;
    // poll ignores a negative fd, which is how a finished stream drops out.
    pollfd fds[3] = {{outputFd_, POLLIN, 0}, {errorsFd_, POLLIN, 0}, {wakeRead_, POLLIN, 0}};
    for (;;) {
        if (fds[0].fd < 0 && fds[1].fd < 0) return;
        if (::poll(fds, 3, -1) < 0) {
            if (errno == EINTR) continue;
            return;
        }
        // Any event on the wake pipe ends the thread without reading the pipes further.
        if (fds[2].revents != 0) return;
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || fds[i].revents == 0) continue;
            char buffer[4096];
            const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
            // An interrupted read is retried on the next poll; any other error counts as end of
            // file below.
            if (n < 0 && errno == EINTR) continue;
            std::lock_guard lock(mutex_);
            if (n <= 0) {
                closed_[i] = true;
                fds[i].fd = -1;
            } else {
                texts_[i].append(buffer, static_cast<size_t>(n));
            }
            // Every append or close wakes all waiters so each re-checks its match against the
            // grown text.
            changed_.notify_all();
        }
    }
}

bool ChildProgram::waitUntil(Stream stream, std::chrono::milliseconds bound,
                             bool (*found)(const std::string&, const std::string&),
                             const std::string& wanted) {
    const int i = stream == Stream::Output ? 0 : 1;
    std::unique_lock lock(mutex_);
    // The result is tested again after the wait because the predicate is also true when the stream
    // merely closed.
    changed_.wait_for(lock, bound, [&] { return found(texts_[i], wanted) || closed_[i]; });
    return found(texts_[i], wanted);
}

bool ChildProgram::waitForLine(const std::string& line, std::chrono::milliseconds bound,
                               Stream stream) {
    return waitUntil(
        stream, bound,
        [](const std::string& text, const std::string& wanted) {
            // Only newline-ended lines count: for text "ready\nrea" and wanted "rea", "ready"
            // differs and the trailing "rea" has no newline yet, so the answer is false until more
            // arrives.
            for (size_t start = 0; start < text.size();) {
                const size_t end = text.find('\n', start);
                if (end == std::string::npos) return false;
                if (text.compare(start, end - start, wanted) == 0) return true;
                start = end + 1;
            }
            return false;
        },
        line);
}

bool ChildProgram::waitForText(const std::string& text, std::chrono::milliseconds bound,
                               Stream stream) {
    return waitUntil(
        stream, bound,
        [](const std::string& got, const std::string& wanted) {
            // A plain substring search, so a match may span a line break or sit inside a longer
            // line.
            return got.find(wanted) != std::string::npos;
        },
        text);
}

std::string ChildProgram::output() const {
    std::lock_guard lock(mutex_);
    return texts_[0];
}

std::string ChildProgram::errors() const {
    std::lock_guard lock(mutex_);
    return texts_[1];
}

void ChildProgram::signal(int sig) {
    if (pid_ > 0 && !ended_) ::kill(pid_, sig);
}

std::optional<int> ChildProgram::waitForExit(std::chrono::milliseconds bound) {
    // A child that never started, or one killed earlier, has no status to give.
    if (pid_ <= 0) return std::nullopt;
    if (!ended_) {
        const auto deadline = std::chrono::steady_clock::now() + bound;
        for (;;) {
            int status = 0;
            // Polling with WNOHANG every 10 ms keeps the wait bounded; a child still running at
            // the deadline is killed and reaped.
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                ended_ = true;
                status_ = status;
                break;
            }
            if (std::chrono::steady_clock::now() >= deadline) {
                kill();
                return std::nullopt;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        // What it wrote before it ended is still on its way through the pipes.
        std::unique_lock lock(mutex_);
        // This drain is bounded by kDrainBound, so pipe ends held open elsewhere delay the answer
        // by at most five seconds.
        changed_.wait_for(lock, kDrainBound, [this] { return closed_[0] && closed_[1]; });
    }
    // A later call returns the stored status without waiting.
    return status_;
}

std::optional<int> ChildProgram::endWith(int sig, std::chrono::milliseconds bound) {
    signal(sig);
    return waitForExit(bound);
}

int ChildProgram::exitCode(std::optional<int> status) {
    if (!status) return -1;
    if (WIFEXITED(*status)) return WEXITSTATUS(*status);
    // A child ended by SIGTERM (15) gives 143; a stopped status falls through to -1.
    if (WIFSIGNALED(*status)) return 128 + WTERMSIG(*status);
    return -1;
}

void ChildProgram::kill() {
    // The blocking waitpid after SIGKILL reaps the child so it is not left a zombie.
    if (pid_ <= 0 || ended_) return;
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
    ended_ = true;
    // A killed child has no exit status to report; later waits answer none.
    pid_ = -1;
}

}  // namespace zep::test
