#pragma once

#include <array>
#include <cstdint>

namespace zep {

// The transceiver's command vocabulary as the program knows it: three constant tables that
// the serial receiver, the answer analysis and the command generation search. A code is two
// upper-case letters in a 4-byte slot padded with two zero bytes.

// An answer the transceiver sends: the display-update message posted once it is decoded, and
// the answer length in characters including ";". The row number is the answer index.
struct AnswerRow {
    char code[4];
    int32_t message;
    int32_t length;
};

// A set command: its length in characters including ";".
struct SetCommandRow {
    char code[4];
    int32_t length;
};

// A read command of the start-up read walk: its read form (0-3) and length including ";".
struct ReadCommandRow {
    char code[4];
    int32_t form;
    int32_t length;
};

inline constexpr int kAnswerRowCount = 76;
inline constexpr int kSetCommandRowCount = 85;
inline constexpr int kReadCommandRowCount = 74;

// Read forms: what the read walk sends for a row.
inline constexpr int32_t kReadFormPlain = 0;   // code + ";"
inline constexpr int32_t kReadFormFirst = 1;   // code + "0;"
inline constexpr int32_t kReadFormBoth = 2;    // code + "0;", then code + "1;"
inline constexpr int32_t kReadFormListed = 3;  // a list of its own per code

// Ordered by answer index; the analysis dispatches on the row number.
inline constexpr AnswerRow AnswerTable[kAnswerRowCount] = {
    {"ID", 0x8344, 7},  {"RT", 0x8302, 4}, {"XT", 0x8303, 4},  {"SF", 0x8304, 4},
    {"BP", 0x8305, 8},  {"BC", 0x8306, 5}, {"CO", 0x8307, 7},  {"MS", 0x8346, 4},
    {"NR", 0x8308, 5},  {"FT", 0x8309, 4}, {"FR", 0x830A, 4},  {"LK", 0x830C, 4},
    {"FS", 0x830D, 4},  {"VS", 0x830E, 4}, {"NA", 0x830F, 5},  {"NB", 0x8310, 5},
    {"RF", 0x8311, 5},  {"GT", 0x8312, 5}, {"RA", 0x8313, 5},  {"PA", 0x8314, 5},
    {"KR", 0x8315, 4},  {"TS", 0x8316, 4}, {"AN", 0x8317, 6},  {"AC", 0x8318, 6},
    {"DS", 0x8319, 4},  {"MX", 0x831A, 4}, {"VX", 0x831B, 4},  {"BI", 0x831C, 4},
    {"PR", 0x831D, 4},  {"ML", 0x831E, 7}, {"CS", 0x831F, 4},  {"DP", 0x8320, 4},
    {"RM", 0x8321, 7},  {"KP", 0x8322, 5}, {"KS", 0x8323, 6},  {"SD", 0x8324, 7},
    {"NL", 0x8325, 7},  {"MG", 0x8326, 6}, {"PL", 0x8327, 6},  {"VG", 0x8328, 6},
    {"VD", 0x8329, 7},  {"SQ", 0x832A, 7}, {"AG", 0x832B, 7},  {"RG", 0x832C, 7},
    {"IF", 0x832D, 27}, {"VF", 0x832E, 9}, {"IS", 0x832F, 9},  {"SH", 0x8330, 6},
    {"RL", 0x8331, 6},  {"BY", 0x8332, 5}, {"FA", 0x8333, 11}, {"FB", 0x8334, 11},
    {"RO", 0x8335, 10}, {"SC", 0x8336, 4}, {"SM", 0x8337, 7},  {"TX", 0x8338, 4},
    {"UL", 0x8339, 4},  {"AI", 0x833A, 4}, {"CN", 0x833B, 6},  {"CT", 0x833C, 5},
    {"KM", 0x833D, 54}, {"MC", 0x833E, 6}, {"OI", 0x833F, 27}, {"OS", 0x8340, 5},
    {"PB", 0x8341, 5},  {"PC", 0x8342, 6}, {"RS", 0x8343, 4},  {"MD", 0x8345, 5},
    {"PS", 0x8347, 4},  {"RI", 0x8348, 5}, {"CW", 0x8349, 4},  {"BG", 0x834D, 6},
    {"LM", 0x834E, 5},  {"PE", 0x834F, 9}, {"DA", 0x8353, 7},  {"MR", 0x8354, 27},
};

// Looked up by code only; the codes that also answer come first, in answer order.
inline constexpr SetCommandRow SetCommandTable[kSetCommandRowCount] = {
    {"RT", 4},  {"XT", 4},  {"SF", 4},  {"BP", 8}, {"BC", 5}, {"CO", 7}, {"MS", 4}, {"NR", 5},
    {"FT", 4},  {"FR", 4},  {"LK", 4},  {"FS", 4}, {"VS", 4}, {"NA", 5}, {"NB", 5}, {"RF", 5},
    {"GT", 5},  {"RA", 5},  {"PA", 5},  {"KR", 4}, {"TS", 4}, {"AN", 5}, {"AC", 6}, {"DS", 4},
    {"MX", 4},  {"VX", 4},  {"BI", 4},  {"PR", 4}, {"ML", 7}, {"CS", 4}, {"DP", 4}, {"KP", 5},
    {"KS", 6},  {"SD", 7},  {"NL", 7},  {"MG", 6}, {"PL", 6}, {"VG", 6}, {"VD", 7}, {"SQ", 7},
    {"AG", 7},  {"RG", 7},  {"IF", 27}, {"VF", 7}, {"IS", 9}, {"SH", 6}, {"RL", 6}, {"FA", 11},
    {"FB", 11}, {"RO", 4},  {"SC", 4},  {"TX", 4}, {"AI", 4}, {"CN", 6}, {"CT", 5}, {"KM", 54},
    {"MC", 6},  {"OI", 27}, {"OS", 5},  {"PB", 5}, {"PC", 6}, {"MD", 5}, {"PS", 4}, {"CW", 4},
    {"LM", 5},  {"BS", 5},  {"AB", 3},  {"AM", 3}, {"BD", 4}, {"BU", 4}, {"CH", 4}, {"ED", 6},
    {"EU", 6},  {"FK", 4},  {"KY", 4},  {"QI", 3}, {"QR", 3}, {"QS", 3}, {"RC", 3}, {"RD", 7},
    {"RU", 7},  {"SV", 3},  {"VM", 3},  {"MA", 3}, {"MK", 4},
};

// In the order the start-up read walk visits them.
inline constexpr ReadCommandRow ReadCommandTable[kReadCommandRowCount] = {
    {"ID", 3, 3}, {"RT", 0, 3}, {"XT", 0, 3}, {"SF", 0, 3}, {"BP", 3, 5}, {"BC", 1, 4},
    {"CO", 3, 5}, {"MS", 0, 3}, {"NR", 2, 4}, {"FT", 0, 3}, {"FR", 0, 3}, {"LK", 0, 3},
    {"FS", 0, 3}, {"VS", 0, 3}, {"NA", 2, 4}, {"NB", 2, 4}, {"RF", 1, 4}, {"GT", 2, 4},
    {"RA", 1, 4}, {"PA", 1, 4}, {"KR", 0, 3}, {"TS", 0, 3}, {"AN", 1, 4}, {"AC", 0, 3},
    {"DS", 0, 3}, {"MX", 0, 3}, {"VX", 0, 3}, {"BI", 0, 3}, {"PR", 0, 3}, {"ML", 2, 4},
    {"CS", 0, 3}, {"DP", 0, 3}, {"RM", 3, 4}, {"KP", 0, 3}, {"KS", 0, 3}, {"SD", 0, 3},
    {"NL", 2, 4}, {"MG", 0, 3}, {"PL", 0, 3}, {"VG", 0, 3}, {"VD", 0, 3}, {"SQ", 2, 4},
    {"AG", 2, 4}, {"RG", 2, 4}, {"IF", 0, 3}, {"VF", 1, 4}, {"IS", 1, 4}, {"SH", 1, 4},
    {"RL", 1, 4}, {"BY", 0, 3}, {"FA", 0, 3}, {"FB", 0, 3}, {"RO", 0, 3}, {"SC", 0, 3},
    {"SM", 2, 4}, {"TX", 0, 3}, {"UL", 0, 3}, {"AI", 0, 3}, {"CN", 2, 4}, {"CT", 2, 4},
    {"KM", 3, 4}, {"MC", 0, 3}, {"OI", 0, 3}, {"OS", 2, 4}, {"PB", 2, 4}, {"PC", 0, 3},
    {"RS", 0, 3}, {"MD", 2, 4}, {"PS", 0, 3}, {"RI", 3, 4}, {"CW", 0, 3}, {"BG", 3, 4},
    {"LM", 2, 4}, {"PE", 3, 6},
};

// The equaliser reads of the walk: P1 "0" and "2", then band, then kind, ascending.
inline constexpr int kPeReadCount = 18;
inline constexpr const char* kPeReadCommands[kPeReadCount] = {
    "PE000;", "PE001;", "PE002;", "PE010;", "PE011;", "PE012;", "PE020;", "PE021;", "PE022;",
    "PE200;", "PE201;", "PE202;", "PE210;", "PE211;", "PE212;", "PE220;", "PE221;", "PE222;",
};

// The most read commands one walk row sends (the equaliser row).
inline constexpr int kMaxReadCommandsPerRow = kPeReadCount;

namespace catalogue_detail {

constexpr bool isCode(char c0, char c1, const char (&code)[4]) {
    return code[0] == c0 && code[1] == c1;
}

constexpr int letterIndex(char c) {
    return (c >= 'A' && c <= 'Z') ? c - 'A' : -1;
}

constexpr bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Length of a zero-terminated text, usable in the tables' compile-time checks.
constexpr int textLength(const char* text) {
    int n = 0;
    while (text[n] != '\0')
        ++n;
    return n;
}

// Code pair -> first row with that code, -1 where none. Built by walking the rows from the
// last to the first, so an earlier row overwrites a later one with the same code.
using AnswerIndex = std::array<int8_t, 26 * 26>;

constexpr AnswerIndex buildAnswerIndex(const AnswerRow* rows, int count) {
    AnswerIndex index{};
    for (auto& slot : index)
        slot = -1;
    for (int row = count - 1; row >= 0; --row) {
        const int i0 = letterIndex(rows[row].code[0]);
        const int i1 = letterIndex(rows[row].code[1]);
        if (i0 >= 0 && i1 >= 0) index[i0 * 26 + i1] = static_cast<int8_t>(row);
    }
    return index;
}

inline constexpr AnswerIndex kAnswerIndex = buildAnswerIndex(AnswerTable, kAnswerRowCount);

constexpr int lookup(const AnswerIndex& index, char c0, char c1) {
    const int i0 = letterIndex(c0);
    const int i1 = letterIndex(c1);
    if (i0 < 0 || i1 < 0) return -1;
    return index[i0 * 26 + i1];
}

}  // namespace catalogue_detail

// The answer index of the first AnswerTable row with code c0 c1, or -1 when none has it.
constexpr int findAnswerRow(char c0, char c1) {
    return catalogue_detail::lookup(catalogue_detail::kAnswerIndex, c0, c1);
}

// The set command row of code c0 c1, or nullptr when the code cannot be set.
constexpr const SetCommandRow* findSetCommand(char c0, char c1) {
    for (const auto& row : SetCommandTable) {
        if (catalogue_detail::isCode(c0, c1, row.code)) return &row;
    }
    return nullptr;
}

// Read walk row `row` (0-73), or nullptr out of range.
constexpr const ReadCommandRow* readCommandRow(int row) {
    if (row < 0 || row >= kReadCommandRowCount) return nullptr;
    return &ReadCommandTable[row];
}

// Fills out[0..n) with the read commands the walk sends for read row `row`, in sending order,
// and returns n (0 for "ID", which is read on its own). Returns -1 and writes nothing when the
// row is out of range, out is null or max is smaller than n. The texts are static.
int readFormCommands(int row, const char* out[], int max);

}  // namespace zep
