/*
 * Runs a simulated radio on a pseudo-terminal: start() makes the master/slave pair, a symbolic
 * link to the slave side, a wake pipe and a service thread. The thread polls the wake pipe and the
 * master, cuts incoming bytes into frames at ";", passes each to the RadioModel and writes the
 * answers back, with faults drawn from faultRng_. Callers on other threads reach the line only
 * through runOnService, which queues a task and blocks until the thread has run it; control
 * setters instead queue report frames in outbox_ and wake the thread. modelMutex_ guards the model
 * and mutex_ the shared bookkeeping; in this file neither is ever taken while the other is held.
 */
#include "sim/SimulatedTransceiver.h"

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>

namespace zep::sim {
namespace {

using Clock = std::chrono::steady_clock;

// Poll timeout, so the loop still passes about every 10 ms with nothing arriving and the model
// keeps advancing.
constexpr int kPollMs = 10;
// The model is advanced only once at least this much time has gathered.
constexpr int kAdvanceMs = 10;
// Bytes beyond this without a ";" are handed on as one frame.
constexpr size_t kMaxFrame = 511;
// How long writeRaw waits for room on the master before abandoning the write.
constexpr int kWriteWaitMs = 200;
constexpr int kPieceGapMs = 2;

}  // namespace

// The motion generator gets a seed derived from the same option, so both streams are reproducible
// from one seed yet differ from each other.
SimulatedTransceiver::SimulatedTransceiver(SimOptions options)
    : options_(options),
      model_(options.identity, options.optionId),
      faultRng_(options.seed),
      motionRng_(options.seed ^ 0x9E3779B9u) {}

SimulatedTransceiver::~SimulatedTransceiver() {
    stop();
}

bool SimulatedTransceiver::start() {
    if (running_) return false;
    // First start uses the given link path or a fresh private directory; a restart keeps link_ and
    // recreates dir_, which stop() removed.
    if (link_.empty() && !options_.linkPath.empty()) {
        link_ = options_.linkPath;
    } else if (link_.empty()) {
        // mkdtemp rewrites the X's in place, so the template must be a writable array.
        char templ[] = "/tmp/orvane-sim-XXXXXX";
        if (mkdtemp(templ) == nullptr) return false;
        dir_ = templ;
        link_ = dir_ + "/tty";
    } else if (!dir_.empty()) {
        // Started again after stop(): the same path as before.
        mkdir(dir_.c_str(), 0700);
    }
    // The wake pipe is non-blocking so that wake() never stalls on a full pipe and the drain loop
    // stops once it is empty.
    int pipeFds[2] = {-1, -1};
    if (pipe2(pipeFds, O_NONBLOCK | O_CLOEXEC) != 0) return false;
    wakeRead_ = pipeFds[0];
    wakeWrite_ = pipeFds[1];
    if (!openPair() || !pointLink()) {
        closePair();
        close(wakeRead_);
        close(wakeWrite_);
        wakeRead_ = wakeWrite_ = -1;
        return false;
    }
    // Cleared before the thread starts, so a start after stop() runs the loop again.
    stopRequested_ = false;
    running_ = true;
    thread_ = std::thread([this] { serviceLoop(); });
    return true;
}

void SimulatedTransceiver::stop() {
    if (thread_.joinable()) {
        stopRequested_ = true;
        wake();
        thread_.join();
    }
    running_ = false;
    closePair();
    if (!link_.empty()) unlink(link_.c_str());
    if (!dir_.empty()) rmdir(dir_.c_str());
    if (wakeRead_ >= 0) close(wakeRead_);
    if (wakeWrite_ >= 0) close(wakeWrite_);
    wakeRead_ = wakeWrite_ = -1;
}

bool SimulatedTransceiver::running() const {
    return running_;
}

std::string SimulatedTransceiver::devicePath() const {
    return link_;
}

// posix_openpt, grantpt and unlockpt make the slave usable and ptsname_r gives its path; O_NOCTTY
// keeps the master from becoming a controlling terminal.
bool SimulatedTransceiver::openPair() {
    const int fd = posix_openpt(O_RDWR | O_NOCTTY);
    if (fd < 0) return false;
    char name[128] = {};
    if (grantpt(fd) != 0 || unlockpt(fd) != 0 || ptsname_r(fd, name, sizeof name) != 0) {
        close(fd);
        return false;
    }
    // Raw line on the slave side (termios calls on the master reach the slave).
    termios t{};
    if (tcgetattr(fd, &t) == 0) {
        cfmakeraw(&t);
        tcsetattr(fd, TCSANOW, &t);
    }
    // Non-blocking master: the read loop drains until EAGAIN and writeRaw waits for room with poll
    // instead.
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    fcntl(fd, F_SETFD, FD_CLOEXEC);
    master_ = fd;
    slaveName_ = name;
    // Clearing here keeps bytes from an earlier line from joining a frame on the new one.
    inbox_.clear();
    return true;
}

void SimulatedTransceiver::closePair() {
    if (master_ >= 0) close(master_);
    master_ = -1;
    inbox_.clear();
}

// symlink fails when the name exists, hence the unlink of a stale ".new"; rename then swaps the
// new link over the old one in one step.
bool SimulatedTransceiver::pointLink() {
    // Replace the link in one step so that an opener never finds it missing.
    const std::string fresh = link_ + ".new";
    unlink(fresh.c_str());
    if (symlink(slaveName_.c_str(), fresh.c_str()) != 0) return false;
    return rename(fresh.c_str(), link_.c_str()) == 0;
}

// Runs on the service thread so the master is never closed under a read in progress; true only
// when a line was open.
bool SimulatedTransceiver::hangUp() {
    bool done = false;
    runOnService([this, &done] {
        done = master_ >= 0;
        closePair();
        unlink(link_.c_str());
    });
    return done;
}

// An open line already counts as success and no new pair is made.
bool SimulatedTransceiver::comeBack() {
    bool done = false;
    runOnService([this, &done] {
        if (master_ >= 0) {
            done = true;
            return;
        }
        done = openPair() && pointLink();
        if (!done) closePair();
    });
    return done;
}

// Paced like frames through writeAll, but without faults and not counted in the stats or in
// writtenAt.
bool SimulatedTransceiver::inject(const std::string& bytes) {
    bool done = false;
    runOnService([this, &bytes, &done] {
        done = master_ >= 0 && peerPresent() && writeAll(bytes.data(), bytes.size());
    });
    return done;
}

// Only these four rates are recognised; any other setting gives 0, as does a closed line.
int SimulatedTransceiver::lineBitRate() {
    int rate = 0;
    runOnService([this, &rate] {
        termios t{};
        if (master_ < 0 || tcgetattr(master_, &t) != 0) return;
        switch (cfgetospeed(&t)) {
            case B4800:
                rate = 4800;
                break;
            case B9600:
                rate = 9600;
                break;
            case B19200:
                rate = 19200;
                break;
            case B38400:
                rate = 38400;
                break;
            default:
                break;
        }
    });
    return rate;
}

// A later call replaces the deadline, even with an earlier one.
void SimulatedTransceiver::silence(int ms) {
    std::lock_guard lock(mutex_);
    silentUntil_ = Clock::now() + std::chrono::milliseconds(ms);
}

std::vector<std::string> SimulatedTransceiver::received() const {
    std::lock_guard lock(mutex_);
    return received_;
}

void SimulatedTransceiver::clearReceived() {
    std::lock_guard lock(mutex_);
    received_.clear();
}

SimStats SimulatedTransceiver::stats() const {
    std::lock_guard lock(mutex_);
    return stats_;
}

// Searched newest first, so a frame written several times gives the time of its latest write.
std::optional<std::chrono::steady_clock::time_point> SimulatedTransceiver::writtenAt(
    const std::string& frame) const {
    std::lock_guard lock(mutex_);
    for (auto it = lastWritten_.rbegin(); it != lastWritten_.rend(); ++it)
        if (it->first == frame) return it->second;
    return std::nullopt;
}

std::map<std::string, int64_t> SimulatedTransceiver::fields() const {
    std::lock_guard lock(modelMutex_);
    return model_.fields();
}

std::optional<int64_t> SimulatedTransceiver::field(const std::string& name) const {
    std::lock_guard lock(modelMutex_);
    return model_.field(name);
}

// Reports are queued only after the model lock is released, so queueReports takes mutex_ with no
// other lock held.
template <class Control>
bool SimulatedTransceiver::useControl(Control&& control) {
    std::vector<std::string> reports;
    bool ok = false;
    {
        std::lock_guard lock(modelMutex_);
        ok = control(model_, &reports);
    }
    queueReports(std::move(reports));
    return ok;
}

bool SimulatedTransceiver::setField(const std::string& name, int64_t value) {
    return useControl([&](RadioModel& model, std::vector<std::string>* reports) {
        return model.setField(name, value, reports);
    });
}

double SimulatedTransceiver::menuValue(int n) const {
    std::lock_guard lock(modelMutex_);
    return model_.menuValue(n);
}

bool SimulatedTransceiver::setMenuValue(int n, double value) {
    return useControl([&](RadioModel& model, std::vector<std::string>* reports) {
        return model.setMenuValue(n, value, reports);
    });
}

std::string SimulatedTransceiver::keyerText(int memory) const {
    std::lock_guard lock(modelMutex_);
    return model_.keyerText(memory);
}

bool SimulatedTransceiver::setKeyerText(int memory, const std::string& text) {
    return useControl([&](RadioModel& model, std::vector<std::string>* reports) {
        return model.setKeyerText(memory, text, reports);
    });
}

// Queued frames go out in the service loop's next pass, after any reports from the model's
// advance.
void SimulatedTransceiver::queueReports(std::vector<std::string> frames) {
    if (frames.empty()) return;
    {
        std::lock_guard lock(mutex_);
        for (auto& f : frames)
            outbox_.push_back(std::move(f));
    }
    wake();
}

// One byte makes poll return; a failed write on a full pipe does no harm, since the waiting bytes
// already wake the loop.
void SimulatedTransceiver::wake() {
    if (wakeWrite_ < 0) return;
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = write(wakeWrite_, &byte, 1);
}

// Runs inline when the thread is not running or the caller is the service thread, which would
// otherwise wait on itself. Else the wrapper captures task and done by reference, which stays
// valid because this frame waits until done is set; done is set under mutex_ so the wait cannot
// miss it.
void SimulatedTransceiver::runOnService(const std::function<void()>& task) {
    bool done = false;
    std::unique_lock lock(mutex_);
    // running_ turns false under this lock just before the thread takes its last tasks.
    if (!running_ || std::this_thread::get_id() == thread_.get_id()) {
        lock.unlock();
        task();
        return;
    }
    tasks_.push_back([&task, &done, this] {
        task();
        std::lock_guard inner(mutex_);
        done = true;
    });
    lock.unlock();
    wake();
    lock.lock();
    taskDone_.wait(lock, [&done] { return done; });
}

// faultRng_ draws 0 to 2^32-1; rate 0.25 gives the threshold 1073741824, a quarter of the draws.
// Each call with a positive rate uses a draw, so the fault sequence depends on call order.
bool SimulatedTransceiver::chance(double rate) {
    if (rate <= 0.0) return false;
    return static_cast<double>(faultRng_()) < rate * 4294967296.0;
}

// poll with no requested events still reports hang-up and error conditions in revents.
bool SimulatedTransceiver::peerPresent() const {
    // With nobody holding the slave side the master reports a hang-up; bytes written then
    // would wait for the next opener, which a real line would not do.
    pollfd p{master_, 0, 0};
    return poll(&p, 1, 0) >= 0 && (p.revents & (POLLHUP | POLLERR | POLLNVAL)) == 0;
}

// Character time is 11 bits rounded up: at 9600 bit/s, 11e9/9600 = 1145833.3 gives 1145834 ns per
// byte. lineFreeAt_ is first raised to now, so an idle pause is not made up by sending faster.
bool SimulatedTransceiver::writeAll(const char* data, size_t size) {
    if (options_.bitRate > 0) {
        // One byte at a time, each once its character time has passed after the one before
        // (rounded up, so the line is never faster than the rate). The bytes of one call go
        // back to back, from when the line is free.
        const std::chrono::nanoseconds character((11'000'000'000LL + options_.bitRate - 1) /
                                                 options_.bitRate);
        lineFreeAt_ = std::max(lineFreeAt_, Clock::now());
        for (size_t i = 0; i < size; ++i) {
            lineFreeAt_ += character;
            std::this_thread::sleep_until(lineFreeAt_);
            if (!writeRaw(data + i, 1)) return false;
        }
        return true;
    }
    return writeRaw(data, size);
}

// Short writes continue from where they stopped; on EAGAIN, EINTR or a zero write it waits for
// POLLOUT, and a timeout or other error returns false with the rest unwritten.
bool SimulatedTransceiver::writeRaw(const char* data, size_t size) {
    size_t done = 0;
    while (done < size) {
        const ssize_t n = write(master_, data + done, size - done);
        if (n > 0) {
            done += static_cast<size_t>(n);
            continue;
        }
        if (n < 0 && errno != EAGAIN && errno != EINTR) return false;
        pollfd p{master_, POLLOUT, 0};
        if (poll(&p, 1, kWriteWaitMs) <= 0) return false;
    }
    return true;
}

// No open master or no peer: the frame is only counted as dropped.
void SimulatedTransceiver::writeFrame(const std::string& frame) {
    if (master_ < 0 || !peerPresent()) {
        std::lock_guard lock(mutex_);
        ++stats_.framesDropped;
        return;
    }
    int64_t writes = 0;
    int64_t junk = 0;
    // Junk comes before the frame as 1 to 4 bytes; v below 32 is a control character, otherwise it
    // maps to 0x80-0xFF (v = 40 gives 0x88).
    if (chance(options_.garbageRate)) {
        // Line noise: control characters and bytes above 0x7F, never a letter or ";".
        const int count = 1 + static_cast<int>(faultRng_() % 4);
        std::string noise;
        for (int i = 0; i < count; ++i) {
            const uint32_t v = faultRng_() % 160;
            noise += static_cast<char>(v < 32 ? v : 0x80 + (v - 32));
        }
        if (writeAll(noise.data(), noise.size())) {
            ++writes;
            junk = count;
        }
    }
    if (options_.splitFrames && frame.size() >= 2) {
        // Two or three pieces cut at random places, a short gap between them.
        size_t first = 1 + faultRng_() % (frame.size() - 1);
        size_t second = frame.size();
        if (frame.size() >= 3 && faultRng_() % 2 == 0) {
            second = 1 + faultRng_() % (frame.size() - 1);
            if (second < first) std::swap(first, second);
            if (second == first) second = frame.size();
        }
        const size_t cuts[] = {0, first, second, frame.size()};
        for (int i = 0; i < 3; ++i) {
            if (cuts[i + 1] <= cuts[i]) continue;
            if (i > 0) std::this_thread::sleep_for(std::chrono::milliseconds(kPieceGapMs));
            // A failed piece ends the frame; later pieces are not sent.
            if (!writeAll(frame.data() + cuts[i], cuts[i + 1] - cuts[i])) break;
            ++writes;
        }
    } else if (writeAll(frame.data(), frame.size())) {
        ++writes;
    }
    const auto writtenAt = std::chrono::steady_clock::now();
    std::lock_guard lock(mutex_);
    lastWritten_.emplace_back(frame, writtenAt);
    // Only the last 64 frames are kept for writtenAt.
    if (lastWritten_.size() > 64) lastWritten_.pop_front();
    ++stats_.framesWritten;
    stats_.writes += writes;
    stats_.garbageBytes += junk;
}

// Every frame is recorded even while silent; framesSeen_ also counts silent frames.
void SimulatedTransceiver::handleFrame(const std::string& frame) {
    bool silent = false;
    {
        std::lock_guard lock(mutex_);
        received_.push_back(frame);
        silent = Clock::now() < silentUntil_;
    }
    ++framesSeen_;
    if (!silent) {
        bool powered = false;
        {
            std::lock_guard lock(modelMutex_);
            powered = model_.poweredOn();
        }
        // The injected refusal applies only when powered, since the model answers nothing but PS
        // commands while off.
        if (powered && chance(options_.errorRate)) {
            {
                std::lock_guard lock(mutex_);
                ++stats_.errorAnswers;
            }
            writeFrame("?;");
        } else {
            std::vector<std::string> answers;
            {
                std::lock_guard lock(modelMutex_);
                answers = model_.handle(frame);
            }
            for (const auto& a : answers)
                writeFrame(a);
        }
    }
    // Equality makes the silence begin exactly once, at that frame.
    if (options_.silenceAfterFrames > 0 && framesSeen_ == options_.silenceAfterFrames)
        silence(options_.silenceMs);
}

void SimulatedTransceiver::serviceLoop() {
    auto last = Clock::now();
    // After a hang-up the master is left out of one poll so that poll waits its full timeout
    // instead of returning at once on POLLHUP.
    bool idleMaster = false;
    while (!stopRequested_) {
        pollfd fds[2] = {{wakeRead_, POLLIN, 0}, {master_, POLLIN, 0}};
        const bool watchMaster = master_ >= 0 && !idleMaster;
        poll(fds, watchMaster ? 2 : 1, kPollMs);
        idleMaster = false;

        // Drained so the pipe does not keep poll returning.
        if ((fds[0].revents & POLLIN) != 0) {
            char sink[64];
            while (read(wakeRead_, sink, sizeof sink) > 0) {
            }
        }
        if (watchMaster && (fds[1].revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
            char buf[512];
            bool gotBytes = false;
            for (;;) {
                const ssize_t n = read(master_, buf, sizeof buf);
                if (n <= 0) {
                    // EAGAIN: drained; EIO or a hang-up: nobody holds the slave side, so
                    // idle for a poll period instead of spinning on the hang-up.
                    const bool failed = n < 0 && errno != EAGAIN && errno != EINTR;
                    if (failed || (!gotBytes && (fds[1].revents & POLLIN) == 0)) idleMaster = true;
                    break;
                }
                gotBytes = true;
                inbox_.append(buf, static_cast<size_t>(n));
            }
            // Each frame keeps its ";"; a tail such as "MD" after "FA;" stays in inbox_ for the
            // next read.
            size_t end = 0;
            while ((end = inbox_.find(';')) != std::string::npos) {
                const std::string frame = inbox_.substr(0, end + 1);
                inbox_.erase(0, end + 1);
                handleFrame(frame);
            }
            if (inbox_.size() > kMaxFrame) {
                // Far too long for any command: answer it as the malformed frame it is.
                const std::string frame = std::move(inbox_);
                inbox_.clear();
                handleFrame(frame);
            }
        }

        // Tasks are swapped out and run without mutex_, since they call code such as writeFrame
        // that takes it.
        std::deque<std::function<void()>> tasks;
        {
            std::lock_guard lock(mutex_);
            tasks.swap(tasks_);
        }
        for (auto& task : tasks)
            task();
        if (!tasks.empty()) taskDone_.notify_all();

        const auto now = Clock::now();
        const auto elapsed =
            std::chrono::duration_cast<std::chrono::milliseconds>(now - last).count();
        std::vector<std::string> reports;
        // last moves by whole milliseconds only, so 12.7 ms advances the model by 12 and carries
        // the 0.7 to the next pass.
        if (elapsed >= kAdvanceMs) {
            last += std::chrono::milliseconds(elapsed);
            std::lock_guard lock(modelMutex_);
            reports = model_.advance(static_cast<int>(elapsed), options_.liveMotion, motionRng_,
                                     options_.dialDrift);
        }
        bool silent = false;
        {
            std::lock_guard lock(mutex_);
            for (auto& f : outbox_)
                reports.push_back(std::move(f));
            outbox_.clear();
            // The outbox is emptied even while silent, so reports queued during a silence are
            // never written.
            silent = now < silentUntil_;
        }
        if (!silent) {
            for (const auto& r : reports)
                writeFrame(r);
        }
    }
    // Tasks queued while stopping still run, so that no caller waits for ever.
    std::deque<std::function<void()>> tasks;
    {
        std::lock_guard lock(mutex_);
        // From here runOnService runs tasks inline; those queued before are run below, so their
        // callers are released.
        running_ = false;
        tasks.swap(tasks_);
    }
    for (auto& task : tasks)
        task();
    taskDone_.notify_all();
}

}  // namespace zep::sim
