/*
 * Checks the catalogue's answer, set-command and read-command tables and their lookups against a
 * hand transcription, kExpected, and the walk order string kWalkOrder. Each table is checked in
 * both directions: every table row must match its transcribed row, and every transcribed row must
 * appear where it should, or nowhere when its field is -1. findAnswerRow is compared with a plain
 * first-match search over every pair of byte values. readFormCommands is checked for the exact
 * texts it gives per walk row, and for refusing bad arguments without writing. The helpers
 * walkCodes, codeOf and expectedFor turn the transcriptions into strings the tests compare.
 */
#include "state/Catalogue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "base/Messages.h"

namespace zep {
namespace {

// The catalogue as documented, one row per code: answer rows first, in answer order, then the
// set-only codes. -1 marks "no row in that table".
struct Expected {
    const char* code;
    // Position of the code's row in AnswerTable, which findAnswerRow must return.
    int answerIndex;
    // Compared with AnswerTable's length field and distinct from setLength, e.g. RO answers with
    // 10 but sets with 4.
    int answerLength;
    int message;
    // Length in SetCommandTable; any value of zero or more also marks the code as settable, which
    // puts it into the expected set-table order.
    int setLength;
    // Selects how expectedReadsFor builds the walk's read texts: 0 gives "RT;", 1 gives "RT0;", 2
    // gives "RT0;" and "RT1;", and any other value is looked up in its listed table; a value of
    // zero or more also means the code is walked.
    int readForm;
    // String length of every read text for the code, e.g. BP with form 3 sends "BP00;", five
    // characters, so readLength is 5.
    int readLength;
};

// Row order matters: the set-table test takes the settable rows in this order, so SetCommandTable
// must start with RT (ID has no set row) and end with MK, 85 rows in all.
constexpr Expected kExpected[] = {
    {"ID", 0, 7, 0x8344, -1, 3, 3},    {"RT", 1, 4, 0x8302, 4, 0, 3},
    {"XT", 2, 4, 0x8303, 4, 0, 3},     {"SF", 3, 4, 0x8304, 4, 0, 3},
    {"BP", 4, 8, 0x8305, 8, 3, 5},     {"BC", 5, 5, 0x8306, 5, 1, 4},
    {"CO", 6, 7, 0x8307, 7, 3, 5},     {"MS", 7, 4, 0x8346, 4, 0, 3},
    {"NR", 8, 5, 0x8308, 5, 2, 4},     {"FT", 9, 4, 0x8309, 4, 0, 3},
    {"FR", 10, 4, 0x830A, 4, 0, 3},    {"LK", 11, 4, 0x830C, 4, 0, 3},
    {"FS", 12, 4, 0x830D, 4, 0, 3},    {"VS", 13, 4, 0x830E, 4, 0, 3},
    {"NA", 14, 5, 0x830F, 5, 2, 4},    {"NB", 15, 5, 0x8310, 5, 2, 4},
    {"RF", 16, 5, 0x8311, 5, 1, 4},    {"GT", 17, 5, 0x8312, 5, 2, 4},
    {"RA", 18, 5, 0x8313, 5, 1, 4},    {"PA", 19, 5, 0x8314, 5, 1, 4},
    {"KR", 20, 4, 0x8315, 4, 0, 3},    {"TS", 21, 4, 0x8316, 4, 0, 3},
    {"AN", 22, 6, 0x8317, 5, 1, 4},    {"AC", 23, 6, 0x8318, 6, 0, 3},
    {"DS", 24, 4, 0x8319, 4, 0, 3},    {"MX", 25, 4, 0x831A, 4, 0, 3},
    {"VX", 26, 4, 0x831B, 4, 0, 3},    {"BI", 27, 4, 0x831C, 4, 0, 3},
    {"PR", 28, 4, 0x831D, 4, 0, 3},    {"ML", 29, 7, 0x831E, 7, 2, 4},
    {"CS", 30, 4, 0x831F, 4, 0, 3},    {"DP", 31, 4, 0x8320, 4, 0, 3},
    {"RM", 32, 7, 0x8321, -1, 3, 4},   {"KP", 33, 5, 0x8322, 5, 0, 3},
    {"KS", 34, 6, 0x8323, 6, 0, 3},    {"SD", 35, 7, 0x8324, 7, 0, 3},
    {"NL", 36, 7, 0x8325, 7, 2, 4},    {"MG", 37, 6, 0x8326, 6, 0, 3},
    {"PL", 38, 6, 0x8327, 6, 0, 3},    {"VG", 39, 6, 0x8328, 6, 0, 3},
    {"VD", 40, 7, 0x8329, 7, 0, 3},    {"SQ", 41, 7, 0x832A, 7, 2, 4},
    {"AG", 42, 7, 0x832B, 7, 2, 4},    {"RG", 43, 7, 0x832C, 7, 2, 4},
    {"IF", 44, 27, 0x832D, 27, 0, 3},  {"VF", 45, 9, 0x832E, 7, 1, 4},
    {"IS", 46, 9, 0x832F, 9, 1, 4},    {"SH", 47, 6, 0x8330, 6, 1, 4},
    {"RL", 48, 6, 0x8331, 6, 1, 4},    {"BY", 49, 5, 0x8332, -1, 0, 3},
    {"FA", 50, 11, 0x8333, 11, 0, 3},  {"FB", 51, 11, 0x8334, 11, 0, 3},
    {"RO", 52, 10, 0x8335, 4, 0, 3},   {"SC", 53, 4, 0x8336, 4, 0, 3},
    {"SM", 54, 7, 0x8337, -1, 2, 4},   {"TX", 55, 4, 0x8338, 4, 0, 3},
    {"UL", 56, 4, 0x8339, -1, 0, 3},   {"AI", 57, 4, 0x833A, 4, 0, 3},
    {"CN", 58, 6, 0x833B, 6, 2, 4},    {"CT", 59, 5, 0x833C, 5, 2, 4},
    {"KM", 60, 54, 0x833D, 54, 3, 4},  {"MC", 61, 6, 0x833E, 6, 0, 3},
    {"OI", 62, 27, 0x833F, 27, 0, 3},  {"OS", 63, 5, 0x8340, 5, 2, 4},
    {"PB", 64, 5, 0x8341, 5, 2, 4},    {"PC", 65, 6, 0x8342, 6, 0, 3},
    {"RS", 66, 4, 0x8343, -1, 0, 3},   {"MD", 67, 5, 0x8345, 5, 2, 4},
    {"PS", 68, 4, 0x8347, 4, 0, 3},    {"RI", 69, 5, 0x8348, -1, 3, 4},
    {"CW", 70, 4, 0x8349, 4, 0, 3},    {"BG", 71, 6, 0x834D, -1, 3, 4},
    {"LM", 72, 5, 0x834E, 5, 2, 4},    {"PE", 73, 9, 0x834F, -1, 3, 6},
    {"DA", 74, 7, 0x8353, -1, -1, -1}, {"MR", 75, 27, 0x8354, -1, -1, -1},
    {"BS", -1, -1, -1, 5, -1, -1},     {"AB", -1, -1, -1, 3, -1, -1},
    {"AM", -1, -1, -1, 3, -1, -1},     {"BD", -1, -1, -1, 4, -1, -1},
    {"BU", -1, -1, -1, 4, -1, -1},     {"CH", -1, -1, -1, 4, -1, -1},
    {"ED", -1, -1, -1, 6, -1, -1},     {"EU", -1, -1, -1, 6, -1, -1},
    {"FK", -1, -1, -1, 4, -1, -1},     {"KY", -1, -1, -1, 4, -1, -1},
    {"QI", -1, -1, -1, 3, -1, -1},     {"QR", -1, -1, -1, 3, -1, -1},
    {"QS", -1, -1, -1, 3, -1, -1},     {"RC", -1, -1, -1, 3, -1, -1},
    {"RD", -1, -1, -1, 7, -1, -1},     {"RU", -1, -1, -1, 7, -1, -1},
    {"SV", -1, -1, -1, 3, -1, -1},     {"VM", -1, -1, -1, 3, -1, -1},
    {"MA", -1, -1, -1, 3, -1, -1},     {"MK", -1, -1, -1, 4, -1, -1},
};

// The order in which the start-up read walk visits the read rows.
constexpr const char* kWalkOrder =
    "ID RT XT SF BP BC CO MS NR FT FR LK FS VS NA NB RF GT RA PA KR TS AN AC DS MX VX BI PR ML "
    "CS DP RM KP KS SD NL MG PL VG VD SQ AG RG IF VF IS SH RL BY FA FB RO SC SM TX UL AI CN CT "
    "KM MC OI OS PB PC RS MD PS RI CW BG LM PE";

// Splits kWalkOrder into two-character codes, assuming single spaces between them: the pointer
// moves 3 when a space follows a code and 2 at the last code, where p[2] is the terminator, so the
// loop stops on it.
std::vector<std::string> walkCodes() {
    std::vector<std::string> codes;
    for (const char* p = kWalkOrder; *p != '\0'; p += (p[2] == ' ') ? 3 : 2) {
        codes.emplace_back(p, 2);
    }
    return codes;
}

// Table rows hold their code in a char[4]; only the first two characters are compared, so whatever
// follows them in the array is ignored.
std::string codeOf(const char (&code)[4]) {
    return std::string(code, 2);
}

// Linear search of the transcription; gives null for a code not in it, which every caller asserts
// against before dereferencing.
const Expected* expectedFor(const std::string& code) {
    for (const auto& e : kExpected) {
        if (code == e.code) return &e;
    }
    return nullptr;
}

TEST(CatalogueTest, TranscriptionListsEachCodeOnce) {
    // Guards the test's own table against copy slips.
    for (size_t i = 0; i < std::size(kExpected); ++i) {
        // Each pair is compared once, only against earlier rows, so the row index in the message
        // points at the later duplicate.
        for (size_t j = 0; j < i; ++j) {
            EXPECT_STRNE(kExpected[i].code, kExpected[j].code) << "row " << i;
        }
    }
}

TEST(CatalogueTest, AnswerTableMatchesCatalogueInAnswerOrder) {
    // Ties the array's length to the declared count at compile time, so the runtime loops below
    // cannot run past the table.
    static_assert(std::size(AnswerTable) == kAnswerRowCount);

    // Table -> catalogue: each row carries its code's index, message and length.
    for (int i = 0; i < kAnswerRowCount; ++i) {
        const std::string code = codeOf(AnswerTable[i].code);
        SCOPED_TRACE("AnswerTable row " + std::to_string(i) + " " + code);
        const Expected* e = expectedFor(code);
        ASSERT_NE(e, nullptr);
        // The transcribed index must equal the table position, so a reordered table fails here
        // even when every field matches.
        EXPECT_EQ(e->answerIndex, i);
        EXPECT_EQ(e->message, AnswerTable[i].message);
        EXPECT_EQ(e->answerLength, AnswerTable[i].length);
    }
    // Catalogue -> table: every code with an answer row sits at its index; the others have none.
    int answering = 0;
    for (const auto& e : kExpected) {
        SCOPED_TRACE(e.code);
        if (e.answerIndex < 0) {
            // Codes with no answer row, the set-only ones, must also be missed by the indexed
            // lookup.
            EXPECT_EQ(findAnswerRow(e.code[0], e.code[1]), -1);
            continue;
        }
        ++answering;
        ASSERT_LT(e.answerIndex, kAnswerRowCount);
        EXPECT_EQ(codeOf(AnswerTable[e.answerIndex].code), e.code);
        EXPECT_EQ(findAnswerRow(e.code[0], e.code[1]), e.answerIndex);
    }
    // Together with the first loop this makes transcribed answer rows and table rows pair off one
    // to one; the transcription has 76 of them, indexes 0 to 75.
    EXPECT_EQ(answering, kAnswerRowCount);
}

TEST(CatalogueTest, SetCommandTableHoldsEverySettableCodeInCatalogueOrder) {
    static_assert(std::size(SetCommandTable) == kSetCommandRowCount);

    std::vector<const Expected*> settable;
    for (const auto& e : kExpected) {
        if (e.setLength >= 0) settable.push_back(&e);
    }
    ASSERT_EQ(settable.size(), static_cast<size_t>(kSetCommandRowCount));
    for (int i = 0; i < kSetCommandRowCount; ++i) {
        SCOPED_TRACE("SetCommandTable row " + std::to_string(i));
        EXPECT_EQ(codeOf(SetCommandTable[i].code), settable[i]->code);
        EXPECT_EQ(SetCommandTable[i].length, settable[i]->setLength);
    }
}

TEST(CatalogueTest, FindSetCommandByCode) {
    for (const auto& e : kExpected) {
        SCOPED_TRACE(e.code);
        const SetCommandRow* row = findSetCommand(e.code[0], e.code[1]);
        if (e.setLength < 0) {
            EXPECT_EQ(row, nullptr);
            continue;
        }
        ASSERT_NE(row, nullptr);
        // The returned pointer must lie inside SetCommandTable itself.
        EXPECT_GE(row, std::begin(SetCommandTable));
        EXPECT_LT(row, std::end(SetCommandTable));
        EXPECT_EQ(codeOf(row->code), e.code);
        EXPECT_EQ(row->length, e.setLength);
    }
    // Unknown codes must all miss, including lowercase and mixed-case forms of the settable FA and
    // a null second character, so matching is exact and case-sensitive.
    for (const char* code : {"EX", "ZZ", "fa", "Fa", "F\0", "?;", "  "}) {
        SCOPED_TRACE(code);
        EXPECT_EQ(findSetCommand(code[0], code[1]), nullptr);
    }
}

TEST(CatalogueTest, ReadCommandTableFollowsWalkOrder) {
    static_assert(std::size(ReadCommandTable) == kReadCommandRowCount);

    const std::vector<std::string> walk = walkCodes();
    ASSERT_EQ(walk.size(), static_cast<size_t>(kReadCommandRowCount));
    for (int i = 0; i < kReadCommandRowCount; ++i) {
        SCOPED_TRACE("ReadCommandTable row " + std::to_string(i) + " " + walk[i]);
        const ReadCommandRow* row = readCommandRow(i);
        // readCommandRow(i) must give the address of the i-th table element, so the walk order is
        // the table order itself.
        ASSERT_EQ(row, &ReadCommandTable[i]);
        EXPECT_EQ(codeOf(row->code), walk[i]);
        const Expected* e = expectedFor(walk[i]);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(row->form, e->readForm);
        EXPECT_EQ(row->length, e->readLength);
    }
    // Every code with a read form is walked, exactly once.
    for (const auto& e : kExpected) {
        SCOPED_TRACE(e.code);
        // Codes without a read form (DA, MR and every set-only code) must not be walked; each
        // other code appears exactly once.
        const auto hits = std::count(walk.begin(), walk.end(), std::string(e.code));
        EXPECT_EQ(hits, e.readForm >= 0 ? 1 : 0);
    }
    // Out-of-range rows on both sides, including a far-negative one, must yield null.
    for (int row : {-1, kReadCommandRowCount, kReadCommandRowCount + 1, -1000}) {
        EXPECT_EQ(readCommandRow(row), nullptr) << row;
    }
}

// A straightforward first-match search, the reference for the indexed lookup.
int linearFind(const AnswerRow* rows, int count, char c0, char c1) {
    // First match wins, so a duplicated code resolves to its lowest index; the indexed lookup is
    // held to the same rule.
    for (int i = 0; i < count; ++i) {
        if (rows[i].code[0] == c0 && rows[i].code[1] == c1) return i;
    }
    return -1;
}

TEST(CatalogueTest, FindAnswerRowAgreesWithFirstMatchSearchForEveryBytePair) {
    // Running both bytes over -128..127 and casting to char covers all 256 char values, signed or
    // unsigned, 65536 pairs in all; ASSERT stops at the first mismatch so one fault does not print
    // thousands of failures.
    for (int a = -128; a < 128; ++a) {
        for (int b = -128; b < 128; ++b) {
            const char c0 = static_cast<char>(a);
            const char c1 = static_cast<char>(b);
            const int expected = linearFind(AnswerTable, kAnswerRowCount, c0, c1);
            ASSERT_EQ(findAnswerRow(c0, c1), expected) << "bytes " << a << " " << b;
        }
    }
}

TEST(CatalogueTest, FindAnswerRowRejectsUnknownAndMalformedCodes) {
    struct Case {
        char c0, c1;
    };
    // Besides unknown codes, the cases use characters just beside 'A'-'Z' and 'a'-'z' ('@', '[',
    // '`', '{'), digits, nulls and bytes above 0x7F, none of which may map onto a real row.
    const Case cases[] = {
        {'E', 'X'},   {'Z', 'Z'},  {'A', 'A'},    {'f', 'a'},    {'F', 'a'},
        {'f', 'A'},   {'?', ';'},  {'I', 'd'},    {'@', 'A'},    {'[', 'A'},
        {'`', 'A'},   {'{', 'A'},  {'F', '@'},    {'F', '['},    {'0', '1'},
        {'\0', '\0'}, {'F', '\0'}, {'\xC6', 'A'}, {'F', '\xC1'}, {'\x80', '\xFF'},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(findAnswerRow(c.c0, c.c1), -1)
            << static_cast<int>(c.c0) << " " << static_cast<int>(c.c1);
    }
    // These run at compile time, so findAnswerRow must be usable in constant expressions; they pin
    // the first row, the last row and FA at 50.
    static_assert(findAnswerRow('F', 'A') == 50);
    static_assert(findAnswerRow('M', 'R') == 75);
    static_assert(findAnswerRow('I', 'D') == 0);
}

TEST(CatalogueTest, AnswerIndexKeepsTheFirstOfDuplicateCodes) {
    // AA repeats at 0 and 2, ZZ at 1 and 4, and a1 has a lowercase letter and a digit: the index
    // must keep AA at 0 and ZZ at 1, find QQ at 3 and leave a1 out, so three slots end up filled.
    constexpr AnswerRow rows[] = {
        {"AA", 1, 4}, {"ZZ", 2, 4}, {"AA", 3, 4}, {"QQ", 4, 4}, {"ZZ", 5, 4}, {"a1", 6, 4},
    };
    constexpr auto index = catalogue_detail::buildAnswerIndex(rows, 6);
    EXPECT_EQ(catalogue_detail::lookup(index, 'A', 'A'), 0);
    EXPECT_EQ(catalogue_detail::lookup(index, 'Z', 'Z'), 1);
    EXPECT_EQ(catalogue_detail::lookup(index, 'Q', 'Q'), 3);
    EXPECT_EQ(catalogue_detail::lookup(index, 'A', 'Z'), -1);
    EXPECT_EQ(catalogue_detail::lookup(index, 'a', '1'), -1);
    int used = 0;
    // Slots hold a row index, or a negative value when empty; counting the non-negative ones shows
    // the later duplicates and a1 took no slot.
    for (auto slot : index)
        used += slot >= 0 ? 1 : 0;
    EXPECT_EQ(used, 3);
}

TEST(CatalogueTest, ExIsInNoTable) {
    EXPECT_EQ(findAnswerRow('E', 'X'), -1);
    EXPECT_EQ(findSetCommand('E', 'X'), nullptr);
    for (const auto& row : ReadCommandTable)
        EXPECT_NE(codeOf(row.code), "EX");
    for (const auto& row : AnswerTable)
        EXPECT_NE(codeOf(row.code), "EX");
    for (const auto& row : SetCommandTable)
        EXPECT_NE(codeOf(row.code), "EX");
    // 0x830B, the value skipped between FR's 0x830A and LK's 0x830C in kExpected, is
    // UM_MENU_UPDATED; no answer row may carry it.
    EXPECT_EQ(UM_MENU_UPDATED, 0x830Bu);
    for (const auto& row : AnswerTable)
        EXPECT_NE(static_cast<uint32_t>(row.message), UM_MENU_UPDATED);
}

// The read commands of the walk for each code, in sending order.
struct ExpectedReads {
    const char* code;
    std::vector<std::string> texts;
};

std::vector<std::string> expectedReadsFor(const Expected& e) {
    // Only form-3 codes need a list; ID's is empty because the walk sends nothing for it, and PE's
    // eighteen texts are six characters each, matching its readLength of 6.
    static const ExpectedReads kListed[] = {
        {"ID", {}},
        {"BP", {"BP00;", "BP01;"}},
        {"CO", {"CO00;", "CO01;"}},
        {"RM", {"RM0;"}},
        {"KM", {"KM1;", "KM2;", "KM3;", "KM4;", "KM5;"}},
        {"RI", {"RI0;", "RI1;", "RI2;", "RI3;", "RI4;", "RI5;", "RI6;", "RI7;", "RI8;"}},
        {"BG", {"BG0;", "BG1;"}},
        {"PE",
         {"PE000;", "PE001;", "PE002;", "PE010;", "PE011;", "PE012;", "PE020;", "PE021;", "PE022;",
          "PE200;", "PE201;", "PE202;", "PE210;", "PE211;", "PE212;", "PE220;", "PE221;",
          "PE222;"}},
    };
    const std::string code = e.code;
    // Forms 0 to 2 follow from the code alone, e.g. NR with form 2 gives "NR0;" and "NR1;", four
    // characters each.
    switch (e.readForm) {
        case 0:
            return {code + ";"};
        case 1:
            return {code + "0;"};
        case 2:
            return {code + "0;", code + "1;"};
        default:
            for (const auto& l : kListed) {
                if (code == l.code) return l.texts;
            }
            // Non-fatal; the empty result then fails the caller's size check, so a missing list
            // shows as two failures for that row.
            ADD_FAILURE() << "no list for " << code;
            return {};
    }
}

TEST(CatalogueTest, ReadFormCommandsGiveEachRowsReadsInOrder) {
    const std::vector<std::string> walk = walkCodes();
    for (int row = 0; row < kReadCommandRowCount; ++row) {
        SCOPED_TRACE("row " + std::to_string(row) + " " + walk[row]);
        const Expected* e = expectedFor(walk[row]);
        ASSERT_NE(e, nullptr);
        const std::vector<std::string> expected = expectedReadsFor(*e);

        // Two spare slots beyond the largest row, zero-initialised, so out[n] can be checked as
        // null afterwards, whether it was left untouched or written as a terminator.
        const char* out[kMaxReadCommandsPerRow + 2] = {};
        const int n = readFormCommands(row, out, kMaxReadCommandsPerRow + 2);
        ASSERT_EQ(n, static_cast<int>(expected.size()));
        for (int i = 0; i < n; ++i) {
            ASSERT_NE(out[i], nullptr);
            EXPECT_EQ(std::string(out[i]), expected[i]) << "command " << i;
            EXPECT_EQ(static_cast<int>(std::strlen(out[i])), e->readLength) << out[i];
        }
        EXPECT_EQ(out[n], nullptr);
    }
}

TEST(CatalogueTest, ReadFormCommandsRefusesBadArgumentsWithoutWriting) {
    const char sentinelText[] = "untouched";
    struct Case {
        int row;
        int max;
        bool nullOut;
    };
    // PE is last in the walk and has 18 reads, so a limit of 17 is one short.
    const int peRow = kReadCommandRowCount - 1;
    const int nrRow = 8;  // form 2: two reads
    // Every case must fail: rows out of range, a null output array, a limit below the row's read
    // count, and zero or negative limits.
    const Case cases[] = {
        {-1, 4, false},    {kReadCommandRowCount, 4, false},
        {1, 4, true},      {peRow, 17, false},
        {nrRow, 1, false}, {1, 0, false},
        {1, -1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("row " + std::to_string(c.row) + " max " + std::to_string(c.max));
        const char* out[20];
        // Each slot starts as a sentinel pointer, so any write made before failing would show as a
        // changed slot.
        for (auto& p : out)
            p = sentinelText;
        EXPECT_EQ(readFormCommands(c.row, c.nullOut ? nullptr : out, c.max), -1);
        for (auto* p : out)
            EXPECT_EQ(p, sentinelText);
    }
    // Exactly enough room succeeds.
    const char* out[2] = {};
    // Exactly two slots for NR's two reads succeed, so no extra slot is demanded for a terminator.
    EXPECT_EQ(readFormCommands(nrRow, out, 2), 2);
    EXPECT_STREQ(out[1], "NR1;");
    // "ID" sends nothing from the walk: no room is needed.
    EXPECT_EQ(readFormCommands(0, out, 0), 0);
}

}  // namespace
}  // namespace zep
