#pragma once

#include <array>
#include <cstdint>
#include <ctime>
#include <functional>
#include <optional>
#include <string>

#include "state/MenuItem.h"

namespace zep {

class CsvTable;

// The plain rules of the parametric microphone equaliser window: the band tables, the value
// labels, the commands, the response curves and the ".pef" files. No display here.
namespace eq {

inline constexpr int kBands = 3;
inline constexpr int kParams = 9;  // k = 3 * band + p, band 0-2, p below
inline constexpr int kFreq = 0;
inline constexpr int kLevel = 1;
inline constexpr int kBwth = 2;

// The nine values of one set: FREQ index, LEVEL in dB and BWTH of bands 1, 2 and 3.
using Values = std::array<int32_t, kParams>;

constexpr int bandOf(int k) {
    return k / 3;
}
constexpr int partOf(int k) {
    return k % 3;
}
constexpr int paramIndex(int band, int part) {
    return 3 * band + part;
}

// Centre frequency in Hz of a band's FREQ index (0 for "off"); -1 outside the band's table.
int bandFrequency(int band, int32_t index);
// The FREQ index of a centre frequency in the band's table; -1 when it is not there.
int32_t frequencyIndex(int band, int32_t hz);

struct Range {
    int32_t min;
    int32_t max;
};
Range paramRange(int k);
bool inRange(int k, int32_t value);

// The menu item kind behind parameter k of set 0 ("PRMTRC") or 1 ("P-PRMTRC").
int32_t menuKind(int set, int k);

// The value label: FREQ "OFF" or "700 Hz", LEVEL "-5 dB", BWTH "10".
std::string valueLabel(int k, int32_t value);

// The window captions and the band group texts ("PRMTRC EQ1" ...).
const char* windowCaption(int set);
std::string bandCaption(int set, int band);

// "PE" commands: read "PE" S B P ";" and set "PE" S B P V ";" with S "0" or "2"; V three
// digits, LEVEL "000" for 0 and otherwise a sign and two digits. Empty for a value that does
// not fit its field.
std::string peReadCommand(int set, int k);
std::string peSetCommand(int set, int k, int32_t value);
// "EX" commands for a menu item: read "EX" N ";" and set "EX" N V ";", V `width` characters
// as the item's kind writes it.
std::string exReadCommand(const MenuItem& item);
std::string exSetCommand(const MenuItem& item, int32_t value, int width);

// A step button: the parameter and direction of action codes 4-21.
struct Step {
    int k;
    int delta;
};
std::optional<Step> stepOfAction(int code);
// The value after one step of `code`; nullopt when the code is not a step or the value would
// leave its range.
std::optional<int32_t> steppedValue(const Values& values, int code);

// Response of one band in dB at f Hz: centre f0, bandwidth value q, gain g dB.
double bandResponseDb(double f, double f0, int32_t q, int32_t gainDb);
// The response of band `band` of a set at f Hz; a band that is off is flat at 0 dB.
double bandDb(const Values& values, int band, double f);
// The sum of the three bands at f Hz.
double sumDb(const Values& values, double f);

// Graph coordinates: x(f) = 450 log10(f / 50) (50 Hz at 0, 5000 Hz at 900) and
// y(dB) = 176 - 8 dB (+20 dB at 16, -20 dB at 336). The plot area is 900 x 352.
inline constexpr int kGraphWidth = 900;
inline constexpr int kGraphHeight = 352;
double graphX(double hz);
double graphY(double db);

// Sweep frequency i of 0-200: 50 * 10^(i / 100) rounded to three significant digits.
inline constexpr int kSweepPoints = 201;
double sweepFrequency(int i);

// The grid frequencies of the graph's vertical lines, 50 Hz to 5000 Hz.
inline constexpr std::array<int, 19> kGridHz = {50,   60,   80,   100,  150, 200,  250,
                                                300,  400,  500,  600,  800, 1000, 1500,
                                                2000, 2500, 3000, 4000, 5000};

// Plots a response as dots: for each pair of neighbouring sweep frequencies, x steps from the
// left end to the right end by 0.1 graph pixel, and `pixel` gets the integer parts of x and of
// the interpolated y, both multiplied by `scale` (the device pixel ratio), for every point
// inside the plot area. The same point may come more than once.
void plotCurve(const std::function<double(double hz)>& response, double scale,
               const std::function<void(int x, int y)>& pixel);

// ".pef" files: three lines "freq,level,bwth", band 1 first; frequency in Hz, 0 when off.
std::string pefText(const Values& values);
// Reads a cell as a decimal integer: leading blanks skipped, an optional sign, the digits up to
// the first other character; nullopt without digits or when the number overflows.
std::optional<int32_t> leadingInt(const char* cell);
// The nine values of a table read from a ".pef" file: exactly 3 rows and 3 columns, each
// frequency in its band's table, LEVEL and BWTH in range; nullopt at the first bad cell.
std::optional<Values> pefValues(const CsvTable& table);
// Reads a ".pef" file with the CSV reader and checks it as pefValues does; nullopt when it
// cannot be read or is refused.
std::optional<Values> readPefFile(const std::string& path);
// The proposed file name: fourteen digits of the local time and ".pef".
std::string pefDefaultName(const std::tm& local);

}  // namespace eq
}  // namespace zep
