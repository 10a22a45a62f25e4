// The running link. Without arguments: Google Benchmark of the answer analysis, which decodes
// one frame and posts its display update (AnswerAnalyser::dispatch) with a main window whose
// post only counts. With "latency": the whole headless link against the simulated transceiver
// in real time, timing a frequency change of the radio until its display update reaches the
// main window's message handler, on the radio's own line or through ser2net on loopback. With
// "throughput": whether the link keeps up with a line full of back-to-back reports. With "wakeups":
// how late a 5 ms sleep wakes on this machine.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "BenchFrames.h"
#include "app/LinkCore.h"
#include "base/Flags.h"
#include "base/Messages.h"
#include "base/ThreadRegistry.h"
#include "base/TimerDispatcher.h"
#include "platform/HeadlessWindow.h"
#include "platform/WindowLink.h"
#include "protocol/AnswerAnalyser.h"
#include "protocol/CommandGenerator.h"
#include "protocol/LinkState.h"
#include "serial/RingQueue.h"
#include "serial/SerialPort.h"
#include "sim/SimulatedTransceiver.h"
#include "state/Catalogue.h"
#include "state/MenuDefinitions.h"
#include "state/MenuItem.h"
#include "state/RadioState.h"
#include "state/StateMirror.h"
#include "support/Ser2Net.h"

namespace zep {
namespace {

using namespace bench;

using Clock = std::chrono::steady_clock;

// ---------------------------------------------------------------------------------------------
// Answer analysis throughput

// A main window that only counts what the analysis asks of it.
class CountingWindow final : public WindowLink {
  public:
    void post(uint32_t, uintptr_t, intptr_t) override { ++posts; }
    intptr_t send(uint32_t, uintptr_t, intptr_t) override {
        ++sends;
        return 0;
    }
    void setTimer(uint32_t, int) override { ++timerCalls; }
    void killTimer(uint32_t) override { ++timerCalls; }

    uint64_t posts = 0;
    uint64_t sends = 0;
    uint64_t timerCalls = 0;
};

// Loads the compiled-in menu table (EX answers are cut and decoded by their item) and switches
// auto-information on, as it is while the transceiver reports on its own.
void loadMenuTable() {
    radioState().reset();
    stateMirror().reset();
    radioState().ai.set(1);
    stateMirror().ai.set(1);
    storeMenuDefinitions();
}

enum class Kind { Mix, Fa, Fb, If, Ex, Km, Sm, Rm };

// One frame of `kind` as it leaves the receive queue: without its ';'.
std::string makeFrame(Rng& rng, Kind kind) {
    switch (kind) {
        case Kind::Mix:
            break;
        case Kind::Fa:
            return frequencyFrame(rng, 'A');
        case Kind::Fb:
            return frequencyFrame(rng, 'B');
        case Kind::If:
            return statusFrame(rng);
        case Kind::Ex:
            // A real item, its value field as wide as the item answers with.
            return menuFrame(rng, static_cast<int>(rng.between(1, kMenuItemCount)));
        case Kind::Km:
            return keyerFrame(rng);
        case Kind::Sm:
            return meterFrame(rng, false);
        case Kind::Rm:
            return meterFrame(rng, true);
    }
    return {};
}

// The share of each kind in a running link's traffic, in percent of the frames that reach the
// analysis: frequency reports while the dial turns, meters steadily, menu answers in walks.
Kind pickKind(Rng& rng) {
    const uint32_t pick = rng.below(94);
    if (pick < 30) return Kind::Fa;
    if (pick < 38) return Kind::Fb;
    if (pick < 50) return Kind::If;
    if (pick < 62) return Kind::Ex;
    if (pick < 66) return Kind::Km;
    if (pick < 84) return Kind::Sm;
    return Kind::Rm;
}

constexpr size_t kFramesPerPass = 1024;
constexpr uint32_t kFrameSeed = 20240517;

// Frames in receive-queue slots: zero-filled after the frame, readable to the slot's end.
struct FrameSet {
    std::vector<std::array<char, RingQueue::kSlotSize>> slots;
    size_t alwaysDecoded = 0;  // frames other than EX: each must post its update
};

FrameSet makeFrames(Kind kind) {
    loadMenuTable();
    Rng rng(kFrameSeed);
    FrameSet set;
    set.slots.resize(kFramesPerPass);
    for (auto& slot : set.slots) {
        const Kind k = kind == Kind::Mix ? pickKind(rng) : kind;
        const std::string f = makeFrame(rng, k);
        slot.fill(0);
        std::memcpy(slot.data(), f.data(), f.size());
        if (k != Kind::Ex) ++set.alwaysDecoded;
    }
    return set;
}

// One iteration is one pass over 1024 frames, each through dispatch().
void BM_Dispatch(benchmark::State& state, Kind kind) {
    const FrameSet set = makeFrames(kind);
    CountingWindow window;
    setMainWindow(&window);
    AnswerAnalyser analysis;  // never started: dispatch() runs on this thread
    uint64_t updates = 0;
    for (auto _ : state) {
        size_t decoded = 0;
        for (const auto& slot : set.slots)
            decoded += static_cast<size_t>(analysis.dispatch(slot.data()));
        if (decoded < set.alwaysDecoded) {
            state.SkipWithError("a frame was not decoded");
            break;
        }
        updates += decoded;
    }
    setMainWindow(nullptr);
    const auto frames = static_cast<double>(state.iterations()) * kFramesPerPass;
    state.counters["frames"] = benchmark::Counter(frames, benchmark::Counter::kIsRate);
    state.counters["per_frame"] =
        benchmark::Counter(frames, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["updates"] = benchmark::Counter(
        frames > 0 ? static_cast<double>(updates) / frames : 0.0, benchmark::Counter::kDefaults);
    state.counters["posts"] =
        benchmark::Counter(frames > 0 ? static_cast<double>(window.posts) / frames : 0.0,
                           benchmark::Counter::kDefaults);
}
BENCHMARK_CAPTURE(BM_Dispatch, mix, Kind::Mix)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Dispatch, FA, Kind::Fa)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Dispatch, IF, Kind::If)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Dispatch, EX, Kind::Ex)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Dispatch, KM, Kind::Km)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Dispatch, SM, Kind::Sm)->Unit(benchmark::kMicrosecond);

// ---------------------------------------------------------------------------------------------
// Report latency through the running link

constexpr int kFaRow = findAnswerRow('F', 'A');
constexpr uint32_t kFaUpdate = static_cast<uint32_t>(AnswerTable[kFaRow].message);

// What the main window's handlers saw: the FA display updates (with the frequency the store
// held when each arrived), and while sampling the poll timer expiries.
class Probe {
  public:
    void faUpdate() {
        const auto now = Clock::now();
        const int32_t fa = radioState().fa.get();
        {
            std::lock_guard lock(mutex_);
            lastFa_ = fa;
            lastAt_ = now;
        }
        changed_.notify_all();
    }
    void pollTick() {
        if (!recordTicks_.load()) return;
        std::lock_guard lock(mutex_);
        polls_.push_back(Clock::now());
    }
    // The arrival of the update that shows `fa`, or nothing within `timeout`.
    bool waitFor(int32_t fa, std::chrono::milliseconds timeout, Clock::time_point& at) {
        std::unique_lock lock(mutex_);
        if (!changed_.wait_for(lock, timeout, [&] { return lastFa_ == fa; })) return false;
        at = lastAt_;
        return true;
    }
    void recordTicks(bool on) { recordTicks_.store(on); }
    std::vector<Clock::time_point> polls() {
        std::lock_guard lock(mutex_);
        return polls_;
    }

  private:
    std::mutex mutex_;
    std::condition_variable changed_;
    int32_t lastFa_ = 0;
    Clock::time_point lastAt_{};
    std::atomic<bool> recordTicks_{false};
    std::vector<Clock::time_point> polls_;
};

template <class F>
bool waitUntil(F&& done, int timeoutMs) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done()) {
        if (Clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// Nearest-rank percentile of sorted samples.
double percentile(const std::vector<double>& sorted, double p) {
    if (sorted.empty()) return 0.0;
    const auto rank =
        static_cast<size_t>(std::ceil(p / 100.0 * static_cast<double>(sorted.size())));
    return sorted[std::min(sorted.size(), std::max<size_t>(rank, 1)) - 1];
}

// A fresh temporary directory as the current directory: the link reads and writes its
// settings files there.
class ScratchDir {
  public:
    ScratchDir() : old_(std::filesystem::current_path()) {
        std::string templ = (std::filesystem::temp_directory_path() / "zep-lbench-XXXXXX").string();
        if (mkdtemp(templ.data()) != nullptr) {
            path_ = templ;
            std::filesystem::current_path(path_);
        }
    }
    ~ScratchDir() {
        std::error_code ec;
        std::filesystem::current_path(old_, ec);
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    bool ok() const { return !path_.empty(); }

  private:
    std::filesystem::path old_;
    std::filesystem::path path_;
};

// How the program reaches the radio's line.
enum class Via { Local, Rfc2217, RawTcp };

const char* viaName(Via via) {
    switch (via) {
        case Via::Rfc2217:
            return "rfc2217";
        case Via::RawTcp:
            return "tcp";
        default:
            return "local";
    }
}

struct LatencyResult {
    int bitRate = 0;
    Via via = Via::Local;
    std::vector<double> ms;  // sorted
    // From the radio's last byte of the report on the line to the update: the program's own
    // part, without the radio's (simulated) wait for its line. Sorted.
    std::vector<double> fromLastByteMs;
    int missed = 0;
    double seconds = 0.0;              // length of the sampling
    std::map<std::string, int> heard;  // commands the radio received while sampling
    // Samples well above the median, and when the change was made after the last poll timer
    // expiry.
    struct Slow {
        double ms;
        double sincePollMs;
    };
    std::vector<Slow> slow;
};

// The headless link against a quiet simulated radio on a line paced at `bitRate` (0: unpaced),
// reached `via` its pseudo-terminal or ser2net in front of it on 127.0.0.1 (`charDelay`: ser2net
// waits a character time before it sends what it has), in a fresh current directory: started,
// connected as the COM key does, and once it runs, `work` is called with the radio; then
// everything is stopped. False when the link did not come up.
bool runLink(int bitRate, Via via, bool charDelay, Probe& probe,
             const std::function<void(sim::SimulatedTransceiver&)>& work) {
    ScratchDir dir;
    if (!dir.ok()) return false;

    flags::messageBoxBusy = false;
    flags::menuReady = false;
    flags::aiRequested = false;
    flags::writtenSinceCheck = false;
    SerialPort().resetToDefaults();
    setLinkState(LinkState::NoLink);

    sim::SimOptions options;
    options.liveMotion = false;
    options.bitRate = bitRate;
    sim::SimulatedTransceiver radio(options);
    if (!radio.start()) return false;
    std::unique_ptr<test::Ser2Net> server;
    if (via != Via::Local) {
        server =
            std::make_unique<test::Ser2Net>(radio.devicePath(),
                                            via == Via::Rfc2217 ? test::Ser2Net::Accepter::Rfc2217
                                                                : test::Ser2Net::Accepter::RawTcp,
                                            charDelay);
        if (!server->start()) {
            std::fprintf(stderr, "%s\n", server->error().c_str());
            return false;
        }
    }

    WindowTimerActions noDrawing;
    LinkCore core(noDrawing, [](const char*) {});
    HeadlessWindow window;
    window.setHandlers(
        [&core, &probe](const Message& m) -> intptr_t {
            core.handleWindowMessage(m);
            if (m.id == kFaUpdate) probe.faUpdate();
            return 0;
        },
        [&core, &probe](uint32_t id) {
            if (id == timer::kPoll) probe.pollTick();
            core.onTimer(id);
        });
    window.start();
    setMainWindow(&window);
    LinkOptions link;
    link.portPath = server ? server->url() : radio.devicePath();
    if (bitRate > 0) link.bitRate = bitRate;
    window.invoke([&] { core.startUp(link); });

    bool ok = waitUntil([] { return flags::menuReady.load(); }, 10000);
    // The COM key: auto-information on, identity, read walk, menu walk.
    if (ok) threads().post(ThreadId::CommandGenerator, UM_TOGGLE_AI);
    ok = ok && waitUntil([] { return linkState() == LinkState::Running; }, 300000);
    if (ok) {
        std::this_thread::sleep_for(std::chrono::seconds(1));
        work(radio);
    }

    window.invoke([&] { core.shutDown(); });
    setMainWindow(nullptr);
    window.stop();
    threads().clear();
    server.reset();
    radio.stop();
    return ok;
}

// Once the link runs, the radio's VFO A moves `samples` times; each move is timed from just
// before the radio's control changes to the FA display update at the window.
bool measureLatency(int bitRate, Via via, bool charDelay, int samples, LatencyResult& result) {
    result = {};
    result.bitRate = bitRate;
    result.via = via;
    Probe probe;
    std::vector<std::pair<Clock::time_point, Clock::time_point>> spans;  // change, update
    const bool ok = runLink(bitRate, via, charDelay, probe, [&](sim::SimulatedTransceiver& radio) {
        probe.recordTicks(true);
        radio.clearReceived();
        const auto first = Clock::now();
        for (int i = 0; i < samples; ++i) {
            // A new frequency every time, so each update is told apart by the value it shows.
            const int32_t fa = 7000000 + (i + 1) * 10;
            const auto begin = Clock::now();
            radio.setField("fa", fa);
            Clock::time_point at;
            if (probe.waitFor(fa, std::chrono::seconds(2), at)) {
                result.ms.push_back(std::chrono::duration<double, std::milli>(at - begin).count());
                spans.emplace_back(begin, at);
                char frame[16];
                std::snprintf(frame, sizeof frame, "FA%08d;", fa);
                if (const auto written = radio.writtenAt(frame))
                    result.fromLastByteMs.push_back(
                        std::chrono::duration<double, std::milli>(at - *written).count());
            } else {
                ++result.missed;
            }
            // Gaps of 30-53 ms, none a multiple of another, so the changes fall on every phase
            // of the program's own timers.
            std::this_thread::sleep_for(std::chrono::microseconds(30000 + (i * 7919) % 23000));
        }
        probe.recordTicks(false);
        result.seconds = std::chrono::duration<double>(Clock::now() - first).count();
        for (const auto& command : radio.received())
            ++result.heard[command];
    });

    std::sort(result.ms.begin(), result.ms.end());
    std::sort(result.fromLastByteMs.begin(), result.fromLastByteMs.end());
    const auto polls = probe.polls();
    const double slowMs = percentile(result.ms, 50) + 10.0;
    for (const auto& [begin, at] : spans) {
        const double ms = std::chrono::duration<double, std::milli>(at - begin).count();
        if (ms < slowMs) continue;
        LatencyResult::Slow slow{ms, -1.0};
        for (const auto& p : polls)
            if (p <= begin)
                slow.sincePollMs = std::chrono::duration<double, std::milli>(begin - p).count();
        result.slow.push_back(slow);
    }
    return ok;
}

// zep_bench_link throughput [--seconds N]: at 38400 bit/s the radio's S-meter reading changes
// faster than the line can report it, so its "SMnnnn;" reports (7 characters, 498.7 per second
// at most) follow each other back to back for N seconds. Reported: the frames the analysis took
// per second, and how many reports the radio had written that the analysis had not yet taken
// at the end, at the start of the last second and at the end of the stream (the backlog: it
// stays flat when the program keeps up).
int runThroughput(int argc, char** argv) {
    int seconds = 10;
    for (int i = 0; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--seconds") == 0) seconds = std::atoi(argv[++i]);
    }
    constexpr int kRate = 38400;
    Probe probe;
    bool done = false;
    const bool ok = runLink(kRate, Via::Local, true, probe, [&](sim::SimulatedTransceiver& radio) {
        auto* analysis = static_cast<AnswerAnalyser*>(threads().get(ThreadId::AnswerAnalyser));
        const int64_t writesBefore = radio.stats().framesWritten;
        const uint64_t takenBefore = analysis->framesTaken();
        const auto first = Clock::now();
        const auto end = first + std::chrono::seconds(seconds);
        // 600 changes a second: more than the line carries, so the radio always has a report
        // waiting and the line never rests.
        int value = 0;
        std::vector<long long> backlog;
        auto nextSample = first + std::chrono::seconds(1);
        while (Clock::now() < end) {
            radio.setField("sm[0]", 1 + (value++ % 200));
            std::this_thread::sleep_for(std::chrono::microseconds(1667));
            if (Clock::now() >= nextSample) {
                backlog.push_back((radio.stats().framesWritten - writesBefore) -
                                  static_cast<long long>(analysis->framesTaken() - takenBefore));
                nextSample += std::chrono::seconds(1);
            }
        }
        const double took = std::chrono::duration<double>(Clock::now() - first).count();
        const auto taken = analysis->framesTaken() - takenBefore;
        const auto written = radio.stats().framesWritten - writesBefore;
        std::printf(
            "throughput at %d bit/s for %.1f s: radio wrote %lld frames (%.1f/s), "
            "analysis took %llu (%.1f/s); line limit %.1f/s\n",
            kRate, took, static_cast<long long>(written), written / took,
            static_cast<unsigned long long>(taken), taken / took, kRate / 11.0 / 7.0);
        std::printf("  backlog (written, not yet taken) after each second:");
        for (const long long b : backlog)
            std::printf(" %lld", b);
        std::printf("\n");
        done = true;
    });
    if (!ok || !done) {
        std::fprintf(stderr, "the link did not come up\n");
        return 1;
    }
    return 0;
}

void printLatency(const LatencyResult& r, bool listSlow) {
    // 11 characters of "FAnnnnnnnn;" at 11 bits each.
    const double wireMs = r.bitRate > 0 ? 11.0 * 11.0 * 1000.0 / r.bitRate : 0.0;
    std::printf("bit rate %6d  via %-7s  samples %zu  missed %d\n", r.bitRate, viaName(r.via),
                r.ms.size(), r.missed);
    std::printf("  latency ms: min %.2f  median %.2f  p90 %.2f  p99 %.2f  max %.2f\n",
                r.ms.empty() ? 0.0 : r.ms.front(), percentile(r.ms, 50), percentile(r.ms, 90),
                percentile(r.ms, 99), r.ms.empty() ? 0.0 : r.ms.back());
    std::printf("  wire floor ms: %.2f  median minus floor: %.2f  p99 minus floor: %.2f\n", wireMs,
                percentile(r.ms, 50) - wireMs, percentile(r.ms, 99) - wireMs);
    const auto& own = r.fromLastByteMs;
    std::printf(
        "  from the report's last byte (%zu samples) ms: median %.2f  p90 %.2f  p99 %.2f  "
        "max %.2f\n",
        own.size(), percentile(own, 50), percentile(own, 90), percentile(own, 99),
        own.empty() ? 0.0 : own.back());
    std::printf("  commands heard by the radio in %.1f s:", r.seconds);
    for (const auto& [command, count] : r.heard)
        std::printf(" %s x%d", command.c_str(), count);
    std::printf("\n  samples over median + 10 ms: %zu\n", r.slow.size());
    if (!listSlow) return;
    for (const auto& slow : r.slow)
        std::printf("    %.2f ms, made %.0f ms after the poll timer\n", slow.ms, slow.sincePollMs);
}

// zep_bench_link latency [--rates R1,R2,...] [--via local,rfc2217,tcp] [--no-chardelay]
//                        [--samples N] [--slow]
int runLatency(int argc, char** argv) {
    std::vector<int> rates = {38400, 4800};
    std::vector<Via> vias = {Via::Local};
    bool charDelay = true;
    int samples = 500;
    bool listSlow = false;
    for (int i = 0; i < argc; ++i) {
        const std::string arg = argv[i];
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        if (arg == "--rates" && value != nullptr) {
            rates.clear();
            for (const char* p = value; *p != '\0';) {
                char* end = nullptr;
                rates.push_back(static_cast<int>(std::strtol(p, &end, 10)));
                if (end == p) {
                    std::fprintf(stderr, "zep_bench_link: bad rate list %s\n", value);
                    return 2;
                }
                p = *end == ',' ? end + 1 : end;
            }
            ++i;
        } else if (arg == "--via" && value != nullptr) {
            vias.clear();
            for (std::string list = value; !list.empty();) {
                const size_t comma = list.find(',');
                const std::string name = list.substr(0, comma);
                list = comma == std::string::npos ? "" : list.substr(comma + 1);
                if (name == "local") {
                    vias.push_back(Via::Local);
                } else if (name == "rfc2217") {
                    vias.push_back(Via::Rfc2217);
                } else if (name == "tcp") {
                    vias.push_back(Via::RawTcp);
                } else {
                    std::fprintf(stderr, "zep_bench_link: bad way %s\n", name.c_str());
                    return 2;
                }
            }
            ++i;
        } else if (arg == "--no-chardelay") {
            charDelay = false;
        } else if (arg == "--slow") {
            listSlow = true;
        } else if (arg == "--samples" && value != nullptr) {
            samples = std::atoi(value);
            ++i;
        } else {
            std::fprintf(stderr,
                         "usage: zep_bench_link latency [--rates R1,R2] [--via local,rfc2217,tcp]"
                         " [--no-chardelay] [--samples N] [--slow]\n");
            return 2;
        }
    }
    int status = 0;
    for (const int rate : rates) {
        std::vector<LatencyResult> side;
        for (const Via via : vias) {
            LatencyResult r;
            if (!measureLatency(rate, via, charDelay, samples, r)) {
                std::fprintf(stderr, "bit rate %d via %s: the link did not come up\n", rate,
                             viaName(via));
                status = 1;
                continue;
            }
            printLatency(r, listSlow);
            std::fflush(stdout);
            side.push_back(std::move(r));
        }
        // The network's share, side by side with the radio's own line.
        for (const auto& r : side) {
            if (r.via == Via::Local || side.front().via != Via::Local) continue;
            std::printf("bit rate %6d  %s minus local: median %+.2f ms  p90 %+.2f ms\n", rate,
                        viaName(r.via), percentile(r.ms, 50) - percentile(side.front().ms, 50),
                        percentile(r.ms, 90) - percentile(side.front().ms, 90));
        }
    }
    return status;
}

// zep_bench_link wakeups: the control. A thread that sleeps 5 ms 4000 times, as a 5 ms timer
// does; how late it wakes is what this machine adds to every thread hop of the link. The
// times of the wake-ups over 15 ms are listed, to show whether they come at a steady rhythm.
int runWakeups() {
    std::vector<double> ms;
    std::string late;
    const auto first = Clock::now();
    for (int i = 0; i < 4000; ++i) {
        const auto begin = Clock::now();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        const double took = std::chrono::duration<double, std::milli>(Clock::now() - begin).count();
        ms.push_back(took);
        if (took > 15.0) {
            char entry[64];
            std::snprintf(entry, sizeof entry, " %.0f (%.0f)",
                          std::chrono::duration<double, std::milli>(begin - first).count(), took);
            late += entry;
        }
    }
    std::sort(ms.begin(), ms.end());
    const auto over = std::count_if(ms.begin(), ms.end(), [](double x) { return x > 15.0; });
    std::printf(
        "5 ms sleeps: median %.2f  p99 %.2f  p99.9 %.2f  max %.2f ms; %td of %zu over 15 ms\n",
        percentile(ms, 50), percentile(ms, 99), percentile(ms, 99.9), ms.back(), over, ms.size());
    std::printf("over 15 ms, at ms since the start (and how long):%s\n", late.c_str());
    return 0;
}

}  // namespace
}  // namespace zep

int main(int argc, char** argv) {
    if (argc >= 2 && std::strcmp(argv[1], "latency") == 0)
        return zep::runLatency(argc - 2, argv + 2);
    if (argc == 2 && std::strcmp(argv[1], "wakeups") == 0) return zep::runWakeups();
    if (argc >= 2 && std::strcmp(argv[1], "throughput") == 0)
        return zep::runThroughput(argc - 2, argv + 2);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
