/*
 * Holds the panel skin's layout as compile-time tables: for each display group, the picture ids
 * and the rectangles they are drawn in, plus separately drawn items, knobs with their angle
 * scales, and labels. Small constexpr builders (readout, multi, bar, column, key, lamp) turn raw
 * rectangle and id arrays into SkinGroupInfo entries that record a shape and an order.
 * SkinTable::element uses that shape and order to turn a (position, picture) pair into one id and
 * one rectangle. group, item and knob clamp the enum value and index kGroups, kItems and kKnobs
 * directly, so each table must list its entries in its enum's order. pictureUses and pictures
 * build, once on first call, a list of every picture use and an id-sorted list of distinct
 * pictures for findPicture to search.
 */
#include "panel/SkinTable.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace zep {

namespace {

using R = SkinRect;

// ---- Readouts -------------------------------------------------------------------------------

// Glyph sets: digits 0-9, blank, highlighted 0-9, blank again (the same picture as the first).
constexpr std::array<int, kSkinGlyphsPerPosition> glyphSet(int first) {
    // Numbers the set's pictures consecutively from `first`, so slot i holds picture first + i.
    // With first = 1000, slot 5 is 1000 + 5 = 1005.
    std::array<int, kSkinGlyphsPerPosition> ids{};
    for (int i = 0; i < kSkinGlyphsPerPosition; ++i)
        ids[i] = first + i;
    // Only this slot is changed afterwards. Any glyph number a readout uses for the second blank
    // therefore draws the same picture as kSkinGlyphBlank: with first = 1000 it holds 1000 +
    // kSkinGlyphBlank, not 1000 + kSkinGlyphBlank2.
    ids[kSkinGlyphBlank2] = first + kSkinGlyphBlank;
    return ids;
}

// Each set is handed whole to readout(), so every position of a readout can show any picture of
// its set.
constexpr auto kLargeGlyphs = glyphSet(1000);  // 21 x 29
constexpr auto kSmallGlyphs = glyphSet(1030);  // 14 x 19: main 10 Hz digit and sub digits
constexpr auto kTinyGlyphs = glyphSet(1060);   // 10 x 13: sub 10 Hz digit and clarifier digits
// The clarifier digits reuse the first ten pictures of the tiny set (1060 + digit, as glyphSet
// gives them), and only those ten. The clarifier readout group therefore has ten pictures per
// position, with no blank or highlighted look.
constexpr std::array<int, 10> kClarGlyphs = {1060, 1061, 1062, 1063, 1064,
                                             1065, 1066, 1067, 1068, 1069};

// The eighth main position (636) is loaded but never drawn: the 10 Hz digit has its own group.
constexpr R kMainDigitRects[] = {{474, 38, 21, 29}, {495, 38, 21, 29}, {522, 38, 21, 29},
                                 {544, 38, 21, 29}, {565, 38, 21, 29}, {592, 38, 21, 29},
                                 {614, 38, 21, 29}, {636, 38, 21, 29}};
// A readout of its own with one position, drawn with the small glyph set at the same x as the
// unused eighth main position but 10 pixels lower.
constexpr R kMain10HzRects[] = {{636, 48, 14, 19}};
constexpr R kMainPointRects[] = {{516, 58, 6, 9}, {586, 58, 6, 9}};
// multi() gives both decimal points this same pair of ids (picture 0 and picture 1), each drawn at
// its own rectangle.
constexpr int kMainPointIds[] = {778, 777};
constexpr R kSubDigitRects[] = {{683, 49, 14, 19}, {698, 49, 14, 19}, {720, 49, 14, 19},
                                {736, 49, 14, 19}, {751, 49, 14, 19}, {774, 49, 14, 19},
                                {789, 49, 14, 19}};
// Like the main readout, the sub readout's 10 Hz digit is a separate one-position group, here with
// the tiny glyph set.
constexpr R kSub10HzRects[] = {{804, 55, 10, 13}};
constexpr R kSubPointRects[] = {{713, 62, 7, 6}, {766, 62, 7, 6}};
constexpr int kSubPointIds[] = {780, 779};
constexpr R kClarDigitRects[] = {
    {599, 81, 10, 13}, {614, 81, 10, 13}, {626, 81, 10, 13}, {638, 81, 10, 13}};
// One rectangle and one id: multi() makes this a SharedRect group with one position and one
// picture.
constexpr R kClarPointRects[] = {{610, 90, 4, 4}};
constexpr int kClarPointIds[] = {1090};

// ---- Display lamps ----------------------------------------------------------------------------
// The display lamps' places are our own layout inside the display window: lamp columns to the
// left, main-band lamps above and below the main readout, sub-band lamps below the sub readout.

constexpr R kClarPlusRects[] = {{586, 81, 9, 7}};
// Lamp id pairs: with the skin's numbering, picture 0 is the dark look and picture 1 the lit one.
// lamp() turns each pair into a one-position group whose pictures share the rectangle.
constexpr int kClarPlusIds[] = {1100, 1101};
constexpr R kClarMinusRects[] = {{586, 88, 9, 7}};
constexpr int kClarMinusIds[] = {1102, 1103};
constexpr R kClarRxRects[] = {{574, 81, 11, 7}};
constexpr int kClarRxIds[] = {1104, 1105};
constexpr R kClarTxRects[] = {{574, 88, 11, 7}};
constexpr int kClarTxIds[] = {1106, 1107};
constexpr R kClarRects[] = {{574, 72, 19, 7}};
constexpr int kClarIds[] = {1108, 1109};

// Lamp columns: one rectangle per id, the dark rows first, then the lit rows.
constexpr R kAnt12Rects[] = {
    {416, 33, 23, 7}, {416, 43, 23, 7}, {416, 33, 23, 7}, {416, 43, 23, 7}};
// column() reads these picture-major: 1110 and 1111 are the dark ANT1 and ANT2 rows, and 1112 and
// 1113 the lit ones. The rectangles are listed twice so that each id has its own.
constexpr int kAnt12Ids[] = {1110, 1111, 1112, 1113};
// One name per row. Their count P sets the column's positions, and the id count divided by P its
// pictures per row.
constexpr const char* kAnt12Rows[] = {"ANT1", "ANT2"};
constexpr R kAntRxRects[] = {{416, 53, 23, 7}};
constexpr int kAntRxIds[] = {1114, 1115};

constexpr R kAttRects[] = {{286, 33, 23, 7}, {286, 43, 23, 7}, {286, 53, 23, 7}, {286, 63, 23, 7},
                           {286, 33, 23, 7}, {286, 43, 23, 7}, {286, 53, 23, 7}, {286, 63, 23, 7}};
// Ids need not ascend, because each is paired with the rectangle at the same index. So the dark
// OFF row is 642 and the lit OFF row (index 4) is 635.
constexpr int kAttIds[] = {642, 636, 638, 640, 635, 637, 639, 641};
constexpr const char* kAttRows[] = {"OFF", "6dB", "12dB", "18dB"};

// Three rows and six rectangles, so two pictures per row, like the FLT column.
constexpr R kIpoRects[] = {{312, 33, 23, 7}, {312, 43, 23, 7}, {312, 53, 23, 7},
                           {312, 33, 23, 7}, {312, 43, 23, 7}, {312, 53, 23, 7}};
constexpr int kIpoIds[] = {1126, 1127, 1128, 1129, 1130, 1131};
constexpr const char* kIpoRows[] = {"AMP1", "AMP2", "IPO"};

constexpr R kRfltRects[] = {{338, 33, 23, 7}, {338, 43, 23, 7}, {338, 53, 23, 7}, {338, 63, 23, 7},
                            {338, 33, 23, 7}, {338, 43, 23, 7}, {338, 53, 23, 7}, {338, 63, 23, 7}};
constexpr int kRfltIds[] = {1132, 1133, 1134, 1135, 1136, 1137, 1138, 1139};
constexpr const char* kRfltRows[] = {"AUTO", "15k", "6k", "3k"};

constexpr R kAgcRects[] = {{364, 33, 23, 7}, {364, 43, 23, 7}, {364, 53, 23, 7}, {364, 63, 23, 7},
                           {364, 33, 23, 7}, {364, 43, 23, 7}, {364, 53, 23, 7}, {364, 63, 23, 7}};
constexpr int kAgcIds[] = {1140, 1141, 1142, 1143, 1144, 1145, 1146, 1147};
constexpr const char* kAgcRows[] = {"AUTO", "FAST", "MID", "SLOW"};

constexpr R kFltRects[] = {{390, 33, 23, 7}, {390, 43, 23, 7}, {390, 53, 23, 7},
                           {390, 33, 23, 7}, {390, 43, 23, 7}, {390, 53, 23, 7}};
constexpr int kFltIds[] = {1120, 1121, 1122, 1123, 1124, 1125};
constexpr const char* kFltRows[] = {"VRF", "\xCE\xBCTUNE", "THRU"};

constexpr R kDnrRects[] = {{442, 74, 16, 7}};
constexpr int kDnrIds[] = {1150, 1151};
constexpr R kDnfRects[] = {{442, 83, 16, 7}};
constexpr int kDnfIds[] = {1152, 1153};
constexpr R kContourRects[] = {{288, 74, 45, 7}};
// Three pictures, the first two the same: pictures 0 and 1 both draw 260, and collectPictures
// keeps that id once.
constexpr int kContourIds[] = {260, 260, 927};
constexpr R kNotchRects[] = {{288, 83, 45, 7}};
constexpr int kNotchIds[] = {1154, 1155};
constexpr R kWidthRects[] = {{288, 93, 45, 7}};
constexpr int kWidthIds[] = {1156, 1157};
constexpr R kShiftRects[] = {{288, 102, 45, 7}};
constexpr int kShiftIds[] = {1158, 1159};

constexpr R kNbRects[] = {{562, 27, 13, 7}};
constexpr int kNbIds[] = {1160, 1161};
constexpr R kNarRects[] = {{578, 27, 17, 7}};
constexpr int kNarIds[] = {1162, 1163};
constexpr R kProcRects[] = {{474, 72, 21, 7}};
constexpr int kProcIds[] = {1164, 1165};
constexpr R kMoniRects[] = {{498, 72, 22, 7}};
constexpr int kMoniIds[] = {1166, 1167};
constexpr R kKeyerRects[] = {{523, 72, 23, 7}};
constexpr int kKeyerIds[] = {1168, 1169};
constexpr R kBkInRects[] = {{549, 72, 23, 7}};
constexpr int kBkInIds[] = {1170, 1171};
constexpr R kTunerRects[] = {{474, 100, 24, 7}};
constexpr int kTunerIds[] = {1172, 1173, 1174};  // dark, on, tuning
constexpr R kHiSwrRects[] = {{500, 100, 29, 7}};
constexpr int kHiSwrIds[] = {1175, 1176};
constexpr R kMicEqRects[] = {{531, 100, 28, 7}};
constexpr int kMicEqIds[] = {1177, 1178};
constexpr R kClassARects[] = {{561, 100, 31, 7}};
constexpr int kClassAIds[] = {1179, 1180};
constexpr R kRecRects[] = {{594, 100, 15, 7}};
constexpr int kRecIds[] = {1181, 1182};
constexpr R kPlayRects[] = {{611, 100, 19, 7}};
constexpr int kPlayIds[] = {1183, 1184};
constexpr R kMrRects[] = {{598, 27, 15, 7}};
constexpr int kMrIds[] = {1185, 1186};
constexpr R kMtRects[] = {{616, 27, 15, 7}};
constexpr int kMtIds[] = {1187, 1188};

// Lamps with the same text and size share their pictures between the two bands.
constexpr R kMainTxRects[] = {{474, 27, 13, 7}};
// Used by both MainTx and SubTx in kGroups, each with its own rectangle. The ids appear twice in
// pictureUses() but once in pictures().
constexpr int kTxIds[] = {1190, 1191};
constexpr R kMainBusyRects[] = {{490, 27, 21, 7}};
constexpr int kBusyIds[] = {1192, 1193};
constexpr R kLockRects[] = {{514, 27, 21, 7}};
constexpr int kLockIds[] = {1194, 1195};
constexpr R kFastRects[] = {{538, 27, 21, 7}};
constexpr int kFastIds[] = {1196, 1197};

constexpr R kSubLsbRects[] = {{683, 72, 15, 7}};
constexpr int kSubLsbIds[] = {1202, 1203};
constexpr R kSubUsbRects[] = {{700, 72, 15, 7}};
constexpr int kSubUsbIds[] = {1204, 1205};
constexpr R kSubCwRects[] = {{717, 72, 13, 7}};
constexpr int kSubCwIds[] = {1206, 1207};
constexpr R kSubAmRects[] = {{732, 72, 13, 7}};
constexpr int kSubAmIds[] = {1208, 1209};
constexpr R kSubFmRects[] = {{747, 72, 13, 7}};
constexpr int kSubFmIds[] = {1210, 1211};
constexpr R kSubRttyRects[] = {{762, 72, 19, 7}};
constexpr int kSubRttyIds[] = {1212, 1213};
constexpr R kSubPktRects[] = {{783, 72, 15, 7}};
constexpr int kSubPktIds[] = {1214, 1215};
constexpr R kSubTxRects[] = {{683, 82, 13, 7}};
// BUSY, FAST, NB and NAR on the sub band have rectangles only; kGroups pairs them with the main
// band's id lists.
constexpr R kSubBusyRects[] = {{699, 82, 21, 7}};
constexpr R kSubFastRects[] = {{723, 82, 21, 7}};
constexpr R kSubNbRects[] = {{747, 82, 13, 7}};
constexpr R kSubNarRects[] = {{763, 82, 17, 7}};
constexpr R kSubAgcRects[] = {{683, 92, 17, 7}};
constexpr int kSubAgcIds[] = {1218, 1219};
constexpr R kSubAgcARects[] = {{702, 92, 7, 7}};
constexpr int kSubAgcAIds[] = {1220, 1221};
constexpr R kSubAgcFRects[] = {{711, 92, 7, 7}};
constexpr int kSubAgcFIds[] = {1222, 1223};
constexpr R kSubAgcMRects[] = {{720, 92, 7, 7}};
constexpr int kSubAgcMIds[] = {1226, 1227};
constexpr R kSubAgcSRects[] = {{729, 92, 7, 7}};
constexpr int kSubAgcSIds[] = {1224, 1225};

// Lamp lenses above the dials: dark, pressed, lit, lit pressed.
constexpr R kMainRxLampRects[] = {{437, 132, 32, 10}};
constexpr R kMainTxLampRects[] = {{634, 132, 32, 10}};
constexpr R kSubRxLampRects[] = {{844, 196, 32, 10}};
constexpr R kSubTxLampRects[] = {{968, 196, 32, 10}};
// The dark and pressed pictures (660, 655) are shared by the RX and TX lenses; only the lit pair
// differs.
constexpr int kRxLampIds[] = {660, 655, 656, 657};
constexpr int kTxLampIds[] = {660, 655, 658, 659};

// ---- Bars -------------------------------------------------------------------------------------

template <int N>
constexpr std::array<R, N> row(int x0, int step, int y, int w, int h) {
    // Rectangle i starts step * i to the right of x0; all share y and size. For the S-meter,
    // row<30>(675, 4, 35, 2, 6) puts segment 0 at x = 675 and segment 29 at 675 + 4 * 29 = 791,
    // each 2 wide with a 2-pixel gap.
    std::array<R, N> r{};
    for (int i = 0; i < N; ++i)
        r[i] = {x0 + step * i, y, w, h};
    return r;
}

template <int N>
constexpr std::array<R, 2 * N> twoRows(int x0, int step, int y0, int y1, int w, int h) {
    // The first N rectangles form the row at y0 and the next N the row at y1, at the same x
    // positions. So segment i of the second row is position N + i of the group.
    std::array<R, 2 * N> r{};
    for (int i = 0; i < N; ++i) {
        r[i] = {x0 + step * i, y0, w, h};
        r[N + i] = {x0 + step * i, y1, w, h};
    }
    return r;
}

// With bar() and three ids, each segment has three pictures, and position p, picture s is element
// index 3p + s.
constexpr auto kSMeterRects = row<30>(675, 4, 35, 2, 6);
constexpr int kSMeterIds[] = {352, 874, 877};  // dark, normal, over S9
// Segment 10, the middle one of the 21, sits at x = 482 + 4 * 10 = 522.
constexpr auto kTuningRects = row<21>(482, 4, 90, 2, 6);
constexpr int kTuningIds[] = {352, 380, 877};  // dark, lit, centre
// Mark rows: the first eleven rectangles are the lower row, the next eleven the upper one.
constexpr auto kNotchMarkRects = twoRows<11>(338, 9, 87, 85, 8, 1);
constexpr auto kContourRowRects = twoRows<11>(338, 9, 78, 76, 8, 1);  // band row, peak row
// Both mark groups use this one dark/lit pair.
constexpr int kMarkIds[] = {kSkinMarkDarkId, kSkinMarkLitId};
constexpr auto kWidthBarRects = row<11>(338, 9, 95, 8, 2);
constexpr auto kShiftBarRects = row<11>(338, 9, 104, 8, 2);
// The width and shift bars share one dark/lit pair and differ only in y (95 against 104).
constexpr int kDspBarIds[] = {402, 403};

// ---- Keys -------------------------------------------------------------------------------------
// Keys whose place is not fixed elsewhere sit on their hit-test rectangle: the picture covers
// the rectangle the control manager tests for that key.

constexpr R kOnOffRects[] = {{7, 44, 33, 18}};
// key() takes the picture count from the id list, so ON/OFF has four pictures on its one rectangle
// and COM six, where most keys have two.
constexpr int kOnOffIds[] = {446, 894, 680, 447};
constexpr R kDimRects[] = {{49, 46, 24, 13}};  // position follows the key's hit area
constexpr int kDimIds[] = {1300, 1301};
constexpr R kComRects[] = {{17, 16, 51, 14}};
// Dark, lit while connected, and a look of its own while a lost link is being retried.
constexpr int kComIds[] = {662, 230, 663, 231, 1482, 1483};
constexpr R kMoxRects[] = {{11, 73, 25, 14}};
constexpr R kVoxRects[] = {{49, 73, 25, 14}};
// MOX and VOX draw the same four pictures, each on its own rectangle.
constexpr int kMoxVoxIds[] = {551, 553, 552, 681};

// Small round keys; their labels are printed on the panel, so they share one cap.
constexpr R kTuneRects[] = {{11, 110, 13, 15}};  // positions follow the keys' hit areas
constexpr R kAnt12KeyRects[] = {{35, 110, 13, 15}};
constexpr R kAntRxKeyRects[] = {{60, 110, 13, 15}};
// One released/pressed pair shared by TUNE, 1/2 and RX.
constexpr int kRoundKeyIds[] = {1302, 1303};

// The row of eight keys under the meter: x = 43 + 42 k, printed labels, one shared cap.
constexpr R kRowKeyRects[8][1] = {{{43, 142, 21, 11}},  {{85, 142, 21, 11}},  {{127, 142, 21, 11}},
                                  {{169, 142, 21, 11}}, {{211, 142, 21, 11}}, {{253, 142, 21, 11}},
                                  {{295, 142, 21, 11}}, {{337, 142, 21, 11}}};
// One pair shared by all eight keys of the row.
constexpr int kRowKeyIds[] = {1304, 1305};
constexpr R kBkInKeyRects[] = {{185, 180, 23, 11}};  // positions follow the keys' hit areas
constexpr R kSpotRects[] = {{185, 215, 23, 11}};
constexpr int kSmallKeyIds[] = {1306, 1307};

// F1 ... F8 along the bottom edge, each with its own cap.
constexpr R kFKeyRects[8][1] = {{{43, 313, 21, 9}},  {{85, 313, 21, 9}},  {{127, 313, 21, 9}},
                                {{169, 313, 21, 9}}, {{211, 313, 21, 9}}, {{253, 313, 21, 9}},
                                {{295, 313, 21, 9}}, {{337, 313, 21, 9}}};
// One id pair per F key. kFKeyIds[k] is passed to key() as a span of two.
constexpr int kFKeyIds[8][2] = {{1310, 1311}, {1312, 1313}, {1314, 1315}, {1316, 1317},
                                {1318, 1319}, {1320, 1321}, {1322, 1323}, {1324, 1325}};

// Left of the main dial: A, B and the mode keys (released, pressed, lit, lit pressed; AM/FM and
// PKT add a second lit colour and its pressed look); then the VFO column.
constexpr R kARects[] = {{386, 152, 28, 17}};  // positions follow the keys' hit areas
constexpr int kAIds[] = {1330, 1331, 1332, 1333};
constexpr R kBRects[] = {{422, 152, 26, 17}};
constexpr int kBIds[] = {1334, 1335, 1336, 1337};
constexpr R kLsbRects[] = {{386, 174, 28, 14}};
constexpr int kLsbIds[] = {1340, 1341, 1342, 1343};
constexpr R kUsbRects[] = {{386, 197, 28, 14}};
constexpr int kUsbIds[] = {1344, 1345, 1346, 1347};
constexpr R kCwRects[] = {{386, 221, 28, 14}};
constexpr int kCwIds[] = {1348, 1349, 1350, 1351};
constexpr R kAmFmRects[] = {{386, 243, 28, 16}};
// Pictures 4 and 5 exist only here and for PKT. For the other mode keys, elementIndex returns -1
// for them and element() returns id 0.
constexpr int kAmFmIds[] = {1352, 1353, 1354, 1355, 1356, 1357};
constexpr R kRttyRects[] = {{386, 267, 28, 14}};
constexpr int kRttyIds[] = {1358, 1359, 1360, 1361};
constexpr R kPktRects[] = {{386, 289, 28, 15}};
constexpr int kPktIds[] = {1362, 1363, 1364, 1365, 1366, 1367};
constexpr R kStoRects[] = {{425, 176, 28, 17}};
constexpr int kStoIds[] = {1370, 1371};
constexpr R kRclRects[] = {{425, 200, 22, 15}};
constexpr int kRclIds[] = {1372, 1373};
constexpr R kNarKeyRects[] = {{425, 229, 22, 17}};
constexpr int kNarKeyIds[] = {1374, 1375};
constexpr R kSplitRects[] = {{425, 253, 25, 18}};
constexpr int kSplitIds[] = {1376, 1377};
constexpr R kTxwRects[] = {{425, 277, 32, 17}};
constexpr int kTxwIds[] = {1378, 1379};
constexpr R kCsRects[] = {{425, 309, 50, 13}};
constexpr int kCsIds[] = {1380, 1381};

// Right of the main dial.
constexpr R kFastKeyRects[] = {{638, 153, 22, 15}};  // positions follow the keys' hit areas
constexpr int kFastKeyIds[] = {1382, 1383};
constexpr R kLockKeyRects[] = {{669, 153, 24, 15}};
constexpr int kLockKeyIds[] = {1384, 1385};
constexpr R kAToBRects[] = {{652, 177, 28, 16}};
constexpr int kAToBIds[] = {1386, 1387};
constexpr R kASwapBRects[] = {{658, 202, 22, 16}};
constexpr int kASwapBIds[] = {1388, 1389};
constexpr R kVmRects[] = {{659, 227, 21, 16}};
constexpr int kVmIds[] = {1390, 1391};
constexpr R kMToARects[] = {{656, 252, 24, 16}};
constexpr int kMToAIds[] = {1392, 1393};
constexpr R kAToMRects[] = {{648, 278, 32, 15}};
constexpr int kAToMIds[] = {1394, 1395};
constexpr R kMenuRects[] = {{630, 310, 50, 12}};
constexpr int kMenuIds[] = {1396, 1397};

// Band keys: 3 x 4 grid.
constexpr R kBandRects[12][1] = {{{709, 142, 29, 17}}, {{749, 142, 29, 17}}, {{789, 142, 29, 17}},
                                 {{709, 167, 29, 17}}, {{749, 167, 29, 17}}, {{789, 167, 29, 17}},
                                 {{709, 192, 29, 17}}, {{749, 192, 29, 17}}, {{789, 192, 29, 17}},
                                 {{709, 217, 29, 17}}, {{749, 217, 29, 17}}, {{789, 217, 29, 17}}};
// Row-major 3 x 4 grid: entry k is row k / 3 and column k % 3. Rows are 25 apart from y = 142 and
// columns 40 apart from x = 709; kBandIds[k] is that key's pair.
constexpr int kBandIds[12][2] = {{1400, 1401}, {1402, 1403}, {1404, 1405}, {1406, 1407},
                                 {1408, 1409}, {1410, 1411}, {1412, 1413}, {1414, 1415},
                                 {1416, 1417}, {1418, 1419}, {1420, 1421}, {1422, 1423}};

// Clarifier keys beside the CLAR knob; labels printed above them.
constexpr R kRxClarRects[] = {{711, 257, 22, 11}};  // positions follow the keys' hit areas
constexpr int kRxClarIds[] = {1430, 1431};
constexpr R kTxClarRects[] = {{711, 283, 22, 10}};
constexpr int kTxClarIds[] = {1432, 1433};
constexpr R kClearRects[] = {{711, 310, 22, 9}};
constexpr int kClearIds[] = {1434, 1435};

// DSP keys between the right-hand knobs; labels printed above them, one shared cap.
constexpr R kVrfKeyRects[] = {{914, 27, 20, 10}};  // positions follow the keys' hit areas
constexpr R kNotchKeyRects[] = {{914, 50, 20, 10}};
constexpr R kDnfKeyRects[] = {{914, 73, 20, 10}};
constexpr R kContKeyRects[] = {{914, 131, 20, 10}};
constexpr R kDnrKeyRects[] = {{914, 163, 20, 10}};
constexpr int kDspKeyIds[] = {1440, 1441};

// Sub-dial function keys (released, pressed, lit, lit pressed). The right column starts one
// pixel inside its hit area so that it clears the sub-dial arc.
constexpr R kSubLeftRects[4][1] = {
    {{839, 223, 24, 12}}, {{839, 250, 24, 12}}, {{839, 276, 24, 12}}, {{839, 304, 24, 12}}};
// Each entry is itself a one-element array so that it binds to key()'s const R (&)[1] parameter.
// kRowKeyRects, kFKeyRects and kBandRects are nested the same way.
constexpr R kSubRightRects[4][1] = {
    {{977, 223, 28, 12}}, {{977, 250, 28, 12}}, {{977, 276, 28, 12}}, {{977, 304, 28, 12}}};
// Rows 0-3 serve the left column (BAND, MHz, GRP, MCH) and rows 4-7 the right one, as kGroups
// pairs them with kSubLeftRects and kSubRightRects.
constexpr int kSubKeyIds[8][4] = {{1450, 1451, 1452, 1453}, {1454, 1455, 1456, 1457},
                                  {1458, 1459, 1460, 1461}, {1462, 1463, 1464, 1465},
                                  {1466, 1467, 1468, 1469}, {1470, 1471, 1472, 1473},
                                  {1474, 1475, 1476, 1477}, {1478, 1479, 1480, 1481}};

constexpr R kSubArcRects[] = {{945, 220, 32, 73}};
// The arc is built with key() but given kind Arc: one rectangle, two pictures.
constexpr int kSubArcIds[] = {776, 775};

// ---- Group table ------------------------------------------------------------------------------

constexpr std::span<const char* const> kNoRows{};

// Every position of a readout shares the whole glyph list (PositionsByIds), so picture s at
// position p is ids[s] drawn in rects[p]. `drawn` may be below N, but positions past it still
// count in `positions`. elementCount, element() and collectUses therefore include them: the main
// digits have 8 positions and 7 drawn.
template <std::size_t N, std::size_t M>
constexpr SkinGroupInfo readout(SkinGroup g, const char* label, const R (&rects)[N],
                                const std::array<int, M>& ids, int drawn = static_cast<int>(N)) {
    return {g,
            label,
            SkinKind::Readout,
            SkinShape::PositionsByIds,
            SkinOrder::PositionMajor,
            static_cast<int>(N),
            static_cast<int>(M),
            drawn,
            std::span<const int>(ids.data(), M),
            std::span<const R>(rects, N),
            kNoRows};
}

// Several pictures at each of N places.
template <std::size_t N, std::size_t M>
constexpr SkinGroupInfo multi(SkinGroup g, const char* label, SkinKind kind, const R (&rects)[N],
                              const int (&ids)[M]) {
    // With one rectangle the group is SharedRect and picture s is ids[s]; with several,
    // PositionsByIds gives every position the same id list. For one rectangle both shapes resolve
    // alike, since the index then equals the picture.
    return {g,
            label,
            kind,
            N == 1 ? SkinShape::SharedRect : SkinShape::PositionsByIds,
            SkinOrder::PositionMajor,
            static_cast<int>(N),
            static_cast<int>(M),
            static_cast<int>(N),
            std::span<const int>(ids, M),
            std::span<const R>(rects, N),
            kNoRows};
}

// Each segment is a position that has all M ids as its pictures, position-major. So element index
// p * M + s is ids[s] drawn in rects[p].
template <std::size_t N, std::size_t M>
constexpr SkinGroupInfo bar(SkinGroup g, const char* label, const std::array<R, N>& rects,
                            const int (&ids)[M]) {
    return {g,
            label,
            SkinKind::Segments,
            SkinShape::PositionsByIds,
            SkinOrder::PositionMajor,
            static_cast<int>(N),
            static_cast<int>(M),
            static_cast<int>(N),
            std::span<const int>(ids, M),
            std::span<const R>(rects.data(), N),
            kNoRows};
}

// Lamp column: S pictures for each of P rows, one rectangle per id.
template <std::size_t N, std::size_t P>
constexpr SkinGroupInfo column(SkinGroup g, const char* label, const R (&rects)[N],
                               const int (&ids)[N], const char* const (&rows)[P]) {
    // Rectangles and ids share the template size N, so a column missing a rectangle or an id does
    // not compile. This assertion adds that every row has the same number of pictures.
    static_assert(N % P == 0, "every row of a lamp column has the same number of pictures");
    // Picture-major order matches the arrays' layout, with the dark rows first. With 4 rows and 2
    // pictures (ATT), position 2 picture 1 is index 1 * 4 + 2 = 6: id 639 at {286, 53}.
    return {g,
            label,
            SkinKind::LampColumn,
            SkinShape::OneRectPerId,
            SkinOrder::PictureMajor,
            static_cast<int>(P),
            static_cast<int>(N / P),
            static_cast<int>(P),
            std::span<const int>(ids, N),
            std::span<const R>(rects, N),
            std::span<const char* const>(rows, P)};
}

// One rectangle serves every picture of a single key. The picture count is whatever the id span
// holds, so the same builder serves two-look keys, the four-look lamp lenses and the six-look mode
// keys.
constexpr SkinGroupInfo key(SkinGroup g, const char* label, const R (&rects)[1],
                            std::span<const int> ids, SkinKind kind = SkinKind::Key) {
    return {g,
            label,
            kind,
            SkinShape::SharedRect,
            SkinOrder::PositionMajor,
            1,
            static_cast<int>(ids.size()),
            1,
            ids,
            std::span<const R>(rects, 1),
            kNoRows};
}

constexpr SkinGroupInfo lamp(SkinGroup g, const char* label, const R (&rects)[1],
                             std::span<const int> ids) {
    // A lamp is built exactly like a key and differs only in its kind.
    return key(g, label, rects, ids, SkinKind::Lamp);
}

using S = SkinGroup;
using K = SkinKind;

// group() indexes this array by the enum's numeric value, so the entries must stand in SkinGroup
// order. The size assertion below catches a missing or extra entry but not two entries exchanged.
// Several groups share id lists (TX, BUSY, FAST, NB, NAR across bands, shared key caps), which is
// why pictures() removes duplicates.
const SkinGroupInfo kGroups[] = {
    readout(S::MainDigits, "main frequency digits", kMainDigitRects, kLargeGlyphs, 7),
    readout(S::Main10Hz, "main 10 Hz digit", kMain10HzRects, kSmallGlyphs),
    multi(S::MainPoints, "main decimal points", K::Point, kMainPointRects, kMainPointIds),
    readout(S::SubDigits, "sub frequency digits", kSubDigitRects, kSmallGlyphs),
    readout(S::Sub10Hz, "sub 10 Hz digit", kSub10HzRects, kTinyGlyphs),
    multi(S::SubPoints, "sub decimal points", K::Point, kSubPointRects, kSubPointIds),
    readout(S::ClarDigits, "clarifier offset digits", kClarDigitRects, kClarGlyphs),
    multi(S::ClarPoint, "clarifier decimal point", K::Point, kClarPointRects, kClarPointIds),
    lamp(S::ClarPlus, "+", kClarPlusRects, kClarPlusIds),
    lamp(S::ClarMinus, "\xE2\x88\x92", kClarMinusRects, kClarMinusIds),
    lamp(S::ClarRx, "RX", kClarRxRects, kClarRxIds),
    lamp(S::ClarTx, "TX", kClarTxRects, kClarTxIds),
    lamp(S::Clar, "CLAR", kClarRects, kClarIds),
    column(S::Ant12, "ANT", kAnt12Rects, kAnt12Ids, kAnt12Rows),
    lamp(S::AntRx, "RX", kAntRxRects, kAntRxIds),
    column(S::AttColumn, "ATT", kAttRects, kAttIds, kAttRows),
    column(S::FltColumn, "FLT", kFltRects, kFltIds, kFltRows),
    column(S::IpoColumn, "IPO", kIpoRects, kIpoIds, kIpoRows),
    column(S::RfltColumn, "R.FLT", kRfltRects, kRfltIds, kRfltRows),
    column(S::AgcColumn, "AGC", kAgcRects, kAgcIds, kAgcRows),
    lamp(S::Dnr, "DNR", kDnrRects, kDnrIds),
    lamp(S::Dnf, "DNF", kDnfRects, kDnfIds),
    lamp(S::Contour, "CONTOUR", kContourRects, kContourIds),
    lamp(S::Notch, "NOTCH", kNotchRects, kNotchIds),
    lamp(S::Width, "WIDTH", kWidthRects, kWidthIds),
    lamp(S::Shift, "SHIFT", kShiftRects, kShiftIds),
    lamp(S::Nb, "NB", kNbRects, kNbIds),
    lamp(S::Nar, "NAR", kNarRects, kNarIds),
    lamp(S::Proc, "PROC", kProcRects, kProcIds),
    lamp(S::Moni, "MONI", kMoniRects, kMoniIds),
    lamp(S::Keyer, "KEYER", kKeyerRects, kKeyerIds),
    lamp(S::BkIn, "BK-IN", kBkInRects, kBkInIds),
    lamp(S::Tuner, "TUNER", kTunerRects, kTunerIds),
    lamp(S::HiSwr, "HI-SWR", kHiSwrRects, kHiSwrIds),
    lamp(S::MicEq, "MIC EQ", kMicEqRects, kMicEqIds),
    lamp(S::ClassA, "CLASS-A", kClassARects, kClassAIds),
    lamp(S::Rec, "REC", kRecRects, kRecIds),
    lamp(S::Play, "PLAY", kPlayRects, kPlayIds),
    lamp(S::Mr, "MR", kMrRects, kMrIds),
    lamp(S::Mt, "MT", kMtRects, kMtIds),
    lamp(S::MainTx, "TX", kMainTxRects, kTxIds),
    lamp(S::MainBusy, "BUSY", kMainBusyRects, kBusyIds),
    lamp(S::Lock, "LOCK", kLockRects, kLockIds),
    lamp(S::Fast, "FAST", kFastRects, kFastIds),
    lamp(S::SubTx, "TX", kSubTxRects, kTxIds),
    lamp(S::SubBusy, "BUSY", kSubBusyRects, kBusyIds),
    lamp(S::SubLsb, "LSB", kSubLsbRects, kSubLsbIds),
    lamp(S::SubUsb, "USB", kSubUsbRects, kSubUsbIds),
    lamp(S::SubCw, "CW", kSubCwRects, kSubCwIds),
    lamp(S::SubAm, "AM", kSubAmRects, kSubAmIds),
    lamp(S::SubFm, "FM", kSubFmRects, kSubFmIds),
    lamp(S::SubRtty, "RTTY", kSubRttyRects, kSubRttyIds),
    lamp(S::SubPkt, "PKT", kSubPktRects, kSubPktIds),
    lamp(S::SubFast, "FAST", kSubFastRects, kFastIds),
    lamp(S::SubAgc, "AGC", kSubAgcRects, kSubAgcIds),
    lamp(S::SubAgcA, "A", kSubAgcARects, kSubAgcAIds),
    lamp(S::SubAgcF, "F", kSubAgcFRects, kSubAgcFIds),
    lamp(S::SubAgcS, "S", kSubAgcSRects, kSubAgcSIds),
    lamp(S::SubAgcM, "M", kSubAgcMRects, kSubAgcMIds),
    lamp(S::SubNb, "NB", kSubNbRects, kNbIds),
    lamp(S::SubNar, "NAR", kSubNarRects, kNarIds),
    key(S::MainRxLamp, "RX", kMainRxLampRects, kRxLampIds, K::LampKey),
    key(S::MainTxLamp, "TX", kMainTxLampRects, kTxLampIds, K::LampKey),
    key(S::SubRxLamp, "RX", kSubRxLampRects, kRxLampIds, K::LampKey),
    key(S::SubTxLamp, "TX", kSubTxLampRects, kTxLampIds, K::LampKey),
    bar(S::SMeterBar, "S-meter bar", kSMeterRects, kSMeterIds),
    bar(S::TuningOffsetBar, "tuning-offset bar", kTuningRects, kTuningIds),
    bar(S::DspNotchMarks, "DSP notch marks", kNotchMarkRects, kMarkIds),
    bar(S::DspContourRows, "DSP contour/APF rows", kContourRowRects, kMarkIds),
    bar(S::DspWidthBar, "DSP width bar", kWidthBarRects, kDspBarIds),
    bar(S::DspShiftBar, "DSP shift bar", kShiftBarRects, kDspBarIds),
    key(S::KeyOnOff, "ON/OFF", kOnOffRects, kOnOffIds),
    key(S::KeyDim, "DIM", kDimRects, kDimIds),
    key(S::KeyCom, "COM", kComRects, kComIds),
    key(S::KeyMox, "MOX", kMoxRects, kMoxVoxIds),
    key(S::KeyVox, "VOX", kVoxRects, kMoxVoxIds),
    key(S::KeyTune, "TUNE", kTuneRects, kRoundKeyIds),
    key(S::KeyAnt12, "1/2", kAnt12KeyRects, kRoundKeyIds),
    key(S::KeyAntRx, "RX", kAntRxKeyRects, kRoundKeyIds),
    key(S::KeyMoni, "MONI", kRowKeyRects[0], kRowKeyIds),
    key(S::KeyProc, "PROC", kRowKeyRects[1], kRowKeyIds),
    key(S::KeyKeyer, "KEYER", kRowKeyRects[2], kRowKeyIds),
    key(S::KeyAtt, "ATT", kRowKeyRects[3], kRowKeyIds),
    key(S::KeyIpo, "IPO", kRowKeyRects[4], kRowKeyIds),
    key(S::KeyRflt, "R.FLT", kRowKeyRects[5], kRowKeyIds),
    key(S::KeyAgc, "AGC", kRowKeyRects[6], kRowKeyIds),
    key(S::KeyNb, "NB", kRowKeyRects[7], kRowKeyIds),
    key(S::KeyBkIn, "BK-IN", kBkInKeyRects, kSmallKeyIds),
    key(S::KeySpot, "SPOT", kSpotRects, kSmallKeyIds),
    key(S::KeyF1, "F1 CH-1", kFKeyRects[0], kFKeyIds[0]),
    key(S::KeyF2, "F2 CH-2", kFKeyRects[1], kFKeyIds[1]),
    key(S::KeyF3, "F3 CH-3", kFKeyRects[2], kFKeyIds[2]),
    key(S::KeyF4, "F4 CH-4", kFKeyRects[3], kFKeyIds[3]),
    key(S::KeyF5, "F5 CH-5", kFKeyRects[4], kFKeyIds[4]),
    key(S::KeyF6, "F6 MEM", kFKeyRects[5], kFKeyIds[5]),
    key(S::KeyF7, "F7 P.BACK", kFKeyRects[6], kFKeyIds[6]),
    key(S::KeyF8, "F8 DISPLAY", kFKeyRects[7], kFKeyIds[7]),
    key(S::KeyLsb, "LSB", kLsbRects, kLsbIds),
    key(S::KeyUsb, "USB", kUsbRects, kUsbIds),
    key(S::KeyCw, "CW", kCwRects, kCwIds),
    key(S::KeyAmFm, "AM/FM", kAmFmRects, kAmFmIds),
    key(S::KeyRtty, "RTTY", kRttyRects, kRttyIds),
    key(S::KeyPkt, "PKT", kPktRects, kPktIds),
    key(S::KeyA, "A", kARects, kAIds),
    key(S::KeyB, "B", kBRects, kBIds),
    key(S::KeySto, "STO", kStoRects, kStoIds),
    key(S::KeyRcl, "RCL", kRclRects, kRclIds),
    key(S::KeyNar, "NAR", kNarKeyRects, kNarKeyIds),
    key(S::KeySplit, "SPLIT", kSplitRects, kSplitIds),
    key(S::KeyTxw, "TXW", kTxwRects, kTxwIds),
    key(S::KeyCs, "C.S", kCsRects, kCsIds),
    key(S::KeyFast, "FAST", kFastKeyRects, kFastKeyIds),
    key(S::KeyLock, "LOCK", kLockKeyRects, kLockKeyIds),
    key(S::KeyAToB,
        "A\xE2\x96\xB6"
        "B",
        kAToBRects, kAToBIds),
    key(S::KeyASwapB,
        "A\xE2\x87\x86"
        "B",
        kASwapBRects, kASwapBIds),
    key(S::KeyVm, "V/M", kVmRects, kVmIds),
    key(S::KeyMToA,
        "M\xE2\x96\xB6"
        "A",
        kMToARects, kMToAIds),
    key(S::KeyAToM,
        "A\xE2\x96\xB6"
        "M",
        kAToMRects, kAToMIds),
    key(S::KeyMenu, "MENU", kMenuRects, kMenuIds),
    key(S::KeyBand1_8, "1.8", kBandRects[0], kBandIds[0]),
    key(S::KeyBand3_5, "3.5", kBandRects[1], kBandIds[1]),
    key(S::KeyBand7, "7", kBandRects[2], kBandIds[2]),
    key(S::KeyBand10, "10", kBandRects[3], kBandIds[3]),
    key(S::KeyBand14, "14", kBandRects[4], kBandIds[4]),
    key(S::KeyBand18, "18", kBandRects[5], kBandIds[5]),
    key(S::KeyBand21, "21", kBandRects[6], kBandIds[6]),
    key(S::KeyBand24_5, "24.5", kBandRects[7], kBandIds[7]),
    key(S::KeyBand28, "28/29", kBandRects[8], kBandIds[8]),
    key(S::KeyGen, "GEN", kBandRects[9], kBandIds[9]),
    key(S::KeyBand50, "50", kBandRects[10], kBandIds[10]),
    key(S::KeyEnt, "ENT", kBandRects[11], kBandIds[11]),
    key(S::KeyVrf, "VRF", kVrfKeyRects, kDspKeyIds),
    key(S::KeyNotch, "NOTCH", kNotchKeyRects, kDspKeyIds),
    key(S::KeyDnf, "DNF", kDnfKeyRects, kDspKeyIds),
    key(S::KeyCont, "CONT", kContKeyRects, kDspKeyIds),
    key(S::KeyDnr, "DNR", kDnrKeyRects, kDspKeyIds),
    key(S::KeyRxClar, "RX CLAR", kRxClarRects, kRxClarIds),
    key(S::KeyTxClar, "TX CLAR", kTxClarRects, kTxClarIds),
    key(S::KeyClear, "CLEAR", kClearRects, kClearIds),
    key(S::KeySubBand, "BAND", kSubLeftRects[0], kSubKeyIds[0]),
    key(S::KeySubMhz, "MHz", kSubLeftRects[1], kSubKeyIds[1]),
    key(S::KeySubGrp, "GRP", kSubLeftRects[2], kSubKeyIds[2]),
    key(S::KeySubMch, "MCH", kSubLeftRects[3], kSubKeyIds[3]),
    key(S::KeySubBandR, "BAND", kSubRightRects[0], kSubKeyIds[4]),
    key(S::KeySubMhzR, "MHz", kSubRightRects[1], kSubKeyIds[5]),
    key(S::KeySubFastR, "FAST", kSubRightRects[2], kSubKeyIds[6]),
    key(S::KeySubAbR, "A/B", kSubRightRects[3], kSubKeyIds[7]),
    key(S::SubDialArc, "sub-dial arc", kSubArcRects, kSubArcIds, K::Arc),
};

static_assert(std::size(kGroups) == static_cast<std::size_t>(kSkinGroupCount));

// ---- Separately drawn items, knobs, labels ----------------------------------------------------

using I = SkinItem;
// Indexed through item() by SkinItem's numeric value, so the entries follow that enum; the
// assertion below checks only their count.
constexpr SkinItemInfo kItems[] = {
    {I::MainDial, "main tuning dial", 460, 177, 177, 464, 141, 177, 177, 0},
    {I::MainDialDimple, "main dial finger dimple", 461, 45, 45, 530, 207, 45, 45, 36},
    {I::SubDial, "sub dial", 469, 101, 101, 868, 218, 101, 101, 0},
    {I::SubDialDot, "sub dial dot", 889, 20, 20, 908, 258, 20, 20, 21},
    {I::ClarKnob, "CLAR knob", 467, 67, 67, 749, 255, 67, 67, 0},
    {I::ClarKnobDot, "CLAR knob dot", 889, 20, 20, 776, 282, 13, 13, 9},
    {I::VrfKnob, "VRF knob", 468, 47, 47, 846, 32, 47, 47, 0},
    {I::VrfKnobDot, "VRF knob dot", 889, 20, 20, 865, 50, 10, 10, 7},
    {I::MeterFace251, "meter face 251", 463, 154, 79, 91, 31, 154, 79, 0},
    {I::MeterFace252, "meter face 252", 464, 154, 79, 91, 31, 154, 79, 0},
    {I::TuningCentreMark, "tuning-offset centre mark", 297, 4, 7, 521, 81, 4, 7, 0},
};
static_assert(std::size(kItems) == static_cast<std::size_t>(SkinItem::Count));

// Shared scale for most knobs' pointers; only the seventh value differs between uses (12 or 18).
constexpr SkinKnobScale gain(int b1) {
    return {0, 255, 207, 119, 0, 100, b1, 5};
}
// Used by exactly the knobs whose flag before the scale is false (METER, NOTCH, SUB SQL). Every
// knob with the flag true has a real scale there.
constexpr SkinKnobScale kNoScale{0, 0, 0, 0, 0, 1, 0, 0};

using N = SkinKnob;
// Indexed through knob() by SkinKnob's numeric value. collectUses lists each knob's picture at its
// rectangle's width and height.
constexpr SkinKnobInfo kKnobs[] = {
    {N::Meter,
     "METER",
     468,
     {27, 176, 47, 47},
     51,
     199,
     {0, 5, 300, 30, 0, 1, 12, 5},
     false,
     kNoScale},
    {N::MoniProc,
     "MONI/PROC",
     465,
     {104, 176, 47, 47},
     127,
     199,
     {1, 255, 207, 119, -119, 100, 12, 5},
     true,
     gain(18)},
    {N::SpeedPitch,
     "SPEED/PITCH",
     465,
     {241, 176, 47, 47},
     263,
     199,
     {4, 60, 207, 542, -2168, 100, 12, 5},
     true,
     {0, 15, 207, 2026, 0, 100, 18, 5}},
    {N::NbSql, "NB/SQL", 465, {318, 176, 47, 47}, 341, 199, gain(12), true, gain(18)},
    {N::MicRfPwr, "MIC/RF PWR", 465, {27, 249, 47, 47}, 50, 272, gain(12), true, gain(18)},
    {N::VoxDelay,
     "VOX/DELAY",
     465,
     {104, 249, 47, 47},
     127,
     272,
     gain(12),
     true,
     {0, 5000, 207, 6, 0, 100, 18, 5}},
    {N::AfRfSub, "AF/RF GAIN (sub)", 465, {241, 249, 47, 47}, 264, 272, gain(12), true, gain(18)},
    {N::AfRfMain, "AF/RF GAIN (main)", 465, {318, 249, 47, 47}, 340, 272, gain(12), true, gain(18)},
    {N::ShiftWidth,
     "SHIFT/WIDTH",
     465,
     {846, 127, 47, 47},
     869,
     150,
     {-1000, 1000, 207, 15, 15000, 100, 12, 5},
     true,
     {0, 31, 207, 980, 0, 100, 18, 5}},
    {N::Notch,
     "NOTCH",
     465,
     {954, 32, 47, 47},
     977,
     56,
     {1, 400, 207, 761, -761, 1000, 12, 10},
     false,
     kNoScale},
    {N::ContourDnr,
     "CONTOUR/DNR",
     465,
     {954, 127, 47, 47},
     977,
     150,
     {1, 40, 207, 779, -779, 100, 12, 5},
     true,
     {1, 15, 207, 2171, -2171, 100, 18, 5}},
    {N::SubSql,
     "SUB SQL",
     462,
     {184, 264, 23, 23},
     195,
     275,
     {0, 255, 207, 119, 0, 100, 7, 4},
     false,
     kNoScale},
};
static_assert(std::size(kKnobs) == static_cast<std::size_t>(SkinKnob::Count));

// The empty rectangle that a label without a second region must carry; labelsWellFormed enforces
// it.
constexpr R kNone{};
// Only COARSE, FINE and the sub-band AF and RF carry a second region with its text. COARSE and
// FINE share one NOTCH region, while the two SUB regions differ in x.
constexpr SkinLabel kLabels[] = {
    {0, "MONI", {100, 162, 24, 10}, false, kNone, nullptr},
    {1, "PROC", {139, 162, 24, 10}, false, kNone, nullptr},
    {2, "SPEED", {229, 162, 31, 10}, false, kNone, nullptr},
    {3, "PITCH", {275, 162, 50, 10}, false, kNone, nullptr},
    {4, "NB", {322, 162, 15, 10}, false, kNone, nullptr},
    {5, "SQL", {353, 162, 20, 10}, false, kNone, nullptr},
    {6, "MIC", {29, 235, 19, 10}, false, kNone, nullptr},
    {7, "VOX", {102, 235, 22, 10}, false, kNone, nullptr},
    {8, "DELAY", {138, 235, 33, 10}, false, kNone, nullptr},
    {9, "SQL", {188, 253, 21, 8}, false, kNone, nullptr},
    {10, "COARSE", {987, 16, 28, 9}, true, {960, 7, 38, 9}, "NOTCH"},
    {11, "FINE", {949, 16, 27, 9}, true, {960, 7, 38, 9}, "NOTCH"},
    {12, "SHIFT", {835, 111, 30, 9}, false, kNone, nullptr},
    {13, "WIDTH", {880, 111, 30, 9}, false, kNone, nullptr},
    {14, "AF", {235, 238, 26, 9}, true, {242, 230, 13, 6}, "SUB"},
    {15, "RF", {275, 238, 26, 9}, true, {278, 230, 13, 6}, "SUB"},
    {16, "AF", {315, 232, 22, 12}, false, kNone, nullptr},
    {17, "RF", {352, 232, 22, 12}, false, kNone, nullptr},
    {18, "CONTOUR", {938, 111, 36, 9}, false, kNone, nullptr},
    {19, "DNR", {987, 111, 19, 9}, false, kNone, nullptr},
    {20, "RF PWR", {61, 230, 20, 15}, false, kNone, nullptr},
};
static_assert(std::size(kLabels) == static_cast<std::size_t>(kSkinLabelCount));

// Label i sits at index i, and a label without a second region has none to show.
constexpr bool labelsWellFormed() {
    // Runs at compile time through the static_assert below, so a label out of place or a stray
    // second region stops the build.
    for (int i = 0; i < kSkinLabelCount; ++i) {
        const SkinLabel& l = kLabels[i];
        if (l.index != i) return false;
        if (!l.hasSecond && (l.second != kNone || l.secondText != nullptr)) return false;
    }
    return true;
}
static_assert(labelsWellFormed());

// Lists every picture use in a fixed order: group elements, then items, knobs, the three
// full-panel backgrounds and the splash. Ids repeat freely here (shared lamps and key caps, the
// repeated blank glyph). collectPictures depends on this order, because the first use of an id
// sets its size and role.
std::vector<SkinPictureUse> collectUses() {
    std::vector<SkinPictureUse> uses;
    for (const SkinGroupInfo& g : kGroups) {
        // Walks every position, including readout positions past `drawn`, and every picture. It
        // goes through element() so the shape and order rules live in one place.
        for (int p = 0; p < g.positions; ++p) {
            for (int s = 0; s < g.pictures; ++s) {
                const SkinElement e = SkinTable::element(g.group, p, s);
                // SkinItem::Count lies outside the items' range and fills the item field for group
                // elements; SkinGroup::Count does the same for uses below that belong to no group.
                uses.push_back({e.id, e.width, e.height, SkinPictureRole::Element, g.group, p, s,
                                SkinItem::Count});
            }
        }
    }
    for (const SkinItemInfo& it : kItems) {
        uses.push_back({it.id, it.pictureWidth, it.pictureHeight, SkinPictureRole::Item,
                        SkinGroup::Count, 0, 0, it.item});
    }
    // Knobs are listed with role Item but with neither a group nor an item, at the size of their
    // rectangle.
    for (const SkinKnobInfo& k : kKnobs) {
        uses.push_back({k.id, k.rect.width, k.rect.height, SkinPictureRole::Item, SkinGroup::Count,
                        0, 0, SkinItem::Count});
    }
    // The backdrop and both label layers are listed at the whole panel's size.
    for (int id : {kSkinBackdropId, kSkinLitLabelsId, kSkinUnlitLabelsId}) {
        uses.push_back({id, kPanelWidth, kPanelHeight, SkinPictureRole::Background,
                        SkinGroup::Count, 0, 0, SkinItem::Count});
    }
    uses.push_back({kSkinSplashId, kSkinSplashWidth, kSkinSplashHeight, SkinPictureRole::Splash,
                    SkinGroup::Count, 0, 0, SkinItem::Count});
    return uses;
}

std::vector<SkinPicture> collectPictures() {
    std::vector<SkinPicture> pictures;
    // Keeps only the first use of each id, so an id listed under several roles keeps the size and
    // role of whichever comes first in collectUses. The linear search makes this quadratic in the
    // number of uses, and it runs once.
    for (const SkinPictureUse& u : SkinTable::pictureUses()) {
        const bool known = std::any_of(pictures.begin(), pictures.end(),
                                       [&](const SkinPicture& p) { return p.id == u.id; });
        if (!known) pictures.push_back({u.id, u.width, u.height, u.role});
    }
    // Sorted by id so findPicture can binary-search the list.
    std::sort(pictures.begin(), pictures.end(),
              [](const SkinPicture& a, const SkinPicture& b) { return a.id < b.id; });
    return pictures;
}

}  // namespace

std::span<const SkinGroupInfo> SkinTable::groups() {
    return kGroups;
}

const SkinGroupInfo& SkinTable::group(SkinGroup g) {
    // Clamps rather than failing: a value past the end gets the last group and a negative one the
    // first.
    const int i = std::clamp(static_cast<int>(g), 0, kSkinGroupCount - 1);
    return kGroups[i];
}

int SkinTable::elementCount(SkinGroup g) {
    const SkinGroupInfo& info = group(g);
    // For the S-meter bar, 30 positions times 3 pictures gives 90 elements.
    return info.positions * info.pictures;
}

int SkinTable::elementIndex(SkinGroup g, int position, int picture) {
    const SkinGroupInfo& info = group(g);
    // -1 marks a position or picture outside the group; element() turns it into an empty element
    // with id 0.
    if (position < 0 || position >= info.positions || picture < 0 || picture >= info.pictures) {
        return -1;
    }
    // Picture-major applies to lamp columns: ATT position 2, picture 1 gives 1 * 4 + 2 = 6.
    // Position-major applies to every other builder: S-meter position 5, picture 2 gives 5 * 3 + 2
    // = 17.
    return info.order == SkinOrder::PictureMajor ? picture * info.positions + position
                                                 : position * info.pictures + picture;
}

SkinElement SkinTable::element(SkinGroup g, int index) {
    const SkinGroupInfo& info = group(g);
    // Out of range yields a default element with id 0, which positionRect and pictureId pass on as
    // nothing to draw.
    if (index < 0 || index >= elementCount(g)) return {};
    int id = 0;
    R r;
    switch (info.shape) {
        // One id and one rectangle per index, as lamp columns lay them out: index 6 of ATT is 639
        // at {286, 53}.
        case SkinShape::OneRectPerId:
            id = info.ids[index];
            r = info.rects[index];
            break;
        // One-position groups: the index is the picture, and every picture is drawn in the one
        // rectangle.
        case SkinShape::SharedRect:
            id = info.ids[index];
            r = info.rects[0];
            break;
        // Assumes position-major order, which every PositionsByIds group built here has. Index 17
        // of the S-meter bar gives ids[17 % 3] = 877 (over S9) in rects[17 / 3] = rects[5], at x =
        // 675 + 20 = 695.
        case SkinShape::PositionsByIds:
            id = info.ids[index % info.pictures];
            r = info.rects[index / info.pictures];
            break;
    }
    return {id, r.x, r.y, r.width, r.height, 0, 0};
}

SkinElement SkinTable::element(SkinGroup g, int position, int picture) {
    return element(g, elementIndex(g, position, picture));
}

SkinRect SkinTable::positionRect(SkinGroup g, int position) {
    const SkinElement e = element(g, position, 0);
    // The position's place is picture 0's rectangle; in the lamp columns here that equals the lit
    // row's rectangle. A position that does not exist gives an empty rectangle.
    return e.id == 0 ? R{} : R{e.x, e.y, e.width, e.height};
}

int SkinTable::pictureId(SkinGroup g, int position, int picture) {
    // 0 when the position or picture does not exist.
    return element(g, position, picture).id;
}

std::span<const SkinItemInfo> SkinTable::items() {
    return kItems;
}

const SkinItemInfo& SkinTable::item(SkinItem i) {
    const int n = static_cast<int>(SkinItem::Count);
    return kItems[std::clamp(static_cast<int>(i), 0, n - 1)];
}

SkinRect SkinTable::itemRect(SkinItem i, double angleDegrees) {
    const SkinItemInfo& it = item(i);
    int x = it.x;
    int y = it.y;
    // An item with an orbit is moved round its resting place by the angle, clockwise from up. At 0
    // degrees y drops by the orbit; at 90 degrees x grows by it. Each offset is truncated toward
    // zero, so with orbit 36 at 45 degrees both become 25 (36 * 0.7071 = 25.46).
    if (it.orbit != 0) {
        const double a = angleDegrees * kSkinDegreesToRadians;
        x += static_cast<int>(it.orbit * std::sin(a));
        y -= static_cast<int>(it.orbit * std::cos(a));
    }
    return {x, y, it.drawWidth, it.drawHeight};
}

// Codes 251 and 252 pick their meter face picture; any other code gives 0, no face.
int SkinTable::meterFaceId(int modelCode) {
    if (modelCode == 251) return item(SkinItem::MeterFace251).id;
    if (modelCode == 252) return item(SkinItem::MeterFace252).id;
    return 0;
}

std::span<const SkinKnobInfo> SkinTable::knobs() {
    return kKnobs;
}

const SkinKnobInfo& SkinTable::knob(SkinKnob k) {
    const int n = static_cast<int>(SkinKnob::Count);
    return kKnobs[std::clamp(static_cast<int>(k), 0, n - 1)];
}

// The value is clamped to the scale first, then mapped linearly with integer division, which
// truncates toward zero. With base 207, mul 119, add 0 and div 100 at value 255: 207 + 30345 / 100
// = 207 + 303 = 510, which is above 360, so the result is 150. Only one 360 is taken off, and a
// negative result is returned as it is.
int SkinTable::knobAngle(const SkinKnobScale& s, int value) {
    const int v = std::clamp(value, s.min, s.max);
    int angle = s.base + (s.mul * v + s.add) / s.div;
    if (angle > 360) angle -= 360;
    return angle;
}

std::span<const SkinLabel> SkinTable::labels() {
    return kLabels;
}

// Moves a stored label rectangle left by kSkinLabelOffset and keeps its y and size.
SkinRect SkinTable::labelOnWindow(const SkinRect& r) {
    return {r.x - kSkinLabelOffset, r.y, r.width, r.height};
}

const std::vector<SkinPictureUse>& SkinTable::pictureUses() {
    // Built on the first call and kept for the program's life; the function-local static is
    // initialised once even when the first calls come from several threads at the same time.
    static const std::vector<SkinPictureUse> uses = collectUses();
    return uses;
}

const std::vector<SkinPicture>& SkinTable::pictures() {
    // Its first initialisation calls pictureUses(), which builds that list if it does not exist
    // yet.
    static const std::vector<SkinPicture> pictures = collectPictures();
    return pictures;
}

const SkinPicture* SkinTable::findPicture(int id) {
    const std::vector<SkinPicture>& all = pictures();
    // Binary search over the id-sorted list. The returned pointer stays valid because the list is
    // never changed after it is built; the result is nullptr for an id that no table uses.
    auto it = std::lower_bound(all.begin(), all.end(), id,
                               [](const SkinPicture& p, int v) { return p.id < v; });
    return it != all.end() && it->id == id ? &*it : nullptr;
}

}  // namespace zep
