#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "state/Ranged.h"

namespace zep {

// A plain mirror value: stored unconditionally.
class PlainValue {
  public:
    int32_t get() const { return value_.load(std::memory_order_relaxed); }
    bool set(int32_t v) {
        value_.store(v, std::memory_order_relaxed);
        return true;
    }

  private:
    std::atomic<int32_t> value_{0};
};

// clang-format off
// Plain mirror fields: X(name, count); a count of 0 declares a single record.
#define ZEP_MIRROR_PLAIN(X)                                                                  \
    X(ds, 0) X(cs, 0) X(pr, 0) X(ml_on, 0) X(kr, 0) X(bi, 0) X(nr, 0) X(bc, 0) X(lk, 0)      \
    X(fs, 0) X(xt, 0) X(rt, 0) X(na, 2) X(md, 2) X(ps, 0) X(ai, 0) X(mx, 0) X(vx, 0) X(fr, 0) \
    X(vs, 0)

// Ranged mirror fields: X(name, count, min, max, default); count 0 as above.
#define ZEP_MIRROR_RANGED(X)                                                                 \
    X(fa, 0, 30000, 60000000, 0) X(fb, 0, 30000, 60000000, 0) X(co_mode, 0, 0, 2, 0)          \
    X(md_class, 0, 0, 2, 0) X(bp_on, 0, 0, 1, 0) X(ms, 0, 0, 5, 0) X(ml_level, 0, 1, 255, 1)  \
    X(bp_level, 0, 1, 400, 1) X(co_level, 0, 1, 40, 1) X(ks, 0, 4, 60, 4) X(kp, 0, 0, 15, 0)  \
    X(nl, 0, 0, 255, 0) X(sq, 2, 0, 255, 0) X(ag, 2, 0, 255, 0) X(rg, 2, 0, 255, 0)           \
    X(mg, 0, 0, 255, 0) X(pl, 0, 0, 255, 0) X(vg, 0, 0, 255, 0) X(pc, 0, 0, 255, 0)           \
    X(sd, 0, 0, 5000, 0) X(is_offset, 0, -1000, 1000, 0) X(sh, 0, 0, 31, 0) X(rl, 0, 1, 15, 1)
// clang-format on

namespace mirror_detail {
template <class T, int N>
struct Field {
    using type = T[N];
};
template <class T>
struct Field<T, 0> {
    using type = T;
};
template <class T>
T* begin(T& r) {
    return &r;
}
template <class T, size_t N>
T* begin(T (&r)[N]) {
    return r;
}
template <class T>
constexpr size_t count(T&) {
    return 1;
}
template <class T, size_t N>
constexpr size_t count(T (&)[N]) {
    return N;
}
}  // namespace mirror_detail

// The second, smaller copy of the state that command generation builds toggles and steps
// from. Each field is written after the state store field of the same name, with the value
// the store then holds.
struct StateMirror {
#define ZEP_DECLARE_PLAIN(name, n) mirror_detail::Field<PlainValue, n>::type name;
#define ZEP_DECLARE_RANGED(name, n, lo, hi, def) mirror_detail::Field<RangedValue, n>::type name;
    ZEP_MIRROR_PLAIN(ZEP_DECLARE_PLAIN)
    ZEP_MIRROR_RANGED(ZEP_DECLARE_RANGED)
#undef ZEP_DECLARE_PLAIN
#undef ZEP_DECLARE_RANGED

    void reset();
};

StateMirror& stateMirror();

}  // namespace zep
