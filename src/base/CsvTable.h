#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace zep {

// Reads a small comma-separated text file into a table of text cells, in two passes over the
// bytes: the first measures the table, the second fills it.
//
// Shift-JIS double-byte characters are skipped whole (never stored, never taken as separators
// or quotes). A double-quote flips the in-quotes state; inside quotes commas and line ends are
// cell text, two double-quotes give one. "\n" and "\r\n" both end a line. A last line without
// a line end is neither counted nor stored.
//
// A reader is used once: read() into a reader that holds anything fails until clear().
class CsvTable {
  public:
    // Larger files are refused: the program's files are a few lines long.
    static constexpr std::size_t kMaxFileBytes = 1024 * 1024;

    // False when the reader is not empty, or the file cannot be opened, read, or is too large.
    bool read(const std::string& path);
    // The cell's text, row and column from 0; "" for a cell a line does not reach and for any
    // position outside the table.
    const char* cell(int row, int col) const;
    // Lines, counted by line ends outside quotes.
    int rows() const { return rows_; }
    // Cells in the widest line.
    int columns() const { return columns_; }
    // Frees every cell and zeroes the counts.
    void clear();

  private:
    bool empty() const;
    void measure(const std::string& bytes);
    void fill(const std::string& bytes);

    int32_t rows_ = 0;
    int32_t columns_ = 0;
    int32_t cellSize_ = 0;  // longest cell in bytes plus 1
    // Only the cells the lines reach are stored, so a ragged file cannot blow up to
    // rows x columns buffers.
    std::string text_;                 // every stored cell followed by a NUL
    std::vector<uint32_t> cellStart_;  // offset in text_ of each stored cell, row after row
    std::vector<uint32_t> rowStart_;   // index in cellStart_ of each row's first cell, plus end
};

}  // namespace zep
