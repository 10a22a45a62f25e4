// Fault soak: the headless program (zep) against the simulated transceiver for N minutes with
// the radio's faults on (frames in pieces, junk before frames, error answers, live meters),
// and meanwhile, at random: hang-ups of the line, the radio stopped and a new one started on
// the same path, floods of random bytes, and stray frames the program did not ask for. At the
// end, once the program has taken the link as lost, the radio is started once more without
// faults and with values of its own; once the program has read them, its state dump is compared
// with the radio's state.
//
//   zep_fault_soak --zep PATH [--minutes N] [--seed S]
//
// Reported: every fault, every link loss (entry into "retrying"), and for every return of the
// radio after a lost link the time until the identity check and until "running"; whether the
// program stayed up and ended cleanly; whether the final states are equal.

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "sim/SimulatedTransceiver.h"

namespace {

using Clock = std::chrono::steady_clock;
using zep::sim::SimOptions;
using zep::sim::SimulatedTransceiver;

double secondsSince(Clock::time_point t0, Clock::time_point t) {
    return std::chrono::duration<double>(t - t0).count();
}

// The program's "link: ..." lines, each with the time it was read.
class LinkLines {
  public:
    void add(const std::string& state) {
        std::lock_guard lock(mutex_);
        lines_.push_back({Clock::now(), state});
    }
    // The first line `state` at or after `from`.
    bool first(const std::string& state, Clock::time_point from, Clock::time_point& at) const {
        std::lock_guard lock(mutex_);
        for (const auto& l : lines_) {
            if (l.at >= from && l.state == state) {
                at = l.at;
                return true;
            }
        }
        return false;
    }
    std::string last() const {
        std::lock_guard lock(mutex_);
        return lines_.empty() ? std::string() : lines_.back().state;
    }
    int count(const std::string& state) const {
        std::lock_guard lock(mutex_);
        return static_cast<int>(std::count_if(lines_.begin(), lines_.end(),
                                              [&](const Line& l) { return l.state == state; }));
    }

  private:
    struct Line {
        Clock::time_point at;
        std::string state;
    };
    mutable std::mutex mutex_;
    std::vector<Line> lines_;
};

bool waitFor(const std::function<bool()>& done, int seconds) {
    const auto end = Clock::now() + std::chrono::seconds(seconds);
    while (!done()) {
        if (Clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

SimOptions faultyRadio(const std::string& link, uint32_t seed) {
    SimOptions o;
    o.linkPath = link;
    o.splitFrames = true;
    o.garbageRate = 0.02;
    o.errorRate = 0.01;
    o.seed = seed;
    return o;
}

}  // namespace

int main(int argc, char** argv) {
    std::string zep;
    double minutes = 10;
    uint32_t seed = 1;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string arg = argv[i];
        if (arg == "--zep") zep = argv[i + 1];
        if (arg == "--minutes") minutes = std::atof(argv[i + 1]);
        if (arg == "--seed") seed = static_cast<uint32_t>(std::atoi(argv[i + 1]));
    }
    if (zep.empty()) {
        std::fprintf(stderr, "usage: zep_fault_soak --zep PATH [--minutes N] [--seed S]\n");
        return 2;
    }
    zep = std::filesystem::absolute(zep).string();  // the program runs in a directory of its own

    char dirTemplate[] = "/tmp/zep-soak-XXXXXX";
    if (mkdtemp(dirTemplate) == nullptr) return 1;
    const std::filesystem::path dir = dirTemplate;
    const std::string link = (dir / "radio").string();
    const std::string dump = (dir / "state.json").string();
    std::mt19937 rng(seed);
    auto below = [&rng](uint32_t n) { return static_cast<uint32_t>(rng() % n); };

    auto radio = std::make_unique<SimulatedTransceiver>(faultyRadio(link, seed));
    if (!radio->start()) return 1;

    // The program, headless, in the scratch directory, stdout into a pipe read line by line.
    int out[2];
    if (pipe(out) != 0) return 1;
    const pid_t pid = fork();
    if (pid == 0) {
        if (chdir(dir.c_str()) != 0) _exit(125);
        dup2(out[1], 1);
        const int err = open((dir / "stderr.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(err, 2);
        close(out[0]);
        execl(zep.c_str(), zep.c_str(), "--headless", "--port", link.c_str(), "--connect",
              "--state-dump", dump.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(out[1]);
    LinkLines lines;
    std::thread reader([&] {
        FILE* f = fdopen(out[0], "r");
        char buf[256];
        while (f != nullptr && std::fgets(buf, sizeof buf, f) != nullptr) {
            std::string s(buf);
            while (!s.empty() && s.back() == '\n')
                s.pop_back();
            if (s.rfind("link: ", 0) == 0) lines.add(s.substr(6));
        }
        if (f != nullptr) fclose(f);
    });
    int status = 0;
    bool ended = false;
    auto alive = [pid, &status, &ended] {
        if (!ended && waitpid(pid, &status, WNOHANG) == pid) ended = true;
        return !ended;
    };

    const auto t0 = Clock::now();
    std::printf("soak: %.1f min, seed %u, program pid %d, radio on %s\n", minutes, seed, pid,
                link.c_str());
    if (!waitFor([&] { return lines.count("running") > 0; }, 60)) {
        std::printf("soak: the link never came up\n");
    }

    struct Return {
        const char* fault;
        Clock::time_point back;  // the radio answers again from here
        double downSeconds;
    };
    std::vector<Return> returns;
    std::map<std::string, int> faults;
    const auto end = t0 + std::chrono::duration<double>(minutes * 60.0);
    while (Clock::now() < end && alive()) {
        // After the radio came back, the next fault waits until the link runs again (at most
        // 30 s), so that every recovery is seen whole; the radio's own faults go on meanwhile.
        if (!returns.empty()) {
            const auto since = returns.back().back;
            waitFor(
                [&] {
                    Clock::time_point at;
                    return lines.first("running", since, at) || !alive();
                },
                30);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2000 + below(8000)));
        switch (below(6)) {
            case 0: {  // a hang-up of 0.5-20 s
                const int ms = 500 + static_cast<int>(below(19500));
                radio->hangUp();
                std::this_thread::sleep_for(std::chrono::milliseconds(ms));
                radio->comeBack();
                returns.push_back({"hang-up", Clock::now(), ms / 1000.0});
                ++faults["hang-up"];
                break;
            }
            case 1: {  // the radio stopped and a new one started on the same path
                const int ms = static_cast<int>(below(15000));
                radio.reset();
                std::this_thread::sleep_for(std::chrono::milliseconds(ms));
                radio = std::make_unique<SimulatedTransceiver>(faultyRadio(link, rng()));
                if (!radio->start()) std::printf("soak: the radio did not start again\n");
                returns.push_back({"radio restart", Clock::now(), ms / 1000.0});
                ++faults["radio restart"];
                break;
            }
            case 2: {  // a flood of random bytes
                std::string flood(1000 + below(30000), '\0');
                for (auto& c : flood)
                    c = static_cast<char>(rng());
                radio->inject(flood);
                ++faults["flood"];
                break;
            }
            case 3: {  // frames nobody asked for
                static const char* const kStray[] = {"ID;",  "ID0250;", "ID0252;", "IDORVN000;",
                                                     "PS1;", "AI1;",    "ID0251;"};
                radio->inject(kStray[below(7)]);
                ++faults["stray frame"];
                break;
            }
            default:  // quiet: the faults of the radio itself
                break;
        }
    }

    // The last radio: no faults, no motion, values of its own. It comes after a pause long
    // enough for the program to take the link as lost, so that it reads the new radio whole (a
    // shorter gap is ridden out: the next write opens the port again and the link carries on).
    waitFor([&] { return lines.last() == "running"; }, 60);  // the last fault's recovery
    radio.reset();
    waitFor([&] { return lines.last() == "retrying"; }, 30);
    SimOptions clean;
    clean.linkPath = link;
    clean.liveMotion = false;
    radio = std::make_unique<SimulatedTransceiver>(clean);
    radio->start();
    radio->setField("fa", 7000000 + 10 * below(100000));
    radio->setField("fb", 21000000 + 10 * below(100000));
    radio->setField("sq[1]", below(100));
    radio->setMenuValue(1, 100 * below(40));
    const auto finalBack = Clock::now();
    returns.push_back({"final radio", finalBack, 0});
    waitFor(
        [&] {
            Clock::time_point at;
            return lines.first("running", finalBack, at);
        },
        120);
    std::this_thread::sleep_for(std::chrono::seconds(3));  // the last answers come in

    std::filesystem::remove(dump);
    kill(pid, SIGUSR1);
    waitFor([&] { return std::filesystem::exists(dump) && std::filesystem::file_size(dump) > 0; },
            10);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    int mismatches = 0, compared = 0;
    try {
        std::ifstream in(dump);
        const auto doc = nlohmann::json::parse(in);
        for (const auto& [name, value] : radio->fields()) {
            // "sm[1]" style names: arrays in the dump.
            std::string base = name;
            int index = -1;
            const auto open = name.find('[');
            if (open != std::string::npos && name.find('[', open + 1) == std::string::npos) {
                base = name.substr(0, open);
                index = std::atoi(name.c_str() + open + 1);
            }
            if (!doc.contains(base)) continue;
            // The walk reads the VFO-level settings of the main receiver only.
            if (base.rfind("vf_", 0) == 0 && index == 1) continue;
            const auto& v = index >= 0 ? doc[base][index] : doc[base];
            if (!v.is_number()) continue;
            ++compared;
            if (v.get<double>() != static_cast<double>(value)) {
                ++mismatches;
                std::printf("  differs: %s program %s radio %lld\n", name.c_str(), v.dump().c_str(),
                            static_cast<long long>(value));
            }
        }
        for (int n = 1; n <= 149; ++n) {
            ++compared;
            if (doc["menu"][n - 1].get<double>() != radio->menuValue(n)) {
                ++mismatches;
                std::printf("  differs: menu item %d\n", n);
            }
        }
    } catch (const std::exception& e) {
        std::printf("soak: state dump unreadable: %s\n", e.what());
        ++mismatches;
    }

    const bool stayedUp = alive();
    if (stayedUp) {
        kill(pid, SIGTERM);
        waitpid(pid, &status, 0);
    }
    reader.join();

    std::printf("faults:");
    for (const auto& [name, n] : faults)
        std::printf(" %s %d,", name.c_str(), n);
    std::printf(" over %.1f s\n", secondsSince(t0, Clock::now()));
    std::printf("link lost (entries into retrying): %d\n", lines.count("retrying"));
    double worstId = 0, worstRun = 0;
    int recovered = 0, unfinished = 0;
    for (size_t i = 0; i < returns.size(); ++i) {
        const Return& r = returns[i];
        const auto next = i + 1 < returns.size() ? returns[i + 1].back : Clock::now();
        Clock::time_point id, run;
        const bool hadId = lines.first("identity requested", r.back, id) && id < next;
        const bool hadRun = lines.first("running", r.back, run) && run < next;
        if (!hadId) {
            std::printf("  %6.1f s %-13s down %5.1f s: link kept, no new identity check\n",
                        secondsSince(t0, r.back), r.fault, r.downSeconds);
            continue;
        }
        ++recovered;
        const double idS = secondsSince(r.back, id);
        worstId = std::max(worstId, idS);
        if (!hadRun) {
            ++unfinished;
            std::printf(
                "  %6.1f s %-13s down %5.1f s: identity check after %.2f s, NOT RUNNING "
                "%.1f s later\n",
                secondsSince(t0, r.back), r.fault, r.downSeconds, idS, secondsSince(r.back, next));
            continue;
        }
        const double runS = secondsSince(r.back, run);
        worstRun = std::max(worstRun, runS);
        std::printf(
            "  %6.1f s %-13s down %5.1f s: identity check after %.2f s, running after "
            "%.2f s\n",
            secondsSince(t0, r.back), r.fault, r.downSeconds, idS, runS);
    }
    std::printf(
        "recoveries: %d (%d not running by the next fault); longest until the identity "
        "check %.2f s, until running %.2f s\n",
        recovered, unfinished, worstId, worstRun);
    std::printf("program: %s, exit %s %d\n", stayedUp ? "stayed up" : "DIED",
                WIFEXITED(status) ? "status" : "signal",
                WIFEXITED(status) ? WEXITSTATUS(status) : WTERMSIG(status));
    std::printf("final state: %d values compared, %d differ: %s\n", compared, mismatches,
                mismatches == 0 ? "EQUAL" : "DIFFERENT");
    radio.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    return stayedUp && mismatches == 0 && unfinished == 0 && WIFEXITED(status) &&
                   WEXITSTATUS(status) == 0
               ? 0
               : 1;
}
