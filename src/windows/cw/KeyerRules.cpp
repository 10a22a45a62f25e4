/*
 * Keyer text rules: one character test serves the box filter, the cleaning of a read memory and
 * the check before a write frame is built, while a counter maps the first answers to boxes in
 * turn.
 */
#include "windows/cw/KeyerRules.h"

#include <algorithm>

namespace zep {

bool keyerCharAccepted(char c) {
    return (c >= ' ' && c <= '_' && c != ';') || c == '}';
}

std::string filterKeyerText(std::string_view text, size_t limit) {
    std::string out;
    out.reserve(std::min(text.size(), limit));
    for (char c : text) {
        if (out.size() >= limit) break;
        if (keyerCharAccepted(c)) out.push_back(c);
    }
    return out;
}

std::string shownKeyerText(std::string_view memory) {
    std::string_view text = memory.substr(0, kKeyerTextLimit);
    // An empty or all-space memory finds nothing and shows as an empty box.
    const size_t end = text.find_last_not_of(' ');
    if (end == std::string_view::npos) return {};
    return filterKeyerText(text.substr(0, end + 1));
}

std::string keyerWriteFrame(int memory, std::string_view text) {
    if (memory < 1 || memory > kKeyerMemories || text.empty() ||
        text.size() > static_cast<size_t>(kKeyerTextLimit)) {
        return {};
    }
    for (char c : text) {
        if (!keyerCharAccepted(c)) return {};
    }
    std::string frame = "KM";
    frame += static_cast<char>('0' + memory);
    frame += text;
    frame += ';';
    return frame;
}

int KeyerReadyCounter::answer(int named) {
    // Answers one to five return the new count, not `named`.
    if (count_ < kKeyerMemories) return ++count_;
    return named;
}

}  // namespace zep
