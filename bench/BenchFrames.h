#pragma once

// Answer frames for the benchmarks, drawn from a seeded generator so that every run sees the
// same traffic. Each maker returns the frame without its ';', as the receive queue hands it on.

#include <cstdint>
#include <random>
#include <string>

#include "state/MenuItem.h"
#include "state/MenuItemKind.h"
#include "state/MenuStore.h"
#include "state/RadioState.h"

namespace zep::bench {

// Deterministic choices: mt19937's output sequence is fixed by the language, and the reduction
// to a range is done here rather than by a distribution, whose results differ between libraries.
class Rng {
  public:
    explicit Rng(uint32_t seed) : gen_(seed) {}
    uint32_t below(uint32_t n) { return static_cast<uint32_t>(gen_() % n); }
    uint32_t between(uint32_t lo, uint32_t hi) { return lo + below(hi - lo + 1); }

  private:
    std::mt19937 gen_;
};

// `value` as `width` decimal digits, "0"-filled (higher digits are cut).
inline void appendNumber(std::string& out, uint32_t value, int width) {
    std::string digits(static_cast<size_t>(width), '0');
    for (int i = width - 1; i >= 0; --i) {
        digits[static_cast<size_t>(i)] = static_cast<char>('0' + value % 10);
        value /= 10;
    }
    out += digits;
}

inline void appendDigits(std::string& out, Rng& rng, int width) {
    for (int i = 0; i < width; ++i)
        out += static_cast<char>('0' + rng.below(10));
}

// Frequency report of VFO A or B: "FA" / "FB" + 8 digits in Hz.
inline std::string frequencyFrame(Rng& rng, char vfo) {
    std::string f = {'F', vfo};
    appendNumber(f, rng.between(1800000, 54000000), 8);
    return f;
}

// Status report: P1 (3, unread), frequency (8), sign and offset (5), P4-P8 one character each
// (P6 hexadecimal), P9 two digits, P10 one digit.
inline std::string statusFrame(Rng& rng) {
    std::string f = "IF000";
    appendNumber(f, rng.between(1800000, 54000000), 8);
    f += rng.below(2) ? '+' : '-';
    appendNumber(f, rng.below(10000), 4);
    f += static_cast<char>('0' + rng.below(2));
    f += static_cast<char>('0' + rng.below(2));
    f += "0123456789ABC"[rng.below(13)];
    f += static_cast<char>('0' + rng.below(5));
    f += static_cast<char>('0' + rng.below(3));
    appendNumber(f, rng.below(50), 2);
    f += static_cast<char>('0' + rng.below(3));
    return f;
}

// Setup-menu answer of item n (the menu table must be loaded): the value field is as wide as
// the item answers with in the current state, signed when the item's range goes below 0.
inline std::string menuFrame(Rng& rng, int n) {
    MenuItem item{};
    menuStore().getItem(n, item);
    int width = exAnswerWidth(item, radioState().id_option.get(), radioState().ai.get());
    std::string f = "EX";
    appendNumber(f, static_cast<uint32_t>(n), 3);
    if (width > 0 && item.minValue < 0) {
        f += rng.below(2) ? '+' : '-';
        --width;
    }
    appendDigits(f, rng, width);
    return f;
}

// Keyer memory text: memory 1-5 and 50 characters of text.
inline std::string keyerFrame(Rng& rng) {
    static constexpr char kText[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789     /?=.,";
    std::string f = "KM";
    f += static_cast<char>('1' + rng.below(5));
    for (int i = 0; i < 50; ++i)
        f += kText[rng.below(sizeof kText - 1)];
    return f;
}

// S-meter ("SM", receiver 0 or 1) or transmit meter ("RM", meter 1-3) reading.
inline std::string meterFrame(Rng& rng, bool transmit) {
    std::string f = transmit ? "RM" : "SM";
    f += static_cast<char>('0' + (transmit ? rng.between(1, 3) : rng.below(2)));
    appendNumber(f, rng.below(31), 3);
    return f;
}

}  // namespace zep::bench
