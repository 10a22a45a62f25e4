/*
 * Checks SkinTable's fixed layout data against literal values. It covers the places, sizes and
 * resource ids of readouts, bars, lamps and keys, and how an element index is formed from position
 * and picture in either order. It also checks that every group is consistent, that item dots move
 * along their orbits with truncated offsets, and that knob angles clamp and wrap. Label regions,
 * their shift onto the window, overlaps and hit rectangles are checked last. Small helpers build
 * the expected rectangle lists so that each row reads like the table it checks.
 */
#include <gtest/gtest.h>

#include <map>
#include <tuple>
#include <utility>
#include <vector>

#include "panel/SkinTable.h"

namespace zep {
namespace {

using G = SkinGroup;

// Copies a group's ids into a vector so that whole lists can be compared with EXPECT_EQ.
std::vector<int> idsOf(SkinGroup g) {
    const SkinGroupInfo& info = SkinTable::group(g);
    return {info.ids.begin(), info.ids.end()};
}

// Collects one rectangle for each position from 0 to positions-1, so a missing or extra position
// changes the vector's length and fails the comparison.
std::vector<SkinRect> positionsOf(SkinGroup g) {
    std::vector<SkinRect> r;
    for (int p = 0; p < SkinTable::group(g).positions; ++p)
        r.push_back(SkinTable::positionRect(g, p));
    return r;
}

// One rectangle for each given x, all sharing y, width and height; this suits digit rows with
// uneven spacing.
std::vector<SkinRect> rowOf(const std::vector<int>& xs, int y, int w, int h) {
    std::vector<SkinRect> r;
    for (int x : xs)
        r.push_back({x, y, w, h});
    return r;
}

// n rectangles spaced `step` apart from x0; for example, stepped(675, 4, 30, 35, 2, 6) yields x =
// 675, 679, …, 791.
std::vector<SkinRect> stepped(int x0, int step, int n, int y, int w, int h) {
    std::vector<SkinRect> r;
    for (int i = 0; i < n; ++i)
        r.push_back({x0 + step * i, y, w, h});
    return r;
}

// Takes the first list by value and appends the second; this builds the two-row DSP runs of 22
// positions.
std::vector<SkinRect> concat(std::vector<SkinRect> a, const std::vector<SkinRect>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// One expected group: its positions in order, its ids when they are fixed, and its number of
// pictures per position.
struct TellingRow {
    SkinGroup group;
    std::vector<SkinRect> positions;
    std::vector<int> ids;  // empty: not fixed
    int pictures;
};

// The rows the skin must reproduce exactly: places, sizes and resource ids.
TEST(SkinTable, TellingRowsAreReproducedExactly) {
    // The rows give positions as (x, y, width, height); the ids are listed in element order, so
    // for AttColumn the four dark rows come before the four lit rows.
    const std::vector<TellingRow> rows = {
        {G::MainDigits, rowOf({474, 495, 522, 544, 565, 592, 614, 636}, 38, 21, 29), {}, 22},
        {G::Main10Hz, {{636, 48, 14, 19}}, {}, 22},
        {G::MainPoints, {{516, 58, 6, 9}, {586, 58, 6, 9}}, {778, 777}, 2},
        {G::SubDigits, rowOf({683, 698, 720, 736, 751, 774, 789}, 49, 14, 19), {}, 22},
        {G::Sub10Hz, {{804, 55, 10, 13}}, {}, 22},
        {G::SubPoints, {{713, 62, 7, 6}, {766, 62, 7, 6}}, {780, 779}, 2},
        {G::ClarDigits, rowOf({599, 614, 626, 638}, 81, 10, 13), {}, 10},
        {G::ClarPoint, {{610, 90, 4, 4}}, {}, 1},
        {G::AttColumn,
         {{286, 33, 23, 7}, {286, 43, 23, 7}, {286, 53, 23, 7}, {286, 63, 23, 7}},
         {642, 636, 638, 640, 635, 637, 639, 641},
         2},
        {G::SMeterBar, stepped(675, 4, 30, 35, 2, 6), {352, 874, 877}, 3},
        {G::TuningOffsetBar, stepped(482, 4, 21, 90, 2, 6), {352, 380, 877}, 3},
        {G::DspShiftBar, stepped(338, 9, 11, 104, 8, 2), {402, 403}, 2},
        {G::DspWidthBar, stepped(338, 9, 11, 95, 8, 2), {402, 403}, 2},
        {G::DspNotchMarks,
         concat(stepped(338, 9, 11, 87, 8, 1), stepped(338, 9, 11, 85, 8, 1)),
         {312, 872},
         2},
        {G::DspContourRows,
         concat(stepped(338, 9, 11, 78, 8, 1), stepped(338, 9, 11, 76, 8, 1)),
         {312, 872},
         2},
        {G::KeyOnOff, {{7, 44, 33, 18}}, {446, 894, 680, 447}, 4},
        {G::KeyCom, {{17, 16, 51, 14}}, {662, 230, 663, 231, 1482, 1483}, 6},
        {G::KeyMox, {{11, 73, 25, 14}}, {551, 553, 552, 681}, 4},
        {G::KeyVox, {{49, 73, 25, 14}}, {551, 553, 552, 681}, 4},
        {G::MainRxLamp, {{437, 132, 32, 10}}, {660, 655, 656, 657}, 4},
        {G::MainTxLamp, {{634, 132, 32, 10}}, {660, 655, 658, 659}, 4},
        {G::SubRxLamp, {{844, 196, 32, 10}}, {660, 655, 656, 657}, 4},
        {G::SubTxLamp, {{968, 196, 32, 10}}, {660, 655, 658, 659}, 4},
        {G::SubDialArc, {{945, 220, 32, 73}}, {776, 775}, 2},
        {G::Contour, {{288, 74, 45, 7}}, {260, 260, 927}, 3},
    };
    for (const TellingRow& row : rows) {
        SCOPED_TRACE(SkinTable::group(row.group).label);
        // Comparing whole vectors checks the number of positions as well as each place and size.
        EXPECT_EQ(positionsOf(row.group), row.positions);
        EXPECT_EQ(SkinTable::group(row.group).pictures, row.pictures);
        if (!row.ids.empty()) {
            EXPECT_EQ(idsOf(row.group), row.ids);
        }
    }
    // The eighth main-digit rectangle is loaded but not drawn.
    EXPECT_EQ(SkinTable::group(G::MainDigits).drawnPositions, 7);

    // Band keys: 3 x 4 grid of 29 x 17, released and pressed.
    const SkinGroup band[] = {G::KeyBand1_8, G::KeyBand3_5, G::KeyBand7,  G::KeyBand10,
                              G::KeyBand14,  G::KeyBand18,  G::KeyBand21, G::KeyBand24_5,
                              G::KeyBand28,  G::KeyGen,     G::KeyBand50, G::KeyEnt};
    for (int i = 0; i < 12; ++i) {
        // Column i % 3 and row i / 3; for example, i = 4 gives column 1 and row 1, which is {749,
        // 167, 29, 17}.
        const SkinRect expected{709 + 40 * (i % 3), 142 + 25 * (i / 3), 29, 17};
        EXPECT_EQ(SkinTable::positionRect(band[i], 0), expected) << i;
        EXPECT_EQ(SkinTable::group(band[i]).pictures, 2) << i;
    }
    // The named mark constants must be the same pair of ids that the DSP notch and contour rows
    // use.
    EXPECT_EQ(std::vector<int>({kSkinMarkDarkId, kSkinMarkLitId}), std::vector<int>({312, 872}));
}

// AttColumn has 4 positions in picture-major order, so (p 2, s 1) is index 1×4+2 = 6; the seventh
// listed id is 639, at row 2's y of 53.
TEST(SkinTable, ElementIndexFollowsPositionOrPictureOrder) {
    // Lamp column: all dark rows, then all lit rows (s x P + p).
    EXPECT_EQ(SkinTable::elementIndex(G::AttColumn, 2, 1), 6);
    const SkinElement lit12 = SkinTable::element(G::AttColumn, 2, 1);
    EXPECT_EQ(lit12.id, 639);
    EXPECT_EQ(lit12.y, 53);
    EXPECT_EQ(SkinTable::element(G::AttColumn, 3, 0).id, 640);
    // Readout: the glyphs of one position together (p x S + s).
    EXPECT_EQ(SkinTable::elementIndex(G::MainDigits, 3, 5), 3 * 22 + 5);
    const SkinElement five = SkinTable::element(G::MainDigits, 3, 5);
    EXPECT_EQ(five.x, 544);
    EXPECT_EQ(five.id, SkinTable::pictureId(G::MainDigits, 0, 5));
    // Bars: position-major over three pictures.
    EXPECT_EQ(SkinTable::element(G::SMeterBar, 18, 2).id, 877);
    EXPECT_EQ(SkinTable::element(G::SMeterBar, 18, 2).x, 675 + 72);
    // Out of range.
    EXPECT_EQ(SkinTable::elementIndex(G::AttColumn, 4, 0), -1);
    EXPECT_EQ(SkinTable::elementIndex(G::MainDigits, 0, 22), -1);
    // An index of -1 gives an element with id 0, and a position past a one-key group gives an
    // empty rectangle.
    EXPECT_EQ(SkinTable::element(G::KeyA, -1).id, 0);
    EXPECT_EQ(SkinTable::positionRect(G::KeyA, 1), SkinRect{});
}

TEST(SkinTable, EveryGroupIsConsistent) {
    for (int i = 0; i < kSkinGroupCount; ++i) {
        const SkinGroupInfo& g = SkinTable::groups()[i];
        SCOPED_TRACE(g.label);
        // The enum value of each group must equal its index in groups(), so lookups by group and
        // by index agree.
        EXPECT_EQ(static_cast<int>(g.group), i);
        EXPECT_LE(g.drawnPositions, g.positions);
        // Lamp columns must be picture-major and have one row label for each position.
        if (g.kind == SkinKind::LampColumn) {
            EXPECT_EQ(g.order, SkinOrder::PictureMajor);
            EXPECT_EQ(static_cast<int>(g.rowLabels.size()), g.positions);
        }
        // Every picture of one position has the same place and size.
        for (int p = 0; p < g.positions; ++p) {
            const SkinRect r = SkinTable::positionRect(g.group, p);
            EXPECT_GT(r.width, 0);
            EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.x + r.width <= kPanelWidth &&
                        r.y + r.height <= kPanelHeight);
            // Every picture of a position, whatever its order, must have a real id and land on
            // exactly that position's rectangle.
            for (int s = 0; s < g.pictures; ++s) {
                const SkinElement e = SkinTable::element(g.group, p, s);
                EXPECT_GT(e.id, 0);
                EXPECT_EQ((SkinRect{e.x, e.y, e.width, e.height}), r) << p << "/" << s;
            }
        }
    }
}

TEST(SkinTable, ReadoutsHoldTwentyTwoGlyphsWithBlanksAndHighlights) {
    // For each readout, the 22 glyph ids hold ten distinct digits. No highlighted glyph may equal
    // any plain digit, even the same digit. The two blank slots share one id, which differs from
    // every digit.
    for (SkinGroup g : {G::MainDigits, G::Main10Hz, G::SubDigits, G::Sub10Hz}) {
        SCOPED_TRACE(SkinTable::group(g).label);
        const std::vector<int> ids = idsOf(g);
        ASSERT_EQ(ids.size(), static_cast<std::size_t>(kSkinGlyphsPerPosition));
        EXPECT_EQ(ids[kSkinGlyphBlank], ids[kSkinGlyphBlank2]);
        for (int a = 0; a < 10; ++a) {
            for (int b = 0; b < 10; ++b) {
                if (a != b) {
                    EXPECT_NE(ids[a], ids[b]);
                }
                EXPECT_NE(ids[a], ids[kSkinGlyphHighlight + b]);
            }
            EXPECT_NE(ids[a], ids[kSkinGlyphBlank]);
        }
    }
    // The clarifier shows digits only, the same pictures as the sub 10 Hz digit's 0-9.
    const std::vector<int> clar = idsOf(G::ClarDigits);
    const std::vector<int> sub10 = idsOf(G::Sub10Hz);
    EXPECT_EQ(clar, std::vector<int>(sub10.begin(), sub10.begin() + 10));
}

TEST(SkinTable, NoIdIsNeededAtTwoSizes) {
    std::map<int, std::pair<int, int>> size;
    for (const SkinPictureUse& u : SkinTable::pictureUses()) {
        // emplace keeps the first size seen for an id, so a later use at another size fails the
        // comparison with it->second; `fresh` is not needed.
        const auto [it, fresh] = size.emplace(u.id, std::make_pair(u.width, u.height));
        EXPECT_EQ(it->second, std::make_pair(u.width, u.height)) << "id " << u.id;
        (void)fresh;
    }
    // Every picture id must stay below 0x10000, be found by findPicture, and have the width of its
    // first use.
    for (const SkinPicture& p : SkinTable::pictures()) {
        EXPECT_LT(p.id, 0x10000);
        ASSERT_NE(SkinTable::findPicture(p.id), nullptr);
        EXPECT_EQ(SkinTable::findPicture(p.id)->width, size[p.id].first);
    }
    EXPECT_EQ(SkinTable::findPicture(1), nullptr);
    // The backdrop and both label pictures are background pictures of 1024×335; 879 is the
    // 1611×589 splash.
    for (int id : {kSkinBackdropId, kSkinLitLabelsId, kSkinUnlitLabelsId}) {
        const SkinPicture* p = SkinTable::findPicture(id);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->width, 1024);
        EXPECT_EQ(p->height, 335);
        EXPECT_EQ(p->role, SkinPictureRole::Background);
    }
    const SkinPicture* splash = SkinTable::findPicture(879);
    ASSERT_NE(splash, nullptr);
    EXPECT_EQ(splash->width, 1611);
    EXPECT_EQ(splash->height, 589);
}

// The picture size and the drawn size are separate because some dots are drawn smaller than their
// picture, for example 20×20 drawn at 13×13.
struct ItemRow {
    SkinItem item;
    int id, pictureWidth, pictureHeight, x, y, drawWidth, drawHeight;
};

TEST(SkinTable, SeparatelyDrawnItemsAndTheirOrbits) {
    // At angle 0 each dot sits straight above its centre: the dimple's y of 207-36 gives an orbit
    // of 36 around (530, 207), and the other dots use 21, 9 and 7.
    const ItemRow rows[] = {
        {SkinItem::MainDial, 460, 177, 177, 464, 141, 177, 177},
        {SkinItem::MainDialDimple, 461, 45, 45, 530, 207 - 36, 45, 45},
        {SkinItem::SubDial, 469, 101, 101, 868, 218, 101, 101},
        {SkinItem::SubDialDot, 889, 20, 20, 908, 258 - 21, 20, 20},
        {SkinItem::ClarKnob, 467, 67, 67, 749, 255, 67, 67},
        {SkinItem::ClarKnobDot, 889, 20, 20, 776, 282 - 9, 13, 13},
        {SkinItem::VrfKnob, 468, 47, 47, 846, 32, 47, 47},
        {SkinItem::VrfKnobDot, 889, 20, 20, 865, 50 - 7, 10, 10},
        {SkinItem::MeterFace251, 463, 154, 79, 91, 31, 154, 79},
        {SkinItem::MeterFace252, 464, 154, 79, 91, 31, 154, 79},
        {SkinItem::TuningCentreMark, 297, 4, 7, 521, 81, 4, 7},
    };
    for (const ItemRow& r : rows) {
        const SkinItemInfo& it = SkinTable::item(r.item);
        SCOPED_TRACE(it.name);
        EXPECT_EQ(it.id, r.id);
        EXPECT_EQ(it.pictureWidth, r.pictureWidth);
        EXPECT_EQ(it.pictureHeight, r.pictureHeight);
        EXPECT_EQ(SkinTable::itemRect(r.item, 0.0),
                  (SkinRect{r.x, r.y, r.drawWidth, r.drawHeight}));
    }
    // Each product is truncated toward zero: 36 sin(theta) = -0.9 moves nothing.
    const double nearlyUp = 360.0 - 1.43245;
    EXPECT_EQ(SkinTable::itemRect(SkinItem::MainDialDimple, nearlyUp).x, 530);
    // The degree constant is a shade under pi/180, so a quarter turn gives 35.99... and 35.
    EXPECT_EQ(SkinTable::itemRect(SkinItem::MainDialDimple, 90.0), (SkinRect{565, 207, 45, 45}));
    // At 180 the offset works out to a shade under 7 and truncates to 6, so the dot moves from y
    // 43 at the top to 50+6 = 56.
    EXPECT_EQ(SkinTable::itemRect(SkinItem::VrfKnobDot, 180.0), (SkinRect{865, 56, 10, 10}));
    // Only faces 251 and 252 have pictures; any other number maps to id 0.
    EXPECT_EQ(SkinTable::meterFaceId(251), 463);
    EXPECT_EQ(SkinTable::meterFaceId(252), 464);
    EXPECT_EQ(SkinTable::meterFaceId(250), 0);
}

TEST(SkinTable, DotsMoveAlongTheirOrbits) {
    struct Case {
        SkinItem dot;
        int angle;
        int x, y;
    };
    // For example, at 45° the offset is 36×0.707 = 25.4, which truncates to 25, giving x 555 and y
    // 207-25 = 182. At 180° and 270° the offset is a shade under 36, which gives 35.
    const Case cases[] = {
        {SkinItem::MainDialDimple, 0, 530, 171},
        {SkinItem::MainDialDimple, 45, 555, 182},
        {SkinItem::MainDialDimple, 90, 565, 207},
        {SkinItem::MainDialDimple, 180, 530, 242},
        {SkinItem::MainDialDimple, 270, 495, 207},
        // 36 sin(359) = -0.63 truncates to 0, not -1.
        {SkinItem::MainDialDimple, 359, 530, 172},
        {SkinItem::SubDialDot, 0, 908, 237},
        {SkinItem::SubDialDot, 90, 928, 258},
        {SkinItem::ClarKnobDot, 0, 776, 273},
        {SkinItem::ClarKnobDot, 90, 784, 282},
        {SkinItem::VrfKnobDot, 0, 865, 43},
        {SkinItem::VrfKnobDot, 90, 871, 50},
    };
    for (const Case& c : cases) {
        const SkinRect r = SkinTable::itemRect(c.dot, c.angle);
        EXPECT_EQ(r.x, c.x) << SkinTable::item(c.dot).name << " " << c.angle;
        EXPECT_EQ(r.y, c.y) << SkinTable::item(c.dot).name << " " << c.angle;
    }
}

// Meter steps 30° per value from 300: value 2 gives 360, which is kept as 360, while value 3 gives
// 390, which wraps to 30. Value 9 is clamped to the maximum of 5, which gives 90.
TEST(SkinTable, KnobAnglesClampAndWrap) {
    const auto& meter = SkinTable::knob(SkinKnob::Meter);
    EXPECT_EQ(meter.id, 468);
    EXPECT_EQ(meter.rect, (SkinRect{27, 176, 47, 47}));
    EXPECT_EQ(SkinTable::knobAngle(meter.inner, 0), 300);
    EXPECT_EQ(SkinTable::knobAngle(meter.inner, 2), 360);  // straight up
    EXPECT_EQ(SkinTable::knobAngle(meter.inner, 3), 30);
    EXPECT_EQ(SkinTable::knobAngle(meter.inner, 9), 90);  // clamped to 5
    const auto& moni = SkinTable::knob(SkinKnob::MoniProc);
    // MoniProc clamps 0 up to its lowest value, so 0 and 1 give the same angle; its outer pointer
    // sweeps 303° from 207, so 255 gives 150.
    EXPECT_EQ(SkinTable::knobAngle(moni.inner, 0), SkinTable::knobAngle(moni.inner, 1));
    EXPECT_EQ(SkinTable::knobAngle(moni.inner, 1), 207);
    EXPECT_EQ(SkinTable::knobAngle(moni.outer, 255), 207 + 303 - 360);
    const auto& speed = SkinTable::knob(SkinKnob::SpeedPitch);
    EXPECT_EQ(SkinTable::knobAngle(speed.inner, 70), SkinTable::knobAngle(speed.inner, 60));
    // SpeedPitch spans 4 to 60, so 70 clamps to 60. Its 56 steps at 5.42° each are computed in
    // integers as 542×56/100 = 303, which gives 207+303-360 = 150.
    EXPECT_EQ(SkinTable::knobAngle(speed.inner, 60), 207 + 542 * 56 / 100 - 360);
    const auto& shift = SkinTable::knob(SkinKnob::ShiftWidth);
    // ShiftWidth's minimum of -1000 sits at the 207° start, and 0 sits at 357.
    EXPECT_EQ(SkinTable::knobAngle(shift.inner, -1000), 207);
    EXPECT_EQ(SkinTable::knobAngle(shift.inner, 0), 357);
    const auto& notch = SkinTable::knob(SkinKnob::Notch);
    EXPECT_FALSE(notch.hasOuter);
    EXPECT_EQ(notch.inner.b2, 10);
    const auto& subSql = SkinTable::knob(SkinKnob::SubSql);
    EXPECT_EQ(subSql.id, 462);
    EXPECT_EQ(subSql.rect, (SkinRect{184, 264, 23, 23}));
    EXPECT_EQ(subSql.inner.b1, 7);
    EXPECT_EQ(subSql.inner.b2, 4);
    // Every knob uses picture 465 except Meter, which uses 468, and SubSql, which uses 462.
    for (const SkinKnobInfo& k : SkinTable::knobs()) {
        EXPECT_EQ(k.id, k.knob == SkinKnob::Meter    ? 468
                        : k.knob == SkinKnob::SubSql ? 462
                                                     : 465)
            << k.name;
    }
}

// Each range and pointer length in its own field; a knob without an outer pointer has an empty
// outer scale.
TEST(SkinTable, KnobRangesAndStrokes) {
    struct Case {
        SkinKnob knob;
        int innerMin, innerMax, innerB1, innerB2;
        bool hasOuter;
        int outerMin, outerMax, outerB1, outerB2;
    };
    const Case cases[] = {
        {SkinKnob::Meter, 0, 5, 12, 5, false, 0, 0, 0, 0},
        {SkinKnob::SpeedPitch, 4, 60, 12, 5, true, 0, 15, 18, 5},
        {SkinKnob::VoxDelay, 0, 255, 12, 5, true, 0, 5000, 18, 5},
        {SkinKnob::ShiftWidth, -1000, 1000, 12, 5, true, 0, 31, 18, 5},
        {SkinKnob::Notch, 1, 400, 12, 10, false, 0, 0, 0, 0},
        {SkinKnob::ContourDnr, 1, 40, 12, 5, true, 1, 15, 18, 5},
        {SkinKnob::SubSql, 0, 255, 7, 4, false, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        const SkinKnobInfo& k = SkinTable::knob(c.knob);
        // std::tie compares the four fields of each scale at once, so one failure reports the
        // whole tuple.
        EXPECT_EQ(std::tie(k.inner.min, k.inner.max, k.inner.b1, k.inner.b2),
                  std::tie(c.innerMin, c.innerMax, c.innerB1, c.innerB2))
            << k.name;
        EXPECT_EQ(k.hasOuter, c.hasOuter) << k.name;
        // Knobs without an outer pointer must hold zeros in every outer field.
        EXPECT_EQ(std::tie(k.outer.min, k.outer.max, k.outer.b1, k.outer.b2),
                  std::tie(c.outerMin, c.outerMax, c.outerB1, c.outerB2))
            << k.name;
    }
}

TEST(SkinTable, LabelRegions) {
    const auto labels = SkinTable::labels();
    for (const SkinLabel& l : labels) {
        // Only labels 10, 11, 14 and 15 have a second region; 10 and 11 even share the same one.
        EXPECT_EQ(l.hasSecond, l.index == 10 || l.index == 11 || l.index == 14 || l.index == 15)
            << l.index;
        EXPECT_GT(l.first.width, 0) << l.index;
        EXPECT_GT(l.first.height, 0) << l.index;
    }
    // A label without a second region has an empty one.
    const struct {
        int index;
        SkinRect first;
        SkinRect second;
    } cases[] = {
        {0, {100, 162, 24, 10}, {}},
        {9, {188, 253, 21, 8}, {}},
        {10, {987, 16, 28, 9}, {960, 7, 38, 9}},
        {11, {949, 16, 27, 9}, {960, 7, 38, 9}},
        {14, {235, 238, 26, 9}, {242, 230, 13, 6}},
        {15, {275, 238, 26, 9}, {278, 230, 13, 6}},
        {20, {61, 230, 20, 15}, {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(labels[c.index].first, c.first) << c.index;
        EXPECT_EQ(labels[c.index].second, c.second) << c.index;
    }
    // labelOnWindow moves a region 3 pixels left, so x 100 becomes 97 while y and the size stay
    // the same.
    EXPECT_EQ(SkinTable::labelOnWindow(labels[0].first), (SkinRect{97, 162, 24, 10}));
}

// Our own places: drawn items never cover each other, and a lit label never paints over one.
TEST(SkinTable, LayoutKeepsItemsAndLabelsApart) {
    struct Placed {
        const char* what;
        SkinRect r;
    };
    std::vector<Placed> groups;
    for (const SkinGroupInfo& g : SkinTable::groups()) {
        // Only drawn positions count, so the eighth main-digit rectangle, which is loaded but not
        // drawn, is left out of the overlap check.
        for (int p = 0; p < g.drawnPositions; ++p) {
            groups.push_back({g.label, SkinTable::positionRect(g.group, p)});
        }
    }
    for (std::size_t a = 0; a < groups.size(); ++a) {
        for (std::size_t b = a + 1; b < groups.size(); ++b) {
            EXPECT_FALSE(groups[a].r.intersects(groups[b].r))
                << groups[a].what << " and " << groups[b].what;
        }
    }
    // Knobs and items (placed by itemRect's default) are added only for the label check; they are
    // not tested against each other.
    std::vector<Placed> solid = groups;
    for (const SkinKnobInfo& k : SkinTable::knobs())
        solid.push_back({k.name, k.rect});
    for (const SkinItemInfo& it : SkinTable::items()) {
        solid.push_back({it.name, SkinTable::itemRect(it.item)});
    }
    for (const SkinLabel& l : SkinTable::labels()) {
        for (const SkinRect& region : {l.first, l.second}) {
            // An empty second region has width 0 and is skipped.
            if (region.width == 0) continue;
            const SkinRect w = SkinTable::labelOnWindow(region);
            // Each shifted label region must stay within the panel's width and clear every drawn
            // position, knob and item.
            EXPECT_TRUE(w.x >= 0 && w.x + w.width <= kPanelWidth) << l.index;
            for (const Placed& s : solid) {
                EXPECT_FALSE(w.intersects(s.r)) << "label " << l.index << " and " << s.what;
            }
        }
    }
}

// The edges are inclusive, so a skin rectangle's right edge compares as x + width - 1.
struct HitRow {
    SkinGroup group;
    int left, top, right, bottom;  // inclusive hit rectangle of the control
};

// Keys whose place the skin chooses sit on the control's hit rectangle, within a few pixels.
TEST(SkinTable, KeysSitOnTheirHitRectangles) {
    std::vector<HitRow> rows = {
        {G::KeyCom, 17, 16, 65, 29},         {G::KeyOnOff, 7, 43, 37, 60},
        {G::KeyDim, 49, 46, 72, 58},         {G::KeyMox, 11, 73, 33, 85},
        {G::KeyVox, 49, 73, 72, 86},         {G::KeyTune, 11, 110, 23, 124},
        {G::KeyAnt12, 35, 110, 47, 124},     {G::KeyAntRx, 60, 110, 72, 124},
        {G::KeyBkIn, 185, 180, 207, 190},    {G::KeySpot, 185, 215, 207, 225},
        {G::KeyA, 386, 152, 413, 168},       {G::KeyB, 422, 152, 447, 168},
        {G::KeyLsb, 386, 174, 413, 187},     {G::KeyUsb, 386, 197, 413, 210},
        {G::KeyCw, 386, 221, 413, 234},      {G::KeyAmFm, 386, 243, 413, 258},
        {G::KeyRtty, 386, 267, 413, 280},    {G::KeyPkt, 386, 289, 413, 303},
        {G::KeySto, 425, 176, 452, 192},     {G::KeyRcl, 425, 200, 446, 214},
        {G::KeyNar, 425, 229, 446, 245},     {G::KeySplit, 425, 253, 449, 270},
        {G::KeyTxw, 425, 277, 456, 293},     {G::KeyCs, 425, 309, 474, 321},
        {G::KeyFast, 638, 153, 659, 167},    {G::KeyLock, 669, 153, 692, 167},
        {G::KeyAToB, 652, 177, 679, 192},    {G::KeyASwapB, 658, 202, 679, 217},
        {G::KeyVm, 659, 227, 679, 242},      {G::KeyMToA, 656, 252, 679, 267},
        {G::KeyAToM, 648, 278, 679, 292},    {G::KeyMenu, 630, 310, 679, 321},
        {G::KeyRxClar, 711, 257, 732, 267},  {G::KeyTxClar, 711, 283, 732, 292},
        {G::KeyClear, 711, 310, 732, 318},   {G::KeyVrf, 914, 27, 933, 36},
        {G::KeyNotch, 914, 50, 933, 59},     {G::KeyDnf, 914, 73, 933, 82},
        {G::KeyCont, 914, 131, 933, 140},    {G::KeyDnr, 914, 163, 933, 172},
        {G::MainRxLamp, 435, 132, 470, 142}, {G::MainTxLamp, 633, 132, 667, 142},
        {G::SubRxLamp, 845, 195, 875, 203},  {G::SubTxLamp, 970, 195, 999, 203},
        {G::KeyBand1_8, 710, 142, 735, 156}, {G::KeyEnt, 791, 217, 815, 231},
    };
    const SkinGroup rowKeys[] = {G::KeyMoni, G::KeyProc, G::KeyKeyer, G::KeyAtt,
                                 G::KeyIpo,  G::KeyRflt, G::KeyAgc,   G::KeyNb};
    const SkinGroup fKeys[] = {G::KeyF1, G::KeyF2, G::KeyF3, G::KeyF4,
                               G::KeyF5, G::KeyF6, G::KeyF7, G::KeyF8};
    // Both key rows step 42 pixels: k = 0 spans x 43 to 63, and k = 7 spans 337 to 357, at y
    // 142–152 for the upper row and y 313–321 for the F keys.
    for (int k = 0; k < 8; ++k) {
        rows.push_back({rowKeys[k], 43 + 42 * k, 142, 63 + 42 * k, 152});
        rows.push_back({fKeys[k], 43 + 42 * k, 313, 63 + 42 * k, 321});
    }
    const SkinGroup subKeys[] = {G::KeySubBand,  G::KeySubMhz,  G::KeySubGrp,   G::KeySubMch,
                                 G::KeySubBandR, G::KeySubMhzR, G::KeySubFastR, G::KeySubAbR};
    const int subY[] = {223, 250, 276, 304};
    // The sub keys are checked exactly instead: the left column starts at x 839, and the right
    // column starts within 1 pixel of 976 and ends exactly at 1004, with rows at y 223, 250, 276
    // and 304.
    for (int k = 0; k < 4; ++k) {
        const SkinRect left = SkinTable::positionRect(subKeys[k], 0);
        const SkinRect right = SkinTable::positionRect(subKeys[4 + k], 0);
        EXPECT_EQ(left.x, 839);
        EXPECT_EQ(left.y, subY[k]);
        EXPECT_NEAR(right.x, 976, 1);
        EXPECT_EQ(right.x + right.width - 1, 1004);
        EXPECT_EQ(right.y, subY[k]);
    }
    for (const HitRow& h : rows) {
        const SkinRect r = SkinTable::positionRect(h.group, 0);
        SCOPED_TRACE(SkinTable::group(h.group).label);
        // The left and top edges may be off by 2 pixels, and the inclusive right and bottom edges
        // by 3.
        EXPECT_NEAR(r.x, h.left, 2);
        EXPECT_NEAR(r.y, h.top, 2);
        EXPECT_NEAR(r.x + r.width - 1, h.right, 3);
        EXPECT_NEAR(r.y + r.height - 1, h.bottom, 3);
    }
}

}  // namespace
}  // namespace zep
