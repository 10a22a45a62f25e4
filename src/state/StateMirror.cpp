/*
 * Resets the mirror: plain fields go to 0 and ranged ones take their list default and range, with
 * count and begin treating a single record as a one-element array so one loop form covers both.
 */
#include "state/StateMirror.h"

namespace zep {

void StateMirror::reset() {
#define ZEP_RESET_PLAIN(name, n)                              \
    for (size_t i = 0; i < mirror_detail::count(name); ++i) { \
        mirror_detail::begin(name)[i].set(0);                 \
    }
#define ZEP_RESET_RANGED(name, n, lo, hi, def)                \
    for (size_t i = 0; i < mirror_detail::count(name); ++i) { \
        mirror_detail::begin(name)[i].reset(def, hi, lo);     \
    }
    ZEP_MIRROR_PLAIN(ZEP_RESET_PLAIN)
    ZEP_MIRROR_RANGED(ZEP_RESET_RANGED)
#undef ZEP_RESET_PLAIN
#undef ZEP_RESET_RANGED
}

StateMirror& stateMirror() {
    static StateMirror mirror;
    return mirror;
}

}  // namespace zep
