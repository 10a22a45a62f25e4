/*
 * Checks two integer stores against typed-in tables. The first is RadioState, whose reset loads
 * every named record group, the equaliser block pe, two real offsets and the keyer memory texts.
 * The second is StateMirror, whose fields are split into plain and ranged values. Every ranged
 * record follows one set rule: a value inside min..max is stored, any other value leaves the
 * record unchanged, and set reports success either way. Groups are reached through
 * RadioState::forEachValue and, for the mirror, through visitors built from the ZEP_MIRROR_PLAIN
 * and ZEP_MIRROR_RANGED lists.
 */
#include "state/RadioState.h"
#include "state/StateMirror.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <map>
#include <string>

namespace zep {
namespace {

// Range and start-up value of each integer record group of the state store. Exceptions to a
// group's default are listed separately.
struct Range {
    const char* name;
    // Number of records in the group; nr, nb, md and several others hold two, and ri holds nine.
    int count;
    int32_t min;
    int32_t max;
    // The value reset must load into each record; per-index exceptions are listed in
    // kStateDefaultExceptions. Some defaults sit on a bound, such as rl, ks and id at their min
    // and sf and gt at their max.
    int32_t def;
};

// Every group that forEachValue visits must appear here once, and every entry must be visited; the
// match is by name, so a renamed group fails both checks.
constexpr Range kStateRanges[] = {
    // 0..1
    {"rt", 1, 0, 1, 0},
    {"xt", 1, 0, 1, 0},
    {"bc", 1, 0, 1, 0},
    {"lk", 1, 0, 1, 0},
    {"fs", 1, 0, 1, 0},
    {"vs", 1, 0, 1, 0},
    {"kr", 1, 0, 1, 0},
    {"ts", 1, 0, 1, 0},
    {"ds", 1, 0, 1, 0},
    {"mx", 1, 0, 1, 0},
    {"vx", 1, 0, 1, 0},
    {"bi", 1, 0, 1, 0},
    {"cs", 1, 0, 1, 0},
    {"ft", 1, 0, 1, 0},
    {"bp_on", 1, 0, 1, 0},
    {"ml_on", 1, 0, 1, 0},
    {"an_p2", 1, 0, 1, 0},
    {"an_p3", 1, 0, 1, 0},
    {"nr", 2, 0, 1, 0},
    {"na", 2, 0, 1, 0},
    {"vf_on", 2, 0, 1, 0},
    {"vf_p4", 2, 0, 1, 0},
    {"if_p4", 1, 0, 1, 0},
    {"if_p5", 1, 0, 1, 0},
    {"oi_p4", 1, 0, 1, 0},
    {"oi_p5", 1, 0, 1, 0},
    {"by_p1", 1, 0, 1, 0},
    {"by_p2", 1, 0, 1, 0},
    {"ul", 1, 0, 1, 0},
    {"ps", 1, 0, 1, 0},
    {"ai", 1, 0, 1, 0},
    {"ri", 9, 0, 1, 0},
    // 0..2
    {"pr", 1, 0, 2, 0},
    {"co_mode", 1, 0, 2, 0},
    {"nb", 2, 0, 2, 0},
    {"pa", 1, 0, 2, 1},
    {"sc", 1, 0, 2, 0},
    {"tx", 1, 0, 2, 0},
    {"ct", 2, 0, 2, 0},
    {"os", 2, 0, 2, 0},
    {"rs", 1, 0, 2, 0},
    {"if_p8", 1, 0, 2, 0},
    {"if_p10", 1, 0, 2, 0},
    {"oi_p8", 1, 0, 2, 0},
    {"oi_p10", 1, 0, 2, 0},
    {"ac", 1, 0, 2, 0},
    // small ranges
    {"fr", 1, 0, 3, 0},
    {"ra", 1, 0, 3, 0},
    {"oi_p7", 1, 0, 3, 0},
    {"if_p7", 1, 0, 4, 0},
    {"ms", 1, 0, 5, 0},
    {"dp", 1, 0, 6, 0},
    {"rf", 1, 0, 6, 5},
    {"gt", 2, 0, 6, 6},
    {"sf", 1, 0, 8, 8},
    {"if_p6", 1, 0, 12, 0},
    {"oi_p6", 1, 0, 12, 0},
    {"md", 2, 0, 12, 0},
    {"kp", 1, 0, 15, 0},
    {"rl", 1, 1, 15, 1},
    {"sh", 1, 0, 31, 16},
    {"co_level", 1, 0, 40, 1},
    {"if_p9", 1, 0, 49, 0},
    {"oi_p9", 1, 0, 49, 0},
    {"cn", 2, 0, 49, 0},
    {"ks", 1, 4, 60, 4},
    {"ro_p3", 1, 0, 100, 0},
    {"mc", 1, 0, 117, 0},
    // 0..255
    {"ml_level", 1, 0, 255, 0},
    {"rm", 1, 0, 255, 0},
    {"nl", 2, 0, 255, 0},
    {"mg", 1, 0, 255, 0},
    {"pl", 1, 0, 255, 0},
    {"vg", 1, 0, 255, 0},
    {"sq", 2, 0, 255, 0},
    {"ag", 2, 0, 255, 0},
    {"rg", 2, 0, 255, 0},
    {"sm", 2, 0, 255, 0},
    {"vf_level", 2, 0, 255, 0},
    {"pc", 1, 0, 255, 0},
    // wide ranges
    {"bp_level", 1, 0, 400, 0},
    {"ro_p2", 1, 0, 450, 0},
    {"id_option", 1, 0, 999, 0},
    {"is_offset", 1, -1000, 1000, 0},
    {"sd", 1, 0, 5000, 0},
    {"vd", 1, 0, 5000, 0},
    {"fa", 1, 30000, 60000000, 7000000},
    {"fb", 1, 30000, 60000000, 7000000},
    {"if_freq", 1, 0, 99999999, 0},
    {"oi_freq", 1, 0, 99999999, 0},
    {"id", 1, 251, 252, 251},
    {"bg", 1, -1, 5, 3},
    {"bg_p1", 1, -1, 21, 0},
    {"bg_p2", 1, -1, 11, 0},
    {"km_last", 1, 1, 5, 1},
    {"menu_item_count", 1, 1, 500, 136},
};

struct DefaultException {
    const char* name;
    int index;
    int32_t value;
};
// Only ri[7] and md[1] start at 1; every other record of those groups takes the group default of
// 0.
constexpr DefaultException kStateDefaultExceptions[] = {{"ri", 7, 1}, {"md", 1, 1}};

// Linear search by name; returns nullptr for an unknown name, which the callers turn into a test
// failure.
const Range* stateRange(const std::string& name) {
    for (const auto& r : kStateRanges) {
        if (name == r.name) return &r;
    }
    return nullptr;
}

// An exception for this group and index wins over the group's default.
int32_t stateDefault(const Range& r, int index) {
    for (const auto& e : kStateDefaultExceptions) {
        if (r.name == std::string(e.name) && index == e.index) return e.value;
    }
    return r.def;
}

// The set rule on one record: values inside min..max are stored, others leave the record as
// it was, and every set reports success.
template <class Record>
void expectSetRule(Record& rec, int32_t min, int32_t max) {
    EXPECT_TRUE(rec.set(min));
    EXPECT_EQ(rec.get(), min);
    EXPECT_TRUE(rec.set(max));
    EXPECT_EQ(rec.get(), max);
    // Held as int64_t so that min - 1 and max + 1 cannot overflow when a bound is an int32 limit.
    const int64_t outside[] = {int64_t{min} - 1, int64_t{max} + 1,
                               std::numeric_limits<int32_t>::min(),
                               std::numeric_limits<int32_t>::max()};
    for (int64_t v : outside) {
        // Skips candidates that fall inside the range, such as an int32 limit of a range that
        // reaches it.
        if (v >= min && v <= max) continue;
        // A min - 1 or max + 1 that has left the int32 range cannot be passed to set, so it is
        // dropped.
        if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max()) {
            continue;
        }
        EXPECT_TRUE(rec.set(static_cast<int32_t>(v))) << v;
        // The last stored value was max, so a refused value must leave max in place.
        EXPECT_EQ(rec.get(), max) << "after set(" << v << ")";
    }
    // A final valid set shows the record still accepts values after refusals; a range with min
    // equal to max has no min + 1.
    if (max > min) {
        EXPECT_TRUE(rec.set(min + 1));
        EXPECT_EQ(rec.get(), min + 1);
    }
}

class RadioStateTest : public ::testing::Test {
  protected:
    // Each test starts from reset, and the range and default checks compare against what reset
    // wrote.
    void SetUp() override { state.reset(); }
    RadioState state;
};

TEST_F(RadioStateTest, ResetLoadsEveryRangeAndDefault) {
    std::map<std::string, int> visits;
    // The callback receives the group name, a pointer to the group's first record and the record
    // count.
    state.forEachValue([&](const char* name, RangedValue* records, int count) {
        SCOPED_TRACE(name);
        ++visits[name];
        const Range* r = stateRange(name);
        ASSERT_NE(r, nullptr) << "no range known for " << name;
        ASSERT_EQ(count, r->count);
        for (int i = 0; i < count; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(records[i].min(), r->min);
            EXPECT_EQ(records[i].max(), r->max);
            EXPECT_EQ(records[i].get(), stateDefault(*r, i));
        }
    });
    // Each expected group must be visited exactly once.
    for (const auto& r : kStateRanges)
        EXPECT_EQ(visits[r.name], 1) << r.name;
    // Equal sizes mean no group outside the table was visited.
    EXPECT_EQ(visits.size(), std::size(kStateRanges));
}

TEST_F(RadioStateTest, EveryRecordFollowsTheSetRule) {
    state.forEachValue([&](const char* name, RangedValue* records, int count) {
        for (int i = 0; i < count; ++i) {
            SCOPED_TRACE(std::string(name) + "[" + std::to_string(i) + "]");
            expectSetRule(records[i], records[i].min(), records[i].max());
        }
    });
    // The equaliser block is walked by its own indices, two sets by three bands by three kinds,
    // because each record has its own range.
    for (auto& set : state.pe) {
        for (auto& band : set) {
            for (auto& rec : band)
                expectSetRule(rec, rec.min(), rec.max());
        }
    }
}

TEST_F(RadioStateTest, NamedBoundaries) {
    struct Case {
        RangedValue RadioState::*field;
        const char* name;
        int32_t value;
        int32_t expected;
    };
    // For groups whose default lies inside the range, a refused value leaves the default. fa set
    // to 29999 keeps 7000000, bg set to 6 keeps 3, and menu_item_count set to 0 keeps 136. bg
    // accepts -1, its minimum.
    const Case cases[] = {
        {&RadioState::fa, "fa", 29999, 7000000},
        {&RadioState::fa, "fa", 60000001, 7000000},
        {&RadioState::fa, "fa", 30000, 30000},
        {&RadioState::fa, "fa", 60000000, 60000000},
        {&RadioState::fb, "fb", 29999, 7000000},
        {&RadioState::fb, "fb", 60000001, 7000000},
        {&RadioState::bg, "bg", -1, -1},
        {&RadioState::bg, "bg", -2, 3},
        {&RadioState::bg, "bg", 6, 3},
        {&RadioState::bg_p1, "bg_p1", -1, -1},
        {&RadioState::bg_p1, "bg_p1", 21, 21},
        {&RadioState::bg_p1, "bg_p1", 22, 0},
        {&RadioState::bg_p2, "bg_p2", -1, -1},
        {&RadioState::bg_p2, "bg_p2", 12, 0},
        {&RadioState::id, "id", 250, 251},
        {&RadioState::id, "id", 252, 252},
        {&RadioState::is_offset, "is_offset", -1000, -1000},
        {&RadioState::is_offset, "is_offset", -1001, 0},
        {&RadioState::rl, "rl", 0, 1},
        {&RadioState::ks, "ks", 3, 4},
        {&RadioState::sh, "sh", 32, 16},
        {&RadioState::menu_item_count, "menu_item_count", 0, 136},
    };
    for (const auto& c : cases) {
        // Reset before each case, so a refused set leaves exactly the default named in expected.
        state.reset();
        EXPECT_TRUE((state.*c.field).set(c.value));
        EXPECT_EQ((state.*c.field).get(), c.expected) << c.name << " set(" << c.value << ")";
    }
}

TEST_F(RadioStateTest, EqualiserBlockRangesAndDefaults) {
    // Per kind: {min, max} for bands 0-2, and the default.
    struct KindRange {
        int32_t min[3];
        int32_t max[3];
        int32_t def;
    };
    // Kind 0 ranges grow by band, to 7, 9 and 18, one less than the 8, 10 and 19 words of menu
    // items 125, 128 and 131. Kinds 1 and 2 keep -20..10 and 1..10 in all bands.
    const KindRange kinds[3] = {
        {{0, 0, 0}, {7, 9, 18}, 0},
        {{-20, -20, -20}, {10, 10, 10}, 5},
        {{1, 1, 1}, {10, 10, 10}, 10},
    };
    for (int set = 0; set < 2; ++set) {
        for (int band = 0; band < 3; ++band) {
            for (int kind = 0; kind < 3; ++kind) {
                SCOPED_TRACE(testing::Message()
                             << "pe[" << set << "][" << band << "][" << kind << "]");
                const RangedValue& rec = state.pe[set][band][kind];
                EXPECT_EQ(rec.min(), kinds[kind].min[band]);
                EXPECT_EQ(rec.max(), kinds[kind].max[band]);
                EXPECT_EQ(rec.get(), kinds[kind].def);
            }
        }
    }
}

TEST_F(RadioStateTest, RealsRangeDefaultAndSetRule) {
    for (RangedReal RadioState::*field : {&RadioState::if_offset, &RadioState::oi_offset}) {
        RangedReal& rec = state.*field;
        EXPECT_EQ(rec.min(), -9999.0);
        EXPECT_EQ(rec.max(), 9999.0);
        EXPECT_EQ(rec.get(), 0.0);

        struct Step {
            double value;
            double expected;
        };
        // 9999.5 and -9999.01 lie just outside the range and are refused. After 12.5 is stored,
        // NaN and both infinities are also refused and leave 12.5, while set still returns true.
        const Step steps[] = {
            {9999.0, 9999.0},
            {9999.5, 9999.0},
            {-9999.0, -9999.0},
            {-9999.01, -9999.0},
            {12.5, 12.5},
            {std::nan(""), 12.5},
            {std::numeric_limits<double>::infinity(), 12.5},
            {-std::numeric_limits<double>::infinity(), 12.5},
        };
        for (const auto& s : steps) {
            EXPECT_TRUE(rec.set(s.value));
            EXPECT_EQ(rec.get(), s.expected) << "after set(" << s.value << ")";
        }
    }
}

TEST_F(RadioStateTest, ResetRestoresDefaultsAfterChanges) {
    state.forEachValue([](const char*, RangedValue* records, int count) {
        for (int i = 0; i < count; ++i) {
            // Moves each record to the bound it is not at (min when at max, max otherwise), so
            // every record whose min is below its max ends away from its default.
            records[i].set(records[i].get() == records[i].max() ? records[i].min()
                                                                : records[i].max());
        }
    });
    for (auto& set : state.pe) {
        for (auto& band : set) {
            for (auto& rec : band)
                rec.set(rec.get() == rec.max() ? rec.min() : rec.max());
        }
    }
    // The reals and keyer texts are changed too, so the test shows that reset covers them.
    state.if_offset.set(100.0);
    state.oi_offset.set(-100.0);
    for (auto& km : state.km_text)
        km.set(5, "HELLO");

    state.reset();

    state.forEachValue([](const char* name, RangedValue* records, int count) {
        const Range* r = stateRange(name);
        ASSERT_NE(r, nullptr) << name;
        for (int i = 0; i < count; ++i) {
            EXPECT_EQ(records[i].get(), stateDefault(*r, i)) << name << "[" << i << "]";
        }
    });
    // One spot check per equaliser kind: 0, 5 and 10 are the kind defaults.
    EXPECT_EQ(state.pe[1][2][0].get(), 0);
    EXPECT_EQ(state.pe[0][1][1].get(), 5);
    EXPECT_EQ(state.pe[1][0][2].get(), 10);
    EXPECT_EQ(state.if_offset.get(), 0.0);
    EXPECT_EQ(state.oi_offset.get(), 0.0);
    for (const auto& km : state.km_text)
        EXPECT_EQ(km.text(), "");
}

// Keyer memory slots.
constexpr char kSentinel = '#';
// The sentinel marks bytes that must stay untouched. k60 is 60 characters, more than the 51-byte
// capacity, so a cut at 50 or 51 shows.
const std::string k60 = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz01234567";

TEST(KeyerMemoryTextTest, SetLimitsAndCopy) {
    EXPECT_EQ(KeyerMemoryText::kCapacity, 51u);
    EXPECT_EQ(KeyerMemoryText::kStandardLength, 50u);

    struct Case {
        size_t length;
        const char* text;
        bool ok;
        std::string stored;  // text after the call; "OLD" when refused
    };
    // set refuses a length above 51 or a null text and keeps OLD. Otherwise it copies up to length
    // characters and stops earlier at a zero byte, so "AB\0CD" stores AB and length 0 stores an
    // empty text.
    const Case cases[] = {
        {52, "A", false, "OLD"},
        {1000, "A", false, "OLD"},
        {10, nullptr, false, "OLD"},
        {51, k60.c_str(), true, k60.substr(0, 51)},
        {50, k60.c_str(), true, k60.substr(0, 50)},
        {5, "CQ", true, "CQ"},
        {3, "HELLO", true, "HEL"},
        {10, "AB\0CD", true, "AB"},
        {0, "XYZ", true, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "set(" << c.length << ", " << (c.text ? c.text : "null") << ")");
        KeyerMemoryText km;
        ASSERT_TRUE(km.set(3, "OLD"));
        EXPECT_EQ(km.set(c.length, c.text), c.ok);
        EXPECT_EQ(km.text(), c.stored);

        // Whatever was stored before is gone: the slot past the text reads as zeros.
        char out[KeyerMemoryText::kCapacity];
        // Filling with the sentinel exposes any byte that get fails to write.
        std::memset(out, kSentinel, sizeof out);
        ASSERT_TRUE(km.get(KeyerMemoryText::kCapacity, out));
        // Bytes after the text read as zeros, so no trace of OLD survives a shorter text.
        for (size_t i = c.stored.size(); i < KeyerMemoryText::kCapacity; ++i) {
            EXPECT_EQ(out[i], '\0') << i;
        }
    }
}

TEST(KeyerMemoryTextTest, ShorterTextReplacesLongerOne) {
    KeyerMemoryText km;
    ASSERT_TRUE(km.set(51, k60.c_str()));
    // The 51-character text is replaced by two characters, and the other 49 bytes become zero.
    ASSERT_TRUE(km.set(2, "73"));
    char out[KeyerMemoryText::kCapacity];
    std::memset(out, kSentinel, sizeof out);
    ASSERT_TRUE(km.get(sizeof out, out));
    EXPECT_EQ(std::string(out, 2), "73");
    for (size_t i = 2; i < sizeof out; ++i)
        EXPECT_EQ(out[i], '\0') << i;
}

TEST(KeyerMemoryTextTest, GetLimitsZeroFillAndBounds) {
    KeyerMemoryText km;
    ASSERT_TRUE(km.set(5, "HELLO"));

    struct Case {
        size_t length;
        bool nullOut;
        bool ok;
        std::string written;  // out[0..length) on success
    };
    // get refuses a length above 51 or a null out, and then writes nothing. Otherwise it writes
    // exactly length bytes, the text followed by zeros, so get(10) gives HELLO plus five zero
    // bytes and get(3) gives HEL.
    const Case cases[] = {
        {52, false, false, ""},
        {10, true, false, ""},
        {10, false, true, std::string("HELLO\0\0\0\0\0", 10)},
        {3, false, true, "HEL"},
        {5, false, true, "HELLO"},
        {0, false, true, ""},
        {51, false, true, std::string("HELLO") + std::string(46, '\0')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "get(" << c.length << ")");
        char out[64];
        std::memset(out, kSentinel, sizeof out);
        EXPECT_EQ(km.get(c.length, c.nullOut ? nullptr : out), c.ok);
        const size_t written = c.ok ? c.length : 0;
        EXPECT_EQ(std::string(out, written), c.written);
        // Bytes at or past length keep the sentinel, so get adds no terminator of its own.
        for (size_t i = written; i < sizeof out; ++i)
            ASSERT_EQ(out[i], kSentinel) << i;
    }

    // A full 51-character text comes out whole.
    ASSERT_TRUE(km.set(51, k60.c_str()));
    char full[KeyerMemoryText::kCapacity + 1];
    // One spare byte past the capacity; its sentinel must survive a full-length get.
    full[KeyerMemoryText::kCapacity] = kSentinel;
    ASSERT_TRUE(km.get(KeyerMemoryText::kCapacity, full));
    EXPECT_EQ(std::string(full, KeyerMemoryText::kCapacity), k60.substr(0, 51));
    EXPECT_EQ(full[KeyerMemoryText::kCapacity], kSentinel);
}

TEST_F(RadioStateTest, KeyerMemoriesStartEmptyAndAreIndependent) {
    for (auto& km : state.km_text) {
        char out[KeyerMemoryText::kCapacity];
        std::memset(out, kSentinel, sizeof out);
        ASSERT_TRUE(km.get(sizeof out, out));
        for (char ch : out)
            EXPECT_EQ(ch, '\0');
    }
    // Writing slot 2 changes no other slot; the loop checks five slots.
    ASSERT_TRUE(state.km_text[2].set(4, "TEST"));
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(state.km_text[i].text(), i == 2 ? "TEST" : "") << i;
}

// Mirror fields: plain ones by name and count, ranged ones with range and default.
struct PlainField {
    const char* name;
    int count;
};
// Only names and counts are listed, because plain fields have no range and reset to 0; nr counts
// one record here, though the store holds two.
constexpr PlainField kMirrorPlain[] = {
    {"ds", 1}, {"cs", 1}, {"pr", 1}, {"ml_on", 1}, {"kr", 1}, {"bi", 1}, {"nr", 1},
    {"bc", 1}, {"lk", 1}, {"fs", 1}, {"xt", 1},    {"rt", 1}, {"na", 2}, {"md", 2},
    {"ps", 1}, {"ai", 1}, {"mx", 1}, {"vx", 1},    {"fr", 1}, {"vs", 1},
};
// Ranges differ from the store's. fa and fb start at 0, below their min of 30000. ml_level,
// bp_level and co_level start from 1, sh defaults to 0, and nl holds one record.
constexpr Range kMirrorRanged[] = {
    {"fa", 1, 30000, 60000000, 0}, {"fb", 1, 30000, 60000000, 0}, {"co_mode", 1, 0, 2, 0},
    {"md_class", 1, 0, 2, 0},      {"bp_on", 1, 0, 1, 0},         {"ms", 1, 0, 5, 0},
    {"ml_level", 1, 1, 255, 1},    {"bp_level", 1, 1, 400, 1},    {"co_level", 1, 1, 40, 1},
    {"ks", 1, 4, 60, 4},           {"kp", 1, 0, 15, 0},           {"nl", 1, 0, 255, 0},
    {"sq", 2, 0, 255, 0},          {"ag", 2, 0, 255, 0},          {"rg", 2, 0, 255, 0},
    {"mg", 1, 0, 255, 0},          {"pl", 1, 0, 255, 0},          {"vg", 1, 0, 255, 0},
    {"pc", 1, 0, 255, 0},          {"sd", 1, 0, 5000, 0},         {"is_offset", 1, -1000, 1000, 0},
    {"sh", 1, 0, 31, 0},           {"rl", 1, 1, 15, 1},
};

template <class F>
void forEachPlain(StateMirror& m, F&& f) {
// ZEP_MIRROR_PLAIN expands this once per plain field; #name turns the field into the string the
// tables are matched against, and mirror_detail::begin and count supply its records and record
// count.
#define ZEP_TEST_VISIT(name, n) \
    f(#name, mirror_detail::begin(m.name), static_cast<int>(mirror_detail::count(m.name)));
    ZEP_MIRROR_PLAIN(ZEP_TEST_VISIT)
#undef ZEP_TEST_VISIT
}

template <class F>
void forEachRanged(StateMirror& m, F&& f) {
// The ranged list also passes the range and the default, which go unused here; the tests read them
// back from each record.
#define ZEP_TEST_VISIT(name, n, lo, hi, def) \
    f(#name, mirror_detail::begin(m.name), static_cast<int>(mirror_detail::count(m.name)));
    ZEP_MIRROR_RANGED(ZEP_TEST_VISIT)
#undef ZEP_TEST_VISIT
}

class StateMirrorTest : public ::testing::Test {
  protected:
    void SetUp() override { mirror.reset(); }
    StateMirror mirror;
};

TEST_F(StateMirrorTest, ResetLoadsEveryFieldRangeAndDefault) {
    // Dirty every field first, so the check sees what reset wrote.
    forEachPlain(mirror, [](const char*, PlainValue* v, int n) {
        for (int i = 0; i < n; ++i)
            v[i].set(-77);
    });
    forEachRanged(mirror, [](const char*, RangedValue* v, int n) {
        for (int i = 0; i < n; ++i)
            v[i].set(v[i].max());
    });
    // reset must undo the -77 in the plain fields and the max in the ranged ones; any field that
    // reset left alone would fail the checks below.
    mirror.reset();

    std::map<std::string, int> visits;
    // Every plain field must read 0 after reset.
    forEachPlain(mirror, [&](const char* name, PlainValue* v, int n) {
        SCOPED_TRACE(name);
        ++visits[name];
        const PlainField* f = nullptr;
        for (const auto& p : kMirrorPlain) {
            if (std::string(name) == p.name) f = &p;
        }
        ASSERT_NE(f, nullptr) << "unexpected plain field " << name;
        ASSERT_EQ(n, f->count);
        for (int i = 0; i < n; ++i)
            EXPECT_EQ(v[i].get(), 0) << i;
    });
    for (const auto& p : kMirrorPlain)
        EXPECT_EQ(visits[p.name], 1) << p.name;
    EXPECT_EQ(visits.size(), std::size(kMirrorPlain));

    visits.clear();
    forEachRanged(mirror, [&](const char* name, RangedValue* v, int n) {
        SCOPED_TRACE(name);
        ++visits[name];
        const Range* r = nullptr;
        for (const auto& m : kMirrorRanged) {
            if (std::string(name) == m.name) r = &m;
        }
        ASSERT_NE(r, nullptr) << "unexpected ranged field " << name;
        ASSERT_EQ(n, r->count);
        for (int i = 0; i < n; ++i) {
            EXPECT_EQ(v[i].min(), r->min) << i;
            EXPECT_EQ(v[i].max(), r->max) << i;
            EXPECT_EQ(v[i].get(), r->def) << i;
        }
    });
    for (const auto& r : kMirrorRanged)
        EXPECT_EQ(visits[r.name], 1) << r.name;
    EXPECT_EQ(visits.size(), std::size(kMirrorRanged));
}

// Plain fields have no range, so any int32 is stored and read back, its limits included.
TEST_F(StateMirrorTest, PlainFieldsStoreAnyValue) {
    const int32_t values[] = {std::numeric_limits<int32_t>::min(), -1, 123456789, 0,
                              std::numeric_limits<int32_t>::max()};
    forEachPlain(mirror, [&](const char* name, PlainValue* v, int n) {
        for (int i = 0; i < n; ++i) {
            for (int32_t value : values) {
                EXPECT_TRUE(v[i].set(value));
                EXPECT_EQ(v[i].get(), value) << name << "[" << i << "]";
            }
        }
    });
}

TEST_F(StateMirrorTest, RangedFieldsFollowTheSetRule) {
    forEachRanged(mirror, [&](const char* name, RangedValue* v, int n) {
        for (int i = 0; i < n; ++i) {
            SCOPED_TRACE(std::string(name) + "[" + std::to_string(i) + "]");
            expectSetRule(v[i], v[i].min(), v[i].max());
        }
    });
}

TEST_F(StateMirrorTest, DefaultOutsideRangeIsKeptUntilAValidSet) {
    // The frequencies start at 0, below their range; a refused value leaves the 0 in place.
    EXPECT_TRUE(mirror.fa.set(29999));
    // 29999 lies below 30000..60000000, so the out-of-range default of 0 stays, even though set
    // returned true.
    EXPECT_EQ(mirror.fa.get(), 0);
    EXPECT_TRUE(mirror.fa.set(60000001));
    EXPECT_EQ(mirror.fa.get(), 0);
    EXPECT_TRUE(mirror.fa.set(30000));
    EXPECT_EQ(mirror.fa.get(), 30000);
    // Levels that the state store would take at 0 are refused here.
    EXPECT_TRUE(mirror.ml_level.set(0));
    // A min of 1 refuses 0 and keeps the default 1, whereas the store accepts 0 for ml_level and
    // co_level.
    EXPECT_EQ(mirror.ml_level.get(), 1);
    EXPECT_TRUE(mirror.co_level.set(0));
    EXPECT_EQ(mirror.co_level.get(), 1);
    // 32 is above sh's max of 31, so the default 0 stays, where the store would keep its default
    // of 16.
    EXPECT_TRUE(mirror.sh.set(32));
    EXPECT_EQ(mirror.sh.get(), 0);
}

}  // namespace
}  // namespace zep
