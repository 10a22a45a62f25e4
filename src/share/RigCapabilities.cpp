#include "share/RigCapabilities.h"

#include <cinttypes>
#include <cstdio>

namespace zep {

const RigMode* rigModeByName(std::string_view name) {
    for (const RigMode& m : kRigModes) {
        if (name == m.name || (*m.alias != '\0' && name == m.alias)) return &m;
    }
    return nullptr;
}

const RigMode* rigModeByRadio(int32_t radioMode) {
    for (const RigMode& m : kRigModes) {
        if (m.radioMode == radioMode) return &m;
    }
    return nullptr;
}

const RigCommand* rigCommandByShortName(char name) {
    if (name == '\0') return nullptr;
    for (const RigCommand& c : kRigCommands) {
        if (c.shortName == name) return &c;
    }
    return nullptr;
}

const RigCommand* rigCommandByLongName(std::string_view name) {
    for (const RigCommand& c : kRigCommands) {
        if (name == c.longName) return &c;
    }
    return nullptr;
}

namespace {

std::string hex(uint64_t value) {
    char text[24];
    std::snprintf(text, sizeof text, "0x%" PRIx64, value);
    return text;
}

// One frequency range line: start, end, modes, low and high power (mW; -1 not known), VFOs,
// antennas.
std::string rangeLine(int64_t low, int64_t high, const RigCapabilities& caps) {
    char text[160];
    std::snprintf(text, sizeof text, "%.6f %.6f %s -1 -1 %s 0x3\n", static_cast<double>(low),
                  static_cast<double>(high), hex(caps.modes).c_str(), hex(caps.vfos).c_str());
    return text;
}

}  // namespace

std::string dumpStateText(const RigCapabilities& caps) {
    std::string out;
    out.reserve(1024);
    out += "1\n";  // protocol version
    out += "2\n";  // model: the network radio
    out += "0\n";  // ITU region not known
    // Each frequency range list ends with a line of zeros.
    out += rangeLine(caps.rxLowHz, caps.rxHighHz, caps);
    out += "0 0 0 0 0 0 0\n";
    out += rangeLine(caps.txLowHz, caps.txHighHz, caps);
    out += "0 0 0 0 0 0 0\n";
    // Tuning steps (the frequency is set to the hertz), then filters (none announced).
    out += hex(caps.modes) + " 1\n0 0\n";
    out += "0 0\n";
    out += std::to_string(caps.maxRitHz) + "\n";
    out += std::to_string(caps.maxXitHz) + "\n";
    out += std::to_string(caps.maxIfShiftHz) + "\n";
    out += "0\n";  // announces
    out += "0\n";  // preamp list: none
    out += "0\n";  // attenuator list: none
    for (uint64_t mask :
         {caps.getFuncs, caps.setFuncs, caps.getLevels, caps.setLevels, uint64_t{0}, uint64_t{0}})
        out += hex(mask) + "\n";
    out +=
        "vfo_ops=0x0\n"
        "ptt_type=0x1\n"
        "targetable_vfo=0x0\n"
        "has_set_vfo=1\n"
        "has_get_vfo=1\n"
        "has_set_freq=1\n"
        "has_get_freq=1\n"
        "has_set_conf=0\n"
        "has_get_conf=0\n"
        "has_power2mW=0\n"
        "has_mW2power=0\n"
        "timeout=0\n"
        "done\n";
    return out;
}

}  // namespace zep
