// The receive path: bytes from the line, in chunks of any size, through the receive buffer's
// framing into the receive queue and through the answer analysis into the state store.
//
// Each input is used twice. First its bytes are the line itself, cut into reads by a generator
// seeded from the input: nothing may crash or read out of bounds, and the buffer's free bytes
// must stay free. Then the input describes a line of well-formed frames (fixed-length answers,
// keyer memories, identities, codes the catalogue does not know) with noise between them (bytes
// that can neither start nor continue a frame, and error answers), read in chunks the input
// chooses: every frame must come out exactly once, whole and in order.

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "platform/WindowLink.h"
#include "protocol/AnswerAnalyser.h"
#include "serial/FrameRecogniser.h"
#include "serial/RingQueue.h"
#include "state/Catalogue.h"
#include "state/MenuDefinitions.h"
#include "state/MenuStore.h"
#include "state/RadioState.h"
#include "state/StateMirror.h"

namespace {

using zep::ReceiveFramer;
using zep::RingQueue;

// A main window that takes everything and does nothing.
class QuietWindow final : public zep::WindowLink {
  public:
    void post(uint32_t, uintptr_t, intptr_t) override {}
    intptr_t send(uint32_t, uintptr_t, intptr_t) override { return 0; }
    void setTimer(uint32_t, int) override {}
    void killTimer(uint32_t) override {}
};

struct FixedCode {
    char code[2];
    int length;  // ';' included
};

QuietWindow g_window;
RingQueue* g_queue = nullptr;
ReceiveFramer* g_framer = nullptr;
zep::AnswerAnalyser* g_analysis = nullptr;  // made, never started: dispatch() runs here
std::vector<FixedCode> g_fixed;             // codes with a fixed answer length
std::vector<unsigned char> g_noise;         // bytes that can neither start nor continue a frame

bool isFrameBody(unsigned c) {
    return (c >= 0x20 && c <= 0x5F) || c == '}';
}

[[noreturn]] void fail(const char* what) {
    zep::fuzz::fail("receive property broken", what);
}

void resetAll() {
    zep::radioState().reset();
    zep::stateMirror().reset();
    g_queue->reset();
    g_framer->reset();
}

// Takes every queued frame out, as the analysis does, and decodes it into the state.
void drain(std::vector<std::string>* out) {
    char slot[RingQueue::kSlotSize];
    while (g_queue->size() > 0) {
        const int16_t n = g_queue->dequeue(slot);
        if (n < 0) fail("dequeue");
        if (out != nullptr) out->emplace_back(slot, static_cast<size_t>(n));
        g_analysis->dispatch(slot);
    }
}

// Puts `bytes` into the buffer as one read (as much as fits) and frames.
void read(const std::string& bytes, bool frameError) {
    const size_t n = bytes.size() < g_framer->freeSpace() ? bytes.size() : g_framer->freeSpace();
    std::memcpy(g_framer->tail(), bytes.data(), n);
    g_framer->take(n, frameError);
}

void checkFreeBytes() {
    const uint8_t* data = g_framer->data();
    const size_t count = g_framer->count();
    if (count >= ReceiveFramer::kBufferSize) fail("count past the buffer");
    if (data[count] != 0xFF || data[ReceiveFramer::kBufferSize - 1] != 0xFF) fail("free mark");
}

void rawLine(const uint8_t* data, size_t size) {
    uint32_t x = 2166136261u;
    for (size_t i = 0; i < size && i < 16; ++i)
        x = (x ^ data[i]) * 16777619u;
    size_t at = 0;
    while (at < size) {
        x = x * 1664525u + 1013904223u;
        const size_t chunk = 1 + (x >> 8) % 96;
        const size_t n = chunk < size - at ? chunk : size - at;
        read(std::string(reinterpret_cast<const char*>(data + at), n), (x >> 28) == 0);
        drain(nullptr);
        checkFreeBytes();
        at += n;
    }
}

// A frame body character: anything a frame may carry except its ';'.
char bodyChar(FuzzedDataProvider& in) {
    static constexpr char kBody[] =
        " !\"#$%&'()*+,-./0123456789:<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_}";
    return kBody[in.ConsumeIntegralInRange<size_t>(0, sizeof kBody - 2)];
}

void framesBetweenNoise(const uint8_t* data, size_t size) {
    FuzzedDataProvider in(data, size);
    std::string line;
    std::vector<std::string> expected;
    while (in.remaining_bytes() > 0 && line.size() < 8192) {
        switch (in.ConsumeIntegralInRange(0, 5)) {
            case 0:
            case 1: {  // an answer of fixed length
                const FixedCode& c =
                    g_fixed[in.ConsumeIntegralInRange<size_t>(0, g_fixed.size() - 1)];
                std::string f(c.code, 2);
                while (static_cast<int>(f.size()) < c.length - 1)
                    f += bodyChar(in);
                expected.push_back(f);
                line += f + ';';
                break;
            }
            case 2: {  // keyer memory, identity, or a code without a catalogue row
                const int kind = in.ConsumeIntegralInRange(0, 2);
                std::string f = kind == 0 ? "KM" : kind == 1 ? "ID" : "ZQ";
                const size_t most = kind == 0 ? 51 : kind == 1 ? 7 : 40;
                const size_t n = in.ConsumeIntegralInRange<size_t>(0, most);
                for (size_t i = 0; i < n; ++i)
                    f += bodyChar(in);
                expected.push_back(f);
                line += f + ';';
                break;
            }
            case 3:
                line += "?;";
                break;
            default: {  // line noise
                const size_t n = in.ConsumeIntegralInRange<size_t>(1, 24);
                for (size_t i = 0; i < n; ++i)
                    line += static_cast<char>(
                        g_noise[in.ConsumeIntegralInRange<size_t>(0, g_noise.size() - 1)]);
                break;
            }
        }
    }
    std::vector<std::string> got;
    size_t at = 0;
    while (at < line.size()) {
        const size_t chunk =
            in.remaining_bytes() > 0 ? in.ConsumeIntegralInRange<size_t>(1, 80) : line.size() - at;
        const size_t n = chunk < line.size() - at ? chunk : line.size() - at;
        read(line.substr(at, n), false);
        drain(&got);
        at += n;
    }
    if (got != expected) fail("frames lost, repeated, changed or out of order");
    if (g_framer->count() != 0) fail("bytes left behind");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    zep::storeMenuDefinitions();
    zep::setMainWindow(&g_window);
    g_queue = new RingQueue;
    g_framer = new ReceiveFramer(*g_queue, nullptr);
    g_analysis = new zep::AnswerAnalyser;
    for (int r = 0; r < zep::kAnswerRowCount; ++r) {
        const zep::AnswerRow& row = zep::AnswerTable[r];
        const std::string code(row.code, 2);
        if (code == "EX" || code == "KM" || code == "ID") continue;
        // The first row of a code is the one that counts.
        if (zep::findAnswerRow(row.code[0], row.code[1]) != r || row.length < 3) continue;
        g_fixed.push_back({{row.code[0], row.code[1]}, row.length});
    }
    for (unsigned c = 0; c < 256; ++c) {
        if (!isFrameBody(c)) g_noise.push_back(static_cast<unsigned char>(c));
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    resetAll();
    rawLine(data, size);
    resetAll();
    framesBetweenNoise(data, size);
    return 0;
}
