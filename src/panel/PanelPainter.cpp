/*
 * Paints the radio panel onto a shared canvas image from skin pictures, and reports every
 * rectangle it touches through the `changed` callback. The private Impl holds the canvas, a
 * per-scale picture cache, the S-meter bar state and the last dial angle, highlights and label.
 * The public entry points all drive Impl: loadSkin fills the cache and draws the backdrop,
 * startupPaint and fullRedraw replay fixed lists of display-update ids, and handle routes dial,
 * highlight, label and key-lamp messages before falling back to the display-update switch. Each
 * display update reads the current radio state, so it can be replayed at any time. A per-readout
 * cache lets the readout timers skip frequencies that have not changed.
 */
#include "panel/PanelPainter.h"

#include <QPainter>
#include <QPen>

#include <algorithm>
#include <iterator>
#include <span>
#include <unordered_map>

#include "SkinResources.h"
#include "base/Flags.h"
#include "base/Messages.h"
#include "panel/ControlTables.h"
#include "panel/PanelRules.h"
#include "panel/SkinTable.h"
#include "platform/WindowLink.h"
#include "protocol/LinkState.h"
#include "state/MenuItemKind.h"
#include "state/MenuStore.h"
#include "state/RadioState.h"
#include "state/StateMirror.h"

namespace zep {

namespace {

using G = SkinGroup;

// Timer that ends the S-meter peak hold; smeterDraw starts and stops it on the window as each
// meter update asks.
constexpr uint32_t kTimerPeakHold = timer::kPeakHold;

// The integer the panel reads from a menu value of a kind, 1 when no item has that kind.
int menuKindValue(int32_t kind) {
    return menuValueToInt(menuStore().valueByKind(kind));
}

// Full redraw order of the display updates.
constexpr uint32_t kFullRedrawOrder[] = {
    0x8333, 0x8334, 0x833A, 0x831B, 0x830F, 0x8317, 0x8313, 0x8311, 0x830A, 0x8312, 0x8310,
    0x8327, 0x8314, 0x831E, 0x8315, 0x831C, 0x8318, 0x8309, 0x830C, 0x830D, 0x8348, 0x8306,
    0x8303, 0x8302, 0x832D, 0x8332, 0x8304, 0x8323, 0x8322, 0x832A, 0x8326, 0x8328, 0x832B,
    0x832F, 0x8330, 0x8305, 0x8307, 0x8346, 0x832E, 0x8321, 0x831A};
// Same updates as the full redraw with a few differences: 0x833A comes first, 0x8331 and 0x834D
// are included, and 0x831A is left out, because startupPaint draws MOX itself afterwards.
constexpr uint32_t kStartupOrder[] = {
    0x833A, 0x8333, 0x8334, 0x831B, 0x830F, 0x8317, 0x8313, 0x8311, 0x830A, 0x8312, 0x8310,
    0x8327, 0x8314, 0x831E, 0x8315, 0x831C, 0x8318, 0x8309, 0x830C, 0x830D, 0x8331, 0x8348,
    0x8306, 0x8303, 0x8302, 0x832D, 0x8332, 0x8304, 0x8323, 0x8322, 0x832A, 0x8326, 0x8328,
    0x832B, 0x832F, 0x8330, 0x8305, 0x8307, 0x8346, 0x832E, 0x834D, 0x8321};

// Keys drawn in their released look by the start-up paint and the full redraw.
constexpr G kPlainKeys[] = {
    G::KeyDim,     G::KeyTune,     G::KeyAnt12,  G::KeyAntRx,  G::KeyMoni,   G::KeyProc,
    G::KeyKeyer,   G::KeyAtt,      G::KeyIpo,    G::KeyRflt,   G::KeyAgc,    G::KeyNb,
    G::KeyBkIn,    G::KeySpot,     G::KeyF1,     G::KeyF2,     G::KeyF3,     G::KeyF4,
    G::KeyF5,      G::KeyF6,       G::KeyF7,     G::KeyF8,     G::KeySto,    G::KeyRcl,
    G::KeyNar,     G::KeySplit,    G::KeyTxw,    G::KeyCs,     G::KeyFast,   G::KeyLock,
    G::KeyAToB,    G::KeyASwapB,   G::KeyVm,     G::KeyMToA,   G::KeyAToM,   G::KeyMenu,
    G::KeyBand1_8, G::KeyBand3_5,  G::KeyBand7,  G::KeyBand10, G::KeyBand14, G::KeyBand18,
    G::KeyBand21,  G::KeyBand24_5, G::KeyBand28, G::KeyGen,    G::KeyBand50, G::KeyEnt,
    G::KeyVrf,     G::KeyNotch,    G::KeyDnf,    G::KeyCont,   G::KeyDnr,    G::KeyRxClar,
    G::KeyTxClar,  G::KeyClear};

// The picture group of each key, by control id (index 0 and 40 unused).
constexpr G kKeyGroups[82] = {
    G::KeyCom,      G::KeyCom,     G::KeyOnOff,    G::KeyDim,    G::KeyMox,    G::KeyVox,
    G::KeyTune,     G::KeyAnt12,   G::KeyAntRx,    G::KeyMoni,   G::KeyProc,   G::KeyKeyer,
    G::KeyAtt,      G::KeyIpo,     G::KeyRflt,     G::KeyAgc,    G::KeyNb,     G::KeyBkIn,
    G::KeySpot,     G::KeyF1,      G::KeyF2,       G::KeyF3,     G::KeyF4,     G::KeyF5,
    G::KeyF6,       G::KeyF7,      G::KeyF8,       G::KeyA,      G::KeyB,      G::KeyLsb,
    G::KeyUsb,      G::KeyCw,      G::KeyAmFm,     G::KeyRtty,   G::KeyPkt,    G::KeySto,
    G::KeyRcl,      G::KeyNar,     G::KeySplit,    G::KeyTxw,    G::KeyTxw,    G::KeyCs,
    G::MainRxLamp,  G::MainTxLamp, G::KeyFast,     G::KeyLock,   G::KeyAToB,   G::KeyASwapB,
    G::KeyVm,       G::KeyMToA,    G::KeyAToM,     G::KeyMenu,   G::KeyBand50, G::KeyBand1_8,
    G::KeyBand3_5,  G::KeyBand7,   G::KeyBand10,   G::KeyBand14, G::KeyBand18, G::KeyBand21,
    G::KeyBand24_5, G::KeyBand28,  G::KeyGen,      G::KeyEnt,    G::KeyRxClar, G::KeyTxClar,
    G::KeyClear,    G::KeyVrf,     G::KeyNotch,    G::KeyDnf,    G::KeyCont,   G::KeyDnr,
    G::SubRxLamp,   G::SubTxLamp,  G::KeySubBand,  G::KeySubMhz, G::KeySubGrp, G::KeySubMch,
    G::KeySubBandR, G::KeySubMhzR, G::KeySubFastR, G::KeySubAbR};

}  // namespace

// Fixed names cover the lamp keys, dials, the meter and the CLAR and VRF knobs. Other keys take
// their skin group's label. Other knobs search the label table for their label index and add "
// knob", or become "Knob" when no label matches. Digits get a main or sub description, and any
// other id gets an empty string.
QString PanelPainter::controlName(int32_t id) {
    switch (id) {
        // The receive and transmit lamp keys are labelled RX and TX on both halves.
        case control::kMainRx:
            return QStringLiteral("MAIN RX");
        case control::kMainTx:
            return QStringLiteral("MAIN TX");
        case control::kSubRx:
            return QStringLiteral("SUB RX");
        case control::kSubTx:
            return QStringLiteral("SUB TX");
        case control::kMeter:
            return QStringLiteral("METER");
        case control::kMainDial:
            return QStringLiteral("Main dial");
        case control::kSubDial:
            return QStringLiteral("Sub dial");
        case control::kClarKnob:
            return QStringLiteral("CLAR");
        case control::kVrfKnob:
            return QStringLiteral("VRF");
        default:
            break;
    }
    // kKeyGroups is indexed by the id directly, so isKey must only accept ids inside its 82
    // entries.
    if (isKey(id)) return QString::fromUtf8(SkinTable::group(kKeyGroups[id]).label);
    if (isKnob(id)) {
        const int label = knobLabel(id);
        // Matches on each label's own index field, not on its position in the table.
        for (const SkinLabel& l : SkinTable::labels()) {
            if (l.index == label) return QString::fromUtf8(l.text) + QStringLiteral(" knob");
        }
        return QStringLiteral("Knob");
    }
    if (isDigit(id)) {
        return isSubDigit(id) ? QStringLiteral("Sub frequency digit (wheel tunes it)")
                              : QStringLiteral("Main frequency digit (wheel tunes it)");
    }
    return {};
}

// Holds all painter state. The canvas and window are references, so their owners must keep them
// alive for as long as the painter exists.
struct PanelPainter::Impl {
    QImage& canvas;
    WindowLink& window;
    // Receives each rectangle drawn, in panel coordinates, so the window can repaint just that
    // area.
    Changed changed;
    QString skinDir;
    // The pictures loaded so far, at `scale`: 2 (drawn at twice the size) for a canvas of
    // device-pixel ratio 2.
    std::unordered_map<int, QImage> pictures;
    // 1 or 2, set by matchCanvas. Cached pictures are always loaded at this scale.
    int scale = 1;
    // Works out bar and peak-hold pictures for each S-meter reading. Kept across calls so the hold
    // survives between updates.
    SMeterBar smeter;
    // Highlight values from the UM_MAIN_HIGHLIGHT and UM_SUB_HIGHLIGHT messages, passed to
    // frequencyReadout whenever a readout is drawn.
    int mainHighlight = 0;
    int subHighlight = 0;
    // Remembered so fullRedraw can put the main dial back at its last angle rather than at 0.
    int mainDialAngle = 0;
    // The last label restored. labelIndex -1 means none yet, and fullRedraw then skips the label.
    bool labelLit = false;
    int labelIndex = -1;

    Impl(QImage& c, WindowLink& w, Changed ch, const std::string& dir)
        : canvas(c), window(w), changed(std::move(ch)), skinDir(QString::fromStdString(dir)) {}

    // Takes the scale of the canvas, which its owner may have replaced.
    void matchCanvas() {
        // Any ratio above 1 counts as 2, so a ratio of 1.5 also loads double-size pictures. On a
        // change the cache is emptied because its pictures were loaded at the old scale.
        const int s = canvas.devicePixelRatio() > 1.0 ? 2 : 1;
        if (s == scale) return;
        scale = s;
        pictures.clear();
    }

    const QImage* picture(int id) {
        auto it = pictures.find(id);
        // Failed loads are cached as null images, so a missing picture is not read from disk again
        // on every draw; they return nullptr.
        if (it != pictures.end()) return it->second.isNull() ? nullptr : &it->second;
        QImage img = loadSkinPicture(id, skinDir, scale);
        // Transparency is made once at load time, so every cached picture already has its green
        // key turned into alpha.
        if (!img.isNull()) img = skinKeyToAlpha(img);
        // Returns a pointer into the map. Pointers to unordered_map elements stay valid when other
        // entries are added, and are lost only when `pictures` is cleared.
        auto& slot = pictures[id] = img;
        return slot.isNull() ? nullptr : &slot;
    }

    // Draws picture `id` at (x, y) in w x h from its top-left, green parts left out. Panel
    // coordinates at every scale: a picture of ratio 2 on the canvas of ratio 2 is copied pixel
    // for pixel.
    void transparentDraw(int id, int x, int y, int w, int h) {
        const QImage* img = picture(id);
        // A missing picture or a zero or negative size draws nothing and reports no change.
        if (img == nullptr || w <= 0 || h <= 0) return;
        QPainter p(&canvas);
        const QRect target(x, y, w, h);
        // Example: a 40x20 slot at scale 2 with an 80x40 picture is copied without stretching at
        // the top-left corner. A 40x20 picture at scale 2 fails the test and is stretched into the
        // target.
        if (img->width() == w * scale && img->height() == h * scale) {
            p.drawImage(target.topLeft(), *img);
        } else {
            // A skin folder's picture of the panel's own size on a canvas of twice the pixels:
            // each pixel doubled, as crisp as the folder draws it at 1x.
            p.drawImage(target, *img);
        }
        // The whole target is reported even though the transparent parts did not change.
        changed(target);
    }

    void element(G g, int position, int pictureIndex) {
        const SkinElement e = SkinTable::element(g, position, pictureIndex);
        // Id 0 means the group has no picture for that position and picture index, so nothing is
        // drawn.
        if (e.id != 0) transparentDraw(e.id, e.x, e.y, e.width, e.height);
    }
    // Any nonzero value picks picture 1, the lit look; 0 picks picture 0.
    void lamp(G g, int value) { element(g, 0, value != 0 ? 1 : 0); }
    // A column of lamps: the row equal to `value` lit, the others dark.
    void column(G g, int value) {
        // Example: a group with 3 positions and value 1 draws rows 0 and 2 with picture 0 and row
        // 1 with picture 1. A value of -1 or 3 leaves every row dark.
        const int rows = SkinTable::group(g).positions;
        for (int r = 0; r < rows; ++r)
            element(g, r, r == value ? 1 : 0);
    }
    void item(SkinItem i, double angle = 0.0) {
        const SkinItemInfo& info = SkinTable::item(i);
        // The rectangle depends on the angle, which is how the dial dimple and the small dial dots
        // follow their rotation.
        const SkinRect r = SkinTable::itemRect(i, angle);
        transparentDraw(info.id, r.x, r.y, r.width, r.height);
    }
    void line(const Segment& s, int width) {
        // Aliased like the rest of the panel's pixel art: a pointer is a crisp red stroke. At
        // twice the pixels it is smoothed, within the same rectangle.
        QPainter p(&canvas);
        // Antialiasing is set only at scale 2; at scale 1 the stroke stays aliased.
        if (scale > 1) p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(255, 0, 0), width, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(s.x0, s.y0, s.x1, s.y1);
        // The dirty rectangle is padded by 2 on each side, so the stroke width and the round caps
        // fall inside it.
        changed(QRect(QPoint(std::min(s.x0, s.x1) - 2, std::min(s.y0, s.y1) - 2),
                      QPoint(std::max(s.x0, s.x1) + 2, std::max(s.y0, s.y1) + 2)));
    }

    // A knob redrawn whole: picture, then its pointers.
    void knob(Knob k, int inner, int outer = 0) {
        const SkinKnobInfo& info = SkinTable::knob(k);
        // The knob picture goes down first and covers the old pointers before the new ones are
        // drawn.
        transparentDraw(info.id, info.rect.x, info.rect.y, info.rect.width, info.rect.height);
        line(knobInnerPointer(k, inner), 2);
        // Only knobs with an outer ring use `outer`; for the others the argument is ignored.
        if (info.hasOuter) line(knobOuterPointer(k, outer), 2);
    }

    // The NB/SQL knob shows the noise-blanker level of the selected band and keeps it as the
    // level the knob steps from, so a click moves the level the user sees.
    void nbSqlKnob() {
        RadioState& rs = radioState();
        // Reads nl[1] when vs is nonzero and nl[0] otherwise. The outer pointer always shows
        // sq[0].
        const int level = rs.nl[rs.vs.get() != 0 ? 1 : 0].get();
        knob(Knob::NbSql, level, rs.sq[0].get());
        // Runs after drawing, so the mirror holds exactly the level now on screen.
        stateMirror().nl.set(level);
    }

    // What each frequency readout (main, sub) shows on the canvas, so that the readout timers
    // draw only a change. Cleared by whatever paints the canvas whole.
    struct ReadoutShown {
        bool valid = false;
        int64_t hz = 0;
        int highlight = 0;
    };
    ReadoutShown shown[2];

    void readout(int which, G digits, G tenHz, G points, int64_t hz, int highlight,
                 bool onlyChange) {
        ReadoutShown& s = shown[which];
        // Skips drawing only when asked for changes only, the cache is valid, and both frequency
        // and highlight match. Any other call redraws and refreshes the cache.
        if (onlyChange && s.valid && s.hz == hz && s.highlight == highlight) return;
        s = {true, hz, highlight};
        const Readout r = frequencyReadout(hz, highlight);
        // Eight glyphs in all: seven go to the digit group's positions 0 to 6, and glyph 7 goes to
        // the separate ten-hertz group.
        for (int i = 0; i < 7; ++i)
            element(digits, i, r.glyph[i]);
        element(tenHz, 0, r.glyph[7]);
        // Picture 0 of a point is its dark look, 1 its lit one; MHz point first, then kHz.
        element(points, 0, r.mhzPointLit ? 1 : 0);
        element(points, 1, r.khzPointLit ? 1 : 0);
    }

    void drawMain(bool onlyChange = false) {
        RadioState& rs = radioState();
        readout(0, G::MainDigits, G::Main10Hz, G::MainPoints,
                mainReadoutHz(rs.fa.get(), static_cast<int>(rs.if_offset.get()), rs.rt.get()),
                mainHighlight, onlyChange);
    }
    void drawSub(bool onlyChange = false) {
        readout(1, G::SubDigits, G::Sub10Hz, G::SubPoints, radioState().fb.get(), subHighlight,
                onlyChange);
    }

    void clarifierLampsAndMarks() {
        const ClarifierLamps c = clarifierLamps(radioState().rt.get(), radioState().xt.get());
        lamp(G::Clar, c.clarLamp);
        lamp(G::ClarRx, c.rxMark);
        lamp(G::ClarTx, c.txMark);
    }

    // Draws four offset digits with their point always in the dark look, then the plus and minus
    // signs from the offset's sign.
    void clarifierReadout() {
        const int offset = static_cast<int>(radioState().if_offset.get());
        const auto digits = clarifierDigits(offset);
        for (int i = 0; i < 4; ++i)
            element(G::ClarDigits, i, digits[static_cast<size_t>(i)]);
        element(G::ClarPoint, 0, 0);
        const ClarifierSigns s = clarifierSigns(offset);
        lamp(G::ClarPlus, s.plus);
        lamp(G::ClarMinus, s.minus);
        const MemoryLamps m = memoryLamps(radioState().if_p7.get());
        // When memoryLamps says not to draw, MR and MT keep whatever look they last had.
        if (m.draw) {
            lamp(G::Mr, m.mr);
            lamp(G::Mt, m.mt);
        }
    }

    void modes() {
        RadioState& rs = radioState();
        // Each mode key is drawn released through keyLamp, which picks its look from the current
        // mode state.
        for (int32_t key = control::kLsb; key <= control::kPkt; ++key)
            keyLamp(key, 0);
        const ModeLooks sub = modeLooks(rs.md[1].get());
        constexpr G kLamps[7] = {G::SubLsb, G::SubUsb,  G::SubCw, G::SubAm,
                                 G::SubFm,  G::SubRtty, G::SubPkt};
        // The sub mode lamps are drawn only when modeLooks says to. Otherwise they keep their
        // previous look.
        if (sub.draw) {
            for (int i = 0; i < 7; ++i)
                lamp(kLamps[i], sub.subLamp[i]);
        }
        lamp(G::Nar, rs.na[0].get());
        lamp(G::SubNar, rs.na[1].get());
    }

    void smeterDraw(const SMeterUpdate& u) {
        // Every segment is drawn first, then the hold segment is drawn again, so the peak picture
        // wins over the bar picture at that position.
        for (int i = 0; i < kSMeterSegments; ++i)
            element(G::SMeterBar, i, u.pictures[i]);
        if (u.holdSegment >= 0) element(G::SMeterBar, u.holdSegment, u.holdPicture);
        // The timer is stopped before it is started, so an update that asks for both restarts the
        // timer with the new period.
        if (u.stopTimer) window.killTimer(kTimerPeakHold);
        if (u.startTimerMs > 0) window.setTimer(kTimerPeakHold, u.startTimerMs);
    }
    void smeterUpdate() {
        // The inputs are the sm[0] reading, the port state, whether ps equals 1, and menu kind
        // 15's value.
        smeterDraw(smeter.update(radioState().sm[0].get(), portConnected(),
                                 radioState().ps.get() == 1, menuKindValue(15)));
    }

    // Held while the walks read the radio, like the modes it depends on; the held 0x8345
    // draws it again when they end.
    void shiftBar() {
        if (flags::menuReading.load()) return;
        // Only the segment equal to `lit` is lit. A value outside 0 to kDspSegments-1 leaves the
        // whole bar dark.
        const int lit = shiftSegment(radioState().is_offset.get(), radioState().md[0].get());
        for (int i = 0; i < kDspSegments; ++i)
            element(G::DspShiftBar, i, i == lit ? 1 : 0);
    }
    void notchMarks() {
        RadioState& rs = radioState();
        const NotchMarks m =
            zep::notchMarks(rs.bp_on.get(), rs.md[0].get(), rs.bp_level.get(), menuKindValue(12));
        // The mark group holds the lower row's positions first, then the upper row's.
        for (int i = 0; i < kDspSegments; ++i) {
            element(G::DspNotchMarks, i, m.lower[static_cast<size_t>(i)]);
            element(G::DspNotchMarks, kDspSegments + i, m.upper[static_cast<size_t>(i)]);
        }
    }
    void contourDisplay() {
        RadioState& rs = radioState();
        const ContourRows r =
            contourRows(rs.co_mode.get(), rs.co_level.get(), rs.kp.get(), menuKindValue(11));
        for (int i = 0; i < kDspSegments; ++i) {
            // Uses the same two-row layout as the notch marks: band pictures first, then peak
            // pictures at kDspSegments onward.
            element(G::DspContourRows, i, r.band[static_cast<size_t>(i)]);
            element(G::DspContourRows, kDspSegments + i, r.peak[static_cast<size_t>(i)]);
        }
    }
    void widthAndOffset() {
        RadioState& rs = radioState();
        bool unchanged = false;
        // widthSegments reports through `unchanged` that the bar needs no redraw. The offset row
        // and centre mark are still handled below.
        const auto width = widthSegments(rs.bg.get(), &unchanged);
        if (!unchanged) {
            for (int i = 0; i < kDspSegments; ++i) {
                element(G::DspWidthBar, i, width[static_cast<size_t>(i)] ? 1 : 0);
            }
        }
        OffsetRow row{};
        // The offset row is drawn only when tuningOffsetPictures returns true and has filled in
        // `row`.
        if (tuningOffsetPictures(rs.bg_p1.get(), rs.bg_p2.get(), menuKindValue(37), row)) {
            for (int i = 0; i < kOffsetSegments; ++i) {
                element(G::TuningOffsetBar, i, row[static_cast<size_t>(i)]);
            }
        }
        // Drawn last so the centre mark stays on top of the offset bar.
        item(SkinItem::TuningCentreMark);
    }
    void meter() {
        // A face id of 0 draws nothing, not even the needle. Any nonzero face other than
        // MeterFace251's id draws MeterFace252.
        const int face = SkinTable::meterFaceId(radioState().id.get());
        if (face == 0) return;
        item(face == SkinTable::item(SkinItem::MeterFace251).id ? SkinItem::MeterFace251
                                                                : SkinItem::MeterFace252);
        // The needle is a 1-pixel line drawn over the fresh face.
        line(meterNeedle(radioState().rm.get()), 1);
    }
    void mainDial(int angle) {
        // Stored before drawing so fullRedraw can repeat the same angle.
        mainDialAngle = angle;
        item(SkinItem::MainDial);
        item(SkinItem::MainDialDimple, angle);
    }
    void smallDial(SkinItem body, SkinItem dot, int angle) {
        item(body);
        // An angle of 360 or more draws the body without its dot; dialsAndPlainKeys passes 360 for
        // exactly that.
        if (angle < 360) item(dot, angle);
    }
    void restoreLabel(bool lit, int index) {
        const std::span<const SkinLabel> labels = SkinTable::labels();
        // An index outside the table is ignored and leaves labelLit and labelIndex unchanged.
        if (index < 0 || index >= static_cast<int>(labels.size())) return;
        const SkinLabel& label = labels[static_cast<size_t>(index)];
        // Remembered before the reference picture is fetched, so a later fullRedraw tries again
        // even if the picture is missing now.
        labelLit = lit;
        labelIndex = index;
        const QImage* ref = picture(lit ? kSkinLitLabelsId : kSkinUnlitLabelsId);
        if (ref == nullptr) return;
        QPainter p(&canvas);
        // The source rectangle is in the reference's own pixels.
        const double d = ref->devicePixelRatio();
        auto copy = [&](const SkinRect& r) {
            // The label's rectangle in the reference is mapped to its place on the window. The
            // target takes the reference size, while the reported change takes the mapped size.
            const SkinRect w = SkinTable::labelOnWindow(r);
            p.drawImage(QRectF(w.x, w.y, r.width, r.height), *ref,
                        QRectF(r.x * d, r.y * d, r.width * d, r.height * d));
            changed(QRect(w.x, w.y, w.width, w.height));
        };
        copy(label.first);
        // Labels split over two areas copy their second rectangle as well.
        if (label.hasSecond) copy(label.second);
    }
    // The dials and the keys that always show their released look, as the start-up paint and
    // the full redraw leave them; the small dials without their dots.
    void dialsAndPlainKeys(int mainAngle) {
        // The main dial goes back to the given angle, while the small dials lose their dots (angle
        // 360). Every plain key is set to picture 0.
        mainDial(mainAngle);
        smallDial(SkinItem::SubDial, SkinItem::SubDialDot, 360);
        smallDial(SkinItem::ClarKnob, SkinItem::ClarKnobDot, 360);
        smallDial(SkinItem::VrfKnob, SkinItem::VrfKnobDot, 360);
        for (G key : kPlainKeys)
            element(key, 0, 0);
    }

    bool display(uint32_t id);
    void keyLamp(int32_t key, int pressed);
};

// A key's lamp: released (0) or pressed (1), moved to its lit look while the state it shows is
// on. The display updates draw their keys through it, released.
void PanelPainter::Impl::keyLamp(int32_t key, int pressed) {
    // Ids outside 1 to kLastKey, and kTxwRelease, draw nothing.
    if (key < 1 || key > control::kLastKey || key == control::kTxwRelease) return;
    RadioState& rs = radioState();
    // `look` is the base picture for the state, and pressing adds 1. Example: COM connected gives
    // picture 2, or 3 when pressed; while the link is retrying it gives 4 or 5; otherwise it gives
    // 0 or 1.
    int look = 0;
    switch (key) {
        case control::kCom:
            look = portConnected() ? 2 : linkState() == LinkState::Retrying ? 4 : 0;
            break;
        case control::kOnOff:
            look = rs.ps.get() == 1 ? 2 : 0;
            break;
        case control::kMox:
            look = rs.mx.get() != 0 ? 2 : 0;
            break;
        case control::kVox:
            look = rs.vx.get() != 0 ? 2 : 0;
            break;
        case control::kKeyA:
            look = abKeys(rs.vs.get()).first;
            break;
        case control::kKeyB:
            look = abKeys(rs.vs.get()).second;
            break;
        case control::kMainRx:
        case control::kSubRx: {
            const LampPair l = rxLamps(rs.fr.get());
            // When rxLamps says not to draw, the key falls back to look 0 instead of keeping its
            // old look.
            if (l.draw) look = key == control::kMainRx ? l.first : l.second;
            break;
        }
        case control::kMainTx:
        case control::kSubTx: {
            const LampPair l = txLamps(rs.ft.get());
            if (l.draw) look = key == control::kMainTx ? l.first : l.second;
            break;
        }
        default:
            if (key >= control::kLsb && key <= control::kPkt) {
                const ModeLooks m =
                    modeLooks(modeKeysMode(rs.vs.get(), rs.md[0].get(), rs.md[1].get()));
                // Unlike the lamp pairs, a mode key is left untouched entirely when modeLooks says
                // not to draw.
                if (!m.draw) return;
                look = m.keyPicture[key - control::kLsb];
            } else if (key >= control::kSubSectionFirst && key <= control::kSubSectionLast) {
                const SubSectionLooks s = subSectionLooks(rs.sf.get());
                const int i = key - control::kSubSectionFirst;
                // Example: the sixth sub-section key (i = 5) takes right[1]. The first four take
                // left[0] to left[3].
                look = i < 4 ? s.left[i] : s.right[i - 4];
            }
            break;
    }
    element(kKeyGroups[key], 0, look + (pressed != 0 ? 1 : 0));
}

bool PanelPainter::Impl::display(uint32_t id) {
    RadioState& rs = radioState();
    // Held while the walks read the radio; posted again when they end or stop.
    if (flags::menuReading.load() &&
        std::ranges::find(kHeldDisplayUpdates, id) != std::end(kHeldDisplayUpdates)) {
        return true;
    }
    // Every case reads the state afresh when it runs. Ids not listed return false so handle can
    // report them as unknown.
    switch (id) {
        case 0x8302:
            drawMain();
            clarifierLampsAndMarks();
            return true;
        case 0x8303:
            clarifierLampsAndMarks();
            return true;
        case 0x8304: {
            // The sub-section keys are redrawn released first, then the arc and the fast lamp from
            // the same sf looks.
            for (int32_t key = control::kSubSectionFirst; key <= control::kSubSectionLast; ++key)
                keyLamp(key, 0);
            const SubSectionLooks s = subSectionLooks(rs.sf.get());
            element(G::SubDialArc, 0, s.arc);
            lamp(G::SubFast, s.fastLamp);
            return true;
        }
        case 0x8305:
            knob(Knob::Notch, rs.bp_level.get());
            notchMarks();
            return true;
        case 0x8306:
            lamp(G::Dnf, rs.bc.get());
            return true;
        case 0x8307:
            // co_mode is clamped to pictures 0 to 2; a stored 5 shows picture 2.
            element(G::Contour, 0, std::clamp(rs.co_mode.get(), 0, 2));
            knob(Knob::ContourDnr, rs.co_level.get(), rs.rl.get());
            contourDisplay();
            return true;
        case 0x8308:
            lamp(G::Dnr, rs.nr[0].get());
            return true;
        case 0x8309:
            keyLamp(control::kMainTx, 0);
            keyLamp(control::kSubTx, 0);
            return true;
        case 0x830A: {
            const LampPair l = rxLamps(rs.fr.get());
            if (l.draw) {
                // Drawn through element, not keyLamp, so the lamps take the rxLamps pictures with
                // no pressed offset.
                element(G::MainRxLamp, 0, l.first);
                element(G::SubRxLamp, 0, l.second);
            }
            return true;
        }
        case 0x830C:
            lamp(G::Lock, rs.lk.get());
            return true;
        case 0x830D:
            lamp(G::Fast, rs.fs.get());
            return true;
        case 0x830E:
            keyLamp(control::kKeyA, 0);
            keyLamp(control::kKeyB, 0);
            // A/B, the mode lamps and the NB/SQL knob all depend on vs, so one update redraws all
            // three.
            modes();
            nbSqlKnob();
            return true;
        case 0x830F:
            lamp(G::Nar, rs.na[0].get());
            lamp(G::SubNar, rs.na[1].get());
            return true;
        case 0x8310:
            lamp(G::Nb, rs.nb[0].get());
            lamp(G::SubNb, rs.nb[1].get());
            return true;
        case 0x8311:
            column(G::RfltColumn, rs.rf.get());
            return true;
        case 0x8312: {
            // The main AGC is a lamp column. The sub AGC is four separate lamps, with SubAgc
            // itself always lit.
            column(G::AgcColumn, agcLitRow(rs.gt[0].get()));
            lamp(G::SubAgc, 1);
            const int sub = agcLitRow(rs.gt[1].get());
            lamp(G::SubAgcA, sub == 0);
            lamp(G::SubAgcF, sub == 1);
            lamp(G::SubAgcM, sub == 2);
            lamp(G::SubAgcS, sub == 3);
            return true;
        }
        case 0x8313:
            column(G::AttColumn, rs.ra.get());
            return true;
        case 0x8314:
            column(G::IpoColumn, ipoLitRow(rs.pa.get()));
            return true;
        case 0x8315:
            lamp(G::Keyer, rs.kr.get());
            return true;
        case 0x8317:
            // The store keeps the antenna number less one: row 0 is ANT 1, row 1 ANT 2.
            column(G::Ant12, rs.an_p2.get());
            lamp(G::AntRx, rs.an_p3.get());
            return true;
        case 0x8318:
            element(G::Tuner, 0, std::clamp(rs.ac.get(), 0, 2));
            return true;
        case 0x831A:
            keyLamp(control::kMox, 0);
            return true;
        case 0x831B:
            keyLamp(control::kVox, 0);
            return true;
        case 0x831C:
            lamp(G::BkIn, rs.bi.get());
            return true;
        case 0x831D:
            lamp(G::Proc, rs.pr.get());
            return true;
        case 0x831E:
            lamp(G::Moni, rs.ml_on.get());
            knob(Knob::MoniProc, rs.ml_level.get(), rs.pl.get());
            return true;
        case 0x8321:
        case 0x8344:
            meter();
            return true;
        case 0x8322:
            knob(Knob::SpeedPitch, rs.ks.get(), rs.kp.get());
            // contourRows also takes kp, so the contour rows follow the pitch only while co_mode
            // is 2.
            if (rs.co_mode.get() == 2) contourDisplay();
            return true;
        case 0x8323:
            knob(Knob::SpeedPitch, rs.ks.get(), rs.kp.get());
            return true;
        case 0x8325:
        case 0x832A:
            nbSqlKnob();
            knob(Knob::SubSql, rs.sq[1].get());
            return true;
        case 0x8326:
        case 0x8342:
            knob(Knob::MicRfPwr, rs.mg.get(), rs.pc.get());
            return true;
        case 0x8327:
            lamp(G::Proc, rs.pr.get());
            knob(Knob::MoniProc, rs.ml_level.get(), rs.pl.get());
            return true;
        case 0x8328:
        case 0x8329:
            knob(Knob::VoxDelay, rs.vg.get(), rs.vd.get());
            return true;
        case 0x832B:
        case 0x832C:
            knob(Knob::AfRfSub, rs.ag[1].get(), rs.rg[1].get());
            knob(Knob::AfRfMain, rs.ag[0].get(), rs.rg[0].get());
            return true;
        case 0x832D:
            clarifierReadout();
            return true;
        case 0x832E:
            column(G::FltColumn, fltLitRow(rs.vf_on[0].get(), rs.vf_p4[0].get()));
            return true;
        case 0x832F:
            knob(Knob::ShiftWidth, rs.is_offset.get(), rs.sh.get());
            shiftBar();
            return true;
        case 0x8330:
            knob(Knob::ShiftWidth, rs.is_offset.get(), rs.sh.get());
            return true;
        case 0x8331:
            knob(Knob::ContourDnr, rs.co_level.get(), rs.rl.get());
            return true;
        case 0x8332:
            lamp(G::MainBusy, rs.by_p1.get());
            lamp(G::SubBusy, rs.by_p2.get());
            return true;
        case 0x8333:
            drawMain();
            return true;
        case 0x8334:
            drawSub();
            return true;
        case 0x8337:
            smeterUpdate();
            return true;
        case 0x833A:
            keyLamp(control::kCom, 0);
            // Losing the port ends the S-meter peak hold at once.
            if (!portConnected()) smeterDraw(smeter.holdEnded());
            return true;
        case 0x8345:
            modes();
            notchMarks();
            shiftBar();
            return true;
        case 0x8346:
            knob(Knob::Meter, rs.ms.get());
            return true;
        case 0x8347:
            keyLamp(control::kOnOff, 0);
            // Any ps value other than 1 also ends the hold.
            if (rs.ps.get() != 1) smeterDraw(smeter.holdEnded());
            return true;
        case 0x8348: {
            constexpr G kLamps[5] = {G::HiSwr, G::MicEq, G::ClassA, G::Rec, G::Play};
            for (int i = 0; i < 5; ++i)
                lamp(kLamps[i], rs.ri[i].get());
            lamp(G::MainTx, rs.ri[5].get());
            lamp(G::SubTx, rs.ri[6].get());
            // ri[7] and ri[8] choose picture 2 when nonzero and picture 0 otherwise, not the
            // pictures 1 and 0 of `lamp`.
            element(G::MainRxLamp, 0, rs.ri[7].get() != 0 ? 2 : 0);
            element(G::SubRxLamp, 0, rs.ri[8].get() != 0 ? 2 : 0);
            return true;
        }
        case 0x834D:
            widthAndOffset();
            return true;
        default:
            return false;
    }
}

// The painter owns its Impl, created here and deleted in the destructor.
PanelPainter::PanelPainter(QImage& canvas, WindowLink& window, Changed changed,
                           const std::string& skinDirectory)
    : impl_(new Impl(canvas, window, std::move(changed), skinDirectory)) {}

PanelPainter::~PanelPainter() {
    delete impl_;
}

// The cache is cleared before matchCanvas, so every picture is reloaded even when the scale is
// unchanged. A missing picture makes the result false but does not stop loading.
bool PanelPainter::loadSkin() {
    initSkinResources();
    impl_->pictures.clear();
    impl_->matchCanvas();
    bool complete = true;
    for (const SkinPicture& p : SkinTable::pictures()) {
        if (impl_->picture(p.id) == nullptr) complete = false;
    }
    const QImage* backdrop = impl_->picture(kSkinBackdropId);
    if (backdrop != nullptr) {
        QPainter p(&impl_->canvas);
        p.drawImage(0, 0, *backdrop);
        // The backdrop covers both readouts, so the next readout draw must not be skipped as
        // unchanged.
        impl_->shown[0].valid = impl_->shown[1].valid = false;
    }
    // The whole panel is reported even when there is no backdrop and the canvas was left as it
    // was.
    impl_->changed(QRect(0, 0, kPanelWidth, kPanelHeight));
    return complete;
}

QImage PanelPainter::splashPicture() const {
    initSkinResources();
    impl_->matchCanvas();
    const QImage* img = impl_->picture(kSkinSplashId);
    // Returns a copy, or a null image when the splash picture cannot be loaded.
    return img != nullptr ? *img : QImage();
}

// Dial messages carry the angle in wParam. Highlight messages store the new value and then redraw
// the whole readout. Lamp messages carry pressed or released in wParam. Anything else goes to the
// display-update switch.
bool PanelPainter::handle(uint32_t id, uintptr_t wParam, intptr_t lParam) {
    switch (id) {
        case UM_MAIN_DIAL:
            impl_->mainDial(static_cast<int>(wParam));
            return true;
        case UM_SUB_DIAL:
            impl_->smallDial(SkinItem::SubDial, SkinItem::SubDialDot, static_cast<int>(wParam));
            return true;
        case UM_CLAR_KNOB:
            impl_->smallDial(SkinItem::ClarKnob, SkinItem::ClarKnobDot, static_cast<int>(wParam));
            return true;
        case UM_VRF_KNOB:
            impl_->smallDial(SkinItem::VrfKnob, SkinItem::VrfKnobDot, static_cast<int>(wParam));
            return true;
        case UM_MAIN_HIGHLIGHT:
            impl_->mainHighlight = static_cast<int>(wParam);
            impl_->drawMain();
            return true;
        case UM_SUB_HIGHLIGHT:
            impl_->subHighlight = static_cast<int>(wParam);
            impl_->drawSub();
            return true;
        case UM_LABEL_LAMP:
            impl_->restoreLabel(wParam != 0, static_cast<int>(lParam));
            return true;
        default:
            if (const int32_t key = keyOfLampMessage(id); key != 0) {
                impl_->keyLamp(key, static_cast<int>(wParam));
                return true;
            }
            return impl_->display(id);
    }
}

// Used by the readout timers: draws only when the frequency or highlight changed since the last
// draw.
void PanelPainter::drawMainReadout() {
    impl_->drawMain(true);
}
void PanelPainter::drawSubReadout() {
    impl_->drawSub(true);
}

void PanelPainter::startupPaint() {
    // Both readouts are marked stale so the start-up order draws them unconditionally.
    impl_->shown[0].valid = impl_->shown[1].valid = false;
    for (uint32_t id : kStartupOrder)
        impl_->display(id);
    impl_->dialsAndPlainKeys(0);
    // Contour shows picture 1, and the NOTCH, WIDTH and SHIFT lamps are lit. COM and ON/OFF are
    // then forced to picture 0, over whatever 0x833A drew.
    impl_->element(G::Contour, 0, 1);
    impl_->lamp(G::Notch, 1);
    impl_->lamp(G::Width, 1);
    impl_->lamp(G::Shift, 1);
    impl_->element(G::KeyCom, 0, 0);
    impl_->element(G::KeyOnOff, 0, 0);
    // VOX was drawn from its state above; MOX, which no start-up update draws, likewise.
    impl_->keyLamp(control::kMox, 0);
    // Modes, notch marks and shift bar come next, then A/B with the NB/SQL knob, and the S-meter
    // last.
    impl_->display(0x8345);
    impl_->display(0x830E);
    impl_->display(0x8337);
}

void PanelPainter::fullRedraw() {
    impl_->shown[0].valid = impl_->shown[1].valid = false;
    // The peak-hold timer is stopped and the meter reset before anything is drawn, so no old hold
    // outlives the redraw.
    impl_->window.killTimer(kTimerPeakHold);
    impl_->smeter.reset();
    for (uint32_t id : kFullRedrawOrder)
        impl_->display(id);
    // The main dial keeps its last angle here, unlike the angle 0 of the start-up paint.
    impl_->dialsAndPlainKeys(impl_->mainDialAngle);
    // The keys alone: the S-meter bar these updates would also redraw is drawn at the end.
    impl_->keyLamp(control::kOnOff, 0);
    impl_->keyLamp(control::kCom, 0);
    impl_->keyLamp(control::kMox, 0);
    impl_->keyLamp(control::kVox, 0);
    impl_->display(0x8345);
    impl_->display(0x8304);
    impl_->display(0x830E);
    impl_->display(0x834D);
    impl_->lamp(G::Notch, 1);
    impl_->lamp(G::Width, 1);
    impl_->lamp(G::Shift, 1);
    // The S-meter goes last, drawn from the state it kept, since the key updates above would also
    // touch it.
    impl_->smeterDraw(impl_->smeter.redraw());
    // The label goes last so it sits on top of everything redrawn beneath it.
    if (impl_->labelIndex >= 0) impl_->restoreLabel(impl_->labelLit, impl_->labelIndex);
}

// Called when the peak-hold timer fires: redraws the bar without its hold segment.
void PanelPainter::peakHoldEnded() {
    impl_->smeterDraw(impl_->smeter.holdEnded());
}

}  // namespace zep
