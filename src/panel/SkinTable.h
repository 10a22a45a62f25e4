#pragma once

#include <cstdint>
#include <span>
#include <vector>

// Description tables of the front panel's skin: which picture is drawn where. Plain data, no
// drawing and no toolkit: the panel loads the pictures named here, the skin generator draws
// them, and both take every size and position from these tables.

namespace zep {

inline constexpr int kPanelWidth = 1024;
inline constexpr int kPanelHeight = 335;

// Full-window backgrounds. The two label references hold the same panel as the backdrop, moved
// kSkinLabelOffset pixels to the right, with every label lit (654) or unlit (129).
inline constexpr int kSkinBackdropId = 908;
inline constexpr int kSkinLitLabelsId = 654;
inline constexpr int kSkinUnlitLabelsId = 129;
inline constexpr int kSkinLabelOffset = 3;

// Start-up splash picture, shown scaled into kSkinSplashTarget.
inline constexpr int kSkinSplashId = 879;
inline constexpr int kSkinSplashWidth = 1611;
inline constexpr int kSkinSplashHeight = 589;

// Degrees to radians, the one conversion every angle of the panel uses (3.141592 / 180): the
// skin's dots, the panel's knob pointers and meter needle.
inline constexpr double kSkinDegreesToRadians = 0.01745328888888889;

// Pure green marks the transparent parts of every picture (0x00RRGGBB).
inline constexpr std::uint32_t kSkinTransparentRgb = 0x00FF00;

// Frequency readout glyphs, kSkinGlyphsPerPosition per digit position: 0-9 the digits,
// kSkinGlyphBlank, then the highlighted digits 0-9 from kSkinGlyphHighlight, and a second blank.
inline constexpr int kSkinGlyphsPerPosition = 22;
inline constexpr int kSkinGlyphBlank = 10;
inline constexpr int kSkinGlyphHighlight = 11;
inline constexpr int kSkinGlyphBlank2 = 21;

// The plain bitmap pair of the DSP bars' mark lines: dark, lit; 8 x 1 each.
inline constexpr int kSkinMarkDarkId = 312;
inline constexpr int kSkinMarkLitId = 872;

struct SkinRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    constexpr bool intersects(const SkinRect& o) const {
        return x < o.x + o.width && o.x < x + width && y < o.y + o.height && o.y < y + height;
    }
    constexpr bool operator==(const SkinRect&) const = default;
};

inline constexpr SkinRect kSkinSplashTarget{0, 0, 1024, 400};

// One picture at one place: the resource id and where it goes. The source rectangle always
// starts at the picture's (0,0) and has the size drawn.
struct SkinElement {
    int id = 0;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    int sourceX = 0;
    int sourceY = 0;
};

// How a group's id list and rectangle list combine into elements.
enum class SkinShape : std::uint8_t {
    OneRectPerId,    // element i = ids[i] at rects[i]
    SharedRect,      // every id at rects[0]
    PositionsByIds,  // every id at every rectangle
};

// Where the element of position p, picture s sits in a group of P positions, S pictures.
enum class SkinOrder : std::uint8_t {
    PositionMajor,  // p * S + s: readout digits, bar segments, keys and single lamps
    PictureMajor,   // s * P + p: lamp columns (all dark rows first, then all lit rows)
};

// What a group shows; the generator draws each kind in its own style.
enum class SkinKind : std::uint8_t {
    Readout,     // seven-segment digit glyphs
    Point,       // decimal point or fixed mark of a readout
    Lamp,        // display indicator: dark, lit (and further lit looks)
    LampColumn,  // column of display indicators, one row lit
    LampKey,     // lamp lens above a dial: dark, pressed, lit, lit pressed
    Key,         // key cap: released, pressed, lit, lit pressed (and a second lit colour)
    Segments,    // bar graph segments
    Arc,         // the light arc beside the sub dial
};

// Every element group of the panel, in table order. The values are stable.
enum class SkinGroup : int {
    MainDigits,
    Main10Hz,
    MainPoints,
    SubDigits,
    Sub10Hz,
    SubPoints,
    ClarDigits,
    ClarPoint,
    ClarPlus,
    ClarMinus,
    ClarRx,
    ClarTx,
    Clar,
    Ant12,
    AntRx,
    AttColumn,
    FltColumn,
    IpoColumn,
    RfltColumn,
    AgcColumn,
    Dnr,
    Dnf,
    Contour,
    Notch,
    Width,
    Shift,
    Nb,
    Nar,
    Proc,
    Moni,
    Keyer,
    BkIn,
    Tuner,
    HiSwr,
    MicEq,
    ClassA,
    Rec,
    Play,
    Mr,
    Mt,
    MainTx,
    MainBusy,
    Lock,
    Fast,
    SubTx,
    SubBusy,
    SubLsb,
    SubUsb,
    SubCw,
    SubAm,
    SubFm,
    SubRtty,
    SubPkt,
    SubFast,
    SubAgc,
    SubAgcA,
    SubAgcF,
    SubAgcS,
    SubAgcM,
    SubNb,
    SubNar,
    MainRxLamp,
    MainTxLamp,
    SubRxLamp,
    SubTxLamp,
    SMeterBar,
    TuningOffsetBar,
    DspNotchMarks,
    DspContourRows,
    DspWidthBar,
    DspShiftBar,
    KeyOnOff,
    KeyDim,
    KeyCom,
    KeyMox,
    KeyVox,
    KeyTune,
    KeyAnt12,
    KeyAntRx,
    KeyMoni,
    KeyProc,
    KeyKeyer,
    KeyAtt,
    KeyIpo,
    KeyRflt,
    KeyAgc,
    KeyNb,
    KeyBkIn,
    KeySpot,
    KeyF1,
    KeyF2,
    KeyF3,
    KeyF4,
    KeyF5,
    KeyF6,
    KeyF7,
    KeyF8,
    KeyLsb,
    KeyUsb,
    KeyCw,
    KeyAmFm,
    KeyRtty,
    KeyPkt,
    KeyA,
    KeyB,
    KeySto,
    KeyRcl,
    KeyNar,
    KeySplit,
    KeyTxw,
    KeyCs,
    KeyFast,
    KeyLock,
    KeyAToB,
    KeyASwapB,
    KeyVm,
    KeyMToA,
    KeyAToM,
    KeyMenu,
    KeyBand1_8,
    KeyBand3_5,
    KeyBand7,
    KeyBand10,
    KeyBand14,
    KeyBand18,
    KeyBand21,
    KeyBand24_5,
    KeyBand28,
    KeyGen,
    KeyBand50,
    KeyEnt,
    KeyVrf,
    KeyNotch,
    KeyDnf,
    KeyCont,
    KeyDnr,
    KeyRxClar,
    KeyTxClar,
    KeyClear,
    KeySubBand,
    KeySubMhz,
    KeySubGrp,
    KeySubMch,
    KeySubBandR,
    KeySubMhzR,
    KeySubFastR,
    KeySubAbR,
    SubDialArc,
    Count
};

inline constexpr int kSkinGroupCount = static_cast<int>(SkinGroup::Count);

struct SkinGroupInfo {
    SkinGroup group;
    const char* label;  // the panel label (UTF-8)
    SkinKind kind;
    SkinShape shape;
    SkinOrder order;
    int positions;       // P
    int pictures;        // S, pictures per position
    int drawnPositions;  // positions the panel draws; the rest are loaded only
    std::span<const int> ids;
    std::span<const SkinRect> rects;
    std::span<const char* const> rowLabels;  // texts of a lamp column's rows, top first
};

// Items drawn on their own, loaded at every draw: dials, knobs and their dots, meter faces.
enum class SkinItem : int {
    MainDial,
    MainDialDimple,
    SubDial,
    SubDialDot,
    ClarKnob,
    ClarKnobDot,
    VrfKnob,
    VrfKnobDot,
    MeterFace251,
    MeterFace252,
    TuningCentreMark,
    Count
};

struct SkinItemInfo {
    SkinItem item;
    const char* name;
    int id;
    int pictureWidth;  // the picture's own size
    int pictureHeight;
    int x;  // top-left; for a dot the point its orbit offset is added to
    int y;
    int drawWidth;  // size drawn (a dot may be drawn smaller than its picture)
    int drawHeight;
    int orbit;  // dots: distance moved along the angle; 0 for fixed items
};

// Knobs with one or two pointers. Angle of a pointer = base + (mul * v + add) / div for the
// value clamped to [min, max], less 360 when above 360. This table is the one description of
// the knobs: the generator draws them from it and the panel draws and turns them by it.
enum class SkinKnob : int {
    Meter,
    MoniProc,
    SpeedPitch,
    NbSql,
    MicRfPwr,
    VoxDelay,
    AfRfSub,
    AfRfMain,
    ShiftWidth,
    Notch,
    ContourDnr,
    SubSql,
    Count
};

struct SkinKnobScale {
    int min;
    int max;
    int base;
    int mul;
    int add;
    int div;
    int b1;  // pointer from radius b1 ...
    int b2;  // ... to radius b1 + b2
};

struct SkinKnobInfo {
    SkinKnob knob;
    const char* name;
    int id;
    SkinRect rect;  // picture at its top-left
    int centreX;
    int centreY;
    SkinKnobScale inner;
    bool hasOuter;
    SkinKnobScale outer;
};

// A region of the label references that lights to show which function a knob turns. The
// rectangles are in reference-picture pixels; on the window they sit kSkinLabelOffset to the
// left. The table holds kSkinLabelCount labels, label i at index i; the panel copies their
// regions from the references by it.
inline constexpr int kSkinLabelCount = 21;
struct SkinLabel {
    int index;
    const char* text;
    SkinRect first;
    bool hasSecond;
    SkinRect second;         // empty without a second region
    const char* secondText;  // null without a second region
};

enum class SkinPictureRole : std::uint8_t { Element, Item, Background, Splash };

// One place where a picture is needed, with the size it is needed at.
struct SkinPictureUse {
    int id;
    int width;
    int height;
    SkinPictureRole role;
    SkinGroup group;  // Element: the group; otherwise SkinGroup::Count
    int position;     // Element: the position p within the group
    int picture;      // Element: the picture number s within the group
    SkinItem item;    // Item: the item, or SkinItem::Count for a knob of the knob table
};

// One distinct picture: the first use of its id decides its role.
struct SkinPicture {
    int id;
    int width;
    int height;
    SkinPictureRole role;
};

class SkinTable {
  public:
    static std::span<const SkinGroupInfo> groups();
    static const SkinGroupInfo& group(SkinGroup g);

    // P x S elements per group; element index by the group's order; -1 when out of range.
    static int elementCount(SkinGroup g);
    static int elementIndex(SkinGroup g, int position, int picture);
    // The element at an index, or an element with id 0 when the index is out of range.
    static SkinElement element(SkinGroup g, int index);
    static SkinElement element(SkinGroup g, int position, int picture);
    // Rectangle of position p, empty when out of range.
    static SkinRect positionRect(SkinGroup g, int position);
    // Resource id of picture s at position p, 0 when out of range.
    static int pictureId(SkinGroup g, int position, int picture);

    static std::span<const SkinItemInfo> items();
    static const SkinItemInfo& item(SkinItem i);
    // Where the item is drawn; dots move along the angle (degrees clockwise from up), each
    // product truncated toward zero.
    static SkinRect itemRect(SkinItem i, double angleDegrees = 0.0);
    // Meter face picture for a radio model code; 0 for a code that has none.
    static int meterFaceId(int modelCode);

    static std::span<const SkinKnobInfo> knobs();
    static const SkinKnobInfo& knob(SkinKnob k);
    static int knobAngle(const SkinKnobScale& scale, int value);

    static std::span<const SkinLabel> labels();
    // A label rectangle moved to where it appears on the window.
    static SkinRect labelOnWindow(const SkinRect& r);

    // Every place a picture is needed, groups first, then items, backgrounds and the splash.
    static const std::vector<SkinPictureUse>& pictureUses();
    // Each id once, ascending.
    static const std::vector<SkinPicture>& pictures();
    static const SkinPicture* findPicture(int id);
};

}  // namespace zep
