#pragma once

#include <cstdint>

#include "state/Ranged.h"

namespace zep {

// clang-format off
// Scalar settings: X(name, min, max, default).
#define ZEP_RADIO_SCALARS(X)                                                                   \
    X(rt, 0, 1, 0) X(xt, 0, 1, 0) X(bc, 0, 1, 0) X(lk, 0, 1, 0) X(fs, 0, 1, 0) X(vs, 0, 1, 0)   \
    X(kr, 0, 1, 0) X(ts, 0, 1, 0) X(ds, 0, 1, 0) X(mx, 0, 1, 0) X(vx, 0, 1, 0) X(bi, 0, 1, 0)   \
    X(cs, 0, 1, 0) X(ft, 0, 1, 0) X(bp_on, 0, 1, 0) X(ml_on, 0, 1, 0) X(an_p2, 0, 1, 0)         \
    X(an_p3, 0, 1, 0) X(if_p4, 0, 1, 0) X(if_p5, 0, 1, 0) X(oi_p4, 0, 1, 0) X(oi_p5, 0, 1, 0)   \
    X(by_p1, 0, 1, 0) X(by_p2, 0, 1, 0) X(ul, 0, 1, 0) X(ps, 0, 1, 0) X(ai, 0, 1, 0)            \
    X(pr, 0, 2, 0) X(co_mode, 0, 2, 0) X(pa, 0, 2, 1) X(sc, 0, 2, 0) X(tx, 0, 2, 0)              \
    X(rs, 0, 2, 0) X(if_p8, 0, 2, 0) X(if_p10, 0, 2, 0) X(oi_p8, 0, 2, 0) X(oi_p10, 0, 2, 0)    \
    X(ac, 0, 2, 0) X(fr, 0, 3, 0) X(ra, 0, 3, 0) X(oi_p7, 0, 3, 0) X(if_p7, 0, 4, 0)            \
    X(ms, 0, 5, 0) X(dp, 0, 6, 0) X(rf, 0, 6, 5) X(sf, 0, 8, 8) X(if_p6, 0, 12, 0)              \
    X(oi_p6, 0, 12, 0) X(kp, 0, 15, 0) X(rl, 1, 15, 1) X(sh, 0, 31, 16) X(co_level, 0, 40, 1)   \
    X(if_p9, 0, 49, 0) X(oi_p9, 0, 49, 0) X(ks, 4, 60, 4) X(ro_p3, 0, 100, 0) X(mc, 0, 117, 0)  \
    X(ml_level, 0, 255, 0) X(rm, 0, 255, 0) X(mg, 0, 255, 0) X(pl, 0, 255, 0) X(vg, 0, 255, 0)  \
    X(pc, 0, 255, 0) X(bp_level, 0, 400, 0) X(ro_p2, 0, 450, 0) X(id_option, 0, 999, 0)         \
    X(is_offset, -1000, 1000, 0) X(sd, 0, 5000, 0) X(vd, 0, 5000, 0)                            \
    X(fa, 30000, 60000000, 7000000) X(fb, 30000, 60000000, 7000000)                             \
    X(if_freq, 0, 99999999, 0) X(oi_freq, 0, 99999999, 0) X(id, 251, 252, 251)                  \
    X(bg, -1, 5, 3) X(bg_p1, -1, 21, 0) X(bg_p2, -1, 11, 0) X(km_last, 1, 5, 1)                 \
    X(menu_item_count, 1, 500, 136)

// Per-receiver and other arrays: X(name, count, min, max, default). The exceptions to the
// defaults (ri[7] and md[1]) are applied by the reset.
#define ZEP_RADIO_ARRAYS(X)                                                                    \
    X(nr, 2, 0, 1, 0) X(na, 2, 0, 1, 0) X(vf_on, 2, 0, 1, 0) X(vf_p4, 2, 0, 1, 0)              \
    X(ri, 9, 0, 1, 0) X(nb, 2, 0, 2, 0) X(ct, 2, 0, 2, 0) X(os, 2, 0, 2, 0) X(gt, 2, 0, 6, 6)  \
    X(md, 2, 0, 12, 0) X(cn, 2, 0, 49, 0) X(nl, 2, 0, 255, 0) X(sq, 2, 0, 255, 0)              \
    X(ag, 2, 0, 255, 0) X(rg, 2, 0, 255, 0) X(sm, 2, 0, 255, 0) X(vf_level, 2, 0, 255, 0)

// Double settings: X(name, min, max, default).
#define ZEP_RADIO_REALS(X) X(if_offset, -9999.0, 9999.0, 0.0) X(oi_offset, -9999.0, 9999.0, 0.0)
// clang-format on

// The program's model of the transceiver: the last value it reported for every decoded
// setting. Written by the answer analysis, read by everyone else. Values are atomics and
// texts are copied under a lock, so readers on other threads always see whole values.
struct RadioState {
#define ZEP_DECLARE_SCALAR(name, lo, hi, def) RangedValue name;
#define ZEP_DECLARE_ARRAY(name, n, lo, hi, def) RangedValue name[n];
#define ZEP_DECLARE_REAL(name, lo, hi, def) RangedReal name;
    ZEP_RADIO_SCALARS(ZEP_DECLARE_SCALAR)
    ZEP_RADIO_ARRAYS(ZEP_DECLARE_ARRAY)
    ZEP_RADIO_REALS(ZEP_DECLARE_REAL)
#undef ZEP_DECLARE_SCALAR
#undef ZEP_DECLARE_ARRAY
#undef ZEP_DECLARE_REAL

    // Parametric equaliser block: pe[set][band][kind]; set 0 and 1 stand for P1 "0" and "2".
    RangedValue pe[2][3][3];
    // Keyer memories 1-5 in slots 0-4.
    KeyerMemoryText km_text[5];

    // Loads every record from the initial table (value, range) and empties the keyer texts.
    void reset();

    // Visits every integer record group: f(name, records, count).
    template <class F>
    void forEachValue(F&& f) {
#define ZEP_VISIT_SCALAR(name, lo, hi, def) f(#name, &name, 1);
#define ZEP_VISIT_ARRAY(name, n, lo, hi, def) f(#name, name, n);
        ZEP_RADIO_SCALARS(ZEP_VISIT_SCALAR)
        ZEP_RADIO_ARRAYS(ZEP_VISIT_ARRAY)
#undef ZEP_VISIT_SCALAR
#undef ZEP_VISIT_ARRAY
    }
};

// The process-wide state store.
RadioState& radioState();

}  // namespace zep
