#include "base/CsvTable.h"

#include <algorithm>
#include <string_view>

#include "platform/FileIo.h"

namespace zep {

namespace {

bool isLeadByte(unsigned char b) {
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

bool isTrailByte(unsigned char b) {
    return b >= 0x40 && b <= 0xFC && b != 0x7F;
}

// Walks the bytes and reports cell text, cell ends and line ends to `sink`. Both passes use this
// one walk, so what the first pass measures is exactly what the second stores. The walk stops
// when sink.endLine() returns false.
template <typename Sink>
void walk(std::string_view data, Sink& sink) {
    bool inQuotes = false;
    bool leadPending = false;
    bool cellStart = true;  // nothing of the current cell handled yet
    for (std::size_t i = 0; i < data.size(); ++i) {
        const auto b = static_cast<unsigned char>(data[i]);
        if (leadPending) {
            leadPending = false;
            if (isTrailByte(b)) continue;
            // Not a trail byte (and so not a lead byte either): handled as a single byte.
        } else if (isLeadByte(b)) {
            leadPending = true;
            continue;
        }
        if (b == '\r' && i + 1 < data.size() && data[i + 1] == '\n') continue;  // "\r\n" is "\n"
        if (b == '"') {
            inQuotes = !inQuotes;
            // A quote that opens quoting in the middle of a cell is text (the second of a
            // doubled pair); the opening quote of a cell and every closing quote are dropped.
            if (inQuotes && !cellStart) sink.byte(static_cast<char>(b));
            cellStart = false;
            continue;
        }
        if (!inQuotes && b == ',') {
            sink.endCell();
            cellStart = true;
            continue;
        }
        if (!inQuotes && b == '\n') {
            if (!sink.endLine()) return;
            cellStart = true;
            continue;
        }
        sink.byte(static_cast<char>(b));
        cellStart = false;
    }
}

}  // namespace

bool CsvTable::empty() const {
    return rows_ == 0 && columns_ == 0 && cellSize_ == 0 && text_.empty() && cellStart_.empty() &&
           rowStart_.empty();
}

void CsvTable::clear() {
    rows_ = 0;
    columns_ = 0;
    cellSize_ = 0;
    text_ = std::string();
    cellStart_ = std::vector<uint32_t>();
    rowStart_ = std::vector<uint32_t>();
}

bool CsvTable::read(const std::string& path) {
    if (!empty()) return false;
    std::string bytes;
    if (!readFileWhole(path, bytes, kMaxFileBytes)) return false;
    measure(bytes);
    fill(bytes);
    return true;
}

void CsvTable::measure(const std::string& bytes) {
    struct Measure {
        int32_t rows = 0;
        int32_t columns = 0;
        int32_t longest = 0;
        int32_t cellsInLine = 0;
        int32_t length = 0;
        void byte(char) { longest = std::max(longest, ++length); }
        void endCell() {
            columns = std::max(columns, ++cellsInLine);
            length = 0;
        }
        bool endLine() {
            endCell();
            cellsInLine = 0;
            ++rows;
            return true;
        }
    } m;
    clear();
    walk(bytes, m);
    rows_ = m.rows;
    columns_ = m.columns;
    cellSize_ = m.longest + 1;
}

void CsvTable::fill(const std::string& bytes) {
    if (rows_ == 0) return;
    struct Fill {
        CsvTable& t;
        int32_t stored = 0;
        uint32_t start = 0;
        void byte(char c) { t.text_.push_back(c); }
        void endCell() {
            t.text_.push_back('\0');
            t.cellStart_.push_back(start);
            start = static_cast<uint32_t>(t.text_.size());
        }
        bool endLine() {
            endCell();
            t.rowStart_.push_back(static_cast<uint32_t>(t.cellStart_.size()));
            return ++stored < t.rows_;
        }
    } f{*this};
    text_.reserve(bytes.size() + 1);
    rowStart_.reserve(static_cast<std::size_t>(rows_) + 1);
    rowStart_.push_back(0);
    walk(bytes, f);
}

const char* CsvTable::cell(int row, int col) const {
    if (row < 0 || row >= rows_ || col < 0 || col >= columns_) return "";
    const std::size_t r = static_cast<std::size_t>(row);
    if (r + 1 >= rowStart_.size()) return "";
    const std::size_t index = rowStart_[r] + static_cast<std::size_t>(col);
    if (index >= rowStart_[r + 1]) return "";
    return text_.data() + cellStart_[index];
}

}  // namespace zep
