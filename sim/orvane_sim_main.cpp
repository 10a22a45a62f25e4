// orvane-sim: a simulated transceiver on a pseudo-terminal, for anyone who wants a radio to talk
// to. Prints the device path and runs until SIGINT or SIGTERM.

#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "sim/SimulatedTransceiver.h"

namespace {

// Prints the option summary to `out`: --help sends it to stdout and exits with 0, while a bad
// option sends it to stderr before exiting with 2.
void usage(FILE* out) {
    std::fputs(
        "usage: orvane-sim [options]\n"
        "  --identity NNNN   identity answered to \"ID;\" (default 0251)\n"
        "  --option-id NNN   option id answered to \"IDORVN;\" (default 000)\n"
        "  --quiet           no live motion of the meters\n"
        "  --drift           the main dial moves now and then by itself\n"
        "  --split           write every frame in pieces\n"
        "  --garbage RATE    chance (0-1) of junk bytes before a frame\n"
        "  --errors RATE     chance (0-1) of \"?;\" instead of an answer\n"
        "  --seed N          seed of the faults and the live motion (default 1)\n"
        "  --link PATH       make the device link at PATH (a radio started again with the\n"
        "                    same PATH is found where the last one was)\n"
        "  --help            this text\n",
        out);
}

// A whole decimal number of at most `maxDigits` digits.
bool parseCount(const char* text, int maxDigits, long& out) {
    // Accepts only 1 to `maxDigits` ASCII digits, with no sign or blanks, so strtol cannot
    // overflow: nine digits top out at 999999999. For example "0251" gives 251, and "-1" is
    // refused.
    const size_t n = std::strlen(text);
    if (n == 0 || n > static_cast<size_t>(maxDigits)) return false;
    for (size_t i = 0; i < n; ++i)
        if (text[i] < '0' || text[i] > '9') return false;
    out = std::strtol(text, nullptr, 10);
    return true;
}

bool parseRate(const char* text, double& out) {
    char* end = nullptr;
    // strtod must consume the whole text and land within 0..1: "0.25" passes, "0.25x" and "2"
    // fail, and NaN fails because both comparisons are false. Leading blanks are skipped by
    // strtod.
    out = std::strtod(text, &end);
    return end != text && *end == '\0' && out >= 0.0 && out <= 1.0;
}

}  // namespace

int main(int argc, char** argv) {
    zep::sim::SimOptions options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // The next argument, or null at the end. An option that needs a value but has none falls
        // to the last branch and is reported as bad.
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        long number = 0;
        bool ok = true;
        if (arg == "--help") {
            usage(stdout);
            return 0;
        } else if (arg == "--quiet") {
            options.liveMotion = false;
        } else if (arg == "--drift") {
            options.dialDrift = true;
        } else if (arg == "--split") {
            options.splitFrames = true;
        } else if (arg == "--identity" && value != nullptr) {
            // Exactly four digits, so "251" is refused while "0251" stores 251.
            ok = std::strlen(value) == 4 && parseCount(value, 4, number);
            options.identity = static_cast<int>(number);
            ++i;
        } else if (arg == "--option-id" && value != nullptr) {
            ok = parseCount(value, 3, number);
            options.optionId = static_cast<int>(number);
            ++i;
        } else if (arg == "--garbage" && value != nullptr) {
            ok = parseRate(value, options.garbageRate);
            ++i;
        } else if (arg == "--errors" && value != nullptr) {
            ok = parseRate(value, options.errorRate);
            ++i;
        } else if (arg == "--link" && value != nullptr) {
            // Only an absolute path is accepted. The value is stored either way, but a refusal
            // ends the program just below.
            ok = value[0] == '/';
            options.linkPath = value;
            ++i;
        } else if (arg == "--seed" && value != nullptr) {
            // Nine digits at most keeps the number below 2^32, so the uint32_t cast never wraps.
            ok = parseCount(value, 9, number);
            options.seed = static_cast<uint32_t>(number);
            ++i;
        } else {
            ok = false;
        }
        if (!ok) {
            std::fprintf(stderr, "orvane-sim: bad option %s\n", arg.c_str());
            usage(stderr);
            return 2;
        }
    }

    // Block the stop signals before the service thread starts, so only sigwait sees them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    zep::sim::SimulatedTransceiver radio(options);
    // A failed start exits with 1, distinct from 2 for a bad option and 0 for a normal stop.
    if (!radio.start()) {
        std::fputs("orvane-sim: cannot create a pseudo-terminal\n", stderr);
        return 1;
    }
    std::printf("orvane-sim: %s\n", radio.devicePath().c_str());
    // Flushed at once because stdout may be a pipe, where the path would otherwise sit in the
    // buffer while the program waits for a signal.
    std::fflush(stdout);

    int signal = 0;
    // Blocks until SIGINT or SIGTERM is pending. Which one arrived is not used; both lead to the
    // same stop.
    sigwait(&stopSignals, &signal);
    radio.stop();
    return 0;
}
