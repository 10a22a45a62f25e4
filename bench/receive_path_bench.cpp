// CPU cost of the serial receive path: the receive buffer cutting a recorded answer stream into
// frames, the frame recogniser on single frames, and the worst case of one byte per read.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "BenchFrames.h"
#include "serial/FrameRecogniser.h"
#include "serial/RingQueue.h"
#include "serial/SerialReceiver.h"
#include "state/MenuDefinitions.h"
#include "state/MenuItem.h"
#include "state/RadioState.h"

namespace zep {
namespace {

using namespace bench;

// Loads the compiled-in menu table (EX answers are cut by their item's width) and switches
// auto-information on, as it is while the transceiver reports on its own. Done once.
void loadMenuTable() {
    static const bool loaded = [] {
        radioState().reset();
        storeMenuDefinitions();
        radioState().ai.set(1);
        return true;
    }();
    (void)loaded;
}

// A frame as the transceiver sends it: with its ';'.
std::string onLine(const std::string& frame) {
    return frame + ';';
}

// Line noise: bytes no frame can start with or carry (lower-case letters, control and high
// bytes). 0xFF is left out: it is the receive buffer's free-byte mark.
std::string garbage(Rng& rng) {
    std::string g;
    const uint32_t n = rng.between(1, 4);
    for (uint32_t i = 0; i < n; ++i) {
        switch (rng.below(3)) {
            case 0:
                g += static_cast<char>(rng.between('a', 'z'));
                break;
            case 1:
                g += static_cast<char>(rng.between(0x01, 0x1F));
                break;
            default:
                g += static_cast<char>(rng.between(0x80, 0xFE));
                break;
        }
    }
    return g;
}

// A stream as a transceiver with auto-information on sends it, cut into the chunks the driver
// hands over on successive read ticks.
struct RecordedStream {
    std::string bytes;
    std::vector<uint16_t> chunks;  // 1..64 bytes each, summing to bytes.size()
    size_t frames = 0;             // well-formed frames in the stream
};

constexpr size_t kStreamBytes = 64 * 1024;
constexpr uint32_t kStreamSeed = 20240517;

RecordedStream makeRecordedStream() {
    loadMenuTable();
    Rng rng(kStreamSeed);
    RecordedStream s;
    // Share of each kind in percent: frequency reports dominate while the dial turns, meters
    // come steadily, menu answers arrive in walks; noise and error answers are a few percent.
    while (s.bytes.size() < kStreamBytes) {
        const uint32_t pick = rng.below(100);
        if (pick < 30) {
            s.bytes += onLine(frequencyFrame(rng, 'A'));
        } else if (pick < 38) {
            s.bytes += onLine(frequencyFrame(rng, 'B'));
        } else if (pick < 50) {
            s.bytes += onLine(statusFrame(rng));
        } else if (pick < 62) {
            s.bytes += onLine(menuFrame(rng, static_cast<int>(rng.between(1, kMenuItemCount))));
        } else if (pick < 66) {
            s.bytes += onLine(keyerFrame(rng));
        } else if (pick < 84) {
            s.bytes += onLine(meterFrame(rng, false));
        } else if (pick < 94) {
            s.bytes += onLine(meterFrame(rng, true));
        } else if (pick < 97) {
            s.bytes += "?;";
            continue;
        } else {
            s.bytes += garbage(rng);
            continue;
        }
        ++s.frames;
    }
    s.bytes += onLine(frequencyFrame(rng, 'A'));  // end on a whole frame
    ++s.frames;

    for (size_t left = s.bytes.size(); left > 0;) {
        const size_t n = std::min<size_t>(rng.between(1, 64), left);
        s.chunks.push_back(static_cast<uint16_t>(n));
        left -= n;
    }
    return s;
}

const RecordedStream& recordedStream() {
    static const RecordedStream s = makeRecordedStream();
    return s;
}

// The receive buffer and the receive queue, with the analysis side reduced to taking every
// announced frame out of the queue.
struct ReceivePath {
    ReceivePath()
        : queue(std::make_unique<RingQueue>()),
          framer(std::make_unique<ReceiveFramer>(*queue, [this] { ++announced; })) {}

    // Takes every announced frame out of the queue; false when an announced frame is missing.
    bool drain() {
        for (; announced > 0; --announced) {
            if (queue->dequeue(frame) < 0) return false;
            benchmark::DoNotOptimize(frame);
            ++frames;
        }
        return true;
    }

    std::unique_ptr<RingQueue> queue;
    std::unique_ptr<ReceiveFramer> framer;
    int announced = 0;
    size_t frames = 0;
    size_t ticks = 0;
    size_t maxHeld = 0;  // most bytes the receive buffer held after a tick
    char frame[RingQueue::kSlotSize] = {};
};

// One pass of `bytes` through the receive buffer, one read tick per chunk. RTS is steered as the
// receive tick does: while it is low the transceiver pauses and the chunk waits for a later tick.
// When the stream has ended, idle ticks run until no frame is left. False when the queue lost a
// frame.
bool runStream(ReceivePath& path, const std::string& bytes, const std::vector<uint16_t>& chunks) {
    ReceiveFramer& framer = *path.framer;
    const char* next = bytes.data();
    bool rts = true;
    for (size_t c = 0; c < chunks.size();) {
        const size_t held = framer.count();
        if (held <= kRtsRaiseAtMost) rts = true;
        if (held >= kRtsLowerAtLeast) rts = false;
        size_t n = 0;
        if (rts) {
            n = std::min<size_t>(chunks[c], framer.freeSpace());
            std::memcpy(framer.tail(), next, n);
            next += n;
            ++c;
        }
        framer.take(n, false);
        ++path.ticks;
        path.maxHeld = std::max(path.maxHeld, framer.count());
        if (!path.drain()) return false;
    }
    for (;;) {
        const size_t before = framer.count();
        const bool delivered = framer.take(0, false);
        ++path.ticks;
        if (!path.drain()) return false;
        if (!delivered && framer.count() == before) break;
    }
    return true;
}

void reportStream(benchmark::State& state, const ReceivePath& path, const RecordedStream& s,
                  size_t reads) {
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(s.bytes.size()));
    state.SetLabel(std::to_string(s.bytes.size()) + " bytes, " + std::to_string(s.frames) +
                   " frames, " + std::to_string(reads) + " reads");
    const auto frames = static_cast<double>(path.frames);
    state.counters["frames"] = benchmark::Counter(frames, benchmark::Counter::kIsRate);
    state.counters["per_frame"] =
        benchmark::Counter(frames, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["ticks"] =
        benchmark::Counter(static_cast<double>(path.ticks), benchmark::Counter::kAvgIterations);
    state.counters["max_held"] = static_cast<double>(path.maxHeld);
}

void runStreamBenchmark(benchmark::State& state, const std::vector<uint16_t>& chunks) {
    const RecordedStream& s = recordedStream();
    ReceivePath path;
    for (auto _ : state) {
        const size_t before = path.frames;
        if (!runStream(path, s.bytes, chunks) || path.frames - before != s.frames ||
            path.framer->count() != 0) {
            state.SkipWithError("the stream was not cut into its frames");
            return;
        }
    }
    reportStream(state, path, s, chunks.size());
}

// The recorded stream in its recorded chunks of 1..64 bytes.
void BM_FramerRecordedStream(benchmark::State& state) {
    runStreamBenchmark(state, recordedStream().chunks);
}
BENCHMARK(BM_FramerRecordedStream)->Unit(benchmark::kMicrosecond);

// The same stream, one byte per read.
void BM_FramerOneBytePerRead(benchmark::State& state) {
    const std::vector<uint16_t> ones(recordedStream().bytes.size(), 1);
    runStreamBenchmark(state, ones);
}
BENCHMARK(BM_FramerOneBytePerRead)->Unit(benchmark::kMicrosecond);

enum class Kind { Fa, If, Ex, Km, Unknown };

std::string singleFrame(Kind kind) {
    loadMenuTable();
    Rng rng(kStreamSeed);
    switch (kind) {
        case Kind::Fa:
            return onLine(frequencyFrame(rng, 'A'));
        case Kind::If:
            return onLine(statusFrame(rng));
        case Kind::Ex:
            return onLine(menuFrame(rng, 128));  // a kind-32 item: the width rule is taken
        case Kind::Km:
            return onLine(keyerFrame(rng));
        case Kind::Unknown:
            return "ZZ0123;";  // no catalogue row: cut at its ';'
    }
    return {};
}

// The recogniser alone on one whole frame at the start of a receive buffer.
void BM_Recognise(benchmark::State& state, Kind kind) {
    const std::string frame = singleFrame(kind);
    std::vector<uint8_t> buffer(ReceiveFramer::kBufferSize, 0xFF);
    std::memcpy(buffer.data(), frame.data(), frame.size());
    const uint8_t* data = buffer.data();
    size_t count = frame.size();
    for (auto _ : state) {
        benchmark::DoNotOptimize(data);
        benchmark::DoNotOptimize(count);
        const uint32_t length = recogniseFrame(data, count, ReceiveFramer::kBufferSize);
        benchmark::DoNotOptimize(length);
        if (length != frame.size()) {
            state.SkipWithError("the frame was not recognised at its length");
            return;
        }
    }
    state.SetLabel(frame.substr(0, 2) + ", " + std::to_string(frame.size()) + " bytes");
    state.counters["frames"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK_CAPTURE(BM_Recognise, FA, Kind::Fa);
BENCHMARK_CAPTURE(BM_Recognise, IF, Kind::If);
BENCHMARK_CAPTURE(BM_Recognise, EX, Kind::Ex);
BENCHMARK_CAPTURE(BM_Recognise, KM, Kind::Km);
BENCHMARK_CAPTURE(BM_Recognise, unknown_code, Kind::Unknown);

}  // namespace
}  // namespace zep

BENCHMARK_MAIN();
