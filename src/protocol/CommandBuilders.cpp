/*
 * Turns request messages into radio command frames and hands each finished frame to a sink. A
 * message is resolved along three paths, checked in order: the menu-edit message, then runs of
 * fixed literal frames, then rules whose patterns are filled with the receiver digit, the value,
 * or a toggle digit read from the state mirror. The tables are checked at compile time against the
 * command catalogue, so every pattern's length equals its code's command length and every message
 * has exactly one handler. Each frame is built in a zero-filled 512-byte stack buffer. Sequence
 * rules and menu edits sleep between sends, so buildCommands blocks the thread that calls it.
 */
#include "protocol/CommandBuilders.h"

#include <cstddef>
#include <cstring>
#include <limits>
#include <string>

#include "base/Messages.h"
#include "platform/Clock.h"
#include "state/Catalogue.h"
#include "state/MenuItem.h"
#include "state/MenuItemKind.h"
#include "state/MenuStore.h"
#include "state/RadioState.h"
#include "state/StateMirror.h"

namespace zep {

namespace {

using catalogue_detail::isDigit;
using catalogue_detail::textLength;

// Patterns are limited to 511 characters, so the zero-filled buffer always keeps a zero byte after
// the ";".
constexpr int kBufferSize = 512;
constexpr uint32_t kSendMenuEdits = UM_SEND_MENU_EDITS;
constexpr int64_t kMenuEditPauseMs = 10;
// kNoLow and kNoHigh together let every int64 value through, for rules that have no range.
constexpr int64_t kNoLow = std::numeric_limits<int64_t>::min();
constexpr int64_t kNoHigh = std::numeric_limits<int64_t>::max();

// Frame patterns. Upper-case letters and digits are sent as written; the code is the first
// two characters and ";" the last. Placeholders:
//   '#'  a run of them is one decimal field holding the value (right-aligned, "0"-filled)
//   's'  the sign of the value; the '#' run after it holds the magnitude
//   'w'  the receiver digit (wParam bit 0)
//   't'  the toggle digit of the rule's mirror field: "0" when it is 1, "1" when it is 0
// A pattern's length always equals its code's set-command length (or read length for a bare
// read), which the checks at the end of this block enforce at compile time.

// The mirror field a toggle or a selection reads.
enum class Mirror : uint8_t {
    // None marks a rule without a mirror. validPattern refuses a 't' placeholder under it,
    // rulesValid refuses ByMirror with it, and mirrorValue returns -1 for it.
    None,
    Ds,
    Mx,
    Vx,
    Kr,
    Bi,
    Cs,
    Fs,
    Lk,
    Rt,
    Xt,
    MlOn,
    Na,  // na[w]
    BpOn,
    Bc,
    Nr,
    Fr,
    MdClass,
};

// How a rule chooses among its frames.
enum class Pick : uint8_t {
    One,         // frames[0]
    ByValue,     // frames[v]
    ByReceiver,  // frames[w]
    ByNonZero,   // frames[v != 0]
    ByMirror,    // frames[mirror value]
    ByStep,      // frames[0] for v > 0, frames[1] for v < 0, frames[2] for 0; digits hold |v|
    All,         // every frame in order, pauseMs apart
};

// Indexes taken from values or mirrors are checked against this bound in chooseFrame before the
// frames array is read.
constexpr int kMaxFrames = 5;

// One table row, found by its message. Frames that are not given stay null, and choosing a null
// frame sends nothing: rule 0x851E with value 1 picks frames[1], which is null.
struct Rule {
    uint32_t message;
    Pick pick;
    Mirror mirror;
    int64_t low;  // values outside low..high send nothing
    int64_t high;
    // Used only by Pick::All. It is slept before every frame except the first.
    int32_t pauseMs;
    const char* frames[kMaxFrames];
};

// Unbounded single-frame rule. The mirror is consulted only when the pattern contains 't'.
constexpr Rule one(uint32_t message, const char* frame, Mirror mirror = Mirror::None) {
    return {message, Pick::One, mirror, kNoLow, kNoHigh, 0, {frame}};
}

// Single frame with inclusive bounds. For FA with 3000..60000000, a value of 2999 sends nothing.
constexpr Rule ranged(uint32_t message, const char* frame, int64_t low, int64_t high) {
    return {message, Pick::One, Mirror::None, low, high, 0, {frame}};
}

constexpr Rule pick(uint32_t message, Pick how, const char* f0, const char* f1,
                    const char* f2 = nullptr, const char* f3 = nullptr, const char* f4 = nullptr) {
    return {message, how, Mirror::None, kNoLow, kNoHigh, 0, {f0, f1, f2, f3, f4}};
}

// The mirror value indexes the frames. For 0x8518, a md_class of 3 reaches the null fourth frame,
// and any value outside 0..4 is refused by chooseFrame, so nothing is sent in either case.
constexpr Rule byMirror(uint32_t message, Mirror mirror, const char* f0, const char* f1,
                        const char* f2, const char* f3 = nullptr) {
    return {message, Pick::ByMirror, mirror, kNoLow, kNoHigh, 0, {f0, f1, f2, f3}};
}

// The range is symmetric, -limit..limit, and runRule writes |v| into the '#' runs. For 0x8553, a
// value of -25 picks "RD####;" and sends "RD0025;".
constexpr Rule step(uint32_t message, const char* up, const char* down, const char* zero,
                    int64_t limit) {
    return {message, Pick::ByStep, Mirror::None, -limit, limit, 0, {up, down, zero}};
}

// Both frames carry the same value. 0x855E sends the VD frame, waits 20 ms, then sends the SD
// frame.
constexpr Rule sequence(uint32_t message, int32_t pauseMs, const char* f0, const char* f1) {
    return {message, Pick::All, Mirror::None, kNoLow, kNoHigh, pauseMs, {f0, f1}};
}

// clang-format off
constexpr Rule kRules[] = {
    one(0x8503, "DSt;", Mirror::Ds),
    one(0x8504, "MXt;", Mirror::Mx),
    one(0x8505, "VXt;", Mirror::Vx),
    one(0x8506, "AC00#;"),
    pick(0x8507, Pick::ByValue, "AN01;", "AN02;"),
    one(0x8509, "ML000t;", Mirror::MlOn),
    one(0x850A, "PR#;"),
    one(0x850B, "KRt;", Mirror::Kr),
    one(0x850C, "RA0#;"),
    pick(0x850D, Pick::ByValue, "PA01;", "PA02;", "PA00;"),
    one(0x850E, "RF0#;"),
    pick(0x850F, Pick::ByValue, "GTw0;", "GTw4;", "GTw1;", "GTw2;", "GTw3;"),
    one(0x8510, "NBw#;"),
    one(0x8511, "BIt;", Mirror::Bi),
    one(0x8512, "CSt;", Mirror::Cs),
    byMirror(0x8518, Mirror::MdClass, "MK3;", "MK4;", "MK3;"),
    one(0x851D, "NAwt;", Mirror::Na),
    pick(0x851E, Pick::ByValue, "FT0;", nullptr, "QS;"),
    one(0x851F, "TS#;"),
    byMirror(0x8520, Mirror::Fr, "FR1;", "FR0;", "FR3;", "FR2;"),
    one(0x8522, "FSt;", Mirror::Fs),
    one(0x8523, "LKt;", Mirror::Lk),
    one(0x8535, "RTt;", Mirror::Rt),
    one(0x8536, "XTt;", Mirror::Xt),
    one(0x8538, "VFw#00;"),
    one(0x8539, "BP0000t;", Mirror::BpOn),
    one(0x853A, "BC0t;", Mirror::Bc),
    one(0x853B, "CO000#;"),
    one(0x853C, "NR0t;", Mirror::Nr),
    byMirror(0x853D, Mirror::Fr, "FR2;", "FR3;", "FR0;", "FR1;"),
    one(0x854E, "DP#;"),
    step(0x854F, "EU0##;", "ED0##;", nullptr, 99),
    step(0x8550, "EU1##;", "ED1##;", nullptr, 99),
    ranged(0x8551, "FA########;", 3000, 60000000),
    ranged(0x8552, "FB########;", 3000, 60000000),
    step(0x8553, "RU####;", "RD####;", "RU####;", 9999),
    one(0x8554, "VFw1s#;"),
    one(0x8555, "MS#;"),
    one(0x8556, "ML1###;"),
    one(0x8557, "PL###;"),
    one(0x8558, "KS###;"),
    one(0x8559, "KP##;"),
    one(0x855A, "NLw###;"),
    one(0x855B, "SQ0###;"),
    one(0x855C, "MG###;"),
    one(0x855D, "VG###;"),
    sequence(0x855E, 20, "VD####;", "SD####;"),
    one(0x855F, "SQ1###;"),
    one(0x8560, "AG1###;"),
    one(0x8561, "RG1###;"),
    one(0x8562, "AG0###;"),
    one(0x8563, "RG0###;"),
    one(0x8564, "BP01###;"),
    one(0x8565, "IS0s####;"),
    one(0x8566, "SH0##;"),
    one(0x8567, "CO01##;"),
    one(0x8568, "RL0##;"),
    one(0x856B, "PC###;"),
    pick(0x863C, Pick::ByNonZero, "RO0;", "RO1;"),
    pick(0x863D, Pick::ByNonZero, "RO0;", "RO2;"),
    pick(0x863E, Pick::ByNonZero, nullptr, "RO3;"),
    pick(0x863F, Pick::ByNonZero, nullptr, "RO4;"),
    one(0x864A, "CTw0;"),
    one(0x864B, "CTw2;"),
    one(0x864C, "CTw1;"),
    one(0x864D, "CNw##;"),
    one(0x864E, "OSw0;"),
    one(0x864F, "OSw1;"),
    one(0x8650, "OSw2;"),
    pick(0x8651, Pick::ByReceiver, "IF;", "OI;"),
};
// clang-format on

// Consecutive messages that each send one fixed frame: message first + k sends frames[k].
constexpr int kMaxRun = 16;

// Frames after the last one given are null. For example, 0x8519 + 2 sends "QI;".
struct LiteralRun {
    uint32_t first;
    const char* frames[kMaxRun];
};

// clang-format off
constexpr LiteralRun kLiteralRuns[] = {
    {0x8508, {"AN05;"}},
    {0x8513, {"VS0;", "VS1;", "MK0;", "MK1;", "MK2;"}},
    {0x8519, {"MK5;", "MK6;", "QI;", "QR;"}},
    {0x8521, {"FT0;"}},
    {0x8524, {"AB;", "SV;", "VM;", "MA;", "AM;"}},
    {0x852A, {"BS10;", "BS00;", "BS01;", "BS03;", "BS04;", "BS05;", "BS06;", "BS07;", "BS08;",
              "BS09;", "BS11;"}},
    {0x8537, {"RC;"}},
    {0x853E, {"FT1;", "SF0;", "SF1;", "SF2;", "SF3;", "SF4;", "SF5;", "SF6;", "SF7;", "FK1;",
              "FK2;", "FK3;", "FK4;", "FK5;", "FK6;", "FK7;"}},
    {0x862C, {"LM01;", "LM02;", "LM03;", "LM04;", "LM05;", "LM00;", "PB01;", "PB02;", "PB03;",
              "PB04;", "PB05;", "PB00;", "LM11;", "LM10;", "PB11;", "PB10;"}},
    {0x8640, {"KY1;", "KY2;", "KY3;", "KY4;", "KY5;", "KY6;", "KY7;", "KY8;", "KY9;", "KYA;"}},
    {UM_ROTATOR_POLL, {"RO;"}},
};
// clang-format on

constexpr int runLength(const LiteralRun& run) {
    int n = 0;
    while (n < kMaxRun && run.frames[n] != nullptr)
        ++n;
    return n;
}

// The length of the command a pattern stands for, from the catalogue: the set-command length
// of its code, or the read length for a bare read ("OI;"); -1 when neither matches the
// pattern.
constexpr int32_t commandLength(const char* pattern) {
    // Rows are compared by value, not through pointers: a sanitizer build does not take pointer
    // comparisons as constant expressions.
    const int n = textLength(pattern);
    // A pattern shorter than two code letters plus ";" cannot be a command.
    if (n < 3) return -1;
    // Only the first set row with a matching code is looked at. A length mismatch stops the search
    // instead of trying another row with the same code.
    for (const auto& set : SetCommandTable) {
        if (set.code[0] == pattern[0] && set.code[1] == pattern[1]) {
            if (set.length == n) return set.length;
            break;
        }
    }
    // A read row is accepted only for a bare three-character read such as "OI;". Longer patterns
    // must match the set table.
    for (const auto& read : ReadCommandTable) {
        if (read.code[0] == pattern[0] && read.code[1] == pattern[1]) {
            if (n == 3 && read.length == n) return read.length;
            break;
        }
    }
    return -1;
}

// Compile-time checks of the tables.

constexpr bool isUpper(char c) {
    return c >= 'A' && c <= 'Z';
}

// All checks here run at compile time, so table mistakes surface as build errors.
constexpr bool validPattern(const char* pattern, Mirror mirror) {
    const int n = textLength(pattern);
    if (n < 3 || !isUpper(pattern[0]) || !isUpper(pattern[1]) || pattern[n - 1] != ';') {
        return false;
    }
    // The length must match the catalogue exactly, because buildFrame takes its length from the
    // catalogue rather than from the pattern text.
    if (commandLength(pattern) != n || n > kBufferSize - 1) return false;
    for (int i = 2; i < n - 1; ++i) {
        const char c = pattern[i];
        // Because i stops before the final ";", pattern[i + 1] is at most the ";", so this check
        // never reads past the pattern.
        if (c == 's' && pattern[i + 1] != '#') return false;
        if (c == 't' && mirror == Mirror::None) return false;
        if (!(isUpper(c) || isDigit(c) || c == '#' || c == 's' || c == 'w' || c == 't')) {
            return false;
        }
    }
    return true;
}

// Every rule needs at least one frame, and a ByMirror rule needs a mirror to index with.
constexpr bool rulesValid() {
    for (const Rule& rule : kRules) {
        bool any = false;
        for (const char* frame : rule.frames) {
            if (frame == nullptr) continue;
            any = true;
            if (!validPattern(frame, rule.mirror)) return false;
        }
        if (!any) return false;
        if (rule.pick == Pick::ByMirror && rule.mirror == Mirror::None) return false;
    }
    return true;
}

// Literal frames are sent as written, so lower-case placeholders are refused here even though
// validPattern would accept them.
constexpr bool runsValid() {
    for (const LiteralRun& run : kLiteralRuns) {
        if (runLength(run) == 0) return false;
        for (int k = 0; k < runLength(run); ++k) {
            const char* frame = run.frames[k];
            for (int i = 0; frame[i] != '\0'; ++i) {
                if (!(isUpper(frame[i]) || isDigit(frame[i]) || frame[i] == ';')) return false;
            }
            if (!validPattern(frame, Mirror::None)) return false;
        }
    }
    return true;
}

// Every handled message once: in one rule or one run, never in both, never twice.
constexpr int timesHandled(uint32_t message) {
    int n = 0;
    for (const Rule& rule : kRules)
        n += rule.message == message ? 1 : 0;
    for (const LiteralRun& run : kLiteralRuns) {
        // A run covers the messages first through first + runLength - 1.
        if (message >= run.first && message < run.first + static_cast<uint32_t>(runLength(run)))
            ++n;
    }
    return n;
}

// kSendMenuEdits is also kept out of both tables. buildCommands checks it before either table, so
// an entry for it could never run.
constexpr bool messagesUnique() {
    for (const Rule& rule : kRules) {
        if (timesHandled(rule.message) != 1 || rule.message == kSendMenuEdits) return false;
    }
    for (const LiteralRun& run : kLiteralRuns) {
        for (int k = 0; k < runLength(run); ++k) {
            const uint32_t message = run.first + static_cast<uint32_t>(k);
            if (timesHandled(message) != 1 || message == kSendMenuEdits) return false;
        }
    }
    return true;
}

// A table edit that breaks any of these rules fails the build instead of producing malformed
// frames at runtime.
static_assert(rulesValid(), "a command rule's frame disagrees with the catalogue");
static_assert(runsValid(), "a literal frame disagrees with the catalogue");
static_assert(messagesUnique(), "a request message is handled twice");

// Runtime.

const Rule* findRule(uint32_t message) {
    // Linear search. Uniqueness is proven at compile time, so the first match is the only one.
    for (const Rule& rule : kRules) {
        if (rule.message == message) return &rule;
    }
    return nullptr;
}

const char* findLiteral(uint32_t message) {
    for (const LiteralRun& run : kLiteralRuns) {
        // The unsigned difference admits only offsets 0..15, and a null slot falls through to the
        // later runs. For 0x8509, the first run's slot 1 is null and no other run covers it, so
        // nullptr is returned and findRule handles it.
        if (message >= run.first && message - run.first < static_cast<uint32_t>(kMaxRun)) {
            const char* frame = run.frames[message - run.first];
            if (frame != nullptr) return frame;
        }
    }
    return nullptr;
}

// Reads the mirror field named by the rule. Na uses receiver w, which buildCommands limits to 0 or
// 1. The -1 for None makes toggleDigit and chooseFrame send nothing.
int32_t mirrorValue(Mirror mirror, int w) {
    StateMirror& m = stateMirror();
    switch (mirror) {
        case Mirror::Ds:
            return m.ds.get();
        case Mirror::Mx:
            return m.mx.get();
        case Mirror::Vx:
            return m.vx.get();
        case Mirror::Kr:
            return m.kr.get();
        case Mirror::Bi:
            return m.bi.get();
        case Mirror::Cs:
            return m.cs.get();
        case Mirror::Fs:
            return m.fs.get();
        case Mirror::Lk:
            return m.lk.get();
        case Mirror::Rt:
            return m.rt.get();
        case Mirror::Xt:
            return m.xt.get();
        case Mirror::MlOn:
            return m.ml_on.get();
        case Mirror::Na:
            return m.na[w].get();
        case Mirror::BpOn:
            return m.bp_on.get();
        case Mirror::Bc:
            return m.bc.get();
        case Mirror::Nr:
            return m.nr.get();
        case Mirror::Fr:
            return m.fr.get();
        case Mirror::MdClass:
            return m.md_class.get();
        case Mirror::None:
            break;
    }
    return -1;
}

// "0" for a mirror at 1, "1" for a mirror at 0, -1 (send nothing) for anything else.
int toggleDigit(Mirror mirror, int w) {
    const int32_t value = mirrorValue(mirror, w);
    // For example, with ds at 1, "DSt;" is built as "DS0;".
    if (value == 1) return 0;
    if (value == 0) return 1;
    return -1;
}

// Digits are collected least-significant first (20 is enough for any uint64), then written from
// the right end of the field. On overflow nothing is written, so the caller's "0" fill remains: 42
// into width 4 gives "0042".
bool writeMagnitude(char* field, int width, uint64_t magnitude) {
    char digits[20];
    int n = 0;
    // The do/while ensures zero still produces one digit.
    do {
        digits[n++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (n > width) return false;
    for (int i = 0; i < n; ++i)
        field[width - 1 - i] = digits[i];
    return true;
}

// Built once per message in buildCommands. runRule copies it so that a step rule can replace dec
// with |v|.
struct Request {
    int w;        // receiver digit, 0 or 1
    int64_t v;    // the signed value
    int64_t dec;  // what '#' runs without a sign write
};

// Builds `pattern` into the zero-filled `buffer`; false when it must not be sent (a toggle
// whose mirror is neither 0 nor 1). Returns the length through `length`.
bool buildFrame(const char* pattern, Mirror mirror, const Request& r, char (&buffer)[kBufferSize],
                int32_t& length) {
    // The length comes from the catalogue rather than the pattern text. The compile-time checks
    // make the two equal.
    length = commandLength(pattern);
    if (length < 3) return false;
    std::memset(buffer, 0, sizeof buffer);
    buffer[0] = pattern[0];
    buffer[1] = pattern[1];
    for (int i = 2; i < length - 1; ++i)
        buffer[i] = '0';
    for (int i = 2; i < length - 1;) {
        const char c = pattern[i];
        if (c == 'w') {
            buffer[i++] = static_cast<char>('0' + r.w);
        } else if (c == 't') {
            const int digit = toggleDigit(mirror, r.w);
            if (digit < 0) return false;
            buffer[i++] = static_cast<char>('0' + digit);
        } else if (c == 's' || c == '#') {
            // A sign run starts at the 's' and takes the '#' run after it. "VFw1s#;" with w 0 and
            // value -3 gives a two-character field "-3", so the frame is "VF01-3;".
            int end = c == 's' ? i + 1 : i;
            while (end < length - 1 && pattern[end] == '#')
                ++end;
            if (c == 's') {
                formatSignedField(buffer + i, end - i, r.v);
            } else {
                // Unsigned runs write dec, which is the raw value, or |v| for step rules. "PR#;"
                // with 5 gives "PR5;".
                formatField(buffer + i, end - i, r.dec);
            }
            i = end;
        } else {
            buffer[i++] = c;
        }
    }
    buffer[length - 1] = ';';
    return true;
}

// A frame that buildFrame refuses, or an empty sink, sends nothing, and the caller is not told.
void emit(const char* pattern, Mirror mirror, const Request& r, const CommandSink& sink) {
    char buffer[kBufferSize];
    int32_t length = 0;
    if (buildFrame(pattern, mirror, r, buffer, length) && sink) sink(buffer, length);
}

const char* chooseFrame(const Rule& rule, const Request& r) {
    int64_t index = 0;
    switch (rule.pick) {
        case Pick::One:
        case Pick::All:
            index = 0;
            break;
        case Pick::ByValue:
            index = r.v;
            break;
        case Pick::ByReceiver:
            index = r.w;
            break;
        case Pick::ByNonZero:
            index = r.v != 0 ? 1 : 0;
            break;
        case Pick::ByMirror:
            index = mirrorValue(rule.mirror, r.w);
            break;
        case Pick::ByStep:
            // Zero picks the third frame. 0x854F and 0x8550 leave it null, so a zero step sends
            // nothing for them.
            index = r.v > 0 ? 0 : (r.v < 0 ? 1 : 2);
            break;
    }
    // The index can come from the caller's value or from the mirror, so it is range-checked here.
    // A ByValue rule given 7 returns nullptr.
    if (index < 0 || index >= kMaxFrames) return nullptr;
    return rule.frames[index];
}

void runRule(const Rule& rule, const Request& request, const CommandSink& sink) {
    // Bounds are checked on the signed value first. For step rules this keeps v within ±limit, so
    // negating it below cannot overflow.
    if (request.v < rule.low || request.v > rule.high) return;
    Request r = request;
    if (rule.pick == Pick::ByStep) r.dec = r.v < 0 ? -r.v : r.v;  // bounded by the limits
    if (rule.pick == Pick::All) {
        bool first = true;
        for (const char* frame : rule.frames) {
            if (frame == nullptr) continue;
            // The pause runs before every frame but the first, whether or not the previous frame
            // was actually sent.
            if (!first) clock().sleepMs(rule.pauseMs);
            first = false;
            emit(frame, rule.mirror, r, sink);
        }
        return;
    }
    if (const char* frame = chooseFrame(rule, r)) emit(frame, rule.mirror, r, sink);
}

// Writes back every menu item with a pending edit, 10 ms apart.
void sendMenuEdits(const CommandSink& sink) {
    // Menu numbers run 1..menu_item_count. Items that cannot be read, or that carry no pending
    // edit, are skipped.
    const int count = radioState().menu_item_count.get();
    for (int n = 1; n <= count; ++n) {
        MenuItem item{};
        if (!menuStore().getItem(n, item) || item.modified != 1) continue;
        const int width = exSetWidth(item, radioState().id_option.get(), radioState().ai.get());
        // width + 6 covers "EX", the three-digit number, the value and ";". A width above 505
        // cannot fit in 511 characters, so the item is skipped and its edit stays pending.
        if (width < 0 || width + 6 > kBufferSize - 1) continue;

        char buffer[kBufferSize] = {};
        buffer[0] = 'E';
        buffer[1] = 'X';
        // The menu number is written as three digits, so item 7 gives "EX007".
        formatField(buffer + 2, 3, n);
        std::memset(buffer + 5, '0', static_cast<size_t>(width));
        // An encoding shorter than width is followed by the "0" fill, and a longer one is cut at
        // width.
        const std::string field = encodeExValue(item, item.newValue, width);
        std::memcpy(
            buffer + 5, field.data(),
            field.size() < static_cast<size_t>(width) ? field.size() : static_cast<size_t>(width));
        buffer[5 + width] = ';';

        // The pending flag is cleared before the sink is called, and even when the sink is empty.
        // The 10 ms pause follows every built item.
        menuStore().clearModified(n);
        if (sink) sink(buffer, width + 6);
        clock().sleepMs(kMenuEditPauseMs);
    }
}

}  // namespace

bool formatField(char* field, int width, int64_t value) {
    if (field == nullptr || width < 1) return false;
    std::memset(field, '0', static_cast<size_t>(width));
    if (value < 0) return false;
    return writeMagnitude(field, width, static_cast<uint64_t>(value));
}

bool formatSignedField(char* field, int width, int64_t value) {
    if (field == nullptr || width < 1) return false;
    std::memset(field, '0', static_cast<size_t>(width));
    field[0] = value >= 0 ? '+' : '-';
    const uint64_t magnitude =
        value >= 0 ? static_cast<uint64_t>(value) : 0u - static_cast<uint64_t>(value);
    // With width 1 there is no room for digits, and writeMagnitude always produces at least one
    // digit, so it returns false with only the sign written.
    return writeMagnitude(field + 1, width - 1, magnitude);
}

bool buildCommands(uint32_t message, uintptr_t wParam, intptr_t lParam, const CommandSink& sink) {
    const int64_t v = static_cast<int64_t>(lParam);
    // Only bit 0 of wParam is kept, so the receiver digit and the na index are always 0 or 1. The
    // same value serves as both v and dec.
    const Request request{static_cast<int>(wParam & 1u), v, v};
    if (message == kSendMenuEdits) {
        sendMenuEdits(sink);
        return true;
    }
    // Literal runs are searched before rules. Since no message is in both, the order does not
    // change which frames are sent.
    if (const char* frame = findLiteral(message)) {
        emit(frame, Mirror::None, request, sink);
        return true;
    }
    if (const Rule* rule = findRule(message)) {
        runRule(*rule, request, sink);
        return true;
    }
    return false;
}

}  // namespace zep
