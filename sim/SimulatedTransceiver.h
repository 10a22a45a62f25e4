#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "sim/RadioModel.h"

namespace zep::sim {

struct SimOptions {
    int identity = 251;      // answered to "ID;" as four digits
    int optionId = 0;        // answered to "IDORVN;" as three digits
    bool liveMotion = true;  // meters move on their own
    bool dialDrift = false;  // with liveMotion, the main VFO moves now and then too
    // Faults.
    bool splitFrames = false;    // every frame written in two or three pieces
    double garbageRate = 0.0;    // chance of junk bytes before a frame written
    double errorRate = 0.0;      // chance a command is refused with "?;" instead
    int silenceAfterFrames = 0;  // > 0: after this many commands, stop answering once ...
    int silenceMs = 0;           // ... for this long
    uint32_t seed = 1;           // the faults and the live motion draw from this
    // > 0: every byte leaves when its 8N2 character (11 bits) would have left the radio at this
    // bit rate; a pseudo-terminal itself passes bytes on at once. 0: unpaced.
    int bitRate = 0;
    // Where the device link goes; empty: a private directory of its own. A radio started again
    // with the same path is found where the last one was.
    std::string linkPath;
};

// What went over the line from the radio's side.
struct SimStats {
    int64_t framesWritten = 0;  // answer and report frames, "?;" included
    int64_t writes = 0;         // write calls that carried frame bytes
    int64_t garbageBytes = 0;
    int64_t errorAnswers = 0;   // "?;" written in place of handling a command
    int64_t framesDropped = 0;  // not written: nobody held the line open
};

// The radio on a pseudo-terminal. start() makes the pair and a service thread that reads the
// master side, cuts commands at ";" and answers them through a RadioModel. devicePath() is a
// symbolic link in a private directory that always names the current slave side, so a program
// can reopen it after hangUp() and comeBack(). Every method may be called from any thread.
class SimulatedTransceiver {
  public:
    explicit SimulatedTransceiver(SimOptions options = {});
    ~SimulatedTransceiver();
    SimulatedTransceiver(const SimulatedTransceiver&) = delete;
    SimulatedTransceiver& operator=(const SimulatedTransceiver&) = delete;

    // False when the pseudo-terminal or the link cannot be made, or it already runs.
    bool start();
    // Ends the service thread, closes the pair and removes the link and its directory.
    void stop();
    bool running() const;
    std::string devicePath() const;

    // Closes the master side (the program sees the line drop) and removes the link.
    bool hangUp();
    // Makes a new pair and points the link at its slave side.
    bool comeBack();
    // The bit rate whoever holds the line last set on it (as the slave side's settings show);
    // 0 while the line is down.
    int lineBitRate();
    // Ignores every command for `ms` from now; nothing is written meanwhile.
    void silence(int ms);
    // Writes `bytes` on the line as they are, after what is already waiting to go: line noise,
    // or frames the radio would not send by itself. False when the line is down.
    bool inject(const std::string& bytes);

    // Every command frame received, in order, exactly as its bytes came.
    std::vector<std::string> received() const;
    void clearReceived();
    SimStats stats() const;
    // When the last byte of `frame` (exactly these bytes, one of the last 64 frames written)
    // went onto the line; empty when it is not among them.
    std::optional<std::chrono::steady_clock::time_point> writtenAt(const std::string& frame) const;

    // The radio's state; the setters act like the radio's own controls (a change is reported
    // while auto-information is on).
    std::map<std::string, int64_t> fields() const;
    std::optional<int64_t> field(const std::string& name) const;
    bool setField(const std::string& name, int64_t value);
    double menuValue(int n) const;
    bool setMenuValue(int n, double value);
    std::string keyerText(int memory) const;
    bool setKeyerText(int memory, const std::string& text);

  private:
    bool openPair();
    void closePair();
    bool pointLink();
    void serviceLoop();
    void runOnService(const std::function<void()>& task);
    void handleFrame(const std::string& frame);
    void queueReports(std::vector<std::string> frames);
    // Runs `control(model, &reports)` under the model lock, then queues the reports it made;
    // returns what the control returned.
    template <class Control>
    bool useControl(Control&& control);
    void writeFrame(const std::string& frame);
    bool writeAll(const char* data, size_t size);
    bool writeRaw(const char* data, size_t size);
    bool peerPresent() const;
    bool chance(double rate);
    void wake();

    const SimOptions options_;

    mutable std::mutex modelMutex_;
    RadioModel model_;

    mutable std::mutex mutex_;  // received_, stats_, outbox_, tasks_, silentUntil_
    std::vector<std::string> received_;
    SimStats stats_;
    std::deque<std::pair<std::string, std::chrono::steady_clock::time_point>> lastWritten_;
    std::vector<std::string> outbox_;
    std::deque<std::function<void()>> tasks_;
    std::condition_variable taskDone_;
    std::chrono::steady_clock::time_point silentUntil_{};

    // Owned by the service thread once it runs.
    int master_ = -1;
    std::string slaveName_;
    std::string inbox_;
    std::mt19937 faultRng_;
    std::mt19937 motionRng_;
    int64_t framesSeen_ = 0;
    std::chrono::steady_clock::time_point lineFreeAt_{};  // paced line: the last byte has left

    int wakeRead_ = -1;
    int wakeWrite_ = -1;
    std::string dir_;
    std::string link_;
    std::thread thread_;
    std::atomic<bool> running_{false};
    std::atomic<bool> stopRequested_{false};
};

}  // namespace zep::sim
