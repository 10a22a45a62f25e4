/*
 * Answers one client's text command lines from a snapshot of the radio's mirrored state, and turns
 * set commands into radio frames. answer() trims and checks the line, picks the plain or extended
 * answer layout, and finds the command by long or short name. run() then dispatches on the
 * command's action, reading a single RigReport and calling the set helpers; these validate each
 * argument before queueing anything through sendFrame() or sendRequest(). The results collect in a
 * Reply that answer() formats. A raw command instead leaves rawCode_ and rawHeader_ set, and
 * radioAnswered() finishes that answer later; vfo_ and keyed_ carry over between lines.
 */
#include "share/RigctldInterpreter.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <span>
#include <string>

#include "protocol/CommandBuilders.h"
#include "state/Catalogue.h"

namespace zep {

namespace {

// Requests the panel posts for the same settings; the server builds their commands with the
// panel's own builders.
constexpr uint32_t kSetMainFreq = 0x8551;
constexpr uint32_t kSetSubFreq = 0x8552;
constexpr uint32_t kTransmitMain = 0x8521;  // "FT0;"
constexpr uint32_t kTransmitSub = 0x853E;   // "FT1;"
constexpr uint32_t kTuner = 0x8506;         // "AC00v;"
constexpr uint32_t kNoiseBlanker = 0x8510;  // "NBwv;"

// Level -> request per receiver (main, sub); the same request twice for a radio-wide level.
struct LevelRequest {
    RigLevel level;
    // Indexed by receiver(vfo_) in setLevel: 0 for main, 1 for sub.
    uint32_t message[2];
};
// A level with no entry here, once it passes the row checks, ends setLevel with kNotAvailable.
constexpr LevelRequest kLevelRequests[] = {
    {RigLevel::Af, {0x8562, 0x8560}},      {RigLevel::Rf, {0x8563, 0x8561}},
    {RigLevel::Sql, {0x855B, 0x855F}},     {RigLevel::RfPower, {0x856B, 0x856B}},
    {RigLevel::MicGain, {0x855C, 0x855C}}, {RigLevel::KeySpeed, {0x8558, 0x8558}},
};

// Absolute settings the panel only toggles: the frame is the code, the digits and ";" at the
// catalogue's set length (a test holds the lengths against the catalogue).

std::string frame(const char* code, std::string_view params) {
    // Takes exactly the first two characters of code and appends params unchanged, so frame("MD",
    // "1C") gives "MD1C;".
    std::string f(code, 2);
    f += params;
    f += ';';
    return f;
}

// setMode indexes this with the catalogue's radio mode, giving one digit for modes 0 to 15.
constexpr char kHexDigits[] = "0123456789ABCDEF";

// A whole number, or a number with a fraction that is zero ("14074000.000000").
bool parseWhole(std::string_view text, int64_t& out) {
    const char* end = text.data() + text.size();
    // The integer parse must consume the whole text, so "7" passes here, "7.0" falls through to
    // the floating parse, and empty text fails both.
    auto r = std::from_chars(text.data(), end, out);
    if (r.ec == std::errc() && r.ptr == end) return true;
    double d = 0;
    auto rd = std::from_chars(text.data(), end, d);
    if (rd.ec != std::errc() || rd.ptr != end || !std::isfinite(d)) return false;
    // Rejects any fraction and any magnitude over 1e15, which keeps the cast in range:
    // "14074000.000000" gives 14074000, while "14074000.5" fails.
    if (d != std::floor(d) || std::fabs(d) > 1e15) return false;
    out = static_cast<int64_t>(d);
    return true;
}

bool parseReal(std::string_view text, double& out) {
    const char* end = text.data() + text.size();
    auto r = std::from_chars(text.data(), end, out);
    // from_chars takes no leading '+' or space, so text like "+0.5" or " 0.5" is rejected, as are
    // NaN and infinity.
    return r.ec == std::errc() && r.ptr == end && std::isfinite(out);
}

// A frequency in hertz: a number, rounded to the hertz.
bool parseHz(std::string_view text, int64_t& out) {
    double d = 0;
    // The 1e12 cap keeps llround in range, and "14074000.4" rounds to 14074000; the caller checks
    // band limits.
    if (!parseReal(text, d) || std::fabs(d) > 1e12) return false;
    out = std::llround(d);
    return true;
}

bool parseVfo(std::string_view name, RigVfo& out) {
    // "currVFO" and "VFO" yield Current, which receiver() later resolves to the selected vfo_.
    if (name == "VFOA" || name == "Main" || name == "MainA") {
        out = RigVfo::A;
    } else if (name == "VFOB" || name == "Sub" || name == "SubA") {
        out = RigVfo::B;
    } else if (name == "currVFO" || name == "VFO") {
        out = RigVfo::Current;
    } else {
        return false;
    }
    return true;
}

const char* vfoName(int receiver) {
    // Any receiver other than 0 is named VFOB.
    return receiver == 0 ? "VFOA" : "VFOB";
}

const char* modeName(int32_t radioMode) {
    const RigMode* m = rigModeByRadio(radioMode);
    // A radio mode with no catalogue entry is answered as "None".
    return m != nullptr ? m->name : "None";
}

// Exact, case-sensitive search. The -1 for an unknown name makes callers answer kInvalid, while a
// known bit without a row gives kNotAvailable.
int namedBit(std::span<const RigNamedBit> names, std::string_view name) {
    for (const RigNamedBit& n : names) {
        if (name == n.name) return n.bit;
    }
    return -1;
}

// Returns nullptr for a bit missing from kRigLevels, including namedBit's -1.
const RigLevelRow* levelRow(int bit) {
    for (const RigLevelRow& row : kRigLevels) {
        if (row.bit == bit) return &row;
    }
    return nullptr;
}

const RigFuncRow* funcRow(int bit) {
    for (const RigFuncRow& row : kRigFuncs) {
        if (row.bit == bit) return &row;
    }
    return nullptr;
}

// A 0-255 meter reading as dB relative to S9: S0 (-54 dB) at 0, S9 at half scale, +60 dB at
// full scale, straight lines between.
int strengthDb(int32_t raw) {
    constexpr double kS9Raw = 127.5;
    // Worked values: raw 0 gives -54, raw 64 gives round(-26.9) = -27, raw 127 gives 0, raw 191
    // gives round(29.9) = 30, and raw 255 gives 60.
    if (raw <= kS9Raw) return static_cast<int>(std::lround(-54.0 + 54.0 * raw / kS9Raw));
    return static_cast<int>(std::lround(60.0 * (raw - kS9Raw) / (255.0 - kS9Raw)));
}

std::string levelText(const RigLevelRow& row, int32_t raw) {
    char text[32];
    if (row.level == RigLevel::Strength) return std::to_string(strengthDb(raw));
    if (row.level == RigLevel::KeySpeed) return std::to_string(raw);
    // Other levels are scaled over the row's lo..hi and printed with six decimals: lo 0, hi 255
    // and raw 51 give "0.200000".
    std::snprintf(text, sizeof text, "%f", static_cast<double>(raw - row.lo) / (row.hi - row.lo));
    return text;
}

// Radio-wide levels ignore rx, and Strength reads the main S-meter whichever receiver is selected.
int32_t levelValue(const RigReport& r, RigLevel level, int rx) {
    switch (level) {
        case RigLevel::Af:
            return r.af[rx];
        case RigLevel::Rf:
            return r.rf[rx];
        case RigLevel::Sql:
            return r.sql[rx];
        case RigLevel::RfPower:
            return r.rfPower;
        case RigLevel::MicGain:
            return r.micGain;
        case RigLevel::KeySpeed:
            return r.keySpeed;
        case RigLevel::Strength:
            return r.sMeter;
    }
    return 0;
}

// Only the noise blanker is kept per receiver; the others ignore rx.
int32_t funcValue(const RigReport& r, RigFunc func, int rx) {
    switch (func) {
        case RigFunc::Nb:
            return r.nb[rx];
        case RigFunc::Vox:
            return r.vox;
        case RigFunc::Lock:
            return r.lock;
        case RigFunc::Tuner:
            return r.tuner;
    }
    return 0;
}

// Commands that read or change the radio, and so need the link.
bool needsLink(RigAction a) {
    // The listed actions run without a link; run() fails every other action with kIoError while
    // the report is not linked.
    switch (a) {
        case RigAction::Quit:
        case RigAction::ChkVfo:
        case RigAction::DumpState:
        case RigAction::GetPowerstat:
        case RigAction::SetPowerstat:
        case RigAction::GetLockMode:
        case RigAction::GetVfo:
        case RigAction::SetVfo:
        case RigAction::NotAvailable:
        case RigAction::SendRaw:
            return false;
        default:
            return true;
    }
}

bool printable(std::string_view line) {
    for (char c : line) {
        const auto u = static_cast<unsigned char>(c);
        // Every control character except tab is refused, as is DEL and every byte above 0x7E, so
        // non-ASCII text is refused too.
        if ((u < 0x20 && c != '\t') || u >= 0x7F) return false;
    }
    return true;
}

// Splits at spaces and tabs into at most `max` words; returns the number of words, or max + 1
// when there are more.
template <size_t N>
size_t splitWords(std::string_view text, std::array<std::string_view, N>& words) {
    size_t n = 0;
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
            ++i;
        if (i == text.size()) break;
        size_t j = i;
        while (j < text.size() && text[j] != ' ' && text[j] != '\t')
            ++j;
        // Stops at the word past N without storing it, so words never overflows: N = 3 with "a b c
        // d" returns 4.
        if (n == N) return N + 1;
        words[n++] = text.substr(i, j - i);
        i = j;
    }
    return n;
}

}  // namespace

// Holds one command's result code and up to five values; add() drops any value beyond five.
struct RigctldInterpreter::Reply {
    int code = rprt::kOk;
    std::array<std::string, 5> values;
    size_t valueCount = 0;
    void add(std::string v) {
        if (valueCount < values.size()) values[valueCount++] = std::move(v);
    }
    // Clears the values already added, so an error answer carries only its RPRT line.
    int fail(int c) {
        code = c;
        valueCount = 0;
        return c;
    }
};

RigctldInterpreter::RigctldInterpreter(RadioAccess& radio, bool rawAllowed)
    : radio_(radio), rawAllowed_(rawAllowed) {}

std::string RigctldInterpreter::answer(std::string_view line) {
    // Dropping a trailing CR, space or tab keeps a CRLF line end or padding from counting as part
    // of an argument.
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t'))
        line.remove_suffix(1);
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t'))
        line.remove_prefix(1);
    if (line.empty()) return {};
    // A non-printable line fails before any command lookup.
    if (!printable(line)) return "RPRT " + std::to_string(rprt::kInvalid) + "\n";

    // Extended form: a leading "+" answers one record per line, ";", "|" or "," puts the
    // records on one line separated by that character.
    char separator = '\0';
    if (line.front() == '+' || line.front() == ';' || line.front() == '|' || line.front() == ',') {
        separator = line.front() == '+' ? '\n' : line.front();
        line.remove_prefix(1);
    }
    const bool extended = separator != '\0';

    const RigCommand* command = nullptr;
    std::string_view rest;
    if (!line.empty() && line.front() == '\\') {
        // A backslash starts a long name that runs to the first space or tab, so "\abc 1" looks up
        // "abc" and keeps " 1" as rest.
        const size_t end = line.find_first_of(" \t");
        command = rigCommandByLongName(line.substr(1, end == line.npos ? line.npos : end - 1));
        rest = end == line.npos ? std::string_view{} : line.substr(end);
    } else if (!line.empty() && (line.size() == 1 || line[1] == ' ' || line[1] == '\t')) {
        command = rigCommandByShortName(line.front());
        rest = line.substr(1);
    }
    if (command == nullptr) return "RPRT " + std::to_string(rprt::kInvalid) + "\n";

    std::array<std::string_view, 3> args;
    // More than three words make splitWords return 4, and only the first three are kept.
    const size_t argCount = splitWords(rest, args);

    Reply reply;
    if (command->action == RigAction::NotAvailable) {
        // Tested before the argument count, so this answer never depends on the arguments.
        reply.fail(rprt::kNotAvailable);  // whatever its arguments
    } else if (argCount != static_cast<size_t>(command->argCount)) {
        reply.fail(rprt::kInvalid);
    } else {
        run(*command, args.data(), reply);
    }

    // Quit answers nothing at all; the caller learns of it through quitRequested().
    if (command->action == RigAction::Quit) return {};
    // True after a successful raw send, until radioAnswered(). The extended header is kept so
    // radioAnswered() can put it before the radio's reply.
    if (waitingForRadio()) {
        // The answer follows with the radio's reply.
        rawSeparator_ = separator;
        rawHeader_.clear();
        if (extended) {
            rawHeader_ = std::string(command->longName) + ":";
            for (size_t i = 0; i < argCount && i < args.size(); ++i) {
                rawHeader_ += ' ';
                rawHeader_ += args[i];
            }
            rawHeader_ += separator;
        }
        return {};
    }
    if (command->action == RigAction::ChkVfo && reply.code == rprt::kOk) {
        // No RPRT line follows, in either form.
        return extended ? "ChkVFO: 0\n" : "0\n";
    }

    std::string out;
    if (extended) {
        out += command->longName;
        out += ':';
        for (size_t i = 0; i < argCount && i < args.size(); ++i) {
            out += ' ';
            out += args[i];
        }
        out += separator;
    }
    if (command->action == RigAction::DumpState && reply.code == rprt::kOk) {
        // The capability text is the whole plain answer; only the extended form adds "RPRT 0".
        out += dumpStateText(kRigCapabilities);
        return extended ? out + "RPRT 0\n" : out;
    }
    if (reply.code == rprt::kOk && reply.valueCount > 0) {
        // Value names come from the command table: "Mode|Passband".
        std::string_view names = command->valueNames;
        // Each value takes the next '|'-separated name, so names "Mode|Passband" with values v1
        // and 0 print "Mode: v1" and "Passband: 0" in the extended form.
        for (size_t i = 0; i < reply.valueCount; ++i) {
            const size_t bar = names.find('|');
            const std::string_view name = names.substr(0, bar);
            names = bar == names.npos ? std::string_view{} : names.substr(bar + 1);
            if (extended) {
                out += name;
                out += ": ";
            }
            out += reply.values[i];
            out += extended ? separator : '\n';
        }
        // Plain reads print values only. Sets, errors and extended reads end with the RPRT line.
        if (!extended) return out;
    }
    out += "RPRT " + std::to_string(reply.code) + "\n";
    return out;
}

void RigctldInterpreter::run(const RigCommand& command, const std::string_view* args,
                             Reply& reply) {
    // One snapshot serves the whole command, so a read with several values stays consistent;
    // setPowerstat takes its own fresh report.
    const RigReport r = radio_.report();
    if (needsLink(command.action) && !r.linked) {
        reply.fail(rprt::kIoError);
        return;
    }
    // The split commands ignore rx and always use receiver 1.
    const int rx = receiver(vfo_);
    int code = rprt::kOk;
    switch (command.action) {
        case RigAction::Quit:
            quit_ = true;
            break;
        case RigAction::ChkVfo:
        case RigAction::DumpState:
        case RigAction::NotAvailable:
            break;
        case RigAction::GetPowerstat:
            // Power counts as on only while linked, which matches the powered field's own rule.
            reply.add(r.linked && r.powered ? "1" : "0");
            break;
        case RigAction::SetPowerstat:
            code = setPowerstat(args[0]);
            break;
        case RigAction::GetLockMode:
            reply.add("0");
            break;
        // Five values: the VFO's frequency and mode, a fixed 0, whether the transmitter is on the
        // sub VFO, and another fixed 0.
        case RigAction::GetVfoInfo: {
            RigVfo which{};
            if (!parseVfo(args[0], which)) {
                code = rprt::kInvalid;
                break;
            }
            const int i = receiver(which);
            reply.add(std::to_string(r.vfoHz[i]));
            reply.add(modeName(r.mode[i]));
            reply.add("0");
            reply.add(r.txOnSub != 0 ? "1" : "0");
            reply.add("0");
            break;
        }
        case RigAction::GetFreq:
            reply.add(std::to_string(r.vfoHz[rx]));
            break;
        case RigAction::SetFreq:
            code = setFrequency(args[0], rx);
            break;
        case RigAction::GetMode:
            reply.add(modeName(r.mode[rx]));
            reply.add("0");
            break;
        case RigAction::SetMode:
            code = setMode(args[0], args[1], rx);
            break;
        case RigAction::GetVfo:
            reply.add(vfoName(rx));
            break;
        case RigAction::SetVfo:
            code = setVfo(args[0]);
            break;
        case RigAction::GetPtt:
            reply.add(r.transmit != 0 ? "1" : "0");
            break;
        case RigAction::SetPtt:
            code = setPtt(args[0]);
            break;
        case RigAction::GetSplitVfo:
            reply.add(r.txOnSub != 0 ? "1" : "0");
            reply.add(r.txOnSub != 0 ? "VFOB" : "VFOA");
            break;
        case RigAction::SetSplitVfo:
            code = setSplit(args[0], args[1]);
            break;
        case RigAction::GetSplitFreq:
            reply.add(std::to_string(r.vfoHz[1]));
            break;
        case RigAction::SetSplitFreq:
            code = setFrequency(args[0], 1);
            break;
        case RigAction::GetSplitMode:
            reply.add(modeName(r.mode[1]));
            reply.add("0");
            break;
        case RigAction::SetSplitMode:
            code = setMode(args[0], args[1], 1);
            break;
        case RigAction::GetLevel: {
            const int bit = namedBit(kLevelNames, args[0]);
            const RigLevelRow* row = levelRow(bit);
            // An unknown name gives kInvalid before the missing-row case gives kNotAvailable;
            // levelRow(-1) simply returns nullptr.
            if (bit < 0) {
                code = rprt::kInvalid;
            } else if (row == nullptr) {
                code = rprt::kNotAvailable;
            } else {
                reply.add(levelText(*row, levelValue(r, row->level, rx)));
            }
            break;
        }
        case RigAction::SetLevel:
            code = setLevel(args[0], args[1]);
            break;
        case RigAction::GetFunc: {
            const int bit = namedBit(kFuncNames, args[0]);
            const RigFuncRow* row = funcRow(bit);
            if (bit < 0) {
                code = rprt::kInvalid;
            } else if (row == nullptr) {
                code = rprt::kNotAvailable;
            } else {
                reply.add(funcValue(r, row->func, rx) != 0 ? "1" : "0");
            }
            break;
        }
        case RigAction::SetFunc:
            code = setFunc(args[0], args[1]);
            break;
        case RigAction::SendRaw:
            // When raw commands are not allowed, the command answers kNotAvailable without parsing
            // its argument.
            code = rawAllowed_ ? sendRaw(args[0]) : rprt::kNotAvailable;
            break;
    }
    // A setter's error replaces any values with its code.
    if (code != rprt::kOk) reply.fail(code);
}

// setVfo never stores Current in vfo_, so after substitution the result is 0 for A and 1 for B.
int RigctldInterpreter::receiver(RigVfo vfo) const {
    if (vfo == RigVfo::Current) vfo = vfo_;
    return vfo == RigVfo::B ? 1 : 0;
}

bool RigctldInterpreter::sendFrame(std::string_view f) {
    return radio_.send(f);
}

// buildCommands may emit several commands for one request. The result is true only if it emitted
// one or more and the queue took every one. send runs before "&& queued", so later commands are
// still offered after a refusal.
bool RigctldInterpreter::sendRequest(uint32_t message, int rx, int64_t value) {
    bool built = false;
    bool queued = true;
    buildCommands(message, static_cast<uintptr_t>(rx), static_cast<intptr_t>(value),
                  [&](const char* text, int32_t length) {
                      built = true;
                      queued = radio_.send(std::string_view(text, static_cast<size_t>(length))) &&
                               queued;
                  });
    return built && queued;
}

int RigctldInterpreter::setFrequency(std::string_view text, int rx) {
    int64_t hz = 0;
    if (!parseHz(text, hz) || hz < kRigCapabilities.rxLowHz || hz > kRigCapabilities.rxHighHz)
        return rprt::kInvalid;
    // Both receivers pass 0 as the receiver argument, because the message itself selects main or
    // sub.
    return sendRequest(rx == 0 ? kSetMainFreq : kSetSubFreq, 0, hz) ? rprt::kOk : rprt::kIoError;
}

int RigctldInterpreter::setMode(std::string_view name, std::string_view passband, int rx) {
    const RigMode* mode = rigModeByName(name);
    int64_t width = 0;
    // The passband: -1 keeps the width, 0 asks for the normal one, a positive width is taken
    // as a wish; the radio keeps the width it has for the mode in every case.
    if (mode == nullptr || !parseWhole(passband, width) || width < -1) return rprt::kInvalid;
    // For rx 1 and radio mode 12 this builds "MD1C;". The passband width is checked but never
    // sent.
    const char params[] = {static_cast<char>('0' + rx), kHexDigits[mode->radioMode], '\0'};
    return sendFrame(frame("MD", params)) ? rprt::kOk : rprt::kIoError;
}

int RigctldInterpreter::setVfo(std::string_view name) {
    RigVfo vfo{};
    if (!parseVfo(name, vfo)) return rprt::kInvalid;
    // "currVFO" succeeds without changing the selection.
    if (vfo != RigVfo::Current) vfo_ = vfo;
    return rprt::kOk;
}

int RigctldInterpreter::setPtt(std::string_view value) {
    int64_t ptt = 0;
    // 1 keys the transmitter; 2 and 3 (microphone and data) key it the same way.
    if (!parseWhole(value, ptt) || ptt < 0 || ptt > 3) return rprt::kInvalid;
    if (!sendFrame(ptt == 0 ? "TX0;" : "TX1;")) return rprt::kIoError;
    // keyed_ records only what this client sent, so unkey() releases a transmitter only if this
    // client keyed it.
    keyed_ = ptt != 0;
    return rprt::kOk;
}

int RigctldInterpreter::setSplit(std::string_view split, std::string_view txVfo) {
    int64_t on = 0;
    RigVfo vfo{};
    if (!parseWhole(split, on) || on < 0 || on > 1 || !parseVfo(txVfo, vfo)) return rprt::kInvalid;
    // Split on the radio means transmitting on the sub VFO.
    if (on == 1 && vfo != RigVfo::B) return rprt::kInvalid;
    return sendRequest(on == 1 ? kTransmitSub : kTransmitMain, 0, 0) ? rprt::kOk : rprt::kIoError;
}

int RigctldInterpreter::setLevel(std::string_view name, std::string_view value) {
    const int bit = namedBit(kLevelNames, name);
    if (bit < 0) return rprt::kInvalid;
    const RigLevelRow* row = levelRow(bit);
    if (row == nullptr || !row->settable) return rprt::kNotAvailable;
    int64_t raw = 0;
    if (row->level == RigLevel::KeySpeed) {
        if (!parseWhole(value, raw) || raw < row->lo || raw > row->hi) return rprt::kInvalid;
    } else {
        double level = 0;
        if (!parseReal(value, level) || level < 0.0 || level > 1.0) return rprt::kInvalid;
        // The level 0..1 is mapped onto lo..hi: lo 0, hi 255 and 0.5 give lround(127.5) = 128.
        raw = row->lo + std::lround(level * (row->hi - row->lo));
    }
    for (const LevelRequest& request : kLevelRequests) {
        if (request.level == row->level) {
            // The selected receiver picks the request; radio-wide levels list the same request
            // twice, so either index works.
            return sendRequest(request.message[receiver(vfo_)], 0, raw) ? rprt::kOk
                                                                        : rprt::kIoError;
        }
    }
    return rprt::kNotAvailable;
}

int RigctldInterpreter::setFunc(std::string_view name, std::string_view value) {
    const int bit = namedBit(kFuncNames, name);
    if (bit < 0) return rprt::kInvalid;
    const RigFuncRow* row = funcRow(bit);
    if (row == nullptr) return rprt::kNotAvailable;
    int64_t on = 0;
    if (!parseWhole(value, on) || on < 0 || on > 1) return rprt::kInvalid;
    bool queued = false;
    // The tuner is radio-wide and sent for receiver 0, the noise blanker follows the selected
    // receiver, and lock and VOX go out as literal frames.
    switch (row->func) {
        case RigFunc::Tuner:
            queued = sendRequest(kTuner, 0, on);
            break;
        case RigFunc::Nb:
            queued = sendRequest(kNoiseBlanker, receiver(vfo_), on);
            break;
        case RigFunc::Lock:
            queued = sendFrame(on != 0 ? "LK1;" : "LK0;");
            break;
        case RigFunc::Vox:
            queued = sendFrame(on != 0 ? "VX1;" : "VX0;");
            break;
    }
    return queued ? rprt::kOk : rprt::kIoError;
}

int RigctldInterpreter::setPowerstat(std::string_view value) {
    int64_t on = 0;
    if (!parseWhole(value, on) || on < 0 || on > 2) return rprt::kInvalid;
    if (on == 2) return rprt::kNotAvailable;  // the radio has no standby
    const RigReport r = radio_.report();
    // Nothing is sent when a linked radio is already in the asked state; without a link, setPower
    // is called even for off.
    if (r.linked && r.powered == (on == 1)) return rprt::kOk;
    // The answer is kOk once the power sequence has been asked for, because setPower returns no
    // result.
    radio_.setPower(on == 1);
    return rprt::kOk;
}

int RigctldInterpreter::sendRaw(std::string_view f) {
    // Still a single well-formed command: two capital letters, printable characters, ";"
    // last and nowhere else, and short enough for a send-queue slot.
    const bool shaped = f.size() >= 3 && f.size() <= 511 && f[0] >= 'A' && f[0] <= 'Z' &&
                        f[1] >= 'A' && f[1] <= 'Z' && f.back() == ';' &&
                        f.find(';') == f.size() - 1;
    // "FA14074000;" passes, while "fa1;" and "FA1;FB2;" fail as invalid.
    if (!shaped) return rprt::kInvalid;
    if (!sendFrame(f)) return rprt::kIoError;
    // A raw transmit switch keys or unkeys as "T" does, so leaving or falling silent unkeys.
    if (f.size() == 4 && f[0] == 'T' && f[1] == 'X') keyed_ = f[2] != '0';
    const SetCommandRow* set = findSetCommand(f[0], f[1]);
    // A frame as long as the catalogue's set frame for its code counts as a set, so silence
    // afterwards is answered RPRT 0 instead of a timeout.
    rawIsSet_ = set != nullptr && static_cast<size_t>(set->length) == f.size();
    // Storing the code makes waitingForRadio() true until radioAnswered() clears it.
    rawCode_[0] = f[0];
    rawCode_[1] = f[1];
    return rprt::kOk;
}

bool RigctldInterpreter::answersWait(std::string_view frame) const {
    // Matches on the two-letter code only, so any answer frame with that code completes the wait.
    return waitingForRadio() && frame.size() >= 2 && frame[0] == rawCode_[0] &&
           frame[1] == rawCode_[1];
}

std::string RigctldInterpreter::radioAnswered(std::optional<std::string_view> frame) {
    if (!waitingForRadio()) return {};
    // The wait ends before the answer is formatted, so a second call returns "".
    rawCode_[0] = '\0';
    std::string out = rawHeader_;
    const bool extended = rawSeparator_ != '\0';
    if (frame) {
        if (extended) out += "Reply: ";
        out += *frame;
        // Answer frames come without their ';', so it is put back before the reply is shown to the
        // client.
        out += ';';
        if (!extended) return out + "\n";
        out += rawSeparator_;
        return out + "RPRT 0\n";
    }
    const int code = rawIsSet_ ? rprt::kOk : rprt::kTimeout;
    return out + "RPRT " + std::to_string(code) + "\n";
}

void RigctldInterpreter::unkey() {
    // If the queue refuses "TX0;", keyed_ stays true and a later call can try again.
    if (!keyed_) return;
    if (sendFrame("TX0;")) keyed_ = false;
}

}  // namespace zep
