/*
 * Checks the three command tables at compile time and turns read walk rows into the command texts
 * the walk sends. The static_asserts stop the build when a table gets a malformed or repeated
 * code, a read row with no answer row, or a read length that does not fit the row's form.
 * readFormCommands takes forms 0 to 2 from texts built once at compile time, and form 3 from a
 * list kept per code.
 */
#include "state/Catalogue.h"

namespace zep {

namespace {

constexpr bool sameCode(const char (&a)[4], const char (&b)[4]) {
    // Only two characters are compared; wellFormed already requires the zero padding.
    return a[0] == b[0] && a[1] == b[1];
}

constexpr bool wellFormed(const char (&code)[4]) {
    return catalogue_detail::letterIndex(code[0]) >= 0 &&
           catalogue_detail::letterIndex(code[1]) >= 0 && code[2] == '\0' && code[3] == '\0';
}

template <class Row, int N>
constexpr bool allWellFormedAndUnique(const Row (&rows)[N]) {
    // Each row is compared with every earlier one.
    for (int i = 0; i < N; ++i) {
        if (!wellFormed(rows[i].code)) return false;
        for (int j = 0; j < i; ++j) {
            if (sameCode(rows[i].code, rows[j].code)) return false;
        }
    }
    return true;
}

static_assert(allWellFormedAndUnique(AnswerTable));
static_assert(allWellFormedAndUnique(SetCommandTable));
static_assert(allWellFormedAndUnique(ReadCommandTable));

// Every walk row reads a code the receiver can cut an answer for, with a read length that
// fits its form.
constexpr bool readRowsAnswer() {
    for (const auto& row : ReadCommandTable) {
        // A read row without an answer row would leave the receiver with no answer length to cut
        // by.
        if (findAnswerRow(row.code[0], row.code[1]) < 0) return false;
        if (row.form < kReadFormPlain || row.form > kReadFormListed) return false;
        // Plain reads are "XX;" (3 characters); forms 1 and 2 send "XX0;" (4). Listed lengths are
        // checked in listsComplete.
        if (row.form == kReadFormPlain && row.length != 3) return false;
        if ((row.form == kReadFormFirst || row.form == kReadFormBoth) && row.length != 4) {
            return false;
        }
    }
    return true;
}
static_assert(readRowsAnswer());

// Read forms 0-2: the texts "XX;" or "XX0;" and "XX1;", built from the table once.
struct FormTexts {
    char text[2][6];
};

// The zero-initialised arrays end every text with a zero byte. A plain row gets "XX;" in both
// slots; "NR", form 2, gets "NR0;" and "NR1;".
constexpr std::array<FormTexts, kReadCommandRowCount> buildFormTexts() {
    std::array<FormTexts, kReadCommandRowCount> all{};
    for (int row = 0; row < kReadCommandRowCount; ++row) {
        const ReadCommandRow& r = ReadCommandTable[row];
        for (int k = 0; k < 2; ++k) {
            char* t = all[row].text[k];
            t[0] = r.code[0];
            t[1] = r.code[1];
            if (r.form == kReadFormPlain) {
                t[2] = ';';
            } else {
                t[2] = static_cast<char>('0' + k);
                t[3] = ';';
            }
        }
    }
    return all;
}

constexpr std::array<FormTexts, kReadCommandRowCount> kFormTexts = buildFormTexts();

// Read form 3: the list of each code.
constexpr const char* kBpReads[] = {"BP00;", "BP01;"};
constexpr const char* kCoReads[] = {"CO00;", "CO01;"};
constexpr const char* kRmReads[] = {"RM0;"};
constexpr const char* kKmReads[] = {"KM1;", "KM2;", "KM3;", "KM4;", "KM5;"};
constexpr const char* kRiReads[] = {"RI0;", "RI1;", "RI2;", "RI3;", "RI4;",
                                    "RI5;", "RI6;", "RI7;", "RI8;"};
constexpr const char* kBgReads[] = {"BG0;", "BG1;"};

struct ListedReads {
    char code[4];
    const char* const* texts;
    int count;
};

template <int N>
constexpr ListedReads listed(const char (&code)[3], const char* const (&texts)[N]) {
    return ListedReads{{code[0], code[1], '\0', '\0'}, texts, N};
}

// The ID entry has no list and a count of 0, so its row yields no commands.
constexpr ListedReads kListedReads[] = {
    {{'I', 'D', '\0', '\0'}, nullptr, 0},
    listed("BP", kBpReads),
    listed("CO", kCoReads),
    listed("RM", kRmReads),
    listed("KM", kKmReads),
    listed("RI", kRiReads),
    listed("BG", kBgReads),
    listed("PE", kPeReadCommands),
};

constexpr const ListedReads* findListed(const char (&code)[4]) {
    for (const auto& l : kListedReads) {
        if (sameCode(l.code, code)) return &l;
    }
    return nullptr;
}

// Every listed-form row has a list, each list fits the caller's maximum, and each text is as
// long as the row's read length.
constexpr bool listsComplete() {
    for (const auto& row : ReadCommandTable) {
        if (row.form != kReadFormListed) continue;
        const ListedReads* l = findListed(row.code);
        if (l == nullptr || l->count > kMaxReadCommandsPerRow) return false;
        for (int i = 0; i < l->count; ++i) {
            // For example "BP00;" has 5 characters, matching BP's read length 5.
            if (catalogue_detail::textLength(l->texts[i]) != row.length) return false;
        }
    }
    return true;
}
static_assert(listsComplete());

}  // namespace

int readFormCommands(int row, const char* out[], int max) {
    const ReadCommandRow* r = readCommandRow(row);
    if (r == nullptr || out == nullptr) return -1;

    if (r->form == kReadFormListed) {
        const ListedReads* l = findListed(r->code);
        // The size check comes before any write, so out stays untouched when max is too small.
        if (l == nullptr || l->count > max) return -1;
        for (int i = 0; i < l->count; ++i)
            out[i] = l->texts[i];
        return l->count;
    }

    // Form 1 sends only slot 0, "XX0;"; a plain row's slot 0 is "XX;".
    const int n = (r->form == kReadFormBoth) ? 2 : 1;
    if (n > max) return -1;
    for (int i = 0; i < n; ++i)
        out[i] = kFormTexts[row].text[i];
    return n;
}

}  // namespace zep
