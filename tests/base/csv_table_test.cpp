#include "base/CsvTable.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "support/TempDir.h"

namespace zep {
namespace {

using Table = std::vector<std::vector<std::string>>;

// Every cell of the table, row by row, as the reader reports it.
Table cellsOf(const CsvTable& t) {
    Table out(static_cast<std::size_t>(t.rows()));
    for (int r = 0; r < t.rows(); ++r) {
        for (int c = 0; c < t.columns(); ++c)
            out[static_cast<std::size_t>(r)].push_back(t.cell(r, c));
    }
    return out;
}

struct ShapeCase {
    const char* name;
    std::string content;
    int columns;
    Table cells;
};

void PrintTo(const ShapeCase& c, std::ostream* os) {
    *os << c.name;
}

class CsvTableShapes : public ::testing::TestWithParam<ShapeCase> {
  protected:
    test::TempDir dir_;
};

TEST_P(CsvTableShapes, ReadsCellsAsExpected) {
    const ShapeCase& tc = GetParam();
    CsvTable t;
    ASSERT_TRUE(t.read(dir_.write("t.csv", tc.content).string()));
    EXPECT_EQ(t.rows(), static_cast<int>(tc.cells.size()));
    EXPECT_EQ(t.columns(), tc.columns);
    EXPECT_EQ(cellsOf(t), tc.cells);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CsvTableShapes,
    ::testing::Values(
        ShapeCase{"Plain", "a,b,c\n1,2,3\n", 3, {{"a", "b", "c"}, {"1", "2", "3"}}},
        ShapeCase{"EmptyFile", "", 0, {}}, ShapeCase{"EmptyLines", "\n\n", 1, {{""}, {""}}},
        ShapeCase{"EmptyCells", ",,\n", 3, {{"", "", ""}}},
        // The unterminated last line is not stored, though its commas still widen the table.
        ShapeCase{"LastLineWithoutEnd", "a,b\nc,d", 2, {{"a", "b"}}},
        ShapeCase{"OnlyUnterminatedLine", "3,19200,0", 2, {}},
        ShapeCase{"Ragged", "a\nb,c,d\ne,f\n", 3, {{"a", "", ""}, {"b", "c", "d"}, {"e", "f", ""}}},
        ShapeCase{"QuotedComma", "\"a,b\",c\n", 2, {{"a,b", "c"}}},
        ShapeCase{"DoubledQuotes", "\"say \"\"hi\"\"\",x\n", 2, {{"say \"hi\"", "x"}}},
        ShapeCase{"QuotedQuoteAtStart", "\"\"\"a\"\"\"\n", 1, {{"\"a\""}}},
        ShapeCase{"EmptyQuoted", "\"\",z\n", 2, {{"", "z"}}},
        ShapeCase{"QuotedLineEnd", "\"x\ny\",z\nw\n", 2, {{"x\ny", "z"}, {"w", ""}}},
        // A quote that starts quoting mid-cell is kept; the one that ends it is dropped.
        ShapeCase{"QuoteMidCell", "ab\"c\"d\n", 1, {{"ab\"cd"}}},
        ShapeCase{"UnclosedQuoteSwallowsRest", "a,\"b\nc\n", 1, {}},
        ShapeCase{"CrLfLineEnds", "a,b\r\nc,d\r\n", 2, {{"a", "b"}, {"c", "d"}}},
        ShapeCase{"CrLfInsideQuotes", "\"x\r\ny\"\r\n", 1, {{"x\ny"}}},
        ShapeCase{"LoneCrIsText", "a\rb\n", 1, {{"a\rb"}}},
        // Shift-JIS pairs vanish; the single bytes around them stay in order.
        ShapeCase{"DoubleByteSkipped",
                  "a\x82\xA0"
                  "b,\x93\xFA\n",
                  2,
                  {{"ab", ""}}},
        ShapeCase{"TrailByteLooksLikeBackslash", "x\x95\x5Cy\n", 1, {{"xy"}}},
        ShapeCase{"LeadThenLeadIsOnePair", "\x81\x81Z\n", 1, {{"Z"}}},
        ShapeCase{"LeadBeforeCommaIsDropped", "\x81,x\n", 2, {{"", "x"}}},
        ShapeCase{"LeadBeforeQuote", "\xE0\"a,b\"\n", 1, {{"a,b"}}},
        ShapeCase{"LeadBeforeLineEnd", "a\xFC\nb\n", 1, {{"a"}, {"b"}}},
        ShapeCase{"Trail7FIsNotATrail",
                  "\x81\x7F"
                  "c\n",
                  1,
                  {{"\x7F"
                    "c"}}},
        ShapeCase{"HalfWidthKanaKept", "\xB1\xDF\n", 1, {{"\xB1\xDF"}}}),
    [](const ::testing::TestParamInfo<ShapeCase>& p) { return std::string(p.param.name); });

class CsvTableTest : public ::testing::Test {
  protected:
    test::TempDir dir_;
};

TEST_F(CsvTableTest, ReaderIsUsedOnceUntilCleared) {
    const std::string first = dir_.write("a.csv", "1,2\n").string();
    const std::string second = dir_.write("b.csv", "x\ny\nz\n").string();
    CsvTable t;
    ASSERT_TRUE(t.read(first));
    EXPECT_FALSE(t.read(second));
    EXPECT_EQ(t.rows(), 1);
    EXPECT_STREQ(t.cell(0, 1), "2");

    t.clear();
    EXPECT_EQ(t.rows(), 0);
    EXPECT_EQ(t.columns(), 0);
    EXPECT_STREQ(t.cell(0, 0), "");
    ASSERT_TRUE(t.read(second));
    EXPECT_EQ(t.rows(), 3);
    EXPECT_STREQ(t.cell(2, 0), "z");

    // Even an empty file leaves the reader in use.
    CsvTable e;
    ASSERT_TRUE(e.read(dir_.write("e.csv", "").string()));
    EXPECT_FALSE(e.read(first));
}

TEST_F(CsvTableTest, UnreadableFilesFail) {
    CsvTable t;
    EXPECT_FALSE(t.read((dir_.path() / "missing.csv").string()));
    EXPECT_FALSE(t.read(dir_.path().string()));  // a directory
    // A failed read leaves the reader usable.
    EXPECT_TRUE(t.read(dir_.write("ok.csv", "1\n").string()));
}

TEST_F(CsvTableTest, PositionsOutsideTheTableGiveEmptyText) {
    CsvTable t;
    ASSERT_TRUE(t.read(dir_.write("t.csv", "a,b\nc\n").string()));
    for (const auto& [r, c] : std::vector<std::pair<int, int>>{
             {-1, 0}, {0, -1}, {2, 0}, {0, 2}, {1, 1}, {INT32_MAX, 0}, {0, INT32_MIN}}) {
        EXPECT_STREQ(t.cell(r, c), "") << r << "," << c;
    }
}

TEST_F(CsvTableTest, RefusesFilesOverTheSizeLimit) {
    std::string content(CsvTable::kMaxFileBytes - 1, 'x');
    content += '\n';
    CsvTable atLimit;
    ASSERT_TRUE(atLimit.read(dir_.write("limit.csv", content).string()));
    EXPECT_EQ(std::string(atLimit.cell(0, 0)).size(), CsvTable::kMaxFileBytes - 1);

    content += '\n';
    CsvTable over;
    EXPECT_FALSE(over.read(dir_.write("over.csv", content).string()));
    EXPECT_EQ(over.rows(), 0);
}

// One wide line followed by many empty lines: as a full rows x columns grid this would be
// 2.5e11 cells. Only what the lines reach is kept.
TEST_F(CsvTableTest, WideAndTallFileStaysSmall) {
    const int n = 500000;
    std::string content(static_cast<std::size_t>(n - 1), ',');
    content += "end\n";
    content.append(static_cast<std::size_t>(n), '\n');
    CsvTable t;
    ASSERT_TRUE(t.read(dir_.write("wide.csv", content).string()));
    EXPECT_EQ(t.rows(), n + 1);
    EXPECT_EQ(t.columns(), n);
    EXPECT_STREQ(t.cell(0, n - 1), "end");
    EXPECT_STREQ(t.cell(n, n - 1), "");
    EXPECT_STREQ(t.cell(n, 0), "");
}

// Arbitrary bytes never crash the reader, and no lead byte of a double-byte character is ever
// stored: it is either skipped with its pair or dropped before a byte that cannot complete it.
TEST_F(CsvTableTest, BinaryBytesStoreNoLeadBytes) {
    std::string content;
    uint32_t x = 12345;
    for (int i = 0; i < 200000; ++i) {
        x = x * 1103515245u + 12345u;
        content.push_back(static_cast<char>(x >> 24));
    }
    content += "\n";
    CsvTable t;
    ASSERT_TRUE(t.read(dir_.write("bin.csv", content).string()));
    ASSERT_GT(t.rows(), 0);
    int nonEmpty = 0;
    for (int r = 0; r < t.rows(); ++r) {
        for (int c = 0; c < t.columns(); ++c) {
            const std::string cell = t.cell(r, c);
            if (!cell.empty()) ++nonEmpty;
            for (unsigned char b : cell) {
                ASSERT_FALSE((b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC))
                    << "lead byte " << int(b) << " stored at " << r << "," << c;
            }
        }
    }
    EXPECT_GT(nonEmpty, 0);
}

}  // namespace
}  // namespace zep
