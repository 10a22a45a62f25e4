#pragma once

#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>

#include "state/RadioState.h"

namespace zep {

// What the network server tells its clients about the radio, as one constant description: the
// frequency ranges, the modes and how they map to the radio's mode digits, the levels and
// functions it reads and sets, and which protocol commands it answers. \dump_state is printed
// from it, and every command, level or function it leaves out answers "RPRT -11".

// The protocol's error codes ("RPRT n").
namespace rprt {
inline constexpr int kOk = 0;
inline constexpr int kInvalid = -1;  // bad or missing argument, unknown name
inline constexpr int kTimeout = -5;  // the radio did not answer a raw command in time
inline constexpr int kIoError = -6;  // no link to the radio, or the send queue is full
inline constexpr int kNotAvailable = -11;
}  // namespace rprt

// A client's name for a VFO: VFOA (the main receiver), VFOB (the sub receiver), or the one
// the session has selected.
enum class RigVfo : uint8_t { A, B, Current };

// One protocol mode: its name (and the other name some clients send), its bit in the mode
// masks, and the radio's mode digit (1-12).
struct RigMode {
    const char* name;
    const char* alias;
    uint64_t bit;
    int32_t radioMode;
};

// The radio's twelve modes. Mode 11 (the narrow FM setting) is FMN.
inline constexpr RigMode kRigModes[] = {
    {"LSB", "", 1ull << 3, 1},   {"USB", "", 1ull << 2, 2},
    {"CW", "", 1ull << 1, 3},    {"FM", "", 1ull << 5, 4},
    {"AM", "", 1ull << 0, 5},    {"RTTY", "", 1ull << 4, 6},
    {"CWR", "", 1ull << 7, 7},   {"PKTLSB", "", 1ull << 10, 8},
    {"RTTYR", "", 1ull << 8, 9}, {"PKTFM", "FM-D", 1ull << 12, 10},
    {"FMN", "", 1ull << 21, 11}, {"PKTUSB", "", 1ull << 11, 12},
};
static_assert(std::size(kRigModes) == 12);

// The mode row for a protocol name or a radio mode digit; nullptr when there is none.
const RigMode* rigModeByName(std::string_view name);
const RigMode* rigModeByRadio(int32_t radioMode);

// Levels the server knows by name (bit = position in the level masks).
enum class RigLevel : uint8_t { Af, Rf, Sql, RfPower, MicGain, KeySpeed, Strength };
// Functions the server knows by name.
enum class RigFunc : uint8_t { Nb, Vox, Lock, Tuner };

struct RigNamedBit {
    const char* name;
    int bit;
};

// Every level and function name of the protocol with its bit, so that a known name the radio
// lacks answers "not available" and an unknown one "invalid".
inline constexpr RigNamedBit kLevelNames[] = {
    {"PREAMP", 0},      {"ATT", 1},      {"VOXDELAY", 2}, {"AF", 3},         {"RF", 4},
    {"SQL", 5},         {"IF", 6},       {"APF", 7},      {"NR", 8},         {"PBT_IN", 9},
    {"PBT_OUT", 10},    {"CWPITCH", 11}, {"RFPOWER", 12}, {"MICGAIN", 13},   {"KEYSPD", 14},
    {"NOTCHF", 15},     {"COMP", 16},    {"AGC", 17},     {"BKINDL", 18},    {"BAL", 19},
    {"METER", 20},      {"VOXGAIN", 21}, {"ANTIVOX", 22}, {"SLOPE_LOW", 23}, {"SLOPE_HIGH", 24},
    {"BKIN_DLYMS", 25}, {"RAWSTR", 26},  {"SQLSTAT", 27}, {"SWR", 28},       {"ALC", 29},
    {"STRENGTH", 30},
};
inline constexpr RigNamedBit kFuncNames[] = {
    {"FAGC", 0},   {"NB", 1},    {"COMP", 2},     {"VOX", 3},    {"TONE", 4},    {"TSQL", 5},
    {"SBKIN", 6},  {"FBKIN", 7}, {"ANF", 8},      {"NR", 9},     {"AIP", 10},    {"APF", 11},
    {"MON", 12},   {"MN", 13},   {"RF", 14},      {"ARO", 15},   {"LOCK", 16},   {"MUTE", 17},
    {"VSC", 18},   {"REV", 19},  {"SQL", 20},     {"ABM", 21},   {"BC", 22},     {"MBC", 23},
    {"RIT", 24},   {"AFC", 25},  {"SATMODE", 26}, {"SCOPE", 27}, {"RESUME", 28}, {"TBURST", 29},
    {"TUNER", 30}, {"XIT", 31},
};

// A level the radio has: its protocol bit, whether clients may set it, and the range of the
// radio's value behind it (a 0.0-1.0 level maps linearly onto lo..hi; KEYSPD is whole words
// per minute and STRENGTH whole dB relative to S9).
struct RigLevelRow {
    RigLevel level;
    const char* name;
    int bit;
    bool settable;
    int32_t lo;
    int32_t hi;
};

inline constexpr RigLevelRow kRigLevels[] = {
    {RigLevel::Af, "AF", 3, true, 0, 255},
    {RigLevel::Rf, "RF", 4, true, 0, 255},
    {RigLevel::Sql, "SQL", 5, true, 0, 255},
    {RigLevel::RfPower, "RFPOWER", 12, true, 0, 255},
    {RigLevel::MicGain, "MICGAIN", 13, true, 0, 255},
    {RigLevel::KeySpeed, "KEYSPD", 14, true, 4, 60},
    {RigLevel::Strength, "STRENGTH", 30, false, 0, 255},
};

struct RigFuncRow {
    RigFunc func;
    const char* name;
    int bit;
};

inline constexpr RigFuncRow kRigFuncs[] = {
    {RigFunc::Nb, "NB", 1},
    {RigFunc::Vox, "VOX", 3},
    {RigFunc::Lock, "LOCK", 16},
    {RigFunc::Tuner, "TUNER", 30},
};

// What the server does with a protocol command.
enum class RigAction : uint8_t {
    NotAvailable,  // a command of the protocol this radio cannot serve: "RPRT -11"
    Quit,
    ChkVfo,
    DumpState,
    GetPowerstat,
    SetPowerstat,
    GetVfoInfo,
    GetLockMode,
    GetFreq,
    SetFreq,
    GetMode,
    SetMode,
    GetVfo,
    SetVfo,
    GetPtt,
    SetPtt,
    GetSplitVfo,
    SetSplitVfo,
    GetSplitFreq,
    SetSplitFreq,
    GetSplitMode,
    SetSplitMode,
    GetLevel,
    SetLevel,
    GetFunc,
    SetFunc,
    SendRaw,  // only with --rigctld-raw; otherwise "not available"
};

// One protocol command: its one-character name ('\0' when it has only the long name), its
// long name, the arguments it takes, the names of the values it answers (extended form), and
// what the server does with it.
struct RigCommand {
    char shortName;
    const char* longName;
    int argCount;
    const char* valueNames;  // "Frequency", "Mode|Passband" ...; "" for a set
    RigAction action;
};

// The protocol's commands. The ones this radio cannot serve stay listed so that they answer
// "not available" rather than "invalid".
inline constexpr RigCommand kRigCommands[] = {
    {'F', "set_freq", 1, "", RigAction::SetFreq},
    {'f', "get_freq", 0, "Frequency", RigAction::GetFreq},
    {'M', "set_mode", 2, "", RigAction::SetMode},
    {'m', "get_mode", 0, "Mode|Passband", RigAction::GetMode},
    {'V', "set_vfo", 1, "", RigAction::SetVfo},
    {'v', "get_vfo", 0, "VFO", RigAction::GetVfo},
    {'T', "set_ptt", 1, "", RigAction::SetPtt},
    {'t', "get_ptt", 0, "PTT", RigAction::GetPtt},
    {'S', "set_split_vfo", 2, "", RigAction::SetSplitVfo},
    {'s', "get_split_vfo", 0, "Split|TX VFO", RigAction::GetSplitVfo},
    {'I', "set_split_freq", 1, "", RigAction::SetSplitFreq},
    {'i', "get_split_freq", 0, "TX Frequency", RigAction::GetSplitFreq},
    {'X', "set_split_mode", 2, "", RigAction::SetSplitMode},
    {'x', "get_split_mode", 0, "TX Mode|TX Passband", RigAction::GetSplitMode},
    {'L', "set_level", 2, "", RigAction::SetLevel},
    {'l', "get_level", 1, "Level Value", RigAction::GetLevel},
    {'U', "set_func", 2, "", RigAction::SetFunc},
    {'u', "get_func", 1, "Func Status", RigAction::GetFunc},
    {'q', "quit", 0, "", RigAction::Quit},
    {'Q', "quit", 0, "", RigAction::Quit},
    {'\0', "chk_vfo", 0, "ChkVFO", RigAction::ChkVfo},
    {'\0', "dump_state", 0, "", RigAction::DumpState},
    {'\0', "get_powerstat", 0, "Power Status", RigAction::GetPowerstat},
    {'\0', "set_powerstat", 1, "", RigAction::SetPowerstat},
    {'\0', "get_vfo_info", 1, "Freq|Mode|Width|Split|SatMode", RigAction::GetVfoInfo},
    {'\0', "get_lock_mode", 0, "Locked", RigAction::GetLockMode},
    {'w', "send_cmd", 1, "", RigAction::SendRaw},
    {'W', "send_cmd_rx", 2, "", RigAction::SendRaw},
    {'J', "set_rit", 1, "", RigAction::NotAvailable},
    {'j', "get_rit", 0, "", RigAction::NotAvailable},
    {'Z', "set_xit", 1, "", RigAction::NotAvailable},
    {'z', "get_xit", 0, "", RigAction::NotAvailable},
    {'Y', "set_ant", 2, "", RigAction::NotAvailable},
    {'y', "get_ant", 1, "", RigAction::NotAvailable},
    {'b', "send_morse", 1, "", RigAction::NotAvailable},
    {'R', "set_rptr_shift", 1, "", RigAction::NotAvailable},
    {'r', "get_rptr_shift", 0, "", RigAction::NotAvailable},
    {'O', "set_rptr_offs", 1, "", RigAction::NotAvailable},
    {'o', "get_rptr_offs", 0, "", RigAction::NotAvailable},
    {'C', "set_ctcss_tone", 1, "", RigAction::NotAvailable},
    {'c', "get_ctcss_tone", 0, "", RigAction::NotAvailable},
    {'D', "set_dcs_code", 1, "", RigAction::NotAvailable},
    {'d', "get_dcs_code", 0, "", RigAction::NotAvailable},
    {'N', "set_ts", 1, "", RigAction::NotAvailable},
    {'n', "get_ts", 0, "", RigAction::NotAvailable},
    {'P', "set_parm", 2, "", RigAction::NotAvailable},
    {'p', "get_parm", 1, "", RigAction::NotAvailable},
    {'B', "set_bank", 1, "", RigAction::NotAvailable},
    {'E', "set_mem", 1, "", RigAction::NotAvailable},
    {'e', "get_mem", 0, "", RigAction::NotAvailable},
    {'G', "vfo_op", 1, "", RigAction::NotAvailable},
    {'g', "scan", 2, "", RigAction::NotAvailable},
    {'H', "set_channel", 1, "", RigAction::NotAvailable},
    {'h', "get_channel", 1, "", RigAction::NotAvailable},
    {'A', "set_trn", 1, "", RigAction::NotAvailable},
    {'a', "get_trn", 0, "", RigAction::NotAvailable},
    {'*', "reset", 1, "", RigAction::NotAvailable},
    {'_', "get_info", 0, "", RigAction::NotAvailable},
    {'1', "dump_caps", 0, "", RigAction::NotAvailable},
    {'2', "power2mW", 3, "", RigAction::NotAvailable},
    {'4', "mW2power", 3, "", RigAction::NotAvailable},
    {'\0', "stop_morse", 0, "", RigAction::NotAvailable},
    {'\0', "wait_morse", 0, "", RigAction::NotAvailable},
    {'\0', "get_dcd", 0, "", RigAction::NotAvailable},
    {'\0', "set_ctcss_sql", 1, "", RigAction::NotAvailable},
    {'\0', "get_ctcss_sql", 0, "", RigAction::NotAvailable},
    {'\0', "set_dcs_sql", 1, "", RigAction::NotAvailable},
    {'\0', "get_dcs_sql", 0, "", RigAction::NotAvailable},
    {'\0', "send_dtmf", 1, "", RigAction::NotAvailable},
    {'\0', "recv_dtmf", 0, "", RigAction::NotAvailable},
    {'\0', "get_rig_info", 0, "", RigAction::NotAvailable},
    {'\0', "set_clock", 1, "", RigAction::NotAvailable},
    {'\0', "get_clock", 0, "", RigAction::NotAvailable},
    {'\0', "set_vfo_opt", 1, "", RigAction::NotAvailable},
    {'\0', "set_lock_mode", 1, "", RigAction::NotAvailable},
    {'\0', "send_raw", 2, "", RigAction::NotAvailable},
    {'\0', "get_separator", 0, "", RigAction::NotAvailable},
    {'\0', "set_separator", 1, "", RigAction::NotAvailable},
    {'\0', "pause", 1, "", RigAction::NotAvailable},
    {'\0', "password", 1, "", RigAction::NotAvailable},
};

// The command for a one-character name or a long name (without the "\"); nullptr when the
// protocol has no such command.
const RigCommand* rigCommandByShortName(char name);
const RigCommand* rigCommandByLongName(std::string_view name);

namespace caps_detail {
struct StateRange {
    const char* name;
    int32_t lo;
    int32_t hi;
};
#define ZEP_CAPS_RANGE(name, lo, hi, def) {#name, lo, hi},
inline constexpr StateRange kStateRanges[] = {ZEP_RADIO_SCALARS(ZEP_CAPS_RANGE)};
#undef ZEP_CAPS_RANGE

constexpr bool sameName(const char* a, const char* b) {
    while (*a != '\0' && *a == *b) {
        ++a;
        ++b;
    }
    return *a == *b;
}

constexpr StateRange stateRange(const char* name) {
    for (const StateRange& r : kStateRanges) {
        if (sameName(r.name, name)) return r;
    }
    return {name, 0, -1};
}

constexpr uint64_t maskOf(bool settableOnly) {
    uint64_t mask = 0;
    for (const RigLevelRow& row : kRigLevels) {
        if (!settableOnly || row.settable) mask |= 1ull << row.bit;
    }
    return mask;
}

constexpr uint64_t funcMask() {
    uint64_t mask = 0;
    for (const RigFuncRow& row : kRigFuncs)
        mask |= 1ull << row.bit;
    return mask;
}

constexpr uint64_t modeMask() {
    uint64_t mask = 0;
    for (const RigMode& m : kRigModes)
        mask |= m.bit;
    return mask;
}
}  // namespace caps_detail

// The radio as the server describes it.
struct RigCapabilities {
    int64_t rxLowHz;  // the range the state store keeps for the main VFO
    int64_t rxHighHz;
    int64_t txLowHz;  // transmit coverage: 160 m to 6 m
    int64_t txHighHz;
    uint64_t modes;
    uint64_t vfos;     // VFOA and VFOB
    int32_t maxRitHz;  // the clarifier steps up to 9999 Hz either way
    int32_t maxXitHz;
    int32_t maxIfShiftHz;  // the IF shift offset's range
    uint64_t getLevels;
    uint64_t setLevels;
    uint64_t getFuncs;
    uint64_t setFuncs;
};

inline constexpr RigCapabilities kRigCapabilities = {
    caps_detail::stateRange("fa").lo,
    caps_detail::stateRange("fa").hi,
    1800000,
    54000000,
    caps_detail::modeMask(),
    0x3,
    9999,
    9999,
    caps_detail::stateRange("is_offset").hi,
    caps_detail::maskOf(false),
    caps_detail::maskOf(true),
    caps_detail::funcMask(),
    caps_detail::funcMask(),
};
static_assert(kRigCapabilities.rxLowHz == 30000 && kRigCapabilities.rxHighHz == 60000000);
static_assert(kRigCapabilities.maxIfShiftHz == 1000);
static_assert(kRigCapabilities.txLowHz >= kRigCapabilities.rxLowHz &&
              kRigCapabilities.txHighHz <= kRigCapabilities.rxHighHz);

// The \dump_state text for `caps`: every line ends in "\n", the last is "done".
std::string dumpStateText(const RigCapabilities& caps);

}  // namespace zep
