/*
 * Implements the keyer text copies and the start-up reset of the state store, which expands the
 * three setting lists into reset calls and then applies the records that differ from the lists.
 */
#include "state/RadioState.h"

#include <algorithm>

namespace zep {

bool KeyerMemoryText::set(size_t length, const char* text) {
    if (length > kCapacity || text == nullptr) return false;
    std::lock_guard lock(mutex_);
    // The whole slot is zeroed first, so a shorter new text leaves no tail of the old one and the
    // extra byte past kCapacity always stays zero.
    std::fill(std::begin(slot_), std::end(slot_), '\0');
    for (size_t i = 0; i < length && text[i] != '\0'; ++i)
        slot_[i] = text[i];
    return true;
}

bool KeyerMemoryText::get(size_t length, char* out) const {
    if (length > kCapacity || out == nullptr) return false;
    std::lock_guard lock(mutex_);
    std::fill(out, out + length, '\0');
    for (size_t i = 0; i < length && slot_[i] != '\0'; ++i)
        out[i] = slot_[i];
    return true;
}

std::string KeyerMemoryText::text() const {
    std::lock_guard lock(mutex_);
    return std::string(slot_);
}

void KeyerMemoryText::clear() {
    std::lock_guard lock(mutex_);
    std::fill(std::begin(slot_), std::end(slot_), '\0');
}

void RadioState::reset() {
// Ranged::reset takes value, max, min, so the list's (min, max, default) order is reversed here.
#define ZEP_RESET_SCALAR(name, lo, hi, def) name.reset(def, hi, lo);
#define ZEP_RESET_ARRAY(name, n, lo, hi, def) \
    for (auto& r : name)                      \
        r.reset(def, hi, lo);
#define ZEP_RESET_REAL(name, lo, hi, def) name.reset(def, hi, lo);
    ZEP_RADIO_SCALARS(ZEP_RESET_SCALAR)
    ZEP_RADIO_ARRAYS(ZEP_RESET_ARRAY)
    ZEP_RADIO_REALS(ZEP_RESET_REAL)
#undef ZEP_RESET_SCALAR
#undef ZEP_RESET_ARRAY
#undef ZEP_RESET_REAL
    ri[7].reset(1, 1, 0);
    // These run after the array loop, so ri[7] and md[1] start at 1 instead of the list's 0.
    md[1].reset(1, 12, 0);

    // Equaliser block: per kind, the centre-frequency range depends on the band.
    static constexpr int32_t kFreqMax[3] = {7, 9, 18};
    for (auto& set : pe) {
        for (int band = 0; band < 3; ++band) {
            // Index 0 runs from 0 to 7, 9 or 18 by band, index 1 from -20 to 10 starting at 5,
            // index 2 from 1 to 10 starting at 10.
            set[band][0].reset(0, kFreqMax[band], 0);
            set[band][1].reset(5, 10, -20);
            set[band][2].reset(10, 10, 1);
        }
    }
    for (auto& km : km_text)
        km.clear();
}

RadioState& radioState() {
    static RadioState state;
    return state;
}

}  // namespace zep
