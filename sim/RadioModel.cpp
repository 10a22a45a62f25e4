/*
 * Simulates a radio that answers text command frames made of a two-letter code, parameters and a
 * closing ';'. RadioModel keeps each setting as a named whole-number field with a range. It also
 * keeps a few alias names that share another field's value, an array of setup-menu items and five
 * keyer texts. handle() trims and checks a frame, then dispatch() routes it to the EX menu
 * handler, the table-driven codes, the multi-field codes or the key commands; each returns an
 * Outcome whose set replies are dropped unless auto-information is on. setField(), setMenuValue()
 * and setKeyerText() change state from outside and collect the frames the radio would report,
 * while advance() moves time on for the voice recorder, the rotator, the meters and the dial.
 */
#include "sim/RadioModel.h"

#include <algorithm>
#include <cmath>

#include "state/Catalogue.h"
#include "state/MenuDefinitions.h"

namespace zep::sim {
namespace {

// A setting carried as the code and its value ("FA00014074000;").
struct PlainCode {
    // The two-letter code as it appears in frames; findPlain() compares it with the frame's first
    // two characters.
    const char* code;
    // Key of the value in fields_; answersShowing() scans these to learn which answer shows a
    // changed field.
    const char* field;
    // Digits of the value in an answer; number() zero-pads to this width, so "fb" at 7074000 with
    // width 8 answers "FB07074000;".
    int width;
};

// Looked up by a linear scan, so with duplicate codes only the first row would count. A code here
// answers a bare read with its value and, when it is settable, takes a set of exactly
// setParamLength() digits.
constexpr PlainCode kPlainCodes[] = {
    {"RT", "rt", 1}, {"XT", "xt", 1}, {"SF", "sf", 1}, {"MS", "ms", 1}, {"FT", "ft", 1},
    {"FR", "fr", 1}, {"LK", "lk", 1}, {"FS", "fs", 1}, {"VS", "vs", 1}, {"KR", "kr", 1},
    {"TS", "ts", 1}, {"DS", "ds", 1}, {"MX", "mx", 1}, {"VX", "vx", 1}, {"BI", "bi", 1},
    {"PR", "pr", 1}, {"CS", "cs", 1}, {"DP", "dp", 1}, {"SC", "sc", 1}, {"TX", "tx", 1},
    {"UL", "ul", 1}, {"RS", "rs", 1}, {"CW", "cw", 1}, {"KP", "kp", 2}, {"KS", "ks", 3},
    {"SD", "sd", 4}, {"MG", "mg", 3}, {"PL", "pl", 3}, {"VG", "vg", 3}, {"VD", "vd", 4},
    {"PC", "pc", 3}, {"MC", "mc", 3}, {"FA", "fa", 8}, {"FB", "fb", 8},
};

// A setting per receiver (or per channel): the code, P1 selecting the record, the value.
struct IndexedCode {
    const char* code;
    const char* field;
    int width;
    // How many records P1 may select: parseIndex() accepts '0' up to count - 1, so RI takes 0-8
    // and the other rows 0-1.
    int count;
    // The value is one hexadecimal digit on both read and set, so md[0] holding 12 answers
    // "MD0C;".
    bool hex;
};

// Each row stores its records as fields named like "md[0]" and "md[1]"; a read is the code and P1,
// such as "NR1;".
constexpr IndexedCode kIndexedCodes[] = {
    {"NR", "nr", 1, 2, false}, {"NA", "na", 1, 2, false}, {"NB", "nb", 1, 2, false},
    {"GT", "gt", 1, 2, false}, {"CT", "ct", 1, 2, false}, {"OS", "os", 1, 2, false},
    {"NL", "nl", 3, 2, false}, {"SQ", "sq", 3, 2, false}, {"AG", "ag", 3, 2, false},
    {"RG", "rg", 3, 2, false}, {"SM", "sm", 3, 2, false}, {"CN", "cn", 2, 2, false},
    {"MD", "md", 1, 2, true},  {"RI", "ri", 1, 9, true},  {"PB", "pb", 1, 2, false},
    {"LM", "lm", 1, 2, false},
};

// A setting carried as the code, a fixed "0" and the value.
struct ZeroCode {
    const char* code;
    const char* field;
    int width;
};

// A read must be the code and "0" alone ("SH0;"), and a set puts the digits after the "0" into the
// field, so "SH015;" stores 15 when that matches the code's set length.
constexpr ZeroCode kZeroCodes[] = {
    {"BC", "bc", 1}, {"RF", "rf", 1}, {"RA", "ra", 1},
    {"PA", "pa", 1}, {"SH", "sh", 2}, {"RL", "rl", 2},
};

// The equaliser block pe[set][band][kind] is the setup menu's equaliser items, nine per set.
constexpr int kFirstEqualiserItem = 125;
// Setup-menu items the radio's own functions use.
constexpr int kFirstBandFixItem = 107;  // BS00..BS10 jump to these frequencies (kHz)
// QS adds this item's value, in kHz, to VFO-A to get VFO-B.
constexpr int kQuickSplitItem = 33;     // kHz
// The item's rounded value, clamped to 0-2, picks 1, 5 or 10 Hz per EU/ED step.
constexpr int kDialStepItem = 118;      // 1, 5 or 10 Hz
// Menu items of this kind carry values above 240 in a compressed form; see encodeMenuValue().
constexpr int kBeaconTimeKind = 16;

// advance() adds elapsed time to an accumulator and runs one rotator step per 50 ms.
constexpr int kRotatorTickMs = 50;
constexpr int kVoicePlayMs = 4000;     // a voice memory channel plays this long
constexpr int kVoiceRecordMs = 20000;  // and holds this much
// One random move of the S-meters and of rm per 300 ms of live time.
constexpr int kMeterTickMs = 300;
// One chance of a dial nudge per 1.5 s, when advance() is asked for drift.
constexpr int kVfoTickMs = 1500;
// Keyer memories hold exactly this many characters, padded with spaces.
constexpr int kKeyerTextLength = 50;

// Zero-pads the magnitude of v to width digits and drops the sign, so number(-42, 4) gives "0042".
// A value too wide for the field becomes all zeros rather than being cut: number(12345, 4) gives
// "0000".
std::string number(int64_t v, int width) {
    const std::string digits = std::to_string(v < 0 ? -v : v);
    if (static_cast<int>(digits.size()) > width)
        return std::string(static_cast<size_t>(width), '0');
    return std::string(static_cast<size_t>(width) - digits.size(), '0') + digits;
}

// A sign and the magnitude; `width` includes the sign.
std::string signedNumber(int64_t v, int width) {
    // Zero takes "+", so signedNumber(0, 5) gives "+0000" and signedNumber(-50, 5) gives "-0050".
    return (v < 0 ? "-" : "+") + number(v, width - 1);
}

std::string hexDigit(int64_t v) {
    // Only the low four bits count, so 18 gives "2".
    return std::string(1, "0123456789ABCDEF"[v & 15]);
}

// Accepts only unsigned decimal digits. The 18-digit limit keeps the value below the int64_t
// maximum, so the loop cannot overflow. On failure out is left as it was.
bool parseDigits(std::string_view s, int64_t& out) {
    if (s.empty() || s.size() > 18) return false;
    int64_t v = 0;
    for (const char c : s) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
    }
    out = v;
    return true;
}

// Upper- and lower-case letters both count; answers are written in upper case by hexDigit().
bool parseHex(char c, int64_t& out) {
    if (c >= '0' && c <= '9') {
        out = c - '0';
    } else if (c >= 'A' && c <= 'F') {
        out = c - 'A' + 10;
    } else if (c >= 'a' && c <= 'f') {
        out = c - 'a' + 10;
    } else {
        return false;
    }
    return true;
}

// Needs a sign and at least one digit, so "+0" gives 0 and "-007" gives -7, while a bare digit
// string is refused.
bool parseSigned(std::string_view s, int64_t& out) {
    if (s.size() < 2 || (s[0] != '+' && s[0] != '-')) return false;
    int64_t magnitude = 0;
    if (!parseDigits(s.substr(1), magnitude)) return false;
    out = s[0] == '-' ? -magnitude : magnitude;
    return true;
}

// Takes one character below '0' + count, so count 3 accepts '0', '1' and '2' and rejects '3' or a
// letter.
bool parseIndex(char c, int count, int& out) {
    if (c < '0' || c >= '0' + count) return false;
    out = c - '0';
    return true;
}

// indexed("md", 1) gives "md[1]", the form of name the constructor registers for per-receiver
// records.
std::string indexed(const char* base, int i) {
    return std::string(base) + "[" + std::to_string(i) + "]";
}

// peName(1, 2, 0) gives "pe[1][2][0]", which peMenuNumber() maps back to a menu item.
std::string peName(int set, int band, int kind) {
    return "pe[" + std::to_string(set) + "][" + std::to_string(band) + "][" + std::to_string(kind) +
           "]";
}

// Menu-item kinds whose EX values carry a leading sign, as signedNumber() writes and parseSigned()
// reads.
bool isSignedKind(int32_t kind) {
    return kind == 4 || kind == 11 || (kind >= 25 && kind <= 30);
}

// Menu-item kinds whose EX value is a string of '0' and '1' characters, one per bit.
bool isMaskKind(int32_t kind) {
    return kind == 14 || kind == 38;
}

// Weight of the first character of a mask kind; each later character halves it.
int64_t maskTopWeight(int32_t kind) {
    return kind == 14 ? 4096 : 2048;
}

// Menu-item kinds whose value is an index into the item's words, checked against wordCount.
bool isListKind(int32_t kind) {
    return kind == 1 || kind == 12 || kind == 15 || (kind >= 31 && kind <= 37);
}

// The value field of an EX frame for a whole-number value.
std::string encodeMenuValue(const MenuItem& item, int64_t v, int width) {
    if (width < 1) return {};
    if (isMaskKind(item.kind)) {
        std::string bits;
        for (int i = 0; i < width; ++i)
            bits += (v & (maskTopWeight(item.kind) >> i)) != 0 ? '1' : '0';
        return bits;
    }
    if (isSignedKind(item.kind)) return signedNumber(v, width);
    if (item.kind == kBeaconTimeKind && v > 240) return number((v - 240) / 30 + 240, width);
    return number(v, width);
}

// The value an EX set carries, as the radio holds it; false for a malformed field.
bool decodeMenuValue(const MenuItem& item, std::string_view text, int64_t& out) {
    if (isMaskKind(item.kind)) {
        int64_t v = 0;
        for (size_t i = 0; i < text.size(); ++i) {
            if (text[i] != '0' && text[i] != '1') return false;
            if (text[i] == '1') v += maskTopWeight(item.kind) >> i;
        }
        out = v;
        return true;
    }
    if (isSignedKind(item.kind)) return parseSigned(text, out);
    if (!parseDigits(text, out)) return false;
    if (item.kind == kBeaconTimeKind) {
        // Above 255 the compressed form would expand past 690, the last value exValueAllowed()
        // takes.
        if (out > 255) return false;
        if (out > 240) out = (out - 240) * 30 + 240;
    }
    return true;
}

// Each finder returns the row whose code matches, or null when none does; dispatch() and answer()
// use them to tell which table a code belongs to.
const PlainCode* findPlain(const std::string& code) {
    for (const auto& row : kPlainCodes)
        if (code == row.code) return &row;
    return nullptr;
}

const IndexedCode* findIndexed(const std::string& code) {
    for (const auto& row : kIndexedCodes)
        if (code == row.code) return &row;
    return nullptr;
}

const ZeroCode* findZero(const std::string& code) {
    for (const auto& row : kZeroCodes)
        if (code == row.code) return &row;
    return nullptr;
}

// code must hold at least two characters; only those two are looked up among the codes the radio
// accepts as sets.
bool settable(const std::string& code) {
    return findSetCommand(code[0], code[1]) != nullptr;
}

// Parameter characters of a set command of `code` (its length less the code and ";").
int setParamLength(const std::string& code) {
    // A row's length counts the whole frame, so a frame of 13 characters leaves 10 parameter
    // characters. No row gives -1, which no parameter count can equal, so such a code never takes
    // a set.
    const SetCommandRow* row = findSetCommand(code[0], code[1]);
    return row == nullptr ? -1 : row->length - 3;
}

}  // namespace

// Fills fields_ with each setting, its range and its starting value. It then loads the menu items
// and seeds the keyer memories. identity and optionId are clamped into their fields' ranges rather
// than refused.
RadioModel::RadioModel(int identity, int optionId) {
    // One-character settings; the values are those of a radio in use, not the program's
    // start-up defaults, so that a value the program shows has really been read.
    addField("rt", 0, 1, 0);
    addField("xt", 0, 1, 0);
    addField("sf", 0, 8, 2);
    addField("ms", 0, 5, 1);
    addField("ft", 0, 1, 0);
    addField("fr", 0, 3, 0);
    addField("lk", 0, 1, 0);
    addField("fs", 0, 1, 1);
    addField("vs", 0, 1, 0);
    addField("kr", 0, 1, 1);
    addField("ts", 0, 1, 0);
    addField("ds", 0, 1, 1);
    addField("mx", 0, 1, 0);
    addField("vx", 0, 1, 0);
    addField("bi", 0, 1, 0);
    addField("pr", 0, 2, 1);
    addField("cs", 0, 1, 0);
    addField("dp", 0, 6, 3);
    addField("sc", 0, 2, 0);
    addField("tx", 0, 2, 0);
    addField("ul", 0, 1, 0);
    addField("ai", 0, 1, 0);
    addField("ps", 0, 1, 1);
    addField("rs", 0, 2, 0);
    addField("cw", 0, 1, 0);
    addField("id", 0, 9999, std::clamp(identity, 0, 9999));
    addField("id_option", 0, 999, std::clamp(optionId, 0, 999));
    // Numbers.
    addField("kp", 0, 15, 8);
    addField("ks", 4, 60, 22);
    addField("sd", 0, 5000, 250);
    addField("mg", 0, 255, 128);
    addField("pl", 0, 255, 50);
    addField("vg", 0, 255, 40);
    addField("vd", 0, 5000, 500);
    addField("pc", 0, 255, 100);
    addField("mc", 0, 117, 1);
    // Both VFO frequencies are in Hz, limited to 30 kHz-60 MHz; put() refuses anything outside,
    // and BS, QS and IF sets depend on that.
    addField("fa", 30000, 60000000, 14074000);
    addField("fb", 30000, 60000000, 7074000);
    addField("bc", 0, 1, 1);
    addField("rf", 0, 6, 2);
    addField("ra", 0, 3, 1);
    addField("pa", 0, 2, 2);
    addField("sh", 0, 31, 12);
    addField("rl", 1, 15, 6);
    // Per receiver (P1 0 and 1) or per channel.
    const int64_t nr[2] = {1, 0}, na[2] = {0, 1}, nb[2] = {1, 0}, gt[2] = {1, 2};
    const int64_t nl[2] = {10, 20}, sq[2] = {12, 30}, ag[2] = {160, 90}, rg[2] = {255, 200};
    const int64_t cn[2] = {12, 0}, md[2] = {2, 1}, vfLevel[2] = {128, 64};
    // Records 0 and 1 are the two receivers P1 selects; the arrays above give each its starting
    // value, so md[0] starts at 2 and md[1] at 1.
    for (int i = 0; i < 2; ++i) {
        addField(indexed("nr", i), 0, 1, nr[i]);
        addField(indexed("na", i), 0, 1, na[i]);
        addField(indexed("nb", i), 0, 2, nb[i]);
        addField(indexed("gt", i), 0, 6, gt[i]);
        addField(indexed("ct", i), 0, 2, i);
        addField(indexed("os", i), 0, 2, 0);
        addField(indexed("nl", i), 0, 255, nl[i]);
        addField(indexed("sq", i), 0, 255, sq[i]);
        addField(indexed("ag", i), 0, 255, ag[i]);
        addField(indexed("rg", i), 0, 255, rg[i]);
        addField(indexed("sm", i), 0, 255, 0);
        addField(indexed("cn", i), 0, 49, cn[i]);
        addField(indexed("md", i), 0, 12, md[i]);
        addField(indexed("vf_on", i), 0, 1, i == 0 ? 1 : 0);
        addField(indexed("vf_level", i), 0, 255, vfLevel[i]);
        addField(indexed("vf_p4", i), 0, 1, 0);
    }
    // Nine RI records, with only ri[2] starting at 1; followRecorder() drives ri[3] and ri[4] from
    // the recorder fields.
    for (int i = 0; i < 9; ++i)
        addField(indexed("ri", i), 0, 1, i == 2 ? 1 : 0);
    // Record 0 of PB and LM takes 0-5 and is the voice-memory channel that advance() times; record
    // 1 takes only 0 or 1 and runs until it is stopped.
    addField("pb[0]", 0, 5, 0);
    addField("pb[1]", 0, 1, 0);
    addField("lm[0]", 0, 5, 0);
    addField("lm[1]", 0, 1, 0);
    // Multi-field answers.
    addField("bp_on", 0, 1, 0);
    // Fields of codes whose answers carry several values; answer() builds each of those frames
    // from its group of fields.
    addField("bp_level", 0, 400, 120);
    addField("co_mode", 0, 2, 1);
    addField("co_level", 0, 40, 10);
    addField("an_p2", 0, 1, 1);
    addField("an_p3", 0, 1, 0);
    addField("ac", 0, 2, 1);
    addField("ml_on", 0, 1, 0);
    addField("ml_level", 0, 255, 50);
    addField("rm", 0, 255, 0);
    addField("if_offset", -9999, 9999, 120);
    addField("if_p7", 0, 4, 0);
    addField("if_p8", 0, 2, 0);
    addField("if_p9", 0, 49, 0);
    addField("if_p10", 0, 2, 0);
    addField("oi_offset", -9999, 9999, -50);
    addField("oi_p4", 0, 1, 0);
    addField("oi_p5", 0, 1, 0);
    addField("oi_p7", 0, 3, 0);
    addField("oi_p8", 0, 2, 0);
    addField("oi_p9", 0, 49, 0);
    addField("oi_p10", 0, 2, 0);
    addField("is_offset", -1000, 1000, -200);
    addField("by_p1", 0, 1, 0);
    addField("by_p2", 0, 1, 0);
    addField("ro_p1", 0, 2, 0);  // 0 still, 1 turning anticlockwise, 2 clockwise
    addField("ro_p2", 0, 450, 90);
    addField("ro_p3", 0, 100, 50);       // turning speed
    addField("ro_target", -1, 450, -1);  // where a turn stops; -1: at the end stop
    addField("km_last", 1, 5, 1);
    addField("bg", 0, 5, 2);
    // A bg_p1 of -1 makes a P1 1 read answer as P1 2 instead; see answer().
    addField("bg_p1", -1, 21, 4);
    addField("bg_p2", -1, 11, -1);
    // The information answers repeat other settings.
    aliases_ = {{"if_freq", "fa"},  {"if_p4", "rt"},   {"if_p5", "xt"},
                {"if_p6", "md[0]"}, {"oi_freq", "fb"}, {"oi_p6", "md[1]"}};

    // menu_ is indexed by item number from 1, so slot 0 is never filled; menuDefinition() fills
    // each numbered slot.
    for (int n = 1; n <= kMenuItemCount; ++n)
        menuDefinition(n, menu_[static_cast<size_t>(n)]);

    // Memories 4 and 5 start empty; after the loop all five are exactly 50 characters, the form
    // keyerAnswer() sends.
    keyer_[1] = "CQ CQ CQ DE N0CALL N0CALL K";
    keyer_[2] = "TU 5NN";
    keyer_[3] = "QRZ?";
    for (size_t m = 1; m <= 5; ++m)
        keyer_[m].resize(kKeyerTextLength, ' ');
}

// Overwrites any field of the same name; the starting value is stored without checking it against
// min and max.
void RadioModel::addField(const std::string& name, int64_t min, int64_t max, int64_t value) {
    fields_[name] = Field{value, min, max};
}

// Returns a reference either to the argument or to the alias target, so a caller must not keep it
// past the argument's lifetime. With the constructor's aliases, "if_freq" resolves to "fa", so IF
// and FA share one frequency.
const std::string& RadioModel::resolve(const std::string& name) const {
    const auto it = aliases_.find(name);
    return it == aliases_.end() ? name : it->second;
}

// Returns 0 for each name that is not an equaliser name, and callers read 0 as "not a menu item".
// "pe[1][2][0]" gives 125 + 9 + 6 + 0 = 140; a digit outside its range, such as set 2, also gives
// 0.
int RadioModel::peMenuNumber(const std::string& name) const {
    // "pe[s][b][k]": 11 characters, s 0-1, b and k 0-2.
    if (name.size() != 11 || name.compare(0, 3, "pe[") != 0 || name[4] != ']' || name[5] != '[' ||
        name[7] != ']' || name[8] != '[' || name[10] != ']') {
        return 0;
    }
    const int s = name[3] - '0', b = name[6] - '0', k = name[9] - '0';
    if (s < 0 || s > 1 || b < 0 || b > 2 || k < 0 || k > 2) return 0;
    return kFirstEqualiserItem + 9 * s + 3 * b + k;
}

// Equaliser names read their menu item rounded to a whole number. An unknown name reads as 0, the
// same as a real zero, so field() is needed to tell them apart.
int64_t RadioModel::get(const std::string& name) const {
    if (const int n = peMenuNumber(name); n != 0)
        return std::llround(menu_[static_cast<size_t>(n)].value);
    const auto it = fields_.find(resolve(name));
    return it == fields_.end() ? 0 : it->second.value;
}

// Equaliser names go through the menu item's own rules in exValueAllowed(). Other names must exist
// and fall within the field's min and max, with aliases checked against their target's range. On
// false nothing is changed.
bool RadioModel::put(const std::string& name, int64_t value) {
    if (const int n = peMenuNumber(name); n != 0) {
        MenuItem& item = menu_[static_cast<size_t>(n)];
        if (!exValueAllowed(item, static_cast<double>(value))) return false;
        item.value = static_cast<double>(value);
        return true;
    }
    const auto it = fields_.find(resolve(name));
    if (it == fields_.end() || value < it->second.min || value > it->second.max) return false;
    it->second.value = value;
    return true;
}

bool RadioModel::poweredOn() const {
    return get("ps") == 1;
}

bool RadioModel::autoInformation() const {
    return get("ai") == 1;
}

// Snapshot of each field by name, plus each alias under its own name and the 18 equaliser entries,
// all read through get() so they match what frames show.
std::map<std::string, int64_t> RadioModel::fields() const {
    std::map<std::string, int64_t> out;
    for (const auto& [name, f] : fields_)
        out[name] = f.value;
    for (const auto& [alias, target] : aliases_)
        out[alias] = get(target);
    for (int s = 0; s < 2; ++s)
        for (int b = 0; b < 3; ++b)
            for (int k = 0; k < 3; ++k)
                out[peName(s, b, k)] = get(peName(s, b, k));
    return out;
}

// Empty for names that are neither fields, aliases nor equaliser names; otherwise the current
// value.
std::optional<int64_t> RadioModel::field(const std::string& name) const {
    if (peMenuNumber(name) == 0 && fields_.count(resolve(name)) == 0) return std::nullopt;
    return get(name);
}

// The old value is read before put() so that only a real change is reported. Setting "ps" to 0
// also stops the rotator, as a PS0 frame does. Reports need auto-information on, checked after the
// change, and the radio powered, except that a change of "ps" itself is reported. So turning AI on
// reports and turning it off does not. reports may be null when the caller wants none.
bool RadioModel::setField(const std::string& name, int64_t value,
                          std::vector<std::string>* reports) {
    if (!field(name)) return false;
    const int64_t old = get(name);
    if (!put(name, value)) return false;
    const std::string& target = resolve(name);
    if (target == "ps" && value == 0) put("ro_p1", 0);
    const bool reportable = autoInformation() && (poweredOn() || target == "ps");
    if (reports != nullptr && reportable && old != value) {
        for (auto& frame : answersShowing(name))
            reports->push_back(std::move(frame));
    }
    return true;
}

// Item numbers outside 1 to kMenuItemCount read as 0.0.
double RadioModel::menuValue(int n) const {
    if (n < 1 || n > kMenuItemCount) return 0.0;
    return menu_[static_cast<size_t>(n)].value;
}

// Out-of-range numbers and values exValueAllowed() rejects return false with nothing stored. An
// accepted change is reported as the item's EX answer when auto-information is on and the radio is
// powered.
bool RadioModel::setMenuValue(int n, double value, std::vector<std::string>* reports) {
    if (n < 1 || n > kMenuItemCount) return false;
    MenuItem& item = menu_[static_cast<size_t>(n)];
    if (!exValueAllowed(item, value)) return false;
    const bool changed = item.value != value;
    item.value = value;
    if (reports != nullptr && changed && autoInformation() && poweredOn())
        reports->push_back(exAnswer(n));
    return true;
}

std::string RadioModel::keyerText(int memory) const {
    if (memory < 1 || memory > 5) return {};
    return keyer_[static_cast<size_t>(memory)];
}

// Text must be printable ASCII without ';', since ';' ends a frame, and at most 50 characters. It
// is stored padded with spaces, so "TU" becomes "TU" and 48 spaces. The change test compares
// padded forms, so sending the same text again reports nothing.
bool RadioModel::setKeyerText(int memory, std::string_view text,
                              std::vector<std::string>* reports) {
    if (memory < 1 || memory > 5 || text.size() > kKeyerTextLength) return false;
    for (const char c : text)
        if (c < 0x20 || c > 0x7E || c == ';') return false;
    std::string padded(text);
    padded.resize(kKeyerTextLength, ' ');
    const bool changed = keyer_[static_cast<size_t>(memory)] != padded;
    keyer_[static_cast<size_t>(memory)] = padded;
    if (reports != nullptr && changed && autoInformation() && poweredOn())
        reports->push_back(keyerAnswer(memory));
    return true;
}

// The digit count an EX answer carries: kinds 32 and 35 lose one digit while id_option is 0 and
// auto-information is on, so an item of 5 digits then answers with 4.
int RadioModel::exAnswerWidth(int n) const {
    if (n < 1 || n > kMenuItemCount) return 0;
    const MenuItem& item = menu_[static_cast<size_t>(n)];
    const bool shortened =
        (item.kind == 32 || item.kind == 35) && get("id_option") == 0 && autoInformation();
    return item.digits - (shortened ? 1 : 0);
}

// Sets shorten the same way but for kinds 31, 32, 34 and 35, so under those conditions kinds 31
// and 34 answer with one digit more than a set of them must carry.
int RadioModel::exSetWidth(int n) const {
    if (n < 1 || n > kMenuItemCount) return 0;
    const MenuItem& item = menu_[static_cast<size_t>(n)];
    const bool equaliserFrequency =
        item.kind == 31 || item.kind == 32 || item.kind == 34 || item.kind == 35;
    const bool shortened = equaliserFrequency && get("id_option") == 0 && autoInformation();
    return item.digits - (shortened ? 1 : 0);
}

// Only finite whole numbers pass. List kinds take 0 to wordCount - 1, mask kinds any bit pattern
// below twice the top weight (0-8191 for kind 14), and beacon time 0-240 or 270-690 in steps of
// 30. Other kinds must lie between minValue and maxValue taken in either order, so an item whose
// bounds are stored reversed still checks.
bool RadioModel::exValueAllowed(const MenuItem& item, double value) const {
    if (!std::isfinite(value) || value != std::floor(value)) return false;
    const int64_t v = static_cast<int64_t>(value);
    if (isListKind(item.kind)) return v >= 0 && v < item.wordCount;
    if (isMaskKind(item.kind)) return v >= 0 && v < maskTopWeight(item.kind) * 2;
    if (item.kind == kBeaconTimeKind)
        return (v >= 0 && v <= 240) || (v >= 270 && v <= 690 && (v - 240) % 30 == 0);
    // MCVR / VFO-A / AB stand for 1000 in these kinds.
    if ((item.kind == 13 || item.kind == 17 || item.kind == 18) && v == 1000) return true;
    const double lo = std::min(item.minValue, item.maxValue);
    const double hi = std::max(item.minValue, item.maxValue);
    return value >= lo && value <= hi;
}

// Returns the frames sent back for one command. While powered off, only "PS;" is answered ("PS0;")
// and "PS1;" switches on, echoed only with auto-information on; anything else gets no reply. Set
// confirmations are marked reportOnly and dropped while auto-information is off, but reads are
// answered either way.
std::vector<std::string> RadioModel::handle(std::string_view frame) {
    // Only leading whitespace is dropped; anything after the ';' fails the shape check below.
    while (!frame.empty() &&
           (frame[0] == '\r' || frame[0] == '\n' || frame[0] == ' ' || frame[0] == '\t')) {
        frame.remove_prefix(1);
    }
    if (!poweredOn()) {
        // Switched off, the radio hears only its power switch.
        if (frame == "PS;") return {"PS0;"};
        if (frame != "PS1;") return {};
        put("ps", 1);
        if (autoInformation()) return {"PS1;"};
        return {};
    }
    // Exactly one ';', at the end, so "FA;FB;" is refused as a whole rather than split.
    const bool wellFormed = frame.size() >= 3 && frame.back() == ';' && frame[0] >= 'A' &&
                            frame[0] <= 'Z' && frame[1] >= 'A' && frame[1] <= 'Z' &&
                            frame.find(';') == frame.size() - 1;
    if (!wellFormed) return {"?;"};
    const std::string code(frame.substr(0, 2));
    // The parameters exclude the code and the ';', so "MD02;" passes "02".
    Outcome outcome = dispatch(code, frame.substr(2, frame.size() - 3));
    if (!outcome.ok) return {"?;"};
    if (outcome.reportOnly && !autoInformation()) return {};
    return std::move(outcome.frames);
}

// Order matters: EX first, then the table codes, then the remaining codes that have answer rows
// (DA and MR excluded), then set-only codes. A code in a table never reaches special(), and one
// with neither an answer nor a set row is refused.
RadioModel::Outcome RadioModel::dispatch(const std::string& code, std::string_view params) {
    if (code == "EX") return exCommand(params);
    if (findPlain(code) != nullptr || findIndexed(code) != nullptr || findZero(code) != nullptr) {
        Outcome done = readOrSetPlain(code, params);
        // An accepted LM or PB set restarts its timer and, where the RI flags change as a result,
        // appends their answers to the confirmation.
        if (done.ok && done.reportOnly && (code == "LM" || code == "PB")) {
            if (code == "LM") recordMs_ = 0;
            if (code == "PB") playMs_ = 0;
            for (std::string& frame : followRecorder())
                done.frames.push_back(std::move(frame));
        }
        return done;
    }
    if (findAnswerRow(code[0], code[1]) >= 0 && code != "DA" && code != "MR")
        return special(code, params);
    if (settable(code)) return commandOnly(code, params);
    return Outcome{false, false, {}};
}

// Precondition: dispatch() found the code in one of the three tables, so the indexed lookup at the
// end cannot come back null. Sets must match the code's set length exactly, and each confirmation
// is built from the value as stored after the set.
RadioModel::Outcome RadioModel::readOrSetPlain(const std::string& code, std::string_view params) {
    const Outcome refused{false, false, {}};
    const bool canSet = settable(code) && static_cast<int>(params.size()) == setParamLength(code);
    int64_t v = 0;
    if (const PlainCode* row = findPlain(code)) {
        if (params.empty()) return Outcome{true, false, {answer(code, 0)}};
        // A read-only plain code fails canSet here, so its sets are refused while its reads still
        // answer.
        if (!canSet || !parseDigits(params, v) || !put(row->field, v)) return refused;
        return Outcome{true, true, {answer(code, 0)}};
    }
    if (const ZeroCode* row = findZero(code)) {
        if (params.empty() || params[0] != '0') return refused;
        if (params.size() == 1) return Outcome{true, false, {answer(code, 0)}};
        if (!canSet || !parseDigits(params.substr(1), v) || !put(row->field, v)) return refused;
        return Outcome{true, true, {answer(code, 0)}};
    }
    const IndexedCode* row = findIndexed(code);
    int p = 0;
    // P1 comes first. For a set, the rest is one hex digit on a hex row and otherwise the decimal
    // value, so "NL1020;" puts 20 into nl[1] when that matches the set length.
    if (params.empty() || !parseIndex(params[0], row->count, p)) return refused;
    if (params.size() == 1) return Outcome{true, false, {answer(code, p)}};
    if (!canSet) return refused;
    const bool parsed =
        row->hex ? parseHex(params[1], v) && params.size() == 2 : parseDigits(params.substr(1), v);
    if (!parsed || !put(indexed(row->field, p), v)) return refused;
    return Outcome{true, true, {answer(code, p)}};
}

// Handles codes whose reads or sets do not fit the tables, one branch per code. read() builds a
// plain answer and report() a set confirmation; setShape holds only when the parameters have
// exactly the set row's length.
RadioModel::Outcome RadioModel::special(const std::string& code, std::string_view params) {
    const Outcome refused{false, false, {}};
    const auto read = [this, &code](int p) { return Outcome{true, false, {answer(code, p)}}; };
    const auto report = [this, &code](int p) { return Outcome{true, true, {answer(code, p)}}; };
    const bool setShape = settable(code) && static_cast<int>(params.size()) == setParamLength(code);
    int64_t v = 0;
    int p = 0;

    // "ID;" answers the four-digit identity and "IDORVN;" the three-digit option; no set form is
    // taken.
    if (code == "ID") {
        if (params.empty()) return read(0);
        if (params == "ORVN")
            return Outcome{true, false, {"IDORVN" + number(get("id_option"), 3) + ";"}};
        return refused;
    }
    if (code == "AI" || code == "PS") {
        if (params.empty()) return read(0);
        if (!setShape || !parseDigits(params, v) || !put(code == "AI" ? "ai" : "ps", v))
            return refused;
        if (code == "PS" && v == 0) put("ro_p1", 0);
        // Like every other set, reported only while auto-information is on afterwards: "AI1;"
        // is reported, "AI0;" is not.
        return Outcome{true, true, {answer(code, 0)}};
    }
    if (code == "BP" || code == "CO") {
        // P1 "0", P2 "0" (on/off or mode) or "1" (level).
        if (params.size() == 2 && params[0] == '0' && parseIndex(params[1], 2, p)) return read(p);
        if (!setShape || params[0] != '0' || !parseIndex(params[1], 2, p) ||
            !parseDigits(params.substr(2), v)) {
            return refused;
        }
        const char* target =
            code == "BP" ? (p == 0 ? "bp_on" : "bp_level") : (p == 0 ? "co_mode" : "co_level");
        if (!put(target, v)) return refused;
        return report(p);
    }
    if (code == "ML") {
        // P1 0 selects ml_on and 1 selects ml_level, for reads and sets alike.
        if (params.size() == 1 && parseIndex(params[0], 2, p)) return read(p);
        if (!setShape || !parseIndex(params[0], 2, p) || !parseDigits(params.substr(1), v) ||
            !put(p == 0 ? "ml_on" : "ml_level", v)) {
            return refused;
        }
        return report(p);
    }
    if (code == "AN") {
        if (params == "0") return read(0);
        if (!setShape || params[0] != '0' || !parseDigits(params.substr(1), v)) return refused;
        // Only three values act: 1 and 2 store an_p2 as 0 or 1, and 5 toggles an_p3; the answer
        // adds 1 back to an_p2.
        if (v == 1 || v == 2) {
            put("an_p2", v - 1);
        } else if (v == 5) {
            put("an_p3", 1 - get("an_p3"));
        } else {
            return refused;
        }
        return report(0);
    }
    if (code == "AC") {
        if (params.empty()) return read(0);
        // The first two characters must be digits but are not stored; only the rest goes to ac.
        int64_t lead = 0;
        if (!setShape || !parseDigits(params.substr(0, 2), lead) ||
            !parseDigits(params.substr(2), v) || !put("ac", v)) {
            return refused;
        }
        return report(0);
    }
    if (code == "RM") {
        // Any P1 from 0 to 8 reads the same single rm value, echoed with the requested P1.
        if (params.size() == 1 && parseIndex(params[0], 9, p)) return read(p);
        return refused;
    }
    if (code == "IF" || code == "OI") {
        if (params.empty()) return read(0);
        if (!setShape) return refused;
        const std::string prefix = code == "IF" ? "if_" : "oi_";
        int64_t freq = 0, offset = 0, p4 = 0, p5 = 0, p6 = 0, p7 = 0, p8 = 0, p9 = 0, p10 = 0;
        int64_t channel = 0;
        // The set layout is a 3-digit channel (checked but not stored), an 8-digit frequency, a
        // 5-character signed offset, p4, p5, a hex p6, p7, p8, a 2-digit p9 and p10: 24 characters
        // in all. For IF the frequency, p4, p5 and p6 land on fa, rt, xt and md[0] through the
        // aliases; for OI the frequency and p6 land on fb and md[1].
        const bool parsed =
            parseDigits(params.substr(0, 3), channel) && parseDigits(params.substr(3, 8), freq) &&
            parseSigned(params.substr(11, 5), offset) && parseDigits(params.substr(16, 1), p4) &&
            parseDigits(params.substr(17, 1), p5) && parseHex(params[18], p6) &&
            parseDigits(params.substr(19, 1), p7) && parseDigits(params.substr(20, 1), p8) &&
            parseDigits(params.substr(21, 2), p9) && parseDigits(params.substr(23, 1), p10);
        if (!parsed) return refused;
        // All or nothing: try on a copy.
        const auto saved = fields_;
        const bool stored = put(prefix + "freq", freq) && put(prefix + "offset", offset) &&
                            put(prefix + "p4", p4) && put(prefix + "p5", p5) &&
                            put(prefix + "p6", p6) && put(prefix + "p7", p7) &&
                            put(prefix + "p8", p8) && put(prefix + "p9", p9) &&
                            put(prefix + "p10", p10);
        if (!stored) {
            fields_ = saved;
            return refused;
        }
        return report(0);
    }
    if (code == "VF") {
        if (params.size() == 1 && parseIndex(params[0], 2, p)) return read(p);
        if (!setShape || !parseIndex(params[0], 2, p) || !parseDigits(params.substr(1, 1), v))
            return refused;
        const std::string level = indexed("vf_level", p);
        int64_t step = 0;
        // After P1 and the one-digit on/off value, the rest is either a signed knob turn or plain
        // digits that are checked and ignored.
        if (params[2] == '+' || params[2] == '-') {
            // A turn of the level knob: the sign and one digit.
            if (!parseSigned(params.substr(2), step)) return refused;
        } else if (int64_t unused = 0; !parseDigits(params.substr(2), unused)) {
            return refused;
        }
        // A P2 of 2 with a knob turn is refused below, since vf_on takes only 0 and 1.
        if (v == 2 && step == 0) {
            // DEFAULT: the VRF comes on with its level at the middle.
            put(indexed("vf_on", p), 1);
            put(level, 128);
            return report(p);
        }
        if (!put(indexed("vf_on", p), v)) return refused;
        // The turn is added to the stored level and clamped, so a level of 250 turned by +9 stops
        // at 255.
        put(level, std::clamp<int64_t>(get(level) + step, 0, 255));
        return report(p);
    }
    if (code == "IS") {
        if (params == "0") return read(0);
        // "IS0;" reads; a set is "0" and a signed offset, stored only within -1000 to 1000.
        if (!setShape || params[0] != '0' || !parseSigned(params.substr(1), v) ||
            !put("is_offset", v)) {
            return refused;
        }
        return report(0);
    }
    if (code == "BY") {
        if (params.empty()) return read(0);
        return refused;
    }
    if (code == "RO") {
        if (params.empty()) return read(0);
        // 0-2 set the direction advance() turns the rotator in; 3 lowers and 4 raises the speed by
        // 10, clamped to 0-100.
        if (!setShape || !parseDigits(params, v) || v > 4) return refused;
        if (v <= 2) {
            put("ro_p1", v);
        } else {
            put("ro_p3", std::clamp<int64_t>(get("ro_p3") + (v == 4 ? 10 : -10), 0, 100));
        }
        return report(0);
    }
    if (code == "KM") {
        // A read "KM1;" to "KM5;" also records the memory in km_last.
        if (params.size() == 1 && params[0] >= '1' && params[0] <= '5') {
            put("km_last", params[0] - '0');
            return Outcome{true, false, {keyerAnswer(params[0] - '0')}};
        }
        // A write carries the text as typed, 1 to 50 characters; the memory keeps it padded.
        if (!settable(code) || params.size() < 2 || params.size() > 1 + kKeyerTextLength ||
            params[0] < '1' || params[0] > '5') {
            return refused;
        }
        const int memory = params[0] - '0';
        // setKeyerText() checks the characters and pads them; no report list is passed because the
        // confirmation goes back in this Outcome.
        if (!setKeyerText(memory, params.substr(1), nullptr)) return refused;
        put("km_last", memory);
        return Outcome{true, true, {keyerAnswer(memory)}};
    }
    if (code == "BG") {
        // Read-only, with P1 0-2; answer() decides which setting a P1 1 read shows.
        if (params.size() == 1 && parseIndex(params[0], 3, p)) return read(p);
        return refused;
    }
    if (code == "PE") {
        int band = 0, kind = 0;
        // A read is 3 characters and a set 6, with P1 '0' for set 0 and '2' for set 1. The index 9
        // * set + 3 * band + kind is how answer() finds the field: "PE212;" reads pe[1][1][2],
        // index 9 + 3 + 2 = 14.
        if ((params.size() != 3 && params.size() != 6) || (params[0] != '0' && params[0] != '2') ||
            !parseIndex(params[1], 3, band) || !parseIndex(params[2], 3, kind)) {
            return refused;
        }
        const int set = params[0] == '2' ? 1 : 0;
        if (params.size() == 3) return read(9 * set + 3 * band + kind);
        // A set: three digits, or for the level a sign and two digits ("000" for 0).
        const std::string_view value = params.substr(3);
        // Only kind 1 may carry a sign, so "-05" becomes -5 there, while a sign in another kind
        // fails parseDigits(). put() then checks the value against the equaliser menu item.
        const bool signedValue = kind == 1 && (value[0] == '+' || value[0] == '-');
        if (!parseDigits(signedValue ? value.substr(1) : value, v)) return refused;
        if (value[0] == '-') v = -v;
        if (!put(peName(set, band, kind), v)) return refused;
        return report(9 * set + 3 * band + kind);
    }
    // CW, PB, LM and the rest have table rows; anything else here has no reads.
    return refused;
}

// Handles codes that can only be set. Each accepted command is a set confirmation whose frames
// show what changed. A command that changes nothing, or whose change put() refuses, is still
// accepted, with no frames.
RadioModel::Outcome RadioModel::commandOnly(const std::string& code, std::string_view params) {
    const Outcome refused{false, false, {}};
    if (static_cast<int>(params.size()) != setParamLength(code)) return refused;
    Outcome done{true, true, {}};
    int64_t v = 0;
    if (code == "BS") {
        // Band keys 00-10 jump to the band's fixed frequency, 11 (general coverage) stays.
        if (!parseDigits(params, v) || v > 11) return refused;
        // Key 3, for example, loads the kHz value of menu item 110 and stores it in Hz, so 7074.0
        // becomes 7074000; a result outside fa's range is dropped and nothing is reported.
        if (v <= 10) {
            const double khz = menu_[static_cast<size_t>(kFirstBandFixItem + v)].value;
            if (put("fa", std::llround(khz * 1000.0))) done.frames = answersShowing("fa");
        }
        return done;
    }
    if (code == "MK") {
        // Mode keys of the selected band: LSB, USB, CW, AM, FM, RTTY, PKT. Pressing CW, RTTY or
        // PKT again changes sideband (CW / CW-R, RTTY-L / RTTY-U, PKT-L / PKT-U).
        if (!parseDigits(params, v) || v > 6) return refused;
        // The first table maps each key to a mode, and the second gives the mode to use when the
        // key's mode is already selected. Key 2 goes to mode 3, pressed again from 3 to 7, and
        // from 7 back to 3 because 7 differs from kMode[2]. Keys whose two entries match stay put.
        static constexpr int64_t kMode[7] = {1, 2, 3, 5, 4, 6, 8};
        static constexpr int64_t kOtherSideband[7] = {1, 2, 7, 5, 4, 9, 12};
        // With VS nonzero the keys work on md[1], otherwise on md[0].
        const std::string name = indexed("md", get("vs") != 0 ? 1 : 0);
        const auto key = static_cast<size_t>(v);
        const int64_t mode = get(name) == kMode[key] ? kOtherSideband[key] : kMode[key];
        if (put(name, mode)) done.frames = answersShowing(name);
        return done;
    }
    if (code == "AB") {
        // fb has fa's range, so the copy fits.
        put("fb", get("fa"));
        done.frames = answersShowing("fb");
        return done;
    }
    if (code == "SV") {
        const int64_t a = get("fa");
        put("fa", get("fb"));
        put("fb", a);
        // Both answers go out even when the two frequencies were equal.
        done.frames = {answer("FA", 0), answer("FB", 0)};
        return done;
    }
    if (code == "QS") {
        // With fa at 14074000 and item 33 at 5, fb becomes 14079000; a sum beyond fb's range
        // leaves fb unchanged and reports nothing.
        const int64_t khz = std::llround(menu_[kQuickSplitItem].value);
        if (put("fb", get("fa") + khz * 1000)) done.frames = answersShowing("fb");
        return done;
    }
    if (code == "EU" || code == "ED") {
        int p = 0;
        // P1 0 steps fa and 1 steps fb; the remaining digits give a step count of at least 1.
        if (!parseIndex(params[0], 2, p) || !parseDigits(params.substr(1), v) || v < 1)
            return refused;
        static constexpr int64_t kStepHz[] = {1, 5, 10};
        const int64_t index = std::clamp<int64_t>(std::llround(menu_[kDialStepItem].value), 0, 2);
        const std::string name = p == 0 ? "fa" : "fb";
        // With the dial-step item at 2, "ED" with 3 steps moves the VFO by -30 Hz; stepVfo()
        // clamps at the range ends.
        if (stepVfo(name, (code == "EU" ? v : -v) * kStepHz[index]))
            done.frames = answersShowing(name);
        return done;
    }
    if (code == "RU" || code == "RD" || code == "RC") {
        if (code != "RC" && !parseDigits(params, v)) return refused;
        // RC returns the offset to 0 without reading its parameters, while RU and RD add or
        // subtract the digits, clamped to ±9999. The IF answer is sent whether or not the offset
        // moved.
        const int64_t offset = code == "RC" ? 0 : get("if_offset") + (code == "RU" ? v : -v);
        put("if_offset", std::clamp<int64_t>(offset, -9999, 9999));
        done.frames = {infoAnswer("IF")};
        return done;
    }
    // Keys without a state the program reads: accepted, nothing reported.
    if (code == "FK") return parseDigits(params, v) && v >= 1 && v <= 7 ? done : refused;
    // KY's first character must be 1-9 or 'A'; the rest is not examined.
    if (code == "KY")
        return (params[0] >= '1' && params[0] <= '9') || params[0] == 'A' ? done : refused;
    if (code == "BD" || code == "BU" || code == "CH")
        return parseDigits(params, v) ? done : refused;
    return done;  // AM, MA, QI, QR, VM
}

// Only for fields that exist: fields_.at() throws otherwise, so callers pass "fa" or "fb". The sum
// is clamped into the field's range before put(), so a step past either end stops at that end.
bool RadioModel::stepVfo(const std::string& name, int64_t delta) {
    const Field& f = fields_.at(name);
    return put(name, std::clamp(f.value + delta, f.min, f.max));
}

// "EX033;" reads item 33. A set is the three digits followed by a value of exactly exSetWidth()
// characters, decoded and stored through setMenuValue() with no report list, since this Outcome
// carries the confirmation.
RadioModel::Outcome RadioModel::exCommand(std::string_view params) {
    const Outcome refused{false, false, {}};
    int64_t n = 0;
    if (params.size() < 3 || !parseDigits(params.substr(0, 3), n) || n < 1 || n > kMenuItemCount)
        return refused;
    const int item = static_cast<int>(n);
    if (params.size() == 3) return Outcome{true, false, {exAnswer(item)}};
    const std::string_view text = params.substr(3);
    int64_t v = 0;
    if (static_cast<int>(text.size()) != exSetWidth(item) ||
        !decodeMenuValue(menu_[static_cast<size_t>(item)], text, v) ||
        !setMenuValue(item, static_cast<double>(v), nullptr)) {
        return refused;
    }
    return Outcome{true, true, {exAnswer(item)}};
}

// Precondition: n is a valid item number, as exCommand() and setMenuValue() ensure. The value is
// rounded and written at exAnswerWidth(), so an unsigned plain item 5 holding 3 with 2 digits
// answers "EX00503;".
std::string RadioModel::exAnswer(int n) const {
    const MenuItem& item = menu_[static_cast<size_t>(n)];
    return "EX" + number(n, 3) + encodeMenuValue(item, std::llround(item.value), exAnswerWidth(n)) +
           ";";
}

// Precondition: memory 1-5. The memory digit is followed by all 50 stored characters, padding
// included.
std::string RadioModel::keyerAnswer(int memory) const {
    return "KM" + std::to_string(memory) + keyer_[static_cast<size_t>(memory)] + ";";
}

// Lays out the same 24 characters an IF or OI set carries, except that the leading channel comes
// from mc. With fa at 14074000 and an offset of 120, "14074000+0120" follows the channel digits.
std::string RadioModel::infoAnswer(const std::string& code) const {
    const std::string p = code == "IF" ? "if_" : "oi_";
    return code + number(get("mc"), 3) + number(get(p + "freq"), 8) +
           signedNumber(get(p + "offset"), 5) + number(get(p + "p4"), 1) +
           number(get(p + "p5"), 1) + hexDigit(get(p + "p6")) + number(get(p + "p7"), 1) +
           number(get(p + "p8"), 1) + number(get(p + "p9"), 2) + number(get(p + "p10"), 1) + ";";
}

// Table codes come first, then one branch per multi-field code; a code no branch knows answers
// "?;". p selects the record for codes that have several.
std::string RadioModel::answer(const std::string& code, int p) const {
    if (const PlainCode* row = findPlain(code))
        return code + number(get(row->field), row->width) + ";";
    if (const ZeroCode* row = findZero(code))
        return code + "0" + number(get(row->field), row->width) + ";";
    if (const IndexedCode* row = findIndexed(code)) {
        const int64_t v = get(indexed(row->field, p));
        return code + std::to_string(p) + (row->hex ? hexDigit(v) : number(v, row->width)) + ";";
    }
    if (code == "ID") return "ID" + number(get("id"), 4) + ";";
    if (code == "AI" || code == "PS")
        return code + number(get(code == "AI" ? "ai" : "ps"), 1) + ";";
    if (code == "BP")
        return p == 0 ? "BP00" + number(get("bp_on"), 3) + ";"
                      : "BP01" + number(get("bp_level"), 3) + ";";
    if (code == "CO")
        return p == 0 ? "CO00" + number(get("co_mode"), 2) + ";"
                      : "CO01" + number(get("co_level"), 2) + ";";
    if (code == "ML")
        return p == 0 ? "ML0" + number(get("ml_on"), 3) + ";"
                      : "ML1" + number(get("ml_level"), 3) + ";";
    if (code == "AN") return "AN0" + number(get("an_p2") + 1, 1) + number(get("an_p3"), 1) + ";";
    if (code == "AC") return "AC00" + number(get("ac"), 1) + ";";
    if (code == "RM") return "RM" + std::to_string(p) + number(get("rm"), 3) + ";";
    if (code == "IF" || code == "OI") return infoAnswer(code);
    if (code == "VF") {
        return "VF" + std::to_string(p) + number(get(indexed("vf_on", p)), 1) +
               number(get(indexed("vf_level", p)), 3) + number(get(indexed("vf_p4", p)), 1) + ";";
    }
    if (code == "IS") return "IS0" + signedNumber(get("is_offset"), 5) + ";";
    if (code == "BY") return "BY" + number(get("by_p1"), 1) + number(get("by_p2"), 1) + ";";
    if (code == "RO") {
        return "RO" + number(get("ro_p1"), 1) + number(get("ro_p2"), 3) + number(get("ro_p3"), 3) +
               ";";
    }
    if (code == "KM") return keyerAnswer(p);
    if (code == "BG") {
        // The bar shows either its P1 1 or its P1 2 setting; a read of 1 names the one shown.
        if (p == 1 && get("bg_p1") < 0) p = 2;
        const int64_t v = p == 0 ? get("bg") : get(p == 1 ? "bg_p1" : "bg_p2");
        return "BG" + std::to_string(p) + number(std::max<int64_t>(v, 0), 2) + ";";
    }
    if (code == "PE") {
        // p = 9 * set + 3 * band + kind.
        const int set = p / 9, band = (p / 3) % 3, kind = p % 3;
        const int64_t v = get(peName(set, band, kind));
        return "PE" + std::string(set == 0 ? "0" : "2") + std::to_string(band) +
               std::to_string(kind) + (kind == 1 ? signedNumber(v, 3) : number(v, 3)) + ";";
    }
    return "?;";
}

// Maps a changed field to the answer frame that shows it, for auto-information reports. The result
// holds at most one frame and is empty for fields no answer shows. Aliases are resolved first, so
// a change of "if_freq" reports the FA answer, not IF.
std::vector<std::string> RadioModel::answersShowing(const std::string& name) const {
    if (const int n = peMenuNumber(name); n != 0) return {exAnswer(n)};
    const std::string& target = resolve(name);
    for (const auto& row : kPlainCodes)
        if (target == row.field) return {answer(row.code, 0)};
    for (const auto& row : kZeroCodes)
        if (target == row.field) return {answer(row.code, 0)};
    for (const auto& row : kIndexedCodes) {
        for (int i = 0; i < row.count; ++i)
            if (target == indexed(row.field, i)) return {answer(row.code, i)};
    }
    for (int i = 0; i < 2; ++i) {
        if (target == indexed("vf_on", i) || target == indexed("vf_level", i) ||
            target == indexed("vf_p4", i)) {
            return {answer("VF", i)};
        }
    }
    // Fields of the multi-field answers; several fields share one answer, so a change of either
    // an_p2 or an_p3 reports AN0.
    static const std::map<std::string, std::pair<std::string, int>> kOthers = {
        {"ai", {"AI", 0}},        {"ps", {"PS", 0}},       {"bp_on", {"BP", 0}},
        {"bp_level", {"BP", 1}},  {"co_mode", {"CO", 0}},  {"co_level", {"CO", 1}},
        {"ml_on", {"ML", 0}},     {"ml_level", {"ML", 1}}, {"an_p2", {"AN", 0}},
        {"an_p3", {"AN", 0}},     {"ac", {"AC", 0}},       {"rm", {"RM", 0}},
        {"is_offset", {"IS", 0}}, {"by_p1", {"BY", 0}},    {"by_p2", {"BY", 0}},
        {"ro_p1", {"RO", 0}},     {"ro_p2", {"RO", 0}},    {"ro_p3", {"RO", 0}},
        {"bg", {"BG", 0}},        {"bg_p1", {"BG", 1}},    {"bg_p2", {"BG", 2}},
    };
    if (const auto it = kOthers.find(target); it != kOthers.end())
        return {answer(it->second.first, it->second.second)};
    // The remaining if_ and oi_ fields, such as if_offset, show only in the information answers.
    if (target.compare(0, 3, "if_") == 0) return {infoAnswer("IF")};
    if (target.compare(0, 3, "oi_") == 0) return {infoAnswer("OI")};
    return {};  // id, id_option, km_last, ro_target: not reported
}

// ri[3] follows whether either LM record is nonzero, and ri[4] whether either PB record is. Each
// flag is written and reported only when it differs, so with nothing changed the list is empty.
std::vector<std::string> RadioModel::followRecorder() {
    std::vector<std::string> changed;
    const int64_t recording = get("lm[0]") != 0 || get("lm[1]") != 0 ? 1 : 0;
    const int64_t playing = get("pb[0]") != 0 || get("pb[1]") != 0 ? 1 : 0;
    if (get("ri[3]") != recording && put("ri[3]", recording)) changed.push_back(answer("RI", 3));
    if (get("ri[4]") != playing && put("ri[4]", playing)) changed.push_back(answer("RI", 4));
    return changed;
}

// Returns the reports the elapsed time produced; nothing happens while powered off or for a
// non-positive interval. Each part keeps its own millisecond accumulator and runs whole ticks,
// carrying the remainder to the next call. live false freezes the meters and the dial, and
// dialDrift false freezes only the dial.
std::vector<std::string> RadioModel::advance(int elapsedMs, bool live, std::mt19937& rng,
                                             bool dialDrift) {
    std::vector<std::string> reports;
    if (!poweredOn() || elapsedMs <= 0) return reports;
    const bool reporting = autoInformation();

    // A voice memory channel plays to its end and records until it is full; the audio recorder
    // runs until it is stopped.
    bool recorderChanged = false;
    // playMs_ grows only while pb[0] is on, since the && skips the addition otherwise, and
    // dispatch() zeroes it on an accepted PB set. After 4000 ms playback stops.
    if (get("pb[0]") != 0 && (playMs_ += elapsedMs) >= kVoicePlayMs) {
        put("pb[0]", 0);
        recorderChanged = true;
    }
    if (get("lm[0]") != 0 && (recordMs_ += elapsedMs) >= kVoiceRecordMs) {
        put("lm[0]", 0);
        recorderChanged = true;
    }
    // followRecorder() runs even with auto-information off so the RI flags stay in step; its
    // frames are then discarded.
    if (recorderChanged) {
        for (std::string& frame : followRecorder())
            if (reporting) reports.push_back(std::move(frame));
    }

    // The rotator turns a few degrees per tick until it reaches its stop.
    rotatorMs_ += elapsedMs;
    // Ticks are used up while the rotator is still, so time does not build up for a later turn.
    while (rotatorMs_ >= kRotatorTickMs) {
        rotatorMs_ -= kRotatorTickMs;
        const int64_t direction = get("ro_p1");
        if (direction == 0) continue;
        const int64_t position = get("ro_p2");
        const int64_t target = get("ro_target");
        // Degrees per tick come from the speed: speed 50 gives 6, so a clockwise turn from 90 to
        // the 450 end stop takes 60 ticks, 3 s.
        const int64_t step = 1 + get("ro_p3") / 10;
        int64_t next = 0;
        if (direction == 1) {
            // An anticlockwise turn stops at ro_target when that lies at or below the position,
            // otherwise at 0; clockwise mirrors this, with 450 as the end.
            const int64_t stop = (target >= 0 && target <= position) ? target : 0;
            next = std::max(stop, position - step);
            if (next == stop) put("ro_p1", 0);
        } else {
            const int64_t stop = (target >= 0 && target >= position) ? target : 450;
            next = std::min(stop, position + step);
            if (next == stop) put("ro_p1", 0);
        }
        put("ro_p2", next);
        // The RO answer is reported once, on the tick where the turn stops.
        if (reporting && get("ro_p1") == 0) reports.push_back(answer("RO", 0));
    }
    if (!live) {
        // Zeroing the accumulators keeps time spent not live from coming back as a burst of ticks.
        meterMs_ = 0;
        vfoMs_ = 0;
        return reports;
    }

    // Random value from 0 to n - 1, taken from rng by modulo.
    const auto draw = [&rng](uint32_t n) { return static_cast<int64_t>(rng() % n); };
    // Meters wander like a live band, pulled toward a resting level.
    meterMs_ += elapsedMs;
    while (meterMs_ >= kMeterTickMs) {
        meterMs_ -= kMeterTickMs;
        for (int i = 0; i < 2; ++i) {
            const std::string name = indexed("sm", i);
            const int64_t old = get(name);
            // Each step adds -12 to +12 at random plus an eighth of the distance to 60, so a meter
            // at 100 is pulled down by 5 per tick on top of the random move.
            const int64_t next = std::clamp<int64_t>(old + draw(25) - 12 + (60 - old) / 8, 0, 255);
            put(name, next);
            if (reporting && next != old) reports.push_back(answer("SM", i));
        }
        const int64_t rm = get("rm");
        // rm is drawn toward 150 while transmitting and 10 otherwise, moved by -10 to +10 plus a
        // quarter of the distance, and never reported.
        const int64_t rest = get("tx") != 0 ? 150 : 10;
        put("rm", std::clamp<int64_t>(rm + draw(21) - 10 + (rest - rm) / 4, 0, 255));
    }
    // Now and then someone nudges the main dial (only when asked: a frequency the user just
    // entered should stay put).
    if (!dialDrift) {
        // As in the non-live case, stored time cannot nudge the dial once drift is turned on.
        vfoMs_ = 0;
        return reports;
    }
    vfoMs_ += elapsedMs;
    while (vfoMs_ >= kVfoTickMs) {
        vfoMs_ -= kVfoTickMs;
        // Half the ticks do nothing; the rest move fa by 10 to 100 Hz in steps of 10, either way,
        // clamped by stepVfo().
        if (draw(2) == 0) continue;
        const int64_t delta = (draw(10) + 1) * 10 * (draw(2) == 0 ? -1 : 1);
        if (stepVfo("fa", delta) && reporting) reports.push_back(answer("FA", 0));
    }
    return reports;
}

}  // namespace zep::sim
