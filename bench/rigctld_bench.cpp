// The rigctld server. Without arguments (Google Benchmark): the cost of answering one line.
// With "network": one client's request rate for "f" over loopback, the latency of "F" from the
// client's send until the frame reaches the simulated transceiver, and the CPU the server uses
// while four clients each poll f, m and t every 100 ms.

#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/LinkCore.h"
#include "base/Flags.h"
#include "base/Messages.h"
#include "base/ThreadRegistry.h"
#include "platform/HeadlessWindow.h"
#include "platform/WindowLink.h"
#include "protocol/LinkState.h"
#include "serial/SerialPort.h"
#include "share/RigctldInterpreter.h"
#include "share/RigctldServer.h"
#include "share/StationRadio.h"
#include "sim/SimulatedTransceiver.h"
#include "state/RadioState.h"
#include "state/StateMirror.h"
#include "support/Loopback.h"

namespace zep {
namespace {

using Clock = std::chrono::steady_clock;

// Measures the rigctld server in one of two modes picked in main. By default Google Benchmark
// times the interpreter answering single lines ("f", "+m", "\dump_state") with no socket involved.
// With "network", runNetwork first times a bare server over loopback, then brings up a Station (a
// headless link core against a simulated transceiver, run inside a temporary working directory,
// with the server attached) and measures F latency and polling CPU on it. Client wraps one TCP
// connection and counts answer line ends, and cpuSeconds reads CPU ticks from /proc.
void BM_AnswerGetFreq(benchmark::State& state) {
    radioState().reset();
    // Marked Running directly, with no link behind it, just as runNetwork's bare server is.
    setLinkState(LinkState::Running);
    StationRadio station;
    RigctldInterpreter rig(station, false);
    for (auto _ : state)
        benchmark::DoNotOptimize(rig.answer("f"));
}
BENCHMARK(BM_AnswerGetFreq);

void BM_AnswerExtendedGetMode(benchmark::State& state) {
    radioState().reset();
    setLinkState(LinkState::Running);
    StationRadio station;
    RigctldInterpreter rig(station, false);
    for (auto _ : state)
        benchmark::DoNotOptimize(rig.answer("+m"));
}
BENCHMARK(BM_AnswerExtendedGetMode);

// No reset here: the answer comes from whatever the shared radio state holds after the earlier
// cases.
void BM_DumpState(benchmark::State& state) {
    StationRadio station;
    RigctldInterpreter rig(station, false);
    for (auto _ : state)
        benchmark::DoNotOptimize(rig.answer("\\dump_state"));
}
BENCHMARK(BM_DumpState);

// ---- Over the network ----------------------------------------------------------------------

class Client {
  public:
    explicit Client(uint16_t port) {
        fd_ = test::connectLoopback(port);
        ok_ = fd_ >= 0;
        // Turns Nagle off so each short request leaves at once instead of waiting to be merged
        // with later writes.
        int one = 1;
        ::setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    }
    ~Client() {
        if (fd_ >= 0) ::close(fd_);
    }
    bool ok() const { return ok_; }
    // True only when one call took the whole string; MSG_NOSIGNAL turns a closed peer into an
    // error return instead of SIGPIPE.
    bool send(const std::string& s) {
        return ::send(fd_, s.data(), s.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(s.size());
    }
    // Reads until `lines` line ends have come (bounded by 2 s).
    bool readLines(int lines) {
        while (lines > 0) {
            pollfd p{fd_, POLLIN, 0};
            // Each wait is up to 2000 ms, so a slow trickle of reads can run past 2 s in total.
            if (::poll(&p, 1, 2000) != 1) return false;
            char buf[4096];
            const ssize_t n = ::recv(fd_, buf, sizeof buf, 0);
            if (n <= 0) return false;
            // Every line end in a read counts, so more lines than asked may be consumed; lines
            // then goes negative, the loop ends and the extra lines are dropped.
            lines -= static_cast<int>(std::count(buf, buf + n, '\n'));
        }
        return true;
    }

  private:
    int fd_ = -1;
    bool ok_ = false;
};

double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    // Nearest rank on a sorted copy, rounded half up. With 200 samples, p 90 gives 0.9 × 199 + 0.5
    // = 179.6, so index 179; p 0 gives the minimum and p 100 index 199, the maximum.
    const size_t i = std::min(v.size() - 1, static_cast<size_t>(p / 100.0 * (v.size() - 1) + 0.5));
    return v[i];
}

// CPU seconds (user + system) of this process, or of its thread named `thread`.
double cpuSeconds(const char* thread = nullptr) {
    const double tick = static_cast<double>(sysconf(_SC_CLK_TCK));
    auto fromStat = [tick](const std::filesystem::path& stat) {
        std::ifstream in(stat);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // The command name sits in parentheses and may hold spaces or ')', so the last ')' marks
        // its end; +2 skips ") " and lands on field 3, the state.
        const size_t close = text.rfind(')');
        if (close == std::string::npos) return 0.0;
        std::istringstream fields(text.substr(close + 2));
        std::string f;
        long utime = 0, stime = 0;
        // Counting on from field 3, fields 14 and 15 are utime and stime in clock ticks, turned
        // into seconds by dividing by _SC_CLK_TCK.
        for (int i = 3; i <= 15 && fields >> f; ++i) {
            if (i == 14) utime = std::stol(f);
            if (i == 15) stime = std::stol(f);
        }
        return (utime + stime) / tick;
    };
    if (thread == nullptr) return fromStat("/proc/self/stat");
    // Finds the thread by its comm name and takes the first match; 0.0 when no thread has that
    // name.
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream comm(task.path() / "comm");
        std::string name;
        std::getline(comm, name);
        if (name == thread) return fromStat(task.path() / "stat");
    }
    return 0.0;
}

// The headless link against a quiet simulated transceiver, with the server on it.
class Station {
  public:
    // The working directory moves into a fresh mkdtemp directory; the destructor moves back and
    // deletes it. After the menu is ready, auto-information is toggled, then up to 60 s are
    // allowed for the link to reach Running before the server starts.
    bool start() {
        std::string templ = (std::filesystem::temp_directory_path() / "zep-rbench-XXXXXX").string();
        if (mkdtemp(templ.data()) == nullptr) return false;
        dir_ = templ;
        old_ = std::filesystem::current_path();
        std::filesystem::current_path(dir_);
        flags::messageBoxBusy = false;
        flags::menuReady = false;
        SerialPort().resetToDefaults();
        setLinkState(LinkState::NoLink);
        sim::SimOptions options;
        options.liveMotion = false;
        radio = std::make_unique<sim::SimulatedTransceiver>(options);
        if (!radio->start()) return false;
        serveHeadlessWindow(window_, core_);
        window_.start();
        setMainWindow(&window_);
        LinkOptions link;
        link.portPath = radio->devicePath();
        window_.invoke([&] { core_.startUp(link); });
        if (!waitUntil([] { return flags::menuReady.load(); }, 10000)) return false;
        threads().post(ThreadId::CommandGenerator, UM_TOGGLE_AI);
        if (!waitUntil([] { return linkState() == LinkState::Running; }, 60000)) return false;
        RigctldOptions serverOptions;
        // Port 0 lets the system pick a free port; callers read it back through server->port().
        serverOptions.port = 0;
        server = std::make_unique<RigctldServer>(station_, serverOptions);
        std::string error;
        return server->start(error);
    }
    ~Station() {
        // Teardown runs in reverse: the server stops first, then the core shuts down on the
        // window, the window stops and is unregistered, and the transceiver stops last. The link
        // parts are only torn down when a transceiver was created.
        if (server) server->stop();
        if (radio) {
            window_.invoke([this] { core_.shutDown(); });
            window_.stop();
            setMainWindow(nullptr);
            radio->stop();
        }
        // The error_code overloads keep the destructor from throwing when the directory is gone or
        // cannot be removed.
        std::error_code ec;
        if (!old_.empty()) std::filesystem::current_path(old_, ec);
        if (!dir_.empty()) std::filesystem::remove_all(dir_, ec);
    }
    template <class F>
    static bool waitUntil(F&& done, int ms) {
        const auto end = Clock::now() + std::chrono::milliseconds(ms);
        while (!done()) {
            if (Clock::now() > end) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }

    std::unique_ptr<sim::SimulatedTransceiver> radio;
    std::unique_ptr<RigctldServer> server;

  private:
    std::filesystem::path dir_;
    std::filesystem::path old_;
    WindowTimerActions noDrawing_;
    // Members are built in declaration order, so noDrawing_ exists before core_ takes it.
    LinkCore core_{noDrawing_, [](const char*) {}};
    HeadlessWindow window_;
    StationRadio station_;
};

// One request in flight at a time for 5 s; the first failed send or read ends the run early.
void requestRate(uint16_t port) {
    Client c(port);
    if (!c.ok()) return;
    const auto begin = Clock::now();
    int done = 0;
    while (Clock::now() - begin < std::chrono::seconds(5)) {
        if (!c.send("f\n") || !c.readLines(1)) break;
        ++done;
    }
    const double s = std::chrono::duration<double>(Clock::now() - begin).count();
    std::printf("f, one client, one request at a time: %d requests in %.2f s = %.0f requests/s\n",
                done, s, done / s);
}

void setLatency(Station& station) {
    Client c(station.server->port());
    std::vector<double> ms;
    int missed = 0;
    for (int i = 0; i < 200; ++i) {
        // Each round asks for a new value (14000010, 14000020, …), so the frame it waits for
        // cannot be one from an earlier round.
        const int32_t hz = 14000000 + (i + 1) * 10;
        char frame[16];
        // "FA" plus eight digits plus ';' is 11 characters, which fits the 16-byte buffer with its
        // terminator.
        std::snprintf(frame, sizeof frame, "FA%08d;", hz);
        // Cleared before the clock starts, so only frames sent after this request can match.
        station.radio->clearReceived();
        const auto begin = Clock::now();
        c.send("F " + std::to_string(hz) + "\n");
        const bool seen = Station::waitUntil(
            [&] {
                const auto got = station.radio->received();
                return std::find(got.begin(), got.end(), frame) != got.end();
            },
            2000);
        // The time is taken when the frame reaches the transceiver, before the client reads the
        // server's reply.
        const auto at = Clock::now();
        if (!seen || !c.readLines(1)) {
            ++missed;
            continue;
        }
        ms.push_back(std::chrono::duration<double, std::milli>(at - begin).count());
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    std::printf(
        "F to the wire (client send -> frame at the transceiver), %zu samples, %d missed:\n"
        "  min %.2f  median %.2f  p90 %.2f  p99 %.2f  max %.2f ms\n",
        ms.size(), missed, percentile(ms, 0), percentile(ms, 50), percentile(ms, 90),
        percentile(ms, 99), percentile(ms, 100));
}

void pollingCpu(Station& station, int seconds) {
    // A baseline of the same length with no clients runs first, so the polling figure can be set
    // against the link's own CPU use.
    const double idleBegin = cpuSeconds();
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    const double idle = cpuSeconds() - idleBegin;

    std::atomic<bool> stop{false};
    std::atomic<int> answered{0};
    const double serverBegin = cpuSeconds("rigctld");
    const double processBegin = cpuSeconds();
    std::vector<std::thread> clients;
    for (int k = 0; k < 4; ++k) {
        clients.emplace_back([&] {
            Client c(station.server->port());
            auto next = Clock::now();
            while (!stop.load()) {
                // Counts three answers once four line ends arrive.
                if (c.send("f\nm\nt\n") && c.readLines(4)) answered.fetch_add(3);
                next += std::chrono::milliseconds(100);
                // Sleeps to a fixed schedule, so slow answers do not push later polls back; a
                // client that falls behind polls again at once.
                std::this_thread::sleep_until(next);
            }
        });
    }
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    stop.store(true);
    for (auto& t : clients)
        t.join();
    const double server = cpuSeconds("rigctld") - serverBegin;
    const double process = cpuSeconds() - processBegin;
    std::printf(
        "4 clients polling f, m, t every 100 ms for %d s (%d answers):\n"
        "  server thread %.3f s CPU = %.2f %% of one core\n"
        "  whole process %.2f %% of one core, against %.2f %% with the link alone (the four\n"
        "  clients' own threads included)\n",
        seconds, answered.load(), server, 100.0 * server / seconds, 100.0 * process / seconds,
        100.0 * idle / seconds);
}

int runNetwork(int seconds) {
    {
        radioState().reset();
        setLinkState(LinkState::Running);
        StationRadio station;
        RigctldOptions options;
        options.port = 0;
        RigctldServer server(station, options);
        std::string error;
        if (!server.start(error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return 1;
        }
        requestRate(server.port());
    }
    Station station;
    if (!station.start()) {
        std::fprintf(stderr, "the link did not come up\n");
        return 1;
    }
    setLatency(station);
    pollingCpu(station, seconds);
    return 0;
}

}  // namespace
}  // namespace zep

int main(int argc, char** argv) {
    // The optional second argument sets the polling run in seconds; 30 when it is absent.
    if (argc >= 2 && std::strcmp(argv[1], "network") == 0)
        return zep::runNetwork(argc >= 3 ? std::atoi(argv[2]) : 30);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
