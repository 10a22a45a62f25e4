#include "protocol/AnswerDecoders.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "state/Catalogue.h"
#include "state/MenuItem.h"
#include "state/MenuItemKind.h"
#include "state/MenuStore.h"
#include "state/RadioState.h"
#include "state/StateMirror.h"

namespace zep {
namespace {

using catalogue_detail::isDigit;

// Frames travel in 512-byte buffers; the last readable index.
constexpr int kLastIndex = 511;
// Position of the value field of an EX answer.
constexpr int kExValuePos = 5;

// A field width that stands for one hexadecimal digit.
constexpr int kHex = -1;

// Value of a hexadecimal digit (either case), -1 for any other character.
constexpr int hexValue(char c) {
    if (isDigit(c)) return c & 0x0F;
    if ((c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f')) return (c & 0x0F) + 9;
    return -1;
}

// `width` decimal digits from `pos` (or one hexadecimal digit for kHex); false, `out`
// untouched, when any character is not a digit.
bool readField(const char* f, int pos, int width, int32_t& out) {
    if (width == kHex) {
        const int v = hexValue(f[pos]);
        if (v < 0) return false;
        out = v;
        return true;
    }
    int32_t v = 0;
    for (int i = pos; i < pos + width; ++i) {
        if (!isDigit(f[i])) return false;
        v = v * 10 + (f[i] & 0x0F);
    }
    out = v;
    return true;
}

// Digits taken as they come: a character that is not a digit is skipped.
int32_t looseDigits(const char* f, int pos, int width) {
    int32_t v = 0;
    for (int i = pos; i < pos + width; ++i) {
        if (isDigit(f[i])) v = v * 10 + (f[i] & 0x0F);
    }
    return v;
}

// Sets the field, then copies what the field holds into its mirror (when it has one).
template <class M = PlainValue>
void store(RangedValue& field, int32_t v, M* mirror = nullptr) {
    field.set(v);
    if (mirror != nullptr) mirror->set(field.get());
}

// One field (with an optional bias added) stored when valid; returns its validity.
template <class M = PlainValue>
bool single(const char* f, int pos, int width, RangedValue& field, M* mirror = nullptr,
            int32_t bias = 0) {
    int32_t v = 0;
    if (!readField(f, pos, width, v)) return false;
    store(field, v + bias, mirror);
    return true;
}

// A per-receiver field: the digit at position 2 selects field[P1]. The mirror record is
// mirror[P1 * mirrorStep], so a step of 0 gives one mirror record for every receiver.
template <size_t N, class M = PlainValue>
bool receiver(const char* f, int pos, int width, RangedValue (&field)[N], M* mirror = nullptr,
              int mirrorStep = 1) {
    int32_t v = 0;
    if (!isDigit(f[2]) || !readField(f, pos, width, v)) return false;
    const size_t p1 = static_cast<size_t>(f[2] & 0x0F);
    if (p1 >= N) return false;
    store(field[p1], v, mirror == nullptr ? nullptr : mirror + p1 * mirrorStep);
    return true;
}

// Two independent fields: each valid one is stored; valid only when both are.
bool twoFields(const char* f, int pos1, int width1, RangedValue& field1, int32_t bias1, int pos2,
               int width2, RangedValue& field2) {
    const bool first = single(f, pos1, width1, field1, static_cast<PlainValue*>(nullptr), bias1);
    const bool second = single(f, pos2, width2, field2);
    return first && second;
}

// The frequency report shared by IF and OI. The offset's digits are taken as they come and
// always stored; every other field is stored when valid. The frequency and P4/P5 are copied to
// the given mirrors. Valid only when the frequency and P4-P10 all are.
struct ReportFields {
    RangedValue& freq;
    RangedReal& offset;
    RangedValue* tail[7];  // P4 ... P10
    RangedValue* freqMirror;
    PlainValue* p4Mirror;
    PlainValue* p5Mirror;
};

bool report(const char* f, const ReportFields& r) {
    struct Span {
        int pos;
        int width;
    };
    static constexpr Span kTail[7] = {{18, 1}, {19, 1}, {20, kHex}, {21, 1},
                                      {22, 1}, {23, 2}, {25, 1}};
    bool valid = single(f, 5, 8, r.freq, r.freqMirror);
    const int32_t magnitude = looseDigits(f, 14, 4);
    r.offset.set(f[13] == '-' ? -static_cast<double>(magnitude) : magnitude);
    for (int i = 0; i < 7; ++i) {
        PlainValue* mirror = i == 0 ? r.p4Mirror : i == 1 ? r.p5Mirror : nullptr;
        valid = single(f, kTail[i].pos, kTail[i].width, *r.tail[i], mirror) && valid;
    }
    return valid;
}

// ID: "ORVN" + 3 digits for the option number, otherwise the 4-digit identity.
int decodeId(const char* f) {
    RadioState& rs = radioState();
    if (std::memcmp(f + 2, "ORVN", 4) == 0) return single(f, 6, 3, rs.id_option);
    return single(f, 2, 4, rs.id);
}

// IS: a signed offset; a sign other than "+" or "-" stores nothing.
int decodeIs(const char* f) {
    int32_t v = 0;
    if ((f[3] != '+' && f[3] != '-') || !readField(f, 4, 4, v)) return 0;
    store(radioState().is_offset, f[3] == '-' ? -v : v, &stateMirror().is_offset);
    return 1;
}

// KM: the memory number, then its 50 characters of text.
int decodeKm(const char* f) {
    if (!isDigit(f[2])) return 0;
    RadioState& rs = radioState();
    const int p1 = f[2] & 0x0F;
    rs.km_last.set(p1);
    if (p1 < 1 || p1 > 5) return 0;
    rs.km_text[p1 - 1].set(KeyerMemoryText::kStandardLength, f + 3);
    return 1;
}

// MD: the mode of a receiver, its mirror, and the mode class derived from the reported digit.
int decodeMd(const char* f) {
    StateMirror& ms = stateMirror();
    if (!receiver(f, 3, kHex, radioState().md, ms.md)) return 0;
    const int mode = hexValue(f[3]);
    ms.md_class.set(mode == 4 || mode == 10 ? 2 : mode == 5 ? 1 : 0);
    return 1;
}

// BG: P1 0 sets bg; P1 1 and 2 set one of bg_p1/bg_p2 and mark the other with -1.
int decodeBg(const char* f) {
    int32_t v = 0;
    if (!isDigit(f[2]) || !readField(f, 3, 2, v)) return 0;
    RadioState& rs = radioState();
    switch (f[2]) {
        case '0':
            rs.bg.set(v);
            return 1;
        case '1':
            rs.bg_p1.set(v);
            rs.bg_p2.set(-1);
            return 1;
        case '2':
            rs.bg_p1.set(-1);
            rs.bg_p2.set(v);
            return 1;
        default:
            return 0;
    }
}

// PE: set "0" or "2", band 0-2, kind 0-2; kind 1 is a sign and two digits, the others three
// digits.
int decodePe(const char* f) {
    const int set = f[2] == '0' ? 0 : f[2] == '2' ? 1 : -1;
    const int band = f[3] - '0';
    const int kind = f[4] - '0';
    if (set < 0 || band < 0 || band > 2 || kind < 0 || kind > 2) return 0;
    int32_t v = 0;
    if (kind == 1) {
        if (!readField(f, 6, 2, v)) return 0;
        if (f[5] == '-') v = -v;
    } else if (!readField(f, 5, 3, v)) {
        return 0;
    }
    radioState().pe[set][band][kind].set(v);
    return 1;
}

// Row index of a code, usable as a case label.
constexpr int row(const char (&code)[3]) {
    return findAnswerRow(code[0], code[1]);
}

}  // namespace

int decodeAnswer(int answerRow, const char* f, int32_t /*length*/) {
    if (f == nullptr) return 0;
    RadioState& rs = radioState();
    StateMirror& ms = stateMirror();
    // One line per answer code; the layouts read best as a table.
    // clang-format off
    switch (answerRow) {
        case row("ID"): return decodeId(f);
        case row("RT"): return single(f, 2, 1, rs.rt, &ms.rt);
        case row("XT"): return single(f, 2, 1, rs.xt, &ms.xt);
        case row("SF"): return single(f, 2, 1, rs.sf);
        case row("BP"):
            if (f[3] != '0') return single(f, 4, 3, rs.bp_level, &ms.bp_level);
            store(rs.bp_on, f[6] != '0' ? 1 : 0, &ms.bp_on);
            return 1;
        case row("BC"): return single(f, 3, 1, rs.bc, &ms.bc);
        case row("CO"):
            if (f[3] != '0') return single(f, 4, 2, rs.co_level, &ms.co_level);
            store(rs.co_mode, f[5] == '0' ? 0 : f[5] == '2' ? 2 : 1, &ms.co_mode);
            return 1;
        case row("MS"): return single(f, 2, 1, rs.ms, &ms.ms);
        case row("NR"):
            if (!receiver(f, 3, 1, rs.nr)) return 0;
            if (f[2] == '0') ms.nr.set(rs.nr[0].get());
            return 1;
        case row("FT"): return single(f, 2, 1, rs.ft);
        case row("FR"): return single(f, 2, 1, rs.fr, &ms.fr);
        case row("LK"): return single(f, 2, 1, rs.lk, &ms.lk);
        case row("FS"): return single(f, 2, 1, rs.fs, &ms.fs);
        case row("VS"): return single(f, 2, 1, rs.vs, &ms.vs);
        case row("NA"): return receiver(f, 3, 1, rs.na, ms.na);
        case row("NB"): return receiver(f, 3, 1, rs.nb);
        case row("RF"): return single(f, 3, 1, rs.rf);
        case row("GT"): return receiver(f, 3, 1, rs.gt);
        case row("RA"): return single(f, 3, 1, rs.ra);
        case row("PA"): return single(f, 3, 1, rs.pa);
        case row("KR"): return single(f, 2, 1, rs.kr, &ms.kr);
        case row("TS"): return single(f, 2, 1, rs.ts);
        case row("AN"): return twoFields(f, 3, 1, rs.an_p2, -1, 4, 1, rs.an_p3);
        case row("AC"): return single(f, 4, 1, rs.ac);
        case row("DS"): return single(f, 2, 1, rs.ds, &ms.ds);
        case row("MX"): return single(f, 2, 1, rs.mx, &ms.mx);
        case row("VX"): return single(f, 2, 1, rs.vx, &ms.vx);
        case row("BI"): return single(f, 2, 1, rs.bi, &ms.bi);
        case row("PR"): return single(f, 2, 1, rs.pr, &ms.pr);
        case row("ML"):
            if (f[2] != '0') return single(f, 3, 3, rs.ml_level, &ms.ml_level);
            store(rs.ml_on, f[5] != '0' ? 1 : 0, &ms.ml_on);
            return 1;
        case row("CS"): return single(f, 2, 1, rs.cs, &ms.cs);
        case row("DP"): return single(f, 2, 1, rs.dp);
        case row("RM"):
            // Meter reading: any P1 0-8 names the same record; never rejected.
            if (f[2] >= '0' && f[2] <= '8') rs.rm.set(looseDigits(f, 3, 3));
            return 1;
        case row("KP"): return single(f, 2, 2, rs.kp, &ms.kp);
        case row("KS"): return single(f, 2, 3, rs.ks, &ms.ks);
        case row("SD"): return single(f, 2, 4, rs.sd, &ms.sd);
        case row("NL"): return receiver(f, 3, 3, rs.nl, &ms.nl, 0);
        case row("MG"): return single(f, 2, 3, rs.mg, &ms.mg);
        case row("PL"): return single(f, 2, 3, rs.pl, &ms.pl);
        case row("VG"): return single(f, 2, 3, rs.vg, &ms.vg);
        case row("VD"): return single(f, 2, 4, rs.vd);
        case row("SQ"): return receiver(f, 3, 3, rs.sq, ms.sq);
        case row("AG"): return receiver(f, 3, 3, rs.ag, ms.ag);
        case row("RG"): return receiver(f, 3, 3, rs.rg, ms.rg);
        case row("IF"):
            return report(f, {rs.if_freq,
                              rs.if_offset,
                              {&rs.if_p4, &rs.if_p5, &rs.if_p6, &rs.if_p7, &rs.if_p8, &rs.if_p9,
                               &rs.if_p10},
                              &ms.fa,
                              &ms.rt,
                              &ms.xt});
        case row("VF"): {
            // All three fields of the receiver, or none.
            int32_t on = 0, level = 0, p4 = 0;
            if (!isDigit(f[2]) || f[2] > '1' || !readField(f, 3, 1, on) ||
                !readField(f, 4, 3, level) || !readField(f, 7, 1, p4))
                return 0;
            const int p1 = f[2] & 0x0F;
            rs.vf_on[p1].set(on);
            rs.vf_level[p1].set(level);
            rs.vf_p4[p1].set(p4);
            return 1;
        }
        case row("IS"): return decodeIs(f);
        case row("SH"): return single(f, 3, 2, rs.sh, &ms.sh);
        case row("RL"): return single(f, 3, 2, rs.rl, &ms.rl);
        case row("BY"): return twoFields(f, 2, 1, rs.by_p1, 0, 3, 1, rs.by_p2);
        case row("FA"): return single(f, 2, 8, rs.fa, &ms.fa);
        case row("FB"): return single(f, 2, 8, rs.fb, &ms.fb);
        case row("RO"): return twoFields(f, 3, 3, rs.ro_p2, 0, 6, 3, rs.ro_p3);
        case row("SC"): return single(f, 2, 1, rs.sc);
        case row("SM"): return receiver(f, 3, 3, rs.sm);
        case row("TX"): return single(f, 2, 1, rs.tx);
        case row("UL"): return single(f, 2, 1, rs.ul);
        case row("AI"): return single(f, 2, 1, rs.ai, &ms.ai);
        case row("CN"): return receiver(f, 3, 2, rs.cn);
        case row("CT"): return receiver(f, 3, 1, rs.ct);
        case row("KM"): return decodeKm(f);
        case row("MC"): return single(f, 2, 3, rs.mc);
        case row("OI"):
            return report(f, {rs.oi_freq,
                              rs.oi_offset,
                              {&rs.oi_p4, &rs.oi_p5, &rs.oi_p6, &rs.oi_p7, &rs.oi_p8, &rs.oi_p9,
                               &rs.oi_p10},
                              &ms.fb,
                              nullptr,
                              nullptr});
        case row("OS"): return receiver(f, 3, 1, rs.os);
        case row("PB"): return 1;
        case row("PC"): return single(f, 2, 3, rs.pc, &ms.pc);
        case row("RS"): return single(f, 2, 1, rs.rs);
        case row("MD"): return decodeMd(f);
        case row("PS"): return single(f, 2, 1, rs.ps, &ms.ps);
        case row("RI"):
            // Unasked reports only count while auto-information is on.
            if (rs.ai.get() != 1) return 0;
            receiver(f, 3, kHex, rs.ri);
            return 1;
        case row("BG"): return decodeBg(f);
        case row("LM"): return 1;
        case row("PE"): return decodePe(f);
        default: return 0;  // CW, DA, MR: recognised, not decoded
    }
    // clang-format on
}

int decodeExAnswer(const char* frame, int32_t* kindOut) {
    if (frame == nullptr) return 0;
    int32_t number = 0;
    if (!readField(frame, 2, 3, number)) return 0;
    MenuItem item;
    if (!menuStore().getItem(number, item)) return 0;  // outside 1..menu_item_count
    if (kindOut != nullptr) *kindOut = item.kind;
    const RadioState& rs = radioState();
    const int width = exAnswerWidth(item, rs.id_option.get(), rs.ai.get());
    if (width < 1 || width > kLastIndex) return 0;
    // The value field ends at the buffer's last byte at the latest.
    const double value =
        decodeExValue(item, frame + kExValuePos, std::min(width, kLastIndex + 1 - kExValuePos));
    return menuStore().setValueIfChanged(number, value) ? 1 : 0;
}

}  // namespace zep
