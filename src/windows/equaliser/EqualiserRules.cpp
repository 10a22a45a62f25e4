/*
 * Plain equaliser rules over a nine-value array indexed k = 3 * band + part. Band tables turn FREQ
 * indices into Hz and back, and paramRange and inRange bound the values that the set commands,
 * steps and .pef reads and writes accept, returning empty or nullopt otherwise. The response
 * functions feed plotCurve, which sweeps 201 log-spaced frequencies and hands each dot to a
 * callback.
 */
#include "windows/equaliser/EqualiserRules.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "base/CsvTable.h"
#include "state/MenuItemKind.h"

namespace zep::eq {

namespace {

// FREQ index -> centre frequency in Hz; index 0 is "off".
constexpr int kBand1Hz[] = {0, 100, 200, 300, 400, 500, 600, 700};
constexpr int kBand2Hz[] = {0, 700, 800, 900, 1000, 1100, 1200, 1300, 1400, 1500};
constexpr int kBand3Hz[] = {0,    1500, 1600, 1700, 1800, 1900, 2000, 2100, 2200, 2300,
                            2400, 2500, 2600, 2700, 2800, 2900, 3000, 3100, 3200};
static_assert(std::size(kBand1Hz) == 8 && std::size(kBand2Hz) == 10 && std::size(kBand3Hz) == 19);

struct BandTable {
    const int* hz;
    int count;
};
// Each band's FREQ range is 0 to its table's count minus one: 0-7, 0-9 and 0-18.
constexpr BandTable kBandTables[kBands] = {
    {kBand1Hz, static_cast<int>(std::size(kBand1Hz))},
    {kBand2Hz, static_cast<int>(std::size(kBand2Hz))},
    {kBand3Hz, static_cast<int>(std::size(kBand3Hz))},
};

constexpr Range kLevelRange{-20, 10};
constexpr Range kBwthRange{1, 10};

// Menu item kinds by set and parameter index.
constexpr int32_t kKinds[2][kParams] = {
    {31, 25, 19, 32, 26, 20, 33, 27, 21},
    {34, 28, 22, 35, 29, 23, 36, 30, 24},
};

// Action codes 4-21: the parameter and the direction of each step button.
constexpr Step kSteps[] = {
    {paramIndex(0, kFreq), 1},   {paramIndex(0, kFreq), -1},  {paramIndex(1, kFreq), 1},
    {paramIndex(1, kFreq), -1},  {paramIndex(2, kFreq), 1},   {paramIndex(2, kFreq), -1},
    {paramIndex(0, kLevel), 1},  {paramIndex(0, kLevel), -1}, {paramIndex(1, kLevel), 1},
    {paramIndex(1, kLevel), -1}, {paramIndex(2, kLevel), 1},  {paramIndex(2, kLevel), -1},
    {paramIndex(0, kBwth), 1},   {paramIndex(0, kBwth), -1},  {paramIndex(1, kBwth), 1},
    {paramIndex(1, kBwth), -1},  {paramIndex(2, kBwth), 1},   {paramIndex(2, kBwth), -1},
};
constexpr int kFirstStepCode = 4;
static_assert(std::size(kSteps) == 18);

bool validSet(int set) {
    return set == 0 || set == 1;
}
bool validParam(int k) {
    return k >= 0 && k < kParams;
}

}  // namespace

// For example band 0, index 3 gives 300; index 8 there is past the table and gives -1.
int bandFrequency(int band, int32_t index) {
    if (band < 0 || band >= kBands) return -1;
    const BandTable& t = kBandTables[band];
    if (index < 0 || index >= t.count) return -1;
    return t.hz[index];
}

// A linear search for an exact match: band 1, 1000 Hz gives index 4, 1050 Hz gives -1, and 0 Hz
// gives 0 in every band.
int32_t frequencyIndex(int band, int32_t hz) {
    if (band < 0 || band >= kBands) return -1;
    const BandTable& t = kBandTables[band];
    for (int i = 0; i < t.count; ++i)
        if (t.hz[i] == hz) return i;
    return -1;
}

// k must be 0-8, as inRange checks before it calls; the FREQ case indexes the band table with
// bandOf(k).
Range paramRange(int k) {
    switch (partOf(k)) {
        case kFreq:
            return {0, kBandTables[bandOf(k)].count - 1};
        case kLevel:
            return kLevelRange;
        default:
            return kBwthRange;
    }
}

bool inRange(int k, int32_t value) {
    if (!validParam(k)) return false;
    const Range r = paramRange(k);
    return value >= r.min && value <= r.max;
}

int32_t menuKind(int set, int k) {
    if (!validSet(set) || !validParam(k)) return -1;
    return kKinds[set][k];
}

std::string valueLabel(int k, int32_t value) {
    char text[32];
    switch (partOf(k)) {
        case kFreq: {
            const int hz = bandFrequency(bandOf(k), value);
            if (hz == 0) return "OFF";
            if (hz < 0) return "";
            std::snprintf(text, sizeof text, "%d Hz", hz);
            break;
        }
        case kLevel:
            std::snprintf(text, sizeof text, "%d dB", value);
            break;
        default:
            std::snprintf(text, sizeof text, "%d", value);
            break;
    }
    return text;
}

const char* windowCaption(int set) {
    return set == 1 ? "P-Prmtrc" : "Prmtrc";
}

std::string bandCaption(int set, int band) {
    return std::string(set == 1 ? "P-PRMTRC EQ" : "PRMTRC EQ") + static_cast<char>('1' + band);
}

std::string peReadCommand(int set, int k) {
    if (!validSet(set) || !validParam(k)) return "";
    char text[16];
    // The band digit is 0-based: set 1, k = 4 (band 1, LEVEL) gives "PE211;".
    std::snprintf(text, sizeof text, "PE%c%d%d;", set == 0 ? '0' : '2', bandOf(k), partOf(k));
    return text;
}

std::string peSetCommand(int set, int k, int32_t value) {
    if (!validSet(set) || !validParam(k) || !inRange(k, value)) return "";
    char v[16];
    // LEVEL -5 gives "-05" and +10 "+10"; LEVEL 0 and every FREQ or BWTH value take three digits,
    // FREQ 3 as "003". So set 0, k = 1, value -5 is "PE001-05;".
    if (partOf(k) == kLevel && value != 0) {
        std::snprintf(v, sizeof v, "%c%02d", value < 0 ? '-' : '+', std::abs(value));
    } else {
        std::snprintf(v, sizeof v, "%03d", value);
    }
    char text[32];
    std::snprintf(text, sizeof text, "PE%c%d%d%s;", set == 0 ? '0' : '2', bandOf(k), partOf(k), v);
    return text;
}

std::string exReadCommand(const MenuItem& item) {
    if (item.number < 1 || item.number > 999) return "";
    char text[16];
    std::snprintf(text, sizeof text, "EX%03d;", item.number);
    return text;
}

std::string exSetCommand(const MenuItem& item, int32_t value, int width) {
    const std::string read = exReadCommand(item);
    const std::string field = encodeExValue(item, value, width);
    if (read.empty() || field.empty()) return "";
    // The read command without its ";" is "EX" and the number, which the encoded value and a new
    // ";" follow.
    return read.substr(0, 5) + field + ";";
}

std::optional<Step> stepOfAction(int code) {
    // Code 4 is band 1 FREQ up, code 21 band 3 BWTH down; codes outside 4-21 give nullopt.
    const int i = code - kFirstStepCode;
    if (i < 0 || i >= static_cast<int>(std::size(kSteps))) return std::nullopt;
    return kSteps[i];
}

std::optional<int32_t> steppedValue(const Values& values, int code) {
    const auto step = stepOfAction(code);
    if (!step) return std::nullopt;
    const int32_t v = values[static_cast<size_t>(step->k)] + step->delta;
    // Steps stop at the ends rather than wrap: LEVEL 10 stepped up by code 10 gives 11, out of
    // range, so nullopt.
    if (!inRange(step->k, v)) return std::nullopt;
    return v;
}

double bandResponseDb(double f, double f0, int32_t q, int32_t gainDb) {
    if (f <= 0.0 || f0 <= 0.0 || q <= 0) return 0.0;
    const double x = f / f0;
    const double r = (1.0 - x * x) / x;
    const double invQ = 1.0 / q;
    // k is 1 at the centre, where x = 1 and r = 0, and falls away on both sides; a larger q
    // shrinks 1/q and so narrows the peak.
    const double k = invQ / std::sqrt(r * r + invQ * invQ);
    // The gain's linear amplitude is blended in by k, so at the centre h is 20 log10(10^(|g|/20))
    // = |g| dB; a cut is the boost mirrored.
    const double h = 20.0 * std::log10(1.0 + k * (std::pow(10.0, std::abs(gainDb) / 20.0) - 1.0));
    return gainDb < 0 ? -h : h;
}

double bandDb(const Values& values, int band, double f) {
    const int hz = bandFrequency(band, values[static_cast<size_t>(paramIndex(band, kFreq))]);
    // An off band (0 Hz) or an index outside the table (-1) contributes nothing.
    if (hz <= 0) return 0.0;
    return bandResponseDb(f, hz, values[static_cast<size_t>(paramIndex(band, kBwth))],
                          values[static_cast<size_t>(paramIndex(band, kLevel))]);
}

double sumDb(const Values& values, double f) {
    return bandDb(values, 0, f) + bandDb(values, 1, f) + bandDb(values, 2, f);
}

double graphX(double hz) {
    // 50 Hz maps to 0, 500 Hz to 450 and 5000 Hz to 900.
    return 450.0 * std::log10(hz / 50.0);
}

double graphY(double db) {
    return 176.0 - 8.0 * db;
}

double sweepFrequency(int i) {
    const double f = 50.0 * std::pow(10.0, i / 100.0);
    // Three significant digits.
    const double unit = std::pow(10.0, std::floor(std::log10(f)) - 2.0);
    // i = 50 gives 158.11..., unit 1, so 158; i = 0, 100 and 200 give 50, 500 and 5000.
    return std::round(f / unit) * unit;
}

void plotCurve(const std::function<double(double hz)>& response, double scale,
               const std::function<void(int x, int y)>& pixel) {
    const int right = static_cast<int>(kGraphWidth * scale);
    const int bottom = static_cast<int>(kGraphHeight * scale);
    double fa = sweepFrequency(0);
    double xa = graphX(fa);
    double ya = graphY(response(fa));
    for (int i = 1; i < kSweepPoints; ++i) {
        const double fb = sweepFrequency(i);
        const double xb = graphX(fb);
        const double yb = graphY(response(fb));
        const double span = xb - xa;
        for (int j = 0;; ++j) {
            const double x = xa + 0.1 * j;
            if (x > xb) break;
            if (x < 0.0) continue;
            const double y = span > 0.0 ? ya + (yb - ya) * (x - xa) / span : ya;
            const int px = static_cast<int>(x * scale);
            // floor, not a cast, so a point just above the area, y = -0.5, becomes -1 and is
            // dropped instead of landing in row 0.
            const int py = static_cast<int>(std::floor(y * scale));
            if (px < right && py >= 0 && py < bottom) pixel(px, py);
        }
        xa = xb;
        ya = yb;
    }
}

std::string pefText(const Values& values) {
    std::string text;
    for (int band = 0; band < kBands; ++band) {
        const int hz = bandFrequency(band, values[static_cast<size_t>(paramIndex(band, kFreq))]);
        const int32_t level = values[static_cast<size_t>(paramIndex(band, kLevel))];
        const int32_t bwth = values[static_cast<size_t>(paramIndex(band, kBwth))];
        if (hz < 0 || !inRange(paramIndex(band, kLevel), level) ||
            !inRange(paramIndex(band, kBwth), bwth)) {
            return "";
        }
        char line[48];
        // Band 1 at index 3, -5 dB, BWTH 4 gives "300,-5,4"; an off band writes 0 Hz.
        std::snprintf(line, sizeof line, "%d,%d,%d\n", hz, level, bwth);
        text += line;
    }
    return text;
}

std::optional<int32_t> leadingInt(const char* cell) {
    if (cell == nullptr) return std::nullopt;
    const char* p = cell;
    while (*p == ' ' || *p == '\t')
        ++p;
    // A sign must be followed directly by a digit: "+ 5" and "-" give nullopt, while "12abc" gives
    // 12.
    const char* digits = (*p == '+' || *p == '-') ? p + 1 : p;
    if (!std::isdigit(static_cast<unsigned char>(*digits))) return std::nullopt;
    // errno is cleared so an earlier failure is not taken for this one; the INT32 check matters
    // where long is wider than 32 bits.
    errno = 0;
    const long v = std::strtol(p, nullptr, 10);
    if (errno == ERANGE || v < INT32_MIN || v > INT32_MAX) return std::nullopt;
    return static_cast<int32_t>(v);
}

std::optional<Values> pefValues(const CsvTable& table) {
    if (table.rows() != kBands || table.columns() != 3) return std::nullopt;
    Values v{};
    for (int band = 0; band < kBands; ++band) {
        const auto hz = leadingInt(table.cell(band, 0));
        if (!hz) return std::nullopt;
        // The frequency must match a table entry exactly: 250 in band 1 is refused.
        const int32_t index = frequencyIndex(band, *hz);
        if (index < 0) return std::nullopt;
        v[static_cast<size_t>(paramIndex(band, kFreq))] = index;
        // The column number is the part number, LEVEL in column 1 and BWTH in column 2.
        for (int part : {kLevel, kBwth}) {
            const auto n = leadingInt(table.cell(band, part));
            if (!n || !inRange(paramIndex(band, part), *n)) return std::nullopt;
            v[static_cast<size_t>(paramIndex(band, part))] = *n;
        }
    }
    return v;
}

std::optional<Values> readPefFile(const std::string& path) {
    CsvTable table;
    if (!table.read(path)) return std::nullopt;
    return pefValues(table);
}

std::string pefDefaultName(const std::tm& local) {
    char name[64];
    // tm_year counts from 1900 and tm_mon from 0, so both are adjusted to give a four-digit year
    // and months 01-12.
    std::snprintf(name, sizeof name, "%04d%02d%02d%02d%02d%02d.pef", local.tm_year + 1900,
                  local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
    return name;
}

}  // namespace zep::eq
