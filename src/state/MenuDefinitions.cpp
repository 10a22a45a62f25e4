/*
 * Turns a compiled-in table of the setup menu's 149 item definitions into MenuItem records. A
 * compile-time check proves that every name, range text, unit and word list fits the fixed fields
 * and word slots of MenuItem, so the copying helpers never have to cut table text. menuDefinition
 * builds one zero-filled record and splits its words either from the range text at each "/" or
 * from an explicit "|" list. buildMenuDefinitions fills a whole table with it, and
 * storeMenuDefinitions first sets the item count in the radio state, then hands each built record
 * to the menu store.
 */
#include "state/MenuDefinitions.h"

#include "state/MenuStore.h"
#include "state/RadioState.h"

#include <cstring>
#include <string_view>

namespace zep {
namespace {

// Words of an item: none, the range text cut at every "/", or an explicit list separated by "|".
constexpr const char* kNoWords = "";
// A null pointer marks "split the range text". It is only ever compared by address: definitionsFit
// and menuDefinition both test for it before any words text is read, so it is never used as a
// string.
constexpr const char* kSplitRange = nullptr;

// One row of the table below, in brace order: name, range text, kind, default value, digits, unit,
// minimum, maximum, step, words. menuDefinition copies each field by name, so this order may
// differ from MenuItem, where maxValue comes before minValue.
struct Definition {
    const char* name;
    const char* rangeText;
    // MenuItemKind code; from it the row text and the EX parameter encoding choose how the value
    // is shown and written.
    int32_t kind;
    double value;
    // Width of the EX parameter field, sign included; MY BAND uses 13, one character per band
    // word.
    int32_t digits;
    const char* unit;  // "" when no unit is shown
    // Limits and step apply to numeric items; list-style rows keep all three at 0.
    double minValue;
    double maxValue;
    double step;
    // Either kNoWords, kSplitRange or a "|" list; a one-word list such as "OFF" for BEACON TIME
    // supplies just the word shown for a special value.
    const char* words;
};

// The setup menu, item 1 first. FIX items hold kilohertz with a step in megahertz; CW WEIGHT
// holds tenths with a step in whole units.
constexpr Definition kDefinitions[kMenuItemCount] = {
    /* 1 */ {"FAST DELAY", "20-4000 (20msec Steps)", 0, 300, 4, "msec", 20, 4000, 20, kNoWords},
    /* 2 */ {"FAST HOLD", "0-2000 (20msec Steps)", 0, 20, 4, "msec", 0, 2000, 20, kNoWords},
    /* 3 */ {"MID DELAY", "20-4000 (20msec Steps)", 0, 700, 4, "msec", 20, 4000, 20, kNoWords},
    /* 4 */ {"MID HOLD", "0-2000 (20msec Steps)", 0, 20, 4, "msec", 0, 2000, 20, kNoWords},
    /* 5 */ {"SLOW DELAY", "20-4000 (20msec Steps)", 0, 2000, 4, "msec", 20, 4000, 20, kNoWords},
    /* 6 */ {"SLOW HOLD", "0-2000 (20msec Steps)", 0, 20, 4, "msec", 0, 2000, 20, kNoWords},
    /* 7 */
    {"TFT COLOR", "COOL BLUE/CONTRAST BLUE/FLASH WHITE/CONTRAST UMBER/UMBER", 1, 0, 1, "", 0, 0, 0,
     kSplitRange},
    /* 8 */ {"DIMMER METER", "0-15", 0, 7, 2, "", 0, 15, 1, kNoWords},
    /* 9 */ {"DIMMER VFD", "0-7", 0, 4, 2, "", 0, 7, 1, kNoWords},
    /* 10 */ {"BAR DISPLAY SELECT", "CLAR/CW TUNE/VRF uTune", 37, 1, 1, "", 0, 0, 0, kSplitRange},
    /* 11 */
    {"SUB MTR PEAK HOLD", "OFF/0.5/1.0/2.0 (sec)", 15, 0, 1, "", 0, 0, 0,
     "OFF|0.5sec|1.0sec|2.0sec"},
    /* 12 */ {"ROTATOR START UP", "0/90/180/270", 1, 0, 1, "", 0, 0, 0, kSplitRange},
    /* 13 */ {"ROTATOR OFFSET ADJ", "-30-0 (2 Steps)", 8, 0, 2, "", 30, 0, 2, kNoWords},
    /* 14 */ {"QMB MARKER", "DISABLE/ENABLE", 1, 1, 1, "", 0, 0, 0, kSplitRange},
    /* 15 */
    {"LEVEL INDICATOR",
     "PITCH/SPEED/CONTOUR/NOTCH/DNR/CW DELAY/VOX DELAY/RF PWR/MIC GAIN/PROC/SHIFT/WIDTH", 38, 4095,
     12, "", 0, 0, 0, kSplitRange},
    /* 16 */ {"RX OUT LEVEL", "0-100", 0, 50, 3, "", 0, 100, 1, kNoWords},
    /* 17 */ {"TX OUT LEVEL", "0-100", 0, 50, 3, "", 0, 100, 1, kNoWords},
    /* 18 */ {"BEACON TIME", "OFF/1-690 (sec)", 16, 0, 3, "sec", 1, 690, 1, "OFF"},
    /* 19 */
    {"NUMBER STYLE", "1290/AUNO/AUNT/A2NO/A2NT/12NO/12NT", 1, 0, 1, "", 0, 0, 0, kSplitRange},
    /* 20 */ {"CONTEST NUMBER", "0-9999", 0, 1, 4, "", 0, 9999, 1, kNoWords},
    /* 21 */ {"CW MEMORY 1", "TEXT/MESSAGE", 1, 1, 1, "", 0, 0, 0, kSplitRange},
    /* 22 */ {"CW MEMORY 2", "TEXT/MESSAGE", 1, 1, 1, "", 0, 0, 0, kSplitRange},
    /* 23 */ {"CW MEMORY 3", "TEXT/MESSAGE", 1, 1, 1, "", 0, 0, 0, kSplitRange},
    /* 24 */ {"CW MEMORY 4", "TEXT/MESSAGE", 1, 1, 1, "", 0, 0, 0, kSplitRange},
    /* 25 */ {"CW MEMORY 5 ", "TEXT/MESSAGE", 1, 1, 1, "", 0, 0, 0, kSplitRange},
    /* 26 */ {"ANT SELECT", "BAND/STACK", 1, 0, 1, "", 0, 0, 0, kSplitRange},
    /* 27 */ {"BEEP LEVEL", "0-100", 0, 50, 3, "", 0, 100, 1, kNoWords},
    /* 28 */
    {"CAT RATE", "4800/9600/19200/38400(bps)", 1, 0, 1, "bps", 0, 0, 0, "4800|9600|19200|38400"},
    /* 29 */
    {"CAT TIME OUT TIMER", "10/100/1000/3000(msec)", 1, 0, 1, "msec", 0, 0, 0, "10|100|1000|3000"},
    /* 30 */ {"CAT RTS", "DISABLE/ENABLE", 1, 1, 1, "", 0, 0, 0, kSplitRange},
    /* 31 */ {"CAT DATA INDICATOR", "DISABLE/ENABLE", 1, 1, 1, "", 0, 0, 0, kSplitRange},
    /* 32 */ {"MEM GROUP", "DISABLE/ENABLE", 1, 0, 1, "", 0, 0, 0, kSplitRange},
    /* 33 */ {"QUICK SPLIT FREQ", "-20 - +20 (kHz)", 4, 5, 3, "kHz", -20, 20, 1, kNoWords},
    /* 34 */ {"TRACKING", "OFF/BAND/FREQ", 1, 0, 1, "", 0, 0, 0, kSplitRange},
    /* 35 */
    {"TX TIME OUT TIMER", "OFF/3/5/10/15/20/30 (min)", 1, 0, 1, "", 0, 0, 0,
     "OFF|3min|5min|10min|15min|20min|30min"},
    /* 36 */
    {"TRV OFFSET", "30/31/32/33/34/35/36/37/38/39/40/41/42/43/44/45/46/47/48/49 (MHz)", 0, 44, 2,
     "MHz", 30, 49, 1, kNoWords},
    /* 37 */ {"uTUNE DIAL STEP", "DIAL STEP-2/DIAL STEP-1/OFF", 1, 1, 1, "", 0, 0, 0, kSplitRange},
    /* 38 */ {"SUB NB LEVEL", "VFO-A/0-100", 17, 1000, 4, "", 0, 100, 1, "VFO-A"},
    /* 39 */ {"SUB OPTION FILTER", "1200/500/300 (Hz)", 1, 0, 1, "", 0, 0, 0, "1200Hz|500Hz|300Hz"},
    /* 40 */ {"MIC SCAN", "DISABLE/ENABLE", 1, 1, 1, "", 0, 0, 0, kSplitRange},
    /* 41 */ {"MIC SCAN RESUME", "PAUSE/TIME", 1, 1, 1, "", 0, 0, 0, kSplitRange},
    /* 42 */ {"ANTI VOX GAIN", "0-100", 0, 50, 3, "", 0, 100, 1, kNoWords},
    /* 43 */ {"FREQ ADJ", "-25-0-+25", 4, 0, 3, "", -25, 25, 1, kNoWords},
    /* 44 */
    {"LSB S SFT", "-1000-0-+1000Hz (20Hz Steps)", 4, 0, 5, "Hz", -1000, 1000, 20, kNoWords},
    /* 45 */
    {"USB S SFT", "-1000-0-+1000Hz (20Hz Steps)", 4, 0, 5, "Hz", -1000, 1000, 20, kNoWords},
    /* 46 */
    {"CW-L S SFT", "-1000-0-+1000Hz (20Hz Steps)", 4, 0, 5, "Hz", -1000, 1000, 20, kNoWords},
    /* 47 */
    {"CW-U S SFT", "-1000-0-+1000Hz (20Hz Steps)", 4, 0, 5, "Hz", -1000, 1000, 20, kNoWords},
    /* 48 */
    {"RTTY S SFT", "-1000-0-+1000Hz (20Hz Steps)", 4, 0, 5, "Hz", -1000, 1000, 20, kNoWords},
    /* 49 */
    {"RTTY-R S SFT", "-1000-0-+1000Hz (20Hz Steps)", 4, 0, 5, "Hz", -1000, 1000, 20, kNoWords},
    /* 50 */
    {"PKT-LSB S SFT", "-1000-0-+1000Hz (20Hz Steps)", 4, 0, 5, "Hz", -1000, 1000, 20, kNoWords},
    /* 51 */
    {"PKT-USB S SFT", "-1000-0-+1000Hz (20Hz Steps)", 4, 0, 5, "Hz", -1000, 1000, 20, kNoWords},
    /* 52 */ {"AM MIC GAIN", "MCVR/FIX(0-100)", 13, 30, 4, "", 0, 100, 1, "MCVR|FIX"},
    /* 53 */ {"AM MIC SEL", "FRONT/DATA/PC", 1, 0, 1, "", 0, 0, 0, kSplitRange},
    /* 54 */ {"F-KEYER TYPE", "OFF/BUG/ELEKEY/ACS", 1, 2, 1, "", 0, 0, 0, kSplitRange},
    /* 55 */ {"F-CW KEYER", "NOR/REV", 1, 0, 1, "", 0, 0, 0, kSplitRange},
    /* 56 */ {"R-KEYER TYPE", "OFF/BUG/ELEKEY/ACS", 1, 2, 1, "", 0, 0, 0, kSplitRange},
    /* 57 */ {"R-CW KEYER", "NOR/REV", 1, 0, 1, "", 0, 0, 0, kSplitRange},
    /* 58 */ {"CW AUTO MODE ", "OFF/50M/ON", 1, 0, 1, "", 0, 0, 0, kSplitRange},
    /* 59 */ {"CW BFO ", "USB/LSB/AUTO", 1, 0, 1, "", 0, 0, 0, kSplitRange},
    /* 60 */ {"CW BK-IN ", "SEMI/FULL", 1, 0, 1, "", 0, 0, 0, kSplitRange},
    /* 61 */ {"CW WAVE SHAPE", "1/2/4/6 (msec)", 1, 2, 1, "msec", 0, 0, 0, "1|2|4|6"},
    /* 62 */ {"CW WEIGHT", "2.5-3.0-4.5", 9, 30, 2, "", 25, 45, 0.1, kNoWords},
    /* 63 */ {"CW FREQ DISPLAY", "DIRECT FREQ/PITCH OFFSET", 1, 1, 1, "", 0, 0, 0, kSplitRange},
    /* 64 */ {"PC KEYING", "DISABLE/ENABLE", 1, 0, 1, "", 0, 0, 0, kSplitRange},
    /* 65 */ {"QSK", "15/20/25/30 (msec)", 1, 0, 1, "msec", 0, 0, 0, "15|20|25|30"},
    /* 66 */ {"DATA IN SELECT", "PKT/PC", 1, 0, 1, "", 0, 0, 0, kSplitRange},
    /* 67 */ {"DATA TX GAIN", "0-100", 0, 50, 3, "", 0, 100, 1, kNoWords},
    /* 68 */ {"DATA OUT", "VFO-A/VFO-B", 1, 0, 1, "", 0, 0, 0, kSplitRange},
    /* 69 */ {"DATA OUT LEVEL", "0-100", 0, 50, 3, "", 0, 100, 1, kNoWords},
    /* 70 */ {"DATA VOX DELAY", "30-300-3000 (msec)", 0, 300, 4, "msec", 30, 3000, 1, kNoWords},
    /* 71 */ {"DATA VOX GAIN", "0-100", 0, 50, 3, "", 0, 100, 1, kNoWords},
    /* 72 */
    {"PKT DISP (SSB)", "-3000-0-+3000Hz (10Hz Steps)", 4, 0, 5, "Hz", -3000, 3000, 10, kNoWords},
    /* 73 */
    {"PKT SHIFT (SSB)", "-3000-0-+3000Hz (10Hz Steps)", 4, 1000, 5, "Hz", -3000, 3000, 10,
     kNoWords},
    /* 74 */ {"FM MIC GAIN", "MCVR/FIX(0-100)", 13, 50, 4, "", 0, 100, 1, "MCVR|FIX"},
    /* 75 */ {"FM MIC SEL", "FRONT/DATA/PC", 1, 0, 1, "", 0, 0, 0, kSplitRange},
    /* 76 */
    {"RPT SHIFT(28MHz)", "0-100-1000kHz (10kHz Steps)", 0, 100, 4, "kHz", 0, 1000, 10, kNoWords},
    /* 77 */
    {"RPT SHIFT(50MHz)", "0-100-1000-4000kHz (10kHz Steps)", 0, 1000, 4, "kHz", 0, 4000, 10,
     kNoWords},
    /* 78 */ {"POLARITY-R", "NOR/REV", 1, 0, 1, "", 0, 0, 0, kSplitRange},
    /* 79 */ {"POLARITY-T", "NOR/REV", 1, 0, 1, "", 0, 0, 0, kSplitRange},
    /* 80 */ {"RTTY OUT", "VFO-A/VFO-B", 1, 0, 1, "", 0, 0, 0, kSplitRange},
    /* 81 */ {"RTTY OUT LEVEL", "0-100", 0, 50, 3, "", 0, 100, 1, kNoWords},
    /* 82 */ {"RTTY SHIFT", "170/200/425/850 (Hz)", 1, 0, 1, "Hz", 0, 0, 0, "170|200|425|850"},
    /* 83 */ {"RTTY TONE", "1275/2125 (Hz)", 1, 1, 1, "Hz", 0, 0, 0, "1275|2125"},
    /* 84 */ {"SSB MIC SELECT", "FRONT/DATA/PC", 1, 0, 1, "", 0, 0, 0, kSplitRange},
    /* 85 */
    {"SSB TX BPF", "50-3000/100-2900/200-2800/300-2700/400-2600 (Hz) /3000 (WB)", 1, 3, 1, "Hz", 0,
     0, 0, "50-3000|100-2900|200-2800|300-2700|400-2600|3000"},
    /* 86 */
    {"LSB RX CARRIER", "-200Hz-0-+200Hz(10Hz Steps)", 4, 0, 4, "Hz", -200, 200, 10, kNoWords},
    /* 87 */
    {"USB RX CARRIER", "-200Hz-0-+200Hz(10Hz Steps)", 4, 0, 4, "Hz", -200, 200, 10, kNoWords},
    /* 88 */
    {"SUB LSB CARRIER", "-200Hz-0-+200Hz(10Hz Steps)", 4, 0, 4, "Hz", -200, 200, 10, kNoWords},
    /* 89 */
    {"SUB USB CARRIER", "-200Hz-0-+200Hz(10Hz Steps)", 4, 0, 4, "Hz", -200, 200, 10, kNoWords},
    /* 90 */ {"AGC SLOPE", "NORMAL/SLOPE", 1, 0, 1, "", 0, 0, 0, kSplitRange},
    /* 91 */ {"HEADPHONE MIX", "SEPARATE/COMBINE-1/COMBINE-2", 1, 0, 1, "", 0, 0, 0, kSplitRange},
    /* 92 */ {"CONTOUR LEVEL", "-40-0-20", 11, -15, 3, "", -40, 20, 1, kNoWords},
    /* 93 */ {"CONTOUR WIDTH", "1-11", 0, 10, 2, "", 1, 11, 1, kNoWords},
    /* 94 */ {"IF NOTCH WIDTH", "NARROW/WIDE", 12, 1, 1, "", 0, 0, 0, kSplitRange},
    /* 95 */ {"CW SHAPE", "SOFT/SHARP", 1, 1, 1, "", 0, 0, 0, kSplitRange},
    /* 96 */ {"CW SLOPE", "STEEP/MEDIUM/GENTLE", 1, 1, 1, "", 0, 0, 0, kSplitRange},
    /* 97 */
    {"CW NARROW", "25/50/100/200/300/400/500/800/1200/1400/1700/2000", 1, 6, 2, "", 0, 0, 0,
     kSplitRange},
    /* 98 */ {"PKT SHAPE", "SOFT/SHARP", 1, 1, 1, "", 0, 0, 0, kSplitRange},
    /* 99 */ {"PKT SLOPE", "STEEP/MEDIUM/GENTLE", 1, 1, 1, "", 0, 0, 0, kSplitRange},
    /* 100 */ {"PKT NARROW", "25/50/100/200/300/400", 1, 4, 2, "", 0, 0, 0, kSplitRange},
    /* 101 */ {"RTY SHAPE", "SOFT/SHARP", 1, 1, 1, "", 0, 0, 0, kSplitRange},
    /* 102 */ {"RTY SLOPE", "STEEP/MEDIUM/GENTLE", 1, 1, 1, "", 0, 0, 0, kSplitRange},
    /* 103 */ {"RTY NARROW", "25/50/100/200/300/400", 1, 4, 2, "", 0, 0, 0, kSplitRange},
    /* 104 */ {"SSB SHAPE", "SOFT/SHARP", 1, 1, 1, "", 0, 0, 0, kSplitRange},
    /* 105 */ {"SSB SLOPE", "STEEP/MEDIUM/GENTLE", 1, 1, 1, "", 0, 0, 0, kSplitRange},
    /* 106 */
    {"SSB NARROW", "200/400/600/850/1100/1350/1500/1650/1800/1950/2100/2250", 1, 8, 2, "", 0, 0, 0,
     kSplitRange},
    /* 107 */
    {"FIX 1.8MHz", "1.800MHz - 1.999MHz (1kHz  Steps)", 10, 1800, 5, "MHz", 1800, 1999, 0.001,
     kNoWords},
    /* 108 */
    {"FIX 3.5MHz", "3.500MHz - 3.999MHz (1kHz  Steps)", 10, 3500, 5, "MHz", 3500, 3999, 0.001,
     kNoWords},
    /* 109 */
    {"FIX 5.0MHz", "5.250MHz - 5.499MHz (1kHz  Steps)", 10, 5250, 5, "MHz", 5250, 5499, 0.001,
     kNoWords},
    /* 110 */
    {"FIX 7.0MHz", "7.000MHz - 7.299MHz (1kHz  Steps)", 10, 7000, 5, "MHz", 7000, 7299, 0.001,
     kNoWords},
    /* 111 */
    {"FIX 10MHz", "10.100MHz - 10.149MHz (1kHz  Steps)", 10, 10100, 5, "MHz", 10100, 10149, 0.001,
     kNoWords},
    /* 112 */
    {"FIX 14MHz", "14.000MHz - 14.349MHz (1kHz  Steps)", 10, 14000, 5, "MHz", 14000, 14349, 0.001,
     kNoWords},
    /* 113 */
    {"FIX 18MHz", "18.000MHz - 18.199MHz (1kHz  Steps)", 10, 18068, 5, "MHz", 18000, 18199, 0.001,
     kNoWords},
    /* 114 */
    {"FIX 21MHz", "21.000MHz - 21.449MHz (1kHz  Steps)", 10, 21000, 5, "MHz", 21000, 21449, 0.001,
     kNoWords},
    /* 115 */
    {"FIX 24MHz", "24.800MHz - 24.989MHz (1kHz  Steps)", 10, 24890, 5, "MHz", 24800, 24989, 0.001,
     kNoWords},
    /* 116 */
    {"FIX 28MHz", "28.000MHz - 29.699MHz (1kHz  Steps)", 10, 28000, 5, "MHz", 28000, 29699, 0.001,
     kNoWords},
    /* 117 */
    {"FIX 50MHz", "50.000MHz - 53.999MHz (1kHz  Steps)", 10, 50000, 5, "MHz", 50000, 53999, 0.001,
     kNoWords},
    /* 118 */ {"DIAL STEP", "1/5/10Hz", 1, 2, 1, "", 0, 0, 0, "1Hz|5Hz|10Hz"},
    /* 119 */ {"DIAL CW FINE", "DISABLE/ENABLE", 1, 0, 1, "", 0, 0, 0, kSplitRange},
    /* 120 */ {"1MHz/100kHz SELECT", "1MHz/100kHz", 1, 0, 1, "", 0, 0, 0, kSplitRange},
    /* 121 */ {"AM CH STEP", "2.5/5/9/10/12.5 (kHz)", 1, 1, 1, "kHz", 0, 0, 0, "2.5|5|9|10|12.5"},
    /* 122 */
    {"FM CH STEP", "5/6.25/10/12.5/25/20 (kHz)", 1, 0, 1, "kHz", 0, 0, 0, "5|6.25|10|12.5|25|20"},
    /* 123 */ {"FM DIAL STEP", "10/100 (Hz)", 1, 1, 1, "Hz", 0, 0, 0, "10|100"},
    /* 124 */
    {"MY BAND", "1.8-50/GEN/TRV", 14, 8190, 13, "", 0, 0, 0,
     "1.8|3.5|5|7|10|14|18|21|24|28|50|GEN|TRV"},
    /* 125 */
    {"PRMTRC EQ1 FREQ", "OFF/100/200/300/400/500/600/700", 31, 0, 2, "", 0, 0, 0, kSplitRange},
    /* 126 */ {"PRMTRC EQ1 LEVEL", "-20-0-+10", 25, 5, 3, "", -20, 10, 1, kNoWords},
    /* 127 */ {"PRMTRC EQ1 BWTH", "1-10", 19, 10, 2, "", 1, 10, 1, kNoWords},
    /* 128 */
    {"PRMTRC EQ2 FREQ", "OFF/700/800/900/1000/1100/1200/1300/1400/1500", 32, 0, 2, "", 0, 0, 0,
     kSplitRange},
    /* 129 */ {"PRMTRC EQ2 LEVEL", "-20-0-+10", 26, 5, 3, "", -20, 10, 1, kNoWords},
    /* 130 */ {"PRMTRC EQ2 BWTH", "1-10", 20, 10, 2, "", 1, 10, 1, kNoWords},
    /* 131 */
    {"PRMTRC EQ3 FREQ",
     "OFF/1500/1600/1700/1800/1900/2000/2100/2200/2300/2400/2500/2600/2700/2800/2900/3000/3100/"
     "3200",
     33, 0, 2, "", 0, 0, 0, kSplitRange},
    /* 132 */ {"PRMTRC EQ3 LEVEL", "-20-0-+10", 27, 5, 3, "", -20, 10, 1, kNoWords},
    /* 133 */ {"PRMTRC EQ3 BWTH", "1-10", 21, 10, 2, "", 1, 10, 1, kNoWords},
    /* 134 */
    {"P-PRMTRC EQ1 FREQ", "OFF/100/200/300/400/500/600/700", 34, 2, 2, "", 0, 0, 0, kSplitRange},
    /* 135 */ {"P-PRMTRC EQ1 LEVEL", "-20-0-+10", 28, 0, 3, "", -20, 10, 1, kNoWords},
    /* 136 */ {"P-PRMTRC EQ1 BWTH", "1-10", 22, 2, 2, "", 1, 10, 1, kNoWords},
    /* 137 */
    {"P-PRMTRC EQ2 FREQ", "OFF/700/800/900/1000/1100/1200/1300/1400/1500", 35, 2, 2, "", 0, 0, 0,
     kSplitRange},
    /* 138 */ {"P-PRMTRC EQ2 LEVEL", "-20-0-+10", 29, 0, 3, "", -20, 10, 1, kNoWords},
    /* 139 */ {"P-PRMTRC EQ2 BWTH", "1-10", 23, 1, 2, "", 1, 10, 1, kNoWords},
    /* 140 */
    {"P-PRMTRC EQ3 FREQ",
     "OFF/1500/1600/1700/1800/1900/2000/2100/2200/2300/2400/2500/2600/2700/2800/2900/3000/3100/"
     "3200",
     36, 7, 2, "", 0, 0, 0, kSplitRange},
    /* 141 */ {"P-PRMTRC EQ3 LEVEL", "-20-0-+10", 30, 0, 3, "", -20, 10, 1, kNoWords},
    /* 142 */ {"P-PRMTRC EQ3 BWTH", "1-10", 24, 1, 2, "", 1, 10, 1, kNoWords},
    /* 143 */ {"FINAL BIAS", "AB/A(0-100%)", 18, 1000, 4, "", 0, 100, 1, "AB"},
    /* 144 */ {"TX MAX POWER", "10(20)/20(50)/50(100)/100(200)", 1, 3, 1, "", 0, 0, 0, kSplitRange},
    /* 145 */ {"TX PWR CONTROL", "ALL MODE/CARRIER", 1, 0, 1, "", 0, 0, 0, kSplitRange},
    /* 146 */ {"EXT AMP TX-GND", "DISABLE/ENABLE", 1, 0, 1, "", 0, 0, 0, kSplitRange},
    /* 147 */
    {"EXT AMP TUNING PWR", "10(20)/20(50)/50(100)/100(200)", 1, 3, 1, "", 0, 0, 0, kSplitRange},
    /* 148 */ {"VOX SELECT", "MIC/DATA", 1, 0, 1, "", 0, 0, 0, kSplitRange},
    /* 149 */ {"EMERGENCY FREQ TX", "DISABLE/ENABLE", 1, 0, 1, "", 0, 0, 0, kSplitRange},
};

// Every text must fit its field with the terminating zero, and every list its word slots.
constexpr bool wordsFit(std::string_view text, char separator) {
    // Walks the pieces between separators. A text without a separator is one piece, an empty text
    // counts as one empty piece, and a trailing separator adds an empty last piece. For
    // "OFF|0.5sec" the pieces have lengths 3 and 6 and the count is 2.
    int count = 0;
    size_t start = 0;
    for (;;) {
        const size_t end = text.find(separator, start);
        const size_t len = (end == std::string_view::npos ? text.size() : end) - start;
        // A piece of 21 or more characters leaves no room for the terminating zero in a
        // kMenuWordSize field.
        if (len >= static_cast<size_t>(kMenuWordSize)) return false;
        ++count;
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    // At most kMenuWordSlots (40) pieces; the longest list in the table, PRMTRC EQ3 FREQ, has 19.
    return count <= kMenuWordSlots;
}

// Runs entirely at compile time over every table row, checking the same texts menuDefinition
// copies, with the same separator it splits on.
constexpr bool definitionsFit() {
    for (const Definition& d : kDefinitions) {
        const MenuItem* probe = nullptr;
        // sizeof does not evaluate its operand, so the null probe only names the field sizes of
        // MenuItem; each text must be shorter than its field to leave room for the zero.
        if (std::string_view(d.name).size() >= sizeof(probe->name)) return false;
        if (std::string_view(d.rangeText).size() >= sizeof(probe->rangeText)) return false;
        if (std::string_view(d.unit).size() >= sizeof(probe->unit)) return false;
        if (d.words == kSplitRange && !wordsFit(d.rangeText, '/')) return false;
        if (d.words != kSplitRange && !wordsFit(d.words, '|')) return false;
    }
    return true;
}
// Any row that copyText would cut, or that would overflow the word slots, stops the build. So at
// run time copyText never truncates table text, and fillWords always reaches the last word of a
// list before running out of slots.
static_assert(definitionsFit(), "a menu text does not fit its field");

// Copies at most N - 1 characters and always terminates the field, so a longer text is cut rather
// than written past the field; bytes after the zero are left as they were.
template <size_t N>
void copyText(char (&field)[N], std::string_view text) {
    const size_t n = text.size() < N - 1 ? text.size() : N - 1;
    std::memcpy(field, text.data(), n);
    field[n] = '\0';
}

// Stores the pieces of `text` into item.words in order and sets wordCount to how many were stored:
// "NOR/REV" with '/' gives "NOR", "REV" and wordCount 2. Slots past the last word are not touched,
// so the caller must hand in a zeroed item. Empty text stores nothing and leaves wordCount as it
// was.
void fillWords(MenuItem& item, std::string_view text, char separator) {
    if (text.empty()) return;
    size_t start = 0;
    for (int k = 0; k < kMenuWordSlots; ++k) {
        const size_t end = text.find(separator, start);
        // For the last piece the length npos takes the rest of the text.
        copyText(item.words[k],
                 text.substr(start,
                             end == std::string_view::npos ? std::string_view::npos : end - start));
        // Updated on every pass, so it equals the number of words copied even when the loop ends
        // at the slot limit.
        item.wordCount = k + 1;
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
}

}  // namespace

// Builds item `number` from row number - 1 of the table, field by field, then fills its words.
bool menuDefinition(int number, MenuItem& out) {
    // Clearing comes first for two reasons. A rejected number then returns false with an all-zero
    // record. A good one leaves modified, newValue and every word slot that fillWords does not
    // write at zero.
    std::memset(&out, 0, sizeof out);
    if (number < 1 || number > kMenuItemCount) return false;
    const Definition& d = kDefinitions[number - 1];
    out.number = number;
    copyText(out.name, d.name);
    copyText(out.rangeText, d.rangeText);
    out.value = d.value;
    out.digits = d.digits;
    // FAST DELAY, with unit "msec", gets 1; a row whose unit is "" gets 0 and an empty unit field.
    out.showUnit = d.unit[0] != '\0' ? 1 : 0;
    copyText(out.unit, d.unit);
    out.kind = d.kind;
    out.maxValue = d.maxValue;
    out.minValue = d.minValue;
    out.step = d.step;
    // kSplitRange rows take their words from the range text, e.g. "DISABLE/ENABLE". Other rows use
    // their own "|" list, which keeps extras of the range text out of the words: SUB OPTION FILTER
    // shows "1200/500/300 (Hz)" but stores "1200Hz", "500Hz", "300Hz".
    if (d.words == kSplitRange) {
        fillWords(out, d.rangeText, '/');
    } else {
        fillWords(out, d.words, '|');
    }
    return true;
}

// Slots 0..148 get items 1..149. For slots 149..299 menuDefinition rejects numbers 150..300 and
// leaves the records all-zero, so its false result is expected there and not checked.
void buildMenuDefinitions(MenuItem (&out)[kMenuTableSize]) {
    for (int slot = 0; slot < kMenuTableSize; ++slot)
        menuDefinition(slot + 1, out[slot]);
}

// Writes the item count to menu_item_count, then builds and stores items 1 up to the count read
// back from it, never past kMenuTableSize (300). The result counts only items whose setItem call
// returned true, so it can be less than 149.
int storeMenuDefinitions() {
    radioState().menu_item_count.set(kMenuItemCount);
    const int count = radioState().menu_item_count.get();
    int stored = 0;
    for (int n = 1; n <= count && n <= kMenuTableSize; ++n) {
        MenuItem item;  // menuDefinition zero-fills it: no pending edit
        menuDefinition(n, item);
        if (menuStore().setItem(n, &item)) ++stored;
    }
    return stored;
}

}  // namespace zep
