#include "app/StateDump.h"

#include <cmath>
#include <cstdint>

#include <nlohmann/json.hpp>

#include "platform/FileIo.h"
#include "protocol/LinkState.h"
#include "state/MenuItem.h"
#include "state/MenuStore.h"
#include "state/RadioState.h"

namespace zep {

namespace {

using Json = nlohmann::ordered_json;

// Integral values as integers, others as doubles; values that are not numbers as null.
Json number(double v) {
    if (!std::isfinite(v)) return nullptr;
    if (v == std::floor(v) && std::fabs(v) < 1e15) return static_cast<int64_t>(v);
    return v;
}

// The transceiver's text is bytes, not UTF-8: each byte is taken as the character of that
// code (Latin-1), so the document stays valid whatever the transceiver sent.
std::string latin1ToUtf8(const std::string& bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (unsigned char c : bytes) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

}  // namespace

std::string stateDumpJson() {
    RadioState& rs = radioState();
    Json doc = Json::object();
    doc["link"] = linkStateName(linkState());

    rs.forEachValue([&doc](const char* name, const RangedValue* records, int count) {
        if (count == 1) {  // every array has two records or more
            doc[name] = number(records[0].get());
            return;
        }
        Json values = Json::array();
        for (int i = 0; i < count; ++i)
            values.push_back(number(records[i].get()));
        doc[name] = std::move(values);
    });
    doc["if_offset"] = number(rs.if_offset.get());
    doc["oi_offset"] = number(rs.oi_offset.get());

    Json pe = Json::array();
    for (int set = 0; set < 2; ++set) {
        Json bands = Json::array();
        for (int band = 0; band < 3; ++band) {
            Json kinds = Json::array();
            for (int kind = 0; kind < 3; ++kind)
                kinds.push_back(number(rs.pe[set][band][kind].get()));
            bands.push_back(std::move(kinds));
        }
        pe.push_back(std::move(bands));
    }
    doc["pe"] = std::move(pe);

    Json texts = Json::array();
    for (int i = 0; i < 5; ++i)
        texts.push_back(latin1ToUtf8(rs.km_text[i].text()));
    doc["km_text"] = std::move(texts);

    Json menu = Json::array();
    for (int n = 1; n <= kMenuItemCount; ++n) {
        MenuItem item{};
        menu.push_back(number(menuStore().getItem(n, item) ? item.value : 0.0));
    }
    doc["menu"] = std::move(menu);

    // Escaped to ASCII, so a reader that takes the file byte by byte sees no surprises.
    return doc.dump(2, ' ', true) + "\n";
}

bool writeStateDump(const std::string& path) {
    return writeFileAtomically(path, stateDumpJson());
}

}  // namespace zep
