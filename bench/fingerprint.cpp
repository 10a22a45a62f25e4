// Behaviour fingerprint: drives the painter, the panel controls, the command builders, the
// answer decoders and the state dump with fixed-seed random input and prints one FNV-1a hash
// per area. Two builds that behave the same print the same lines, so a refactor that only
// renames or moves code can be checked by comparing the output before and after.
//
// Usage: zep_fingerprint [state-dump.json]
// With a path, the last state of the "statedump" area is also written there.

#include <QGuiApplication>
#include <QImage>
#include <QRect>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/StateDump.h"
#include "base/Flags.h"
#include "base/Messages.h"
#include "panel/ControlTables.h"
#include "panel/PanelControls.h"
#include "panel/PanelPainter.h"
#include "platform/Clock.h"
#include "platform/WindowLink.h"
#include "protocol/AnswerAnalyser.h"
#include "protocol/AnswerDecoders.h"
#include "protocol/CommandBuilders.h"
#include "protocol/LinkState.h"
#include "state/Catalogue.h"
#include "state/MenuDefinitions.h"
#include "state/MenuStore.h"
#include "state/RadioState.h"
#include "state/StateMirror.h"

namespace {

using namespace zep;

// The state dump as parsed values, so the hash follows its content, not its layout.
std::string canonicalDump(const std::string& text) {
    // Parsing and dumping again removes whitespace and formatting differences, and
    // nlohmann::json's default object keeps keys sorted, so two dumps with the same content in a
    // different key order give the same text. Text that is not JSON makes parse throw.
    return nlohmann::json::parse(text).dump();
}

// Each area builds its own Rng from this one seed, so an area's hash does not depend on how many
// numbers the areas before it drew.
constexpr uint32_t kSeed = 12345;
// Size of the frame buffers: the command sink reads up to this many bytes, and makeFrame fills a
// buffer of exactly this size.
constexpr int kFrameSize = 512;

// ---- Hash and random source -------------------------------------------------------------------

// FNV-1a 64; numbers go in as 8 little-endian bytes so the result does not depend on the host.
class Fnv {
  public:
    // FNV-1a step: xor the byte in, then multiply by the 64-bit FNV prime. The order of the bytes
    // counts, so the same bytes fed in another order give another hash.
    void bytes(const void* data, size_t n) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < n; ++i) {
            h_ ^= p[i];
            h_ *= 0x100000001b3ull;
        }
    }
    // Lowest byte first on every host. For example, 0x0102 goes in as 02 01 00 00 00 00 00 00.
    void u64(uint64_t v) {
        unsigned char b[8];
        for (int i = 0; i < 8; ++i)
            b[i] = static_cast<unsigned char>(v >> (8 * i));
        bytes(b, sizeof b);
    }
    // The two's-complement bits are hashed unchanged, so -1 goes in as eight 0xFF bytes.
    void i64(int64_t v) { u64(static_cast<uint64_t>(v)); }
    // The bit pattern is hashed, not the numeric value, so 0.0 and -0.0 give different hashes.
    void f64(double v) {
        uint64_t bits = 0;
        std::memcpy(&bits, &v, sizeof bits);
        u64(bits);
    }
    // The length goes in before the bytes, so "ab" then "c" hashes differently from "a" then "bc".
    void str(std::string_view s) {
        u64(s.size());
        bytes(s.data(), s.size());
    }
    uint64_t value() const { return h_; }

  private:
    // FNV-1a 64-bit offset basis. Every Fnv starts here, so an area that hashes nothing prints
    // this value.
    uint64_t h_ = 0xcbf29ce484222325ull;
};

// Raw mt19937 output only, reduced with %, so no library distribution is involved.
class Rng {
  public:
    explicit Rng(uint32_t seed) : gen_(seed) {}
    uint32_t next() { return static_cast<uint32_t>(gen_()); }
    // The first draw becomes the high half and the second the low half. Reordering these calls
    // would change every 64-bit value.
    uint64_t next64() { return (static_cast<uint64_t>(next()) << 32) | next(); }
    // 0 .. n-1
    uint32_t below(uint32_t n) { return n == 0 ? 0 : next() % n; }
    // lo .. hi inclusive
    int64_t range(int64_t lo, int64_t hi) {
        // For range(-2, 12) the span is 15, and the result is -2 plus next64() mod 15. A span that
        // wraps to 0 takes the raw 64-bit draw.
        const uint64_t span = static_cast<uint64_t>(hi - lo) + 1;
        return lo + static_cast<int64_t>(span == 0 ? next64() : next64() % span);
    }
    // below(100) gives 0..99, so chance(0) is never true and chance(100) is always true.
    bool chance(uint32_t percent) { return below(100) < percent; }

  private:
    std::mt19937 gen_;
};

// One output line per area: the hash as 16 hex digits plus the step count, so a change in the
// number of steps is visible even when the hashes are compared by eye.
void printLine(const char* name, const Fnv& h, uint64_t steps) {
    std::printf("%s: %016llx (%llu steps)\n", name, static_cast<unsigned long long>(h.value()),
                static_cast<unsigned long long>(steps));
}

// ---- Window that records into a hash ----------------------------------------------------------

class HashingWindow final : public WindowLink {
  public:
    // Keeps only a reference to the hash, so the Fnv must outlive the window.
    explicit HashingWindow(Fnv& h) : h_(h) {}
    void post(uint32_t id, uintptr_t w, intptr_t l) override { record(1, id, w, l); }
    // Always replies 0, so code that reads the reply of a send sees the same answer on every run.
    intptr_t send(uint32_t id, uintptr_t w, intptr_t l) override {
        record(2, id, w, l);
        return 0;
    }
    void setTimer(uint32_t id, int ms) override { record(3, id, static_cast<uintptr_t>(ms), 0); }
    void killTimer(uint32_t id) override { record(4, id, 0, 0); }

  private:
    // The call kind is hashed first, then the id and both parameters. A post and a send with the
    // same arguments therefore leave different hashes.
    void record(uint64_t kind, uint32_t id, uintptr_t w, intptr_t l) {
        h_.u64(0x57494E00u + kind);
        h_.u64(id);
        h_.u64(w);
        h_.i64(l);
    }
    Fnv& h_;
};

// ---- Global state: reset, randomise, hash -----------------------------------------------------

void resetEverything() {
    // Each area starts from this same global state. The menu store is cleared before
    // storeMenuDefinitions loads the table again, so no edited item survives.
    radioState().reset();
    stateMirror().reset();
    menuStore().clear();
    storeMenuDefinitions();
    // Dropping the observer matters: the one analysisArea installs captures that area's hash by
    // reference.
    setLinkStateObserver({});
    setLinkState(LinkState::NoLink);
    // The flags are global, so a value left by the analysis area would otherwise leak into later
    // areas.
    flags::menuReading = false;
    flags::aiRequested = false;
    flags::aiRestorePending = false;
    flags::aiBeforePowerOff = 0;
}

// Pointers to every record of the state store and its mirror, in declaration order.
struct StateRecords {
    // Flattened in the order forEachValue gives its arrays, followed by the pe records. shakeState
    // picks from this list by index, so its order is part of the hash.
    std::vector<RangedValue*> values;  // integer records, pe included
    std::vector<PlainValue*> plainMirror;
    std::vector<RangedValue*> rangedMirror;
    std::vector<RangedReal*> reals;

    // Built once, on the first call of records(), which is the first shakeState or hashMirror. The
    // resets that follow change values but keep these addresses.
    StateRecords() {
        RadioState& rs = radioState();
        // The callback receives each record array with its length, and every element is pushed
        // separately.
        rs.forEachValue([this](const char*, RangedValue* records, int count) {
            for (int i = 0; i < count; ++i)
                values.push_back(&records[i]);
        });
        // pe is three levels deep (set, band, kind), and all of it is flattened into values.
        for (auto& set : rs.pe) {
            for (auto& band : set) {
                for (auto& kind : band)
                    values.push_back(&kind);
            }
        }
        // shakeState picks from this list with below(2), so it must stay at exactly these two
        // offsets.
        reals = {&rs.if_offset, &rs.oi_offset};

        StateMirror& m = stateMirror();
// These macros are expanded by the mirror's field lists. mirror_detail::count and begin treat a
// single field and an array alike, so each field contributes all of its elements.
#define FP_PLAIN(name, n)                                        \
    for (size_t i = 0; i < mirror_detail::count(m.name); ++i) {  \
        plainMirror.push_back(&mirror_detail::begin(m.name)[i]); \
    }
#define FP_RANGED(name, n, lo, hi, def)                           \
    for (size_t i = 0; i < mirror_detail::count(m.name); ++i) {   \
        rangedMirror.push_back(&mirror_detail::begin(m.name)[i]); \
    }
        ZEP_MIRROR_PLAIN(FP_PLAIN)
        ZEP_MIRROR_RANGED(FP_RANGED)
#undef FP_PLAIN
#undef FP_RANGED
    }
};

// A function-local static, so the pointer lists are collected lazily and only once per run.
StateRecords& records() {
    static StateRecords r;
    return r;
}

// A value for a ranged record: mostly inside its range, sometimes just outside (refused).
int32_t rangedPick(Rng& rng, int32_t lo, int32_t hi) {
    // Out of 20 draws: one each for lo-1, hi+1, lo and hi, and sixteen uniform. For lo=0 and hi=9,
    // k=0 gives -1, which the record refuses.
    const uint32_t k = rng.below(20);
    if (k == 0) return lo - 1;
    if (k == 1) return hi + 1;
    if (k == 2) return lo;
    if (k == 3) return hi;
    return static_cast<int32_t>(rng.range(lo, hi));
}

// Seven in ten are whole numbers in -9999..9999, two in ten are eighths such as 12.375, and one in
// ten is 10000.0 or -10000.5.
double realPick(Rng& rng) {
    const uint32_t k = rng.below(10);
    if (k < 7) return static_cast<double>(rng.range(-9999, 9999));
    if (k < 9) return static_cast<double>(rng.range(-9999, 9998)) + rng.below(8) / 8.0;
    return rng.chance(50) ? 10000.0 : -10000.5;
}

// A keyer text of random length (up to 53, above the capacity on purpose) and characters,
// control and high bytes included.
void keyerTextPick(Rng& rng, KeyerMemoryText& km) {
    // 60 zeroed bytes with a length of at most 53, so at least seven trailing zeros always follow
    // the text.
    char text[60] = {};
    const size_t length = rng.below(54);
    for (size_t i = 0; i < length; ++i) {
        // One character in 20 is a control byte 1..31, one in 20 is a high byte 127..255, and the
        // rest are printable.
        const uint32_t k = rng.below(20);
        text[i] = static_cast<char>(k == 0   ? rng.range(1, 31)
                                    : k == 1 ? rng.range(127, 255)
                                             : rng.range(32, 126));
    }
    km.set(length, text);
}

// Sets `n` random records of the store or the mirror (never menu_item_count, which decides
// how much of the menu table can be reached).
void shakeState(Rng& rng, int n) {
    // Out of 100 draws: 70 set a store value, 12 a ranged mirror field, 12 a plain mirror field, 4
    // one of the two reals, and 2 a keyer text.
    StateRecords& r = records();
    // menu_item_count is recognised by its address.
    RangedValue* const skip = &radioState().menu_item_count;
    for (int i = 0; i < n; ++i) {
        const uint32_t k = rng.below(100);
        if (k < 70) {
            RangedValue* v = r.values[rng.below(static_cast<uint32_t>(r.values.size()))];
            // When menu_item_count is drawn it is left alone, but the draw is still used, so the
            // random sequence stays the same.
            if (v != skip) v->set(rangedPick(rng, v->min(), v->max()));
        } else if (k < 82) {
            RangedValue* v =
                r.rangedMirror[rng.below(static_cast<uint32_t>(r.rangedMirror.size()))];
            v->set(rangedPick(rng, v->min(), v->max()));
        } else if (k < 94) {
            PlainValue* v = r.plainMirror[rng.below(static_cast<uint32_t>(r.plainMirror.size()))];
            // Plain mirror fields get -1..4, one beyond each end of the 0..3 that framesArea uses.
            v->set(static_cast<int32_t>(rng.range(-1, 4)));
        } else if (k < 98) {
            r.reals[rng.below(2)]->set(realPick(rng));
        } else {
            // One of the five keyer memory texts.
            keyerTextPick(rng, radioState().km_text[rng.below(5)]);
        }
    }
}

// A random value for menu item `n`: inside its range on its step mostly, otherwise anything.
void menuValuePick(Rng& rng, int n) {
    MenuItem item{};
    // Item numbers the store does not have return before any draw, so they do not advance the
    // random sequence.
    if (!menuStore().getItem(n, item)) return;
    double v = 0.0;
    const uint32_t k = rng.below(20);
    // Fourteen in 20 land on the item's grid. With min -10, max 10 and step 5, steps is 4 and v is
    // one of -10, -5, 0, 5 or 10.
    if (k < 14 && item.maxValue >= item.minValue) {
        // A step of 0 or less is taken as 1, so the division never uses zero.
        const double step = item.step > 0.0 ? item.step : 1.0;
        const auto steps = static_cast<int64_t>((item.maxValue - item.minValue) / step);
        // steps below 0 is clamped, so range never gets hi < lo.
        v = item.minValue + static_cast<double>(rng.range(0, steps < 0 ? 0 : steps)) * step;
    } else if (k < 17) {
        v = static_cast<double>(rng.range(-2000, 5000));
    } else if (k < 19) {
        v = static_cast<double>(rng.range(-20000, 20000)) / 16.0;
    } else {
        v = rng.chance(50) ? 1000.0 : 0.1;
    }
    // The store decides whether the value counts as a change. The draws happen either way.
    menuStore().setValueIfChanged(n, v);
}

// Plain fields come first, then ranged ones, both in the order StateRecords collected them.
void hashMirror(Fnv& h) {
    const StateRecords& r = records();
    for (const PlainValue* v : r.plainMirror)
        h.i64(v->get());
    for (const RangedValue* v : r.rangedMirror)
        h.i64(v->get());
}

// ---- 1. canvas --------------------------------------------------------------------------------

uint64_t canvasArea(Fnv& h) {
    // The canvas area: random state changes and window messages into the painter, hashing every
    // rectangle it invalidates and snapshots of its pixels.
    resetEverything();
    Rng rng(kSeed);
    HashingWindow window(h);
    // The same 1024 x 335 surface that controlsArea walks for its hit map.
    QImage canvas{1024, 335, QImage::Format_RGB32};
    canvas.fill(Qt::black);  // as the window does; the backdrop has see-through parts
    // Every rectangle the painter marks for repainting is hashed with its own tag, so a change in
    // invalidation shows even when the pixels do not change.
    PanelPainter painter{canvas, window,
                         [&h](const QRect& r) {
                             h.u64(0x52454354);
                             h.i64(r.x());
                             h.i64(r.y());
                             h.i64(r.width());
                             h.i64(r.height());
                         },
                         ""};
    // Whether the skin loaded is hashed, so a run without the skin prints a different canvas line.
    h.u64(painter.loadSkin() ? 1 : 0);
    painter.startupPaint();

    // Exactly width*4 bytes of each row are hashed, one RGB32 pixel at a time.
    auto hashCanvas = [&] {
        h.u64(0x43414E56);
        for (int y = 0; y < canvas.height(); ++y)
            h.bytes(canvas.constScanLine(y), static_cast<size_t>(canvas.width()) * 4);
    };
    hashCanvas();

    constexpr uint64_t kSteps = 16384;
    for (uint64_t step = 1; step <= kSteps; ++step) {
        // One to three records change before each message, so the painter often sees values it has
        // not drawn before.
        shakeState(rng, 1 + static_cast<int>(rng.below(3)));
        // One step in 50 changes one menu value, and one in 100 re-decides flags::menuReading,
        // setting it true with a chance of 1 in 3.
        if (rng.below(50) == 0) menuValuePick(rng, static_cast<int>(rng.range(1, kMenuItemCount)));
        if (rng.below(100) == 0) flags::menuReading = rng.below(3) == 0;

        uint32_t id = 0;
        uintptr_t w = 0;
        intptr_t l = 0;
        const uint32_t k = rng.below(100);
        if (k < 60) {
            // 60 percent of the messages fall in 0x8300..0x8355.
            id = 0x8300u + rng.below(0x56);  // display updates and their neighbours
        } else if (k < 88) {
            // 28 percent are lamp messages, with w equal to 0 or 1, or 2 one time in ten.
            id = UM_KEY_LAMP_FIRST + rng.below(UM_KEY_LAMP_LAST - UM_KEY_LAMP_FIRST + 1);
            w = rng.below(10) == 0 ? 2 : rng.below(2);
        } else {
            // The remaining 12 percent take any id from UM_MAIN_DIAL to UM_VRF_KNOB, with w chosen
            // according to the id.
            id = UM_MAIN_DIAL + rng.below(UM_VRF_KNOB - UM_MAIN_DIAL + 1);
            switch (id) {
                case UM_MAIN_HIGHLIGHT:
                case UM_SUB_HIGHLIGHT:
                    w = rng.below(10);
                    break;
                case UM_LABEL_LAMP:
                    w = rng.below(2);
                    l = static_cast<intptr_t>(rng.range(-1, 22));
                    break;
                default:
                    // Mostly 0..359, but one time in eight exactly 360, one past that range.
                    w = rng.below(8) == 0 ? 360 : rng.below(360);
                    break;
            }
        }
        h.u64(id);
        // The painter's answer on whether it handled the message is part of the record.
        h.u64(painter.handle(id, w, l) ? 1 : 0);

        // Out of 1000: 3 full redraws, 3 peak-hold ends, 2 main readouts, 2 sub readouts, and
        // nothing for the other 990.
        const uint32_t extra = rng.below(1000);
        if (extra < 3) {
            painter.fullRedraw();
        } else if (extra < 6) {
            painter.peakHoldEnded();
        } else if (extra < 8) {
            painter.drawMainReadout();
        } else if (extra < 10) {
            painter.drawSubReadout();
        }
        // A snapshot every 256 steps, 64 in all, plus the ones before and after the loop.
        if (step % 256 == 0) hashCanvas();
    }
    hashCanvas();
    return kSteps;
}

// ---- 2. controls ------------------------------------------------------------------------------

// The window side of the panel controls: a pointer the driver moves, pop-up choices and window
// refusals from the random source, every call recorded.
class HashingHost final : public PanelHost {
  public:
    // Choices and refusals come from the area's own Rng, so they take part in the shared random
    // sequence.
    HashingHost(Fnv& h, Rng& rng) : h_(h), rng_(rng) {}

    // Even a const query is recorded: tag writes through the hash reference. Reading the pointer a
    // different number of times therefore changes the hash.
    Pointer pointer() const override {
        tag(1);
        return now;
    }
    // Each item's id and text are hashed, with a null text hashed as empty. With three items, k is
    // 0..3: 0 dismisses the menu (returns 0), and k picks item k-1.
    int32_t popupMenu(const PopupMenu& menu) override {
        tag(2);
        h_.i64(menu.key);
        h_.i64(menu.x);
        h_.i64(menu.y);
        for (const PopupItem& item : menu.items) {
            h_.i64(item.id);
            h_.str(item.text != nullptr ? item.text : "");
        }
        const uint32_t k = rng_.below(static_cast<uint32_t>(menu.items.size()) + 1);
        return k == 0 ? 0 : menu.items[k - 1].id;
    }
    void setMenuBarEnabled(bool enabled) override {
        tag(3);
        h_.u64(enabled);
    }
    // Only the equaliser can be missing, and only while equaliserMissing is set.
    bool available(PanelWindow w) const override {
        tag(4);
        h_.i64(static_cast<int>(w));
        return !(equaliserMissing && w == PanelWindow::Equaliser);
    }
    // One attempt in eight to open a window fails.
    bool openWindow(PanelWindow w, int set) override {
        tag(5);
        h_.i64(static_cast<int>(w));
        h_.i64(set);
        return rng_.below(8) != 0;
    }
    void closeWindow(PanelWindow w) override {
        tag(6);
        h_.i64(static_cast<int>(w));
    }
    void runWaitBox() override { tag(7); }
    void showVersion() override { tag(8); }
    void showMessage(int stringId) override {
        tag(9);
        h_.i64(stringId);
    }
    void keypadDigit(int digit) override {
        tag(10);
        h_.i64(digit);
    }
    void keypadConfirm() override { tag(11); }
    void forwardToWindow(PanelWindow w, uint32_t id, uintptr_t wParam, intptr_t lParam) override {
        tag(12);
        h_.i64(static_cast<int>(w));
        h_.u64(id);
        h_.u64(wParam);
        h_.i64(lParam);
    }

    // The pointer state set by the driver: x, y and the left and right buttons.
    Pointer now;
    bool equaliserMissing = false;

  private:
    // A kind number added to a base constant, so each host call has its own tag.
    void tag(uint64_t kind) const { h_.u64(0x484F5300u + kind); }
    Fnv& h_;
    Rng& rng_;
};

// The controls area: a hit map of the whole window, then random presses, wheels, timers,
// notifications and menu commands, hashing the controls' visible state after every step.
uint64_t controlsArea(Fnv& h) {
    resetEverything();
    Rng rng(kSeed);

    // The hit map of the whole window, hashed as it is, and the points of each control.
    std::map<int32_t, std::vector<std::pair<int, int>>> points;
    // The hit map is hashed before any control exists. Every pixel contributes its control id and
    // its zone.
    h.u64(0x4849544D);
    for (int y = 0; y < 335; ++y) {
        for (int x = 0; x < 1024; ++x) {
            const int32_t id = hitTest(x, y);
            h.i64(id);
            h.i64(panelZone(x, y));
            // Pixels with no control are left out. std::map keeps the ids sorted, so ids comes out
            // in ascending order.
            if (id != control::kNone) points[id].emplace_back(x, y);
        }
    }
    std::vector<int32_t> ids;
    for (const auto& [id, list] : points)
        ids.push_back(id);

    HashingWindow window(h);
    HashingHost host(h, rng);
    // Messages the controls post are hashed under their own tag.
    PanelControls controls(window, host, [&h](uint32_t m, uintptr_t w, intptr_t l) {
        h.u64(0x504F5354);
        h.u64(m);
        h.u64(w);
        h.i64(l);
    });

    // Half of the points come from a random control's own pixels, three in ten within 25 px of the
    // pointer, and two in ten from anywhere, including 10 px outside the window.
    auto randomPoint = [&]() -> std::pair<int, int> {
        const uint32_t k = rng.below(10);
        if (k < 5) {
            const auto& list = points[ids[rng.below(static_cast<uint32_t>(ids.size()))]];
            return list[rng.below(static_cast<uint32_t>(list.size()))];
        }
        if (k < 8) {
            return {host.now.x + static_cast<int>(rng.range(-25, 25)),
                    host.now.y + static_cast<int>(rng.range(-25, 25))};
        }
        return {static_cast<int>(rng.range(-10, 1033)), static_cast<int>(rng.range(-10, 344))};
    };

    // The named timers plus a plain 3, which also gets delivered.
    constexpr uint32_t kTimers[] = {PanelControls::kKeyTimer,
                                    PanelControls::kKnobTimer,
                                    PanelControls::kDialSendTimer,
                                    PanelControls::kDotTimer,
                                    PanelControls::kRotatorTimer,
                                    PanelControls::kConnectTimer,
                                    3};
    // The closing notices and other named notifications, along with raw message numbers.
    constexpr uint32_t kNotifications[] = {UM_KEYPAD_CLOSED,
                                           UM_COM_SELECT_CLOSED,
                                           UM_BAUD_RATE_CLOSED,
                                           UM_COMMAND_SEND_CLOSED,
                                           UM_MENU_LIST_CLOSED,
                                           UM_PLAYBACK_CLOSED,
                                           UM_CW_CLOSED,
                                           UM_REPEATER_CLOSED,
                                           UM_ROTATOR_CLOSED,
                                           UM_EQUALISER_CLOSED,
                                           UM_AI_CAME_ON,
                                           UM_MENU_UPDATED,
                                           0x8335,
                                           0x833B,
                                           0x833C,
                                           0x8340,
                                           0x833D,
                                           0x834F,
                                           0x8348,
                                           0x8333};

    constexpr uint64_t kSteps = 20000;
    for (uint64_t step = 1; step <= kSteps; ++step) {
        // k itself is hashed, so a different draw shows up even when it leads to the same effect.
        const uint32_t k = rng.below(100);
        h.u64(0x53544550);
        h.u64(k);
        if (k < 20) {
            const auto [x, y] = randomPoint();
            // The left button is held, and the right button keeps its state.
            host.now = {x, y, true, host.now.right};
            controls.leftPress(x, y);
        } else if (k < 34) {
            // Releases happen where the pointer is now, which may differ from where it was
            // pressed.
            host.now.left = false;
            controls.leftRelease(host.now.x, host.now.y);
        } else if (k < 41) {
            const auto [x, y] = randomPoint();
            host.now = {x, y, host.now.left, true};
            controls.rightPress(x, y);
        } else if (k < 48) {
            host.now.right = false;
            controls.rightRelease(host.now.x, host.now.y);
        } else if (k < 60) {
            // Three in four wheel events use one of the fixed deltas. One in four use any value
            // -500..500, which includes 0.
            static constexpr int kDeltas[] = {120, -120, 240, -240, 60, -60, 360, -480};
            const int delta =
                rng.below(4) == 0 ? static_cast<int>(rng.range(-500, 500)) : kDeltas[rng.below(8)];
            const auto [x, y] = randomPoint();
            host.now.x = x;
            host.now.y = y;
            controls.wheel(delta, x, y);
        } else if (k < 68) {
            // The pointer moves with no event, so the next pointer() query returns a position no
            // event reported.
            const auto [x, y] = randomPoint();
            host.now.x = x;
            host.now.y = y;
        } else if (k < 84) {
            controls.timer(kTimers[rng.below(std::size(kTimers))]);
        } else if (k < 89) {
            const uint32_t id = kNotifications[rng.below(std::size(kNotifications))];
            // A closed keypad carries a number 1..60000000 in 60 percent of cases. Every other
            // notification gets w in 0..2.
            const uintptr_t w = id == UM_KEYPAD_CLOSED && rng.chance(60)
                                    ? static_cast<uintptr_t>(rng.range(1, 60000000))
                                    : rng.below(3);
            h.u64(controls.notification(id, w, static_cast<intptr_t>(rng.below(4))) ? 1 : 0);
        } else if (k < 93) {
            // One command number below kExit and one above kVersion are included.
            controls.menuCommand(
                static_cast<int>(rng.range(menu_command::kExit - 1, menu_command::kVersion + 1)));
        } else if (k < 94) {
            // One step in 100 switches the equaliser's availability.
            host.equaliserMissing = !host.equaliserMissing;
        } else {
            shakeState(rng, 1 + static_cast<int>(rng.below(4)));
        }

        // After every step, the selection, busy state, notch bounds and every window's open state
        // are hashed.
        h.i64(controls.selected());
        h.u64(controls.busy() ? 1 : 0);
        h.i64(controls.notchFine().lower);
        h.i64(controls.notchFine().upper);
        for (int w = 0; w < static_cast<int>(PanelWindow::Count); ++w)
            h.u64(controls.windowOpen(static_cast<PanelWindow>(w)) ? 1 : 0);
    }
    hashMirror(h);
    return kSteps;
}

// ---- 3. frames --------------------------------------------------------------------------------

int64_t paramPick(Rng& rng) {
    // Eight cases with a chance of 1/8 each. kEdges holds both sides of power-of-ten boundaries
    // and the integer limits.
    static constexpr int64_t kEdges[] = {0,
                                         1,
                                         -1,
                                         2,
                                         3,
                                         4,
                                         5,
                                         9,
                                         10,
                                         99,
                                         100,
                                         -99,
                                         -100,
                                         255,
                                         256,
                                         999,
                                         1000,
                                         9999,
                                         10000,
                                         -9999,
                                         -10000,
                                         2999,
                                         3000,
                                         60000000,
                                         60000001,
                                         99999999,
                                         100000000,
                                         std::numeric_limits<int32_t>::max(),
                                         std::numeric_limits<int32_t>::min(),
                                         std::numeric_limits<int64_t>::max(),
                                         std::numeric_limits<int64_t>::min()};
    switch (rng.below(8)) {
        case 0:
            return rng.range(-2, 12);
        case 1:
            return rng.range(-120, 300);
        case 2:
            return rng.range(-10000, 10000);
        case 3:
            return rng.range(0, 99999999);
        case 4:
            return rng.range(2990, 3010);
        case 5:
            // All 64 bits, reinterpreted as signed, so either sign is possible.
            return static_cast<int64_t>(rng.next64());
        case 6:
            return kEdges[rng.below(std::size(kEdges))];
        default:
            return rng.range(0, 255);
    }
}

// Marks a few menu items as edited, with new values from anywhere.
void menuEditsPick(Rng& rng) {
    // Zero to five items per call. Items the store does not have are skipped.
    const int n = static_cast<int>(rng.below(6));
    for (int i = 0; i < n; ++i) {
        const int number = static_cast<int>(rng.range(1, kMenuItemCount));
        MenuItem item{};
        if (!menuStore().getItem(number, item)) continue;
        // modified is 2 one time in eight, otherwise 1.
        item.modified = rng.below(8) == 0 ? 2 : 1;
        const uint32_t k = rng.below(10);
        // Six in ten are whole numbers within the range, truncated to integers; three in ten are
        // tenths in -10000..10000; one in ten is 0..8191.
        if (k < 6 && item.maxValue >= item.minValue) {
            item.newValue = static_cast<double>(rng.range(static_cast<int64_t>(item.minValue),
                                                          static_cast<int64_t>(item.maxValue)));
        } else if (k < 9) {
            item.newValue = static_cast<double>(rng.range(-100000, 100000)) / 10.0;
        } else {
            item.newValue = static_cast<double>(rng.range(0, 8191));
        }
        menuStore().setItem(number, &item);
    }
}

// The frames area: every message number through the command builders, then the field formatters,
// with sleeps measured on the manual clock.
uint64_t framesArea(Fnv& h, ManualClock& clock) {
    resetEverything();
    Rng rng(kSeed);
    uint64_t steps = 0;

    // The length is hashed in every case, but the text only for 1..512. A zero, negative or
    // oversized length returns before anything is read.
    const CommandSink sink = [&h](const char* text, int32_t length) {
        h.u64(0x46524D45);
        h.i64(length);
        if (length <= 0 || length > kFrameSize) return;
        h.bytes(text, static_cast<size_t>(length));
        // The rest of the 512-byte buffer is zero-filled.
        uint64_t nonZero = 0;
        // Counting nonzero bytes past the frame makes leftovers from earlier frames change the
        // hash.
        for (int i = length; i < kFrameSize; ++i)
            nonZero += text[i] != '\0' ? 1 : 0;
        h.u64(nonZero);
    };
    // Hashes the message and both parameters, whether it was handled, and the milliseconds the
    // builders asked to sleep. ManualClock records those sleeps instead of waiting.
    auto build = [&](uint32_t message, uintptr_t w, intptr_t l) {
        const int64_t before = clock.sleptMs();
        h.u64(message);
        h.u64(w);
        h.i64(l);
        const bool handled = buildCommands(message, w, l, sink);
        h.u64(handled ? 1 : 0);
        // Taking the difference isolates the sleeps of this one call.
        h.i64(clock.sleptMs() - before);
        ++steps;
        return handled;
    };

    // Each id from 0x8100 to 0x88FF is first tried with zero parameters. Only ids the builders
    // handle get 256 random trials.
    for (uint32_t message = 0x8100; message < 0x8900; ++message) {
        if (!build(message, 0, 0)) continue;
        for (int trial = 0; trial < 256; ++trial) {
            shakeState(rng, static_cast<int>(rng.below(4)));
            // The toggles and selections read the mirror: give those fields values around 0..3.
            for (PlainValue* v : records().plainMirror) {
                // Each plain mirror field has a 1 in 3 chance of a new value.
                if (rng.below(3) == 0) v->set(static_cast<int32_t>(rng.range(-1, 3)));
            }
            if (message == UM_SEND_MENU_EDITS) menuEditsPick(rng);
            // w is a full 32-bit value one time in four, otherwise 0 or 1.
            const uintptr_t w =
                rng.below(4) == 0 ? static_cast<uintptr_t>(rng.next()) : rng.below(2);
            build(message, w, static_cast<intptr_t>(paramPick(rng)));
        }
    }
    // formatField and formatSignedField on their own.
    for (int i = 0; i < 4096; ++i) {
        // Filled with 'x' before each call, so bytes the formatter did not write show up in the
        // hash. Widths of 0..20 all fit in the 24 bytes.
        char field[24];
        const int width = static_cast<int>(rng.range(0, 20));
        const int64_t value = paramPick(rng);
        std::memset(field, 'x', sizeof field);
        h.u64(formatField(field, width, value) ? 1 : 0);
        h.bytes(field, sizeof field);
        std::memset(field, 'x', sizeof field);
        h.u64(formatSignedField(field, width, value) ? 1 : 0);
        h.bytes(field, sizeof field);
        ++steps;
    }
    hashMirror(h);
    // The state after every frame area step ends up in the dump text, hashed in its canonical
    // form.
    h.str(canonicalDump(stateDumpJson()));
    return steps;
}

// ---- 4. analysis ------------------------------------------------------------------------------

void fillDigits(Rng& rng, char* f, int from, int to) {
    // Often a small value: leading zeros, then one or two random digits.
    const bool small = rng.chance(40);
    // With small, all digits except the last two are '0'. For from=2 and to=10, positions 2..7 are
    // '0' and 8..9 are random.
    for (int i = from; i < to; ++i) {
        f[i] = small && i < to - 2 ? '0' : static_cast<char>('0' + rng.below(10));
    }
}

char hexDigit(Rng& rng) {
    // Lowercase letters and 'G' are included, so not every draw is an uppercase hex digit.
    static constexpr char kHex[] = "0123456789ABCDEFabcdefG";
    return kHex[rng.below(sizeof kHex - 1)];
}

// One answer frame (without ";") into the zero-filled buffer `f`.
void makeFrame(Rng& rng, char (&f)[kFrameSize]) {
    // Zeroing first ends each frame with '\0', whatever was built before.
    std::memset(f, 0, sizeof f);
    const uint32_t k = rng.below(100);
    // Out of 100: 55 well-formed frames, 12 setup-menu answers, 13 link answers, 10 codes followed
    // by rubbish, and 10 of anything.
    if (k < 55) {
        // Well formed: a table code, its length, digits where digits go.
        const int row = static_cast<int>(rng.below(kAnswerRowCount));
        const AnswerRow& a = AnswerTable[row];
        // One less than the row's length: the ';' the frame goes without.
        const int length = a.length - 1;
        f[0] = a.code[0];
        f[1] = a.code[1];
        fillDigits(rng, f, 2, length);
        // Two in five frames start their digits with 0, 1 or 2.
        if (length > 2 && rng.chance(40)) f[2] = static_cast<char>('0' + rng.below(3));
        const std::string_view code(a.code, 2);
        // Codes with special fields get fixed characters at fixed places. For ID, one in four
        // draws is the ORVN form with three digits, one in four is one of two fixed numbers, and
        // the rest keep their random digits.
        if (code == "ID") {
            const uint32_t v = rng.below(4);
            if (v == 0) {
                std::memcpy(f + 2, "ORVN", 4);
                fillDigits(rng, f, 6, 9);
            } else if (v == 1) {
                std::memcpy(f + 2, rng.chance(50) ? "0251" : "0252", 4);
            }
        } else if (code == "IS") {
            f[3] = "+-*"[rng.below(3)];
        } else if (code == "IF" || code == "OI") {
            f[13] = "+-*"[rng.below(3)];
            f[20] = hexDigit(rng);
        } else if (code == "MD" || code == "RI") {
            f[3] = hexDigit(rng);
        } else if (code == "PE") {
            f[2] = "0212"[rng.below(4)];
            f[3] = static_cast<char>('0' + rng.below(4));
            f[4] = static_cast<char>('0' + rng.below(4));
            f[5] = "+-0"[rng.below(3)];
        } else if (code == "KM") {
            for (int i = 3; i < 3 + 50; ++i)
                f[i] = static_cast<char>(rng.range(32, 126));
        } else if (code == "AI" || code == "PS") {
            f[2] = static_cast<char>('0' + rng.below(3));
        }
        // Now and then one character that is not what the field wants.
        if (length > 2 && rng.chance(25)) {
            // One frame in four gets a character the field does not expect, ';' included, at a
            // position from 2 to length-1.
            f[rng.range(2, length - 1)] = "+-ABCDEFabcdefxORVN *;"[rng.below(22)];
        }
    } else if (k < 67) {
        // A setup-menu answer.
        f[0] = 'E';
        f[1] = 'X';
        char number[8];
        // Three-digit item numbers 0..160, with 0 among them.
        std::snprintf(number, sizeof number, "%03d", static_cast<int>(rng.range(0, 160)));
        std::memcpy(f + 2, number, 3);
        const int width = static_cast<int>(rng.range(1, 12));
        fillDigits(rng, f, 5, 5 + width);
        // One time in five the first value character becomes a sign, a space or 'x'.
        if (rng.chance(20)) f[5] = "+- x"[rng.below(4)];
    } else if (k < 80) {
        // The link answers that steer the link state.
        static constexpr const char* kLink[] = {"AI0",     "AI1",     "AI2",    "PS0",
                                                "PS1",     "ID0251",  "ID0252", "ID0999",
                                                "IDORVN0", "IDORVN7", "RS2",    "RS0"};
        const char* text = kLink[rng.below(std::size(kLink))];
        std::memcpy(f, text, std::strlen(text));
    } else if (k < 90) {
        // A table code followed by printable rubbish of any length.
        const AnswerRow& a = AnswerTable[rng.below(kAnswerRowCount)];
        f[0] = a.code[0];
        f[1] = a.code[1];
        // The row's own length is ignored here. The frame is 2..60 printable characters long.
        const int length = static_cast<int>(rng.range(2, 60));
        for (int i = 2; i < length; ++i)
            f[i] = static_cast<char>(rng.range(32, 126));
    } else {
        // Anything at all.
        const int length = static_cast<int>(rng.range(0, 40));
        for (int i = 0; i < length; ++i)
            f[i] = static_cast<char>(rng.range(1, 255));
        if (rng.chance(50)) f[0] = static_cast<char>('A' + rng.below(26));
        if (rng.chance(50)) f[1] = static_cast<char>('A' + rng.below(26));
    }
}

// The canonical dump first, then every mirror field.
void hashState(Fnv& h) {
    h.u64(0x53544154);
    h.str(canonicalDump(stateDumpJson()));
    hashMirror(h);
}

// The analysis area: random answer frames through the dispatcher and the decoders, hashing every
// post, link state change and the AI flags.
uint64_t analysisArea(Fnv& h) {
    resetEverything();
    Rng rng(kSeed);
    HashingWindow window(h);
    // Posts from the decoders go to the hashing window. It is detached again at the end, before
    // the window goes out of scope.
    setMainWindow(&window);
    // Each link state change is hashed by name.
    setLinkStateObserver([&h](LinkState s) {
        h.u64(0x4C494E4B);
        h.str(linkStateName(s));
    });
    AnswerAnalyser analyser;  // never started: driven directly on this thread

    constexpr uint64_t kSteps = 24000;
    char frame[kFrameSize];
    for (uint64_t step = 1; step <= kSteps; ++step) {
        // Five steps in 100 change one to three records, and three in 100 set aiRequested again.
        if (rng.chance(5)) shakeState(rng, 1 + static_cast<int>(rng.below(3)));
        if (rng.chance(3)) flags::aiRequested = rng.chance(50);
        makeFrame(rng, frame);
        h.u64(0x414E4C00);
        // The first 64 bytes of the buffer are the input record for each step.
        h.bytes(frame, 64);

        // Out of 100: 70 go through the dispatcher, 28 straight to the decoders, 1 to rows outside
        // the table and null frames, and 1 to a link loss.
        const uint32_t k = rng.below(100);
        if (k < 70) {
            h.i64(analyser.dispatch(frame));
        } else if (k < 98) {
            if (frame[0] == 'E' && frame[1] == 'X') {
                // A preset that no decoder output should match, so an untouched kind shows up in
                // the hash.
                int32_t kind = -12345;
                h.i64(decodeExAnswer(frame, &kind));
                h.i64(kind);
            } else {
                const int row = findAnswerRow(frame[0], frame[1]);
                h.i64(row);
                if (row >= 0) {
                    const int posted = decodeAnswer(row, frame, AnswerTable[row].length);
                    h.i64(posted);
                    // The row's message is hashed only when the decoder reports exactly one post.
                    if (posted == 1) h.i64(AnswerTable[row].message);
                }
            }
        } else if (k < 99) {
            // Rows outside the table and a missing frame.
            static constexpr int kRows[] = {-1, kAnswerRowCount, 1000};
            h.i64(decodeAnswer(kRows[rng.below(3)], frame, 10));
            h.i64(decodeAnswer(static_cast<int>(rng.below(kAnswerRowCount)), nullptr, 10));
            h.i64(decodeExAnswer(nullptr, nullptr));
        } else {
            analyser.linkLost();
        }
        h.u64(flags::aiRequested ? 1 : 0);
        h.u64(flags::aiRestorePending ? 1 : 0);
        h.i64(flags::aiBeforePowerOff);
        // The full state is hashed every 16 steps, 1500 times, plus once at the end.
        if (step % 16 == 0) hashState(h);
    }
    hashState(h);
    // Both the observer and the main window point at this area's locals, so they are cleared
    // before it returns.
    setLinkStateObserver({});
    setMainWindow(nullptr);
    return kSteps;
}

// ---- 5. statedump -----------------------------------------------------------------------------

uint64_t stateDumpArea(Fnv& h, const char* path, bool& written) {
    // The statedump area: eight fully random states, each dumped and hashed, and optionally the
    // last one written to a file and read back.
    resetEverything();
    Rng rng(kSeed);
    // Each state redraws every store value except menu_item_count, both reals, all keyer texts and
    // every menu item.
    constexpr uint64_t kStates = 8;
    static constexpr LinkState kLinks[] = {LinkState::NoLink,      LinkState::IdentityRequested,
                                           LinkState::Unsupported, LinkState::Reading,
                                           LinkState::Running,     LinkState::PoweredOff};
    std::string json;
    for (uint64_t state = 1; state <= kStates; ++state) {
        for (RangedValue* v : records().values) {
            if (v != &radioState().menu_item_count) v->set(rangedPick(rng, v->min(), v->max()));
        }
        for (RangedReal* v : records().reals)
            v->set(realPick(rng));
        for (auto& km : radioState().km_text)
            keyerTextPick(rng, km);
        for (int n = 1; n <= kMenuItemCount; ++n)
            menuValuePick(rng, n);
        // Values the dump writes as "null" and as long fractions.
        if (state == kStates) {
            // Only in the last state do NaN, infinity, 1/3 and -0.0 go into random items. The same
            // item can be drawn twice, and then the later value wins.
            menuStore().setValueIfChanged(static_cast<int>(rng.range(1, kMenuItemCount)),
                                          std::nan(""));
            menuStore().setValueIfChanged(static_cast<int>(rng.range(1, kMenuItemCount)),
                                          std::numeric_limits<double>::infinity());
            menuStore().setValueIfChanged(static_cast<int>(rng.range(1, kMenuItemCount)),
                                          1.0 / 3.0);
            menuStore().setValueIfChanged(static_cast<int>(rng.range(1, kMenuItemCount)), -0.0);
        }
        // Each state ends with one of the six link states, which the dump also carries.
        setLinkState(kLinks[rng.below(std::size(kLinks))]);
        // The last text is kept so that it can be compared with the file written below.
        json = stateDumpJson();
        h.str(canonicalDump(json));
    }
    if (path != nullptr) {
        // Written by the program's own writer, then read back: it must be the text hashed.
        written = writeStateDump(path);
        // Read back in binary, so the comparison sees the file's bytes as written.
        std::ifstream in(path, std::ios::binary);
        std::stringstream back;
        back << in.rdbuf();
        // written stays true only when the write succeeded and the canonical contents match.
        written = written && canonicalDump(back.str()) == canonicalDump(json);
    }
    return kStates;
}

}  // namespace

int main(int argc, char** argv) {
    // Unlike the equaliser benchmark, offscreen is forced even when QT_QPA_PLATFORM is already
    // set.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // The command builders pause between some frames: a manual clock keeps that instant.
    ManualClock manual;
    // Installed before any area runs and removed again before manual goes out of scope.
    setClock(&manual);

    // The optional first argument; with no argument, no file is written.
    const char* dumpPath = argc > 1 ? argv[1] : nullptr;

    // Each area gets its own hash and always runs in this fixed order. The areas share global
    // state, and each one resets it before it starts.
    Fnv canvas;
    const uint64_t canvasSteps = canvasArea(canvas);
    printLine("canvas", canvas, canvasSteps);

    Fnv controls;
    const uint64_t controlsSteps = controlsArea(controls);
    printLine("controls", controls, controlsSteps);

    Fnv frames;
    const uint64_t framesSteps = framesArea(frames, manual);
    printLine("frames", frames, framesSteps);

    Fnv analysis;
    const uint64_t analysisSteps = analysisArea(analysis);
    printLine("analysis", analysis, analysisSteps);

    Fnv dump;
    bool written = false;
    const uint64_t dumpSteps = stateDumpArea(dump, dumpPath, written);
    printLine("statedump", dump, dumpSteps);

    setClock(nullptr);
    resetEverything();
    // All five lines are printed first. The exit status is 1 only when a path was given and the
    // read-back check failed.
    if (dumpPath != nullptr && !written) {
        std::fprintf(stderr, "could not write the state dump to %s\n", dumpPath);
        return 1;
    }
    return 0;
}
