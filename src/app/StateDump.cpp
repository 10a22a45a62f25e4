#include "app/StateDump.h"

#include <cmath>
#include <cstdio>

#include "menu/MenuItem.h"
#include "menu/MenuStore.h"
#include "platform/FileIo.h"
#include "protocol/LinkState.h"
#include "protocol/RadioState.h"

namespace zep {

namespace {

void appendNumber(std::string& out, double v) {
    if (!std::isfinite(v)) {
        out += "null";
        return;
    }
    char buf[40];
    // Integral values print without a fraction; others with enough digits to read back.
    if (v == std::floor(v) && std::fabs(v) < 1e15) {
        std::snprintf(buf, sizeof buf, "%.0f", v);
    } else {
        std::snprintf(buf, sizeof buf, "%.17g", v);
    }
    out += buf;
}

void appendString(std::string& out, const std::string& s) {
    out += '"';
    for (unsigned char c : s) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20 || c >= 0x7F) {
            // Control characters and bytes outside ASCII are written as escapes, so the
            // document stays valid whatever the transceiver sent.
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", c);
            out += buf;
        } else {
            out += static_cast<char>(c);
        }
    }
    out += '"';
}

void appendKey(std::string& out, const char* key) {
    out += ",\n  ";
    appendString(out, key);
    out += ": ";
}

}  // namespace

std::string stateDumpJson() {
    RadioState& rs = radioState();
    std::string out = "{\n  \"link\": ";
    appendString(out, linkStateName(linkState()));

    rs.forEachValue([&out](const char* name, const RangedValue* records, int count) {
        appendKey(out, name);
        if (count == 1) {  // every array has two records or more
            appendNumber(out, records[0].get());
            return;
        }
        out += '[';
        for (int i = 0; i < count; ++i) {
            if (i > 0) out += ", ";
            appendNumber(out, records[i].get());
        }
        out += ']';
    });
    appendKey(out, "if_offset");
    appendNumber(out, rs.if_offset.get());
    appendKey(out, "oi_offset");
    appendNumber(out, rs.oi_offset.get());

    appendKey(out, "pe");
    out += '[';
    for (int set = 0; set < 2; ++set) {
        out += set ? ", [" : "[";
        for (int band = 0; band < 3; ++band) {
            out += band ? ", [" : "[";
            for (int kind = 0; kind < 3; ++kind) {
                if (kind) out += ", ";
                appendNumber(out, rs.pe[set][band][kind].get());
            }
            out += ']';
        }
        out += ']';
    }
    out += ']';

    appendKey(out, "km_text");
    out += '[';
    for (int i = 0; i < 5; ++i) {
        if (i) out += ", ";
        appendString(out, rs.km_text[i].text());
    }
    out += ']';

    appendKey(out, "menu");
    out += '[';
    for (int n = 1; n <= kMenuItemCount; ++n) {
        MenuItem item{};
        if (n > 1) out += ", ";
        appendNumber(out, menuStore().getItem(n, item) ? item.value : 0.0);
    }
    out += "]\n}\n";
    return out;
}

bool writeStateDump(const std::string& path) {
    return writeFileAtomically(path, stateDumpJson());
}

}  // namespace zep
