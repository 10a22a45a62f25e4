/*
 * Tests the panel's hit-test tables and the PanelControls input handler: where clicks land, how
 * presses, releases, timers, wheel turns and notifications become posted commands, lamp messages
 * and window changes. PanelControlsTest builds PanelControls over a RecordingWindow, which records
 * sent messages and timers, and a FakeHost, which scripts the pointer and pop-up choice. Each
 * command PanelControls posts is captured as a Posted triple. ControlsOnTheWire feeds the same
 * posts through buildCommands and collects the text frames instead. Each fixture resets the global
 * radioState and stateMirror in SetUp, so a test's setup values come only from that test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "base/Messages.h"
#include "panel/ControlTables.h"
#include "panel/PanelControls.h"
#include "protocol/CommandBuilders.h"
#include "protocol/LinkState.h"
#include "state/RadioState.h"
#include "state/StateMirror.h"
#include "support/RecordingWindow.h"

namespace zep {
namespace {

// One posted command as the tests compare it: message id, wParam and lParam, compared member by
// member through the defaulted equality.
struct Posted {
    uint32_t message;
    uintptr_t wParam;
    intptr_t lParam;
    bool operator==(const Posted&) const = default;
};

// Prints a Posted in gtest failure output, with id and wParam in hex and lParam in decimal, then
// switches the stream back to decimal.
std::ostream& operator<<(std::ostream& os, const Posted& p) {
    return os << std::hex << "{0x" << p.message << ", 0x" << p.wParam << ", " << std::dec
              << p.lParam << "}";
}

// A bit the expected Posted values OR into wParam for commands that carry a value; on the sub band
// the expectations OR in 1 as well, as in kValue | 1.
constexpr uintptr_t kValue = 0x10000000;

// Stands in for the window: a pointer the test moves, a pop-up choice set in advance, and a
// record of everything the controls asked for.
class FakeHost final : public PanelHost {
  public:
    Pointer pointer() const override { return pointerNow; }
    // Records which key asked for the menu and answers with the preset popupChoice; a choice of 0
    // stands for a cancelled menu in the tests below.
    int32_t popupMenu(const PopupMenu& menu) override {
        popups.push_back(menu.key);
        return popupChoice;
    }
    void setMenuBarEnabled(bool enabled) override { menuBarEnabled = enabled; }
    // Every window is available except the equaliser, which is offered only when
    // equaliserAvailable is set, so a test can check that an unavailable window never opens.
    bool available(PanelWindow w) const override {
        return w != PanelWindow::Equaliser || equaliserAvailable;
    }
    bool openWindow(PanelWindow w, int) override {
        opened.push_back(w);
        return true;
    }
    void closeWindow(PanelWindow w) override { closedWindows.push_back(w); }
    void runWaitBox() override { ++waitBoxes; }
    void showVersion() override { ++versions; }
    // Calls reenter while the message is "showing", so a test can deliver a nested notification
    // from inside the box, as a modal message loop would.
    void showMessage(int stringId) override {
        messages.push_back(stringId);
        if (reenter) reenter();
    }
    void keypadDigit(int d) override { digits.push_back(d); }
    void keypadConfirm() override { ++confirms; }
    // Only the target window and message id are kept; the parameters are dropped because the tests
    // check only what was forwarded and where.
    void forwardToWindow(PanelWindow w, uint32_t id, uintptr_t, intptr_t) override {
        forwarded.push_back({w, id});
    }

    Pointer pointerNow;
    bool equaliserAvailable = false;
    int32_t popupChoice = 0;
    bool menuBarEnabled = true;
    std::vector<int32_t> popups;
    std::vector<PanelWindow> opened;
    std::vector<PanelWindow> closedWindows;
    int waitBoxes = 0;
    int versions = 0;
    std::vector<int> messages;
    // Hook run from showMessage; empty by default, so showMessage simply records the string id.
    std::function<void()> reenter;
    std::vector<int> digits;
    int confirms = 0;
    std::vector<std::pair<PanelWindow, uint32_t>> forwarded;
};

// The centre of a key's or digit's hit rectangle.
std::pair<int, int> centreOf(int32_t id) {
    // The midpoint uses integer division, so a rectangle from 20 to 65 gives 42; an id with no
    // rectangle fails the expectation.
    const HitRect* r = controlRect(id);
    EXPECT_NE(r, nullptr) << id;
    return {(r->left + r->right) / 2, (r->top + r->bottom) / 2};
}

// Presses and releases the left button at the centre of a key or digit.
void clickOn(PanelControls& controls, FakeHost& host, int32_t id) {
    const auto [x, y] = centreOf(id);
    // The fake pointer must show the button down before leftPress and up before leftRelease,
    // because the controls read the host's pointer as well as the coordinates passed in.
    host.pointerNow = {x, y, true, false};
    controls.leftPress(x, y);
    host.pointerNow.left = false;
    controls.leftRelease(x, y);
}

class PanelControlsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Both state singletons outlive each test, so they are cleared here; the link state is not
        // reset, and tests that change it restore it themselves.
        radioState().reset();
        stateMirror().reset();
    }

    // Swapping with an empty vector hands back everything posted so far and leaves the log empty
    // for the next expectation.
    std::vector<Posted> takePosted() {
        std::vector<Posted> out;
        out.swap(posted);
        return out;
    }
    // Counts messages sent to the window with exactly this id and both parameters, so lamp-on (1)
    // and lamp-off (0) of the same key are counted apart.
    size_t sentCount(uint32_t id, uintptr_t w, intptr_t l) const {
        size_t n = 0;
        for (const Message& m : window.sent()) {
            if (m.id == id && m.wParam == w && m.lParam == l) ++n;
        }
        return n;
    }
    void click(int32_t id) { clickOn(controls, host, id); }
    // Holds the key's timer until it lets the key go (the button is up by now).
    void tickKeyTimer() { controls.timer(PanelControls::kKeyTimer); }

    test::RecordingWindow window;
    FakeHost host;
    std::vector<Posted> posted;
    // Every command PanelControls posts arrives at this callback, so posted holds them in order of
    // posting.
    PanelControls controls{window, host, [this](uint32_t m, uintptr_t w, intptr_t l) {
                               posted.push_back({m, w, l});
                           }};
};

// ---- Tables ------------------------------------------------------------------------------------

TEST(ControlTables, HitTestFindsKeysDigitsKnobRingsAndDials) {
    // Points at zone edges and beyond: right and bottom edges count as inside, and knobs are
    // matched as discs, so the MONI/PROC knob centred at (127, 200) is inner up to radius 14,
    // outer up to 30 and nothing at 31.
    struct Case {
        int x, y;
        int32_t id;
    } const cases[] = {
        {20, 20, 1},     // COM
        {65, 29, 1},     // COM, bottom-right corner (inclusive)
        {66, 29, 0},     // just outside COM, nothing else there
        {53, 147, 9},    // MONI key
        {646, 50, 200},  // main 10 Hz-side digit
        {480, 50, 207},  // main leftmost digit
        {805, 60, 208},  // sub rightmost digit
        {127, 200, 87},  // MONI/PROC centre: inner ring
        {127, 186, 87},  // radius 14, still inner
        {127, 180, 88},  // radius 20: outer ring
        {127, 170, 88},  // radius 30: outer edge
        {127, 169, 0},   // radius 31: off the knob
        {552, 230, 83},  // main dial
        {552, 171, 83},  // main dial, near its rim
        {917, 268, 84},  // sub dial
        {782, 285, 85},  // CLAR
        {867, 54, 86},   // VRF knob
        {49, 200, 82},   // METER
        {195, 273, 97},  // SUB SQL
        {977, 56, 103},  // NOTCH FINE inner
        {977, 36, 104},  // NOTCH COARSE outer
        {400, 180, 29},  // LSB
        {720, 150, 53},  // 1.8 band key
        {760, 225, 52},  // 50 band key
        {800, 225, 63},  // ENT
        {990, 228, 78},  // sub BAND (right column)
        {1020, 5, 0},    // outside every zone
    };
    // Streams the point so a failing case shows which coordinate went wrong.
    for (const Case& c : cases) {
        EXPECT_EQ(hitTest(c.x, c.y), c.id) << c.x << "," << c.y;
    }
}

// A disc is matched by the points traced at whole radii and whole degrees, not by x² + y² ≤ r², so
// some points inside the true circle may not be found.
TEST(ControlTables, DiscIsTracedAtWholeRadiiAndDegrees) {
    // The rim point at 45 degrees of radius 30 is (21, -21) after truncation, and every point
    // traced lies within the radius.
    EXPECT_TRUE(onDisc(21, -21, 0, 0, 30));
    // 22² + 22² = 968 exceeds 30² = 900, so this corner lies outside the radius and is not traced.
    EXPECT_FALSE(onDisc(22, -22, 0, 0, 30));
    for (int dy = -31; dy <= 31; ++dy) {
        for (int dx = -31; dx <= 31; ++dx) {
            if (onDisc(dx, dy, 0, 0, 30)) {
                // Whatever the tracing finds must still satisfy the true circle test, so
                // truncation may only lose points, never add them.
                EXPECT_LE(dx * dx + dy * dy, 30 * 30) << dx << "," << dy;
            }
        }
    }
}

TEST(ControlTables, PointerAngleIsClockwiseFromUp) {
    // Screen y grows downward, so a point above the centre (negative dy) is 0 degrees and angles
    // grow clockwise.
    EXPECT_EQ(pointerAngle(0, -10, 0, 0), 0);
    EXPECT_EQ(pointerAngle(10, 0, 0, 0), 90);
    EXPECT_EQ(pointerAngle(0, 10, 0, 0), 180);
    EXPECT_EQ(pointerAngle(-10, 0, 0, 0), 270);
}

TEST(ControlTables, DigitTuningLimits) {
    // Position p moves the frequency by 10^(p-1) Hz: position 7 adds 1 MHz, giving 60.5 MHz, over
    // the 60 MHz top, so -1 means no command is sent.
    EXPECT_EQ(digitTuningTarget(59500000, 7, 1), -1);        // 60.5 MHz dropped
    EXPECT_EQ(digitTuningTarget(59500000, 8, 1), 60000000);  // 10 MHz digit stops at the top
    // Position 4 is 1 kHz: 7 050 000 + 1000 = 7 051 000; position 1 with -2 gives 7 049 998.
    EXPECT_EQ(digitTuningTarget(7050000, 4, 1), 7051000);
    EXPECT_EQ(digitTuningTarget(7050000, 1, -2), 7049998);
    // 30 005 - 10 = 29 995 Hz, under the 30 kHz floor, so the step is dropped rather than clamped.
    EXPECT_EQ(digitTuningTarget(30005, 2, -1), -1);  // below 30 kHz dropped
}

TEST(ControlTables, NotchFineWindowStaysInsideTheRange) {
    // The fine window spans 70 units centred on the level, shifted to stay within 1..400: 20 gives
    // 1..71, 200 gives 165..235, 380 gives 330..400.
    EXPECT_EQ(notchFineWindow(20).lower, 1);
    EXPECT_EQ(notchFineWindow(20).upper, 71);
    EXPECT_EQ(notchFineWindow(200).lower, 165);
    EXPECT_EQ(notchFineWindow(200).upper, 235);
    EXPECT_EQ(notchFineWindow(380).lower, 330);
    EXPECT_EQ(notchFineWindow(380).upper, 400);
}

TEST(ControlTables, KeyLampMessagesSkipIdForty) {
    // Lamp messages run from 0x8578 for key 1 up through key 39; key 40 has none, and from key 41
    // on they continue one lower, so key 41 takes 0x859F and key 81 0x85C7.
    EXPECT_EQ(keyLampMessage(1), 0x8578u);
    EXPECT_EQ(keyLampMessage(39), 0x859Eu);
    EXPECT_EQ(keyLampMessage(40), 0u);
    EXPECT_EQ(keyLampMessage(41), 0x859Fu);
    EXPECT_EQ(keyLampMessage(81), 0x85C7u);
    // The reverse lookup must map every lamp message back to its key; key 40 is skipped because
    // its message is 0.
    for (int32_t id = 1; id <= 81; ++id) {
        if (id != 40) {
            EXPECT_EQ(keyOfLampMessage(keyLampMessage(id)), id);
        }
    }
}

// ---- Keys --------------------------------------------------------------------------------------

TEST_F(PanelControlsTest, PlainKeysPostTheirCommandAndLightUntilReleased) {
    // bandSelect is loaded into radioState().vs; band-dependent keys then copy it into wParam,
    // while key A sends no band flag even with vs set.
    struct Case {
        int32_t key;
        int bandSelect;
        Posted expected;
    } const cases[] = {
        {3, 0, {0x8503, 0, 0}},                            // DIM
        {19, 0, {0x8547, 0, 0}},                           // F1
        {30, 1, {0x8516, 1, 0}},                           // USB keeps the band flag
        {57, 1, {0x852F, 1, 0}},                           // 14 MHz band key
        {57, 0, {0x852F, 0, 0}}, {27, 1, {0x8513, 0, 0}},  // A: no band flag
        {46, 0, {0x8524, 0, 0}},                           // A>B
    };
    for (const Case& c : cases) {
        // The loop runs every case in one fixture, so lamp counts are taken as differences from
        // their values before the click.
        radioState().vs.set(c.bandSelect);
        const size_t litBefore = sentCount(keyLampMessage(c.key), 1, 0);
        const size_t releasedBefore = sentCount(keyLampMessage(c.key), 0, 0);
        click(c.key);
        EXPECT_EQ(takePosted(), std::vector<Posted>{c.expected}) << c.key;
        EXPECT_EQ(sentCount(keyLampMessage(c.key), 1, 0), litBefore + 1) << c.key;
        EXPECT_EQ(controls.selected(), c.key);
        // The button is already up, so this tick releases the key: lamp off (wParam 0) and no key
        // selected.
        tickKeyTimer();  // the button is up: the key goes out
        EXPECT_EQ(sentCount(keyLampMessage(c.key), 0, 0), releasedBefore + 1) << c.key;
        EXPECT_EQ(controls.selected(), 0);
    }
}

TEST_F(PanelControlsTest, HeldKeyStaysDownWhileThePointerIsOnIt) {
    // Key 39 repeats while held: it posts lParam 1 on press and lParam 0 once the pointer leaves
    // it.
    const auto [x, y] = centreOf(39);  // TXW
    host.pointerNow = {x, y, true, false};
    controls.leftPress(x, y);
    // A held key is checked every 100 ms.
    EXPECT_EQ(window.timer(PanelControls::kKeyTimer), 100);
    tickKeyTimer();
    EXPECT_EQ(controls.selected(), 39);
    // Dragged 100 px right, the pointer is off the key even with the button still down, so the
    // next tick lets it go.
    host.pointerNow.x = x + 100;  // dragged off the key
    tickKeyTimer();
    EXPECT_EQ(controls.selected(), 0);
    EXPECT_EQ(takePosted(), (std::vector<Posted>{{0x851F, kValue, 1}, {0x851F, kValue, 0}}));
}

TEST_F(PanelControlsTest, PopupKeysPostTheChosenValue) {
    // Pop-up keys post on press itself: the menu blocks, and the chosen item minus one becomes
    // lParam, so choice 3 sends 2 and choice 0 sends nothing.
    struct Case {
        int32_t key;
        int32_t choice;
        int bandSelect;
        std::vector<Posted> expected;
    } const cases[] = {
        {38, 3, 0, {{0x851E, kValue, 2}}},      // QUICK SPLIT
        {38, 0, 0, {}},                         // cancelled
        {15, 5, 1, {{0x850F, kValue | 1, 4}}},  // AGC SLOW on the sub band
        {70, 3, 0, {{0x853B, 0, 2}}},           // CONT APF, no value bit
        {14, 4, 0, {{0x850E, kValue, 3}}},      // R.FLT 3KHz
    };
    for (const Case& c : cases) {
        radioState().vs.set(c.bandSelect);
        // The choice is set before the press because popupMenu returns it synchronously from
        // inside leftPress.
        host.popupChoice = c.choice;
        const auto [x, y] = centreOf(c.key);
        // No release is sent; the key is lit and released around the menu within leftPress.
        controls.leftPress(x, y);
        EXPECT_EQ(takePosted(), c.expected) << c.key;
        EXPECT_EQ(host.popups.back(), c.key);
        // Lit while the menu shows, released after.
        EXPECT_GE(sentCount(keyLampMessage(c.key), 1, 0), 1u);
        EXPECT_GE(sentCount(keyLampMessage(c.key), 0, 0), 1u);
        EXPECT_EQ(controls.selected(), 0);
    }
}

// ---- Knobs -------------------------------------------------------------------------------------

TEST_F(PanelControlsTest, ClickingMoniSelectsItAndStepsDownOnRelease) {
    // The MONI level lives in the mirror; knob steps are computed from it, so 100 here gives 99
    // after one step down.
    stateMirror().ml_level.set(100);
    controls.leftPress(127, 200);
    EXPECT_EQ(controls.selected(), 87);
    EXPECT_EQ(sentCount(UM_LABEL_LAMP, 1, 0), 1u);
    EXPECT_EQ(window.timer(PanelControls::kKnobTimer), 1000);
    EXPECT_TRUE(takePosted().empty());
    // The left release steps the selected knob down one: 100 becomes 99.
    controls.leftRelease(127, 200);
    EXPECT_EQ(takePosted(), (std::vector<Posted>{{0x8556, kValue, 99}}));

    // Another knob takes over: MONI's label goes dark, PROC's lights.
    controls.leftPress(127, 180);
    // Selecting a different knob sends the label-lamp off for the old one (0, 0) and on for the
    // new one, with lParam 1 for PROC against 0 for MONI.
    EXPECT_EQ(controls.selected(), 88);
    EXPECT_EQ(sentCount(UM_LABEL_LAMP, 0, 0), 1u);
    EXPECT_EQ(sentCount(UM_LABEL_LAMP, 1, 1), 1u);
}

TEST_F(PanelControlsTest, HoldingTheRightButtonRepeatsAfterOneSecond) {
    // Starting the knob at 100 and selecting MONI first; the left click's own step is discarded by
    // takePosted.
    stateMirror().ml_level.set(100);
    controls.leftPress(127, 200);
    controls.leftRelease(127, 200);
    takePosted();

    host.pointerNow = {127, 200, false, true};
    // The first repeat waits 1000 ms; after that the timer is rearmed at 200 ms, as the next check
    // shows.
    controls.rightPress(127, 200);
    EXPECT_EQ(window.timer(PanelControls::kKnobTimer), 1000);
    controls.timer(PanelControls::kKnobTimer);  // 1000 ms
    EXPECT_EQ(window.timer(PanelControls::kKnobTimer), 200);
    // Each repeat steps from the mirrored level rather than from the last value sent, which is why
    // the two ticks after the mirror reads 110 both ask for 120.
    stateMirror().ml_level.set(110);            // the radio answered
    controls.timer(PanelControls::kKnobTimer);  // 1200 ms
    controls.timer(PanelControls::kKnobTimer);  // 1400 ms
    host.pointerNow.right = false;
    controls.rightRelease(127, 200);
    EXPECT_EQ(
        takePosted(),
        (std::vector<Posted>{{0x8556, kValue, 110}, {0x8556, kValue, 120}, {0x8556, kValue, 120}}));
}

TEST_F(PanelControlsTest, WheelStepsTheSelectedKnobWithinItsRange) {
    // Each case selects the knob at (x, y) by a click, then turns the wheel; a delta of 120 is one
    // notch.
    struct Case {
        int x, y;  // a point on the knob function
        int32_t start;
        int delta;
        Posted expected;
    } const cases[] = {
        {263, 200, 58, 120, {0x8558, kValue, 60}},        // SPEED clamps at 60
        {263, 178, 10, -240, {0x8559, kValue, 8}},        // PITCH steps 1 per notch
        {127, 250, 1000, 120, {0x855E, kValue, 1400}},    // DELAY steps 400
        {869, 150, -900, -360, {0x8565, kValue, -1000}},  // SHIFT clamps at -1000
    };
    for (const Case& c : cases) {
        // All four mirrored levels get the same start, so whichever knob the point selects starts
        // from c.start.
        stateMirror().ks.set(c.start);
        stateMirror().kp.set(c.start);
        stateMirror().sd.set(c.start);
        stateMirror().is_offset.set(c.start);
        controls.leftPress(c.x, c.y);
        controls.leftRelease(c.x, c.y);
        takePosted();
        // Notch counts and steps: SPEED 58 + 1 notch clamps at 60, PITCH 10 - 2 notches = 8, DELAY
        // 1000 + 400 = 1400, SHIFT -900 - 3×100 clamps at -1000.
        controls.wheel(c.delta, c.x, c.y);
        EXPECT_EQ(takePosted(), std::vector<Posted>{c.expected}) << c.x << "," << c.y;
    }
}

TEST_F(PanelControlsTest, NotchFineStaysInsideItsWindow) {
    // Level 20 sits near the bottom, so the fine window computed on selection is 1..71, as in the
    // table test.
    stateMirror().bp_level.set(20);
    controls.leftPress(977, 56);
    controls.leftRelease(977, 56);
    // The window is fixed when NOTCH FINE is selected; the left release then steps 20 down to 10.
    EXPECT_EQ(controls.notchFine().lower, 1);
    EXPECT_EQ(controls.notchFine().upper, 71);
    EXPECT_EQ(takePosted(), (std::vector<Posted>{{0x8564, kValue, 10}}));
    // Ten notches up from the mirrored 20 would pass 71, so the value is clamped to the window
    // top.
    controls.wheel(120 * 10, 0, 0);
    EXPECT_EQ(takePosted(), (std::vector<Posted>{{0x8564, kValue, 71}}));
}

TEST_F(PanelControlsTest, MeterKnobStepsOnlyWhenTheSelectionChanges) {
    // The meter selection starts at 0 and a left click steps down; 0 is the bottom, so nothing is
    // posted.
    controls.leftPress(49, 200);  // down from 0: stays 0
    EXPECT_TRUE(takePosted().empty());
    // The right press steps up and posts 1; the mirror still reads 0, so the wheel notch after it
    // asks for 1 again.
    controls.rightPress(49, 200);
    controls.wheel(120, 49, 200);
    // At 5, the top of the range, a notch up leaves the value unchanged and nothing is posted.
    radioState().ms.set(5);
    controls.wheel(120, 49, 200);  // already at the top
    EXPECT_EQ(takePosted(), (std::vector<Posted>{{0x8555, kValue, 1}, {0x8555, kValue, 1}}));
}

// ---- Dials and digits --------------------------------------------------------------------------

TEST_F(PanelControlsTest, DraggingTheMainDialTurnsSevenDegreesIntoOneStep) {
    // Pressing 50 px above the dial centre (552, 230) sets the reference angle to 0 and lights the
    // dot at 0 through UM_MAIN_DIAL.
    host.pointerNow = {552, 180, true, false};  // straight up: 0 degrees
    controls.leftPress(552, 180);
    EXPECT_EQ(controls.selected(), 83);
    EXPECT_EQ(sentCount(UM_MAIN_DIAL, 0, 0), 1u);
    EXPECT_EQ(window.timer(PanelControls::kDialSendTimer), 30);
    // Two 30 ms timers run together: the key timer samples the pointer angle and the send timer
    // posts the accumulated steps.
    EXPECT_EQ(window.timer(PanelControls::kKeyTimer), 30);

    // 20 degrees clockwise in one tick: two steps, the 6 left over dropped.
    const double a = 20.0 * 3.141592653589793 / 180.0;
    // A point 50 px from the centre at 20 degrees; lround keeps the angle close to 20 after
    // rounding to pixels.
    host.pointerNow.x = 552 + static_cast<int>(std::lround(50 * std::sin(a)));
    host.pointerNow.y = 230 - static_cast<int>(std::lround(50 * std::cos(a)));
    // The sample moves the dot to 20 and adds 20 / 7 = 2 steps; the 6 degrees left over are not
    // carried.
    controls.timer(PanelControls::kKeyTimer);
    EXPECT_EQ(sentCount(UM_MAIN_DIAL, 20, 0), 1u);
    // The send timer posts the two steps collected since the last send.
    controls.timer(PanelControls::kDialSendTimer);
    EXPECT_EQ(takePosted(), (std::vector<Posted>{{0x854F, kValue, 2}}));

    // Back across 0 to 350 degrees: -30 degrees, four steps down, sent on release.
    host.pointerNow.x = 552 - 9;
    host.pointerNow.y = 230 - 49;
    controls.timer(PanelControls::kKeyTimer);
    host.pointerNow.left = false;
    // Release sends whatever is pending at once and stops the send timer.
    controls.leftRelease(host.pointerNow.x, host.pointerNow.y);
    EXPECT_EQ(takePosted(), (std::vector<Posted>{{0x854F, kValue, -4}}));
    EXPECT_EQ(controls.selected(), 0);
    EXPECT_FALSE(window.timer(PanelControls::kDialSendTimer));
}

TEST_F(PanelControlsTest, EachSmallDialDragsIntoItsOwnCommand) {
    struct Case {
        int32_t dial;
        uint32_t redraw;
        Posted expected;
    } const cases[] = {
        {84, UM_SUB_DIAL, {0x8550, kValue, 2}},
        {85, UM_CLAR_KNOB, {0x8553, kValue, 2}},
        {86, UM_VRF_KNOB, {0x8554, kValue, 2}},
    };
    // Each small dial is grabbed 5 px inside its rim, straight above its centre, so the press
    // lands on that dial and starts at 0 degrees.
    for (const Case& c : cases) {
        const DialCentre* d = dialCentre(c.dial);
        ASSERT_NE(d, nullptr);
        // Keeping inside the rim keeps the dragged point inside the dial's disc as well.
        const int r = d->radius - 5;
        host.pointerNow = {d->cx, d->cy - r, true, false};
        controls.leftPress(d->cx, d->cy - r);
        ASSERT_EQ(controls.selected(), c.dial);
        // 15 degrees clockwise: two steps, sent when the button comes up.
        const double a = 15.0 * 3.141592653589793 / 180.0;
        host.pointerNow.x = d->cx + static_cast<int>(std::lround(r * std::sin(a)));
        host.pointerNow.y = d->cy - static_cast<int>(std::lround(r * std::cos(a)));
        // 15 degrees is 2 steps of 7, with 1 degree dropped.
        controls.timer(PanelControls::kKeyTimer);
        host.pointerNow.left = false;
        // With the button up, this tick posts the pending steps, hides the dot by sending angle
        // 360 and clears the selection.
        controls.timer(PanelControls::kKeyTimer);  // the tick finds the button up
        EXPECT_EQ(takePosted(), std::vector<Posted>{c.expected}) << c.dial;
        EXPECT_EQ(sentCount(c.redraw, 360, 0), 1u) << c.dial;  // the dot goes away
        EXPECT_EQ(controls.selected(), 0);
    }
}

TEST_F(PanelControlsTest, WheelOverTheSmallDialsStepsAndHidesTheDotLater) {
    // The wheel over a small dial steps it without selecting it; one notch over the sub dial moves
    // its dot to 7 and two notches down over CLAR move it below 0, wrapping toward 360.
    controls.wheel(120, 917, 268);
    controls.wheel(-240, 782, 285);
    EXPECT_EQ(takePosted(), (std::vector<Posted>{{0x8550, kValue, 1}, {0x8553, kValue, -2}}));
    EXPECT_EQ(sentCount(UM_SUB_DIAL, 7, 0), 1u);
    EXPECT_EQ(sentCount(UM_CLAR_KNOB, 345, 0), 1u);  // 0 -> 352 -> 345
    // The dots stay up and a 200 ms timer hides them; its tick sends 360 to all three small dials,
    // even VRF, which was not turned.
    EXPECT_EQ(window.timer(PanelControls::kDotTimer), 200);
    controls.timer(PanelControls::kDotTimer);
    EXPECT_EQ(sentCount(UM_SUB_DIAL, 360, 0), 1u);
    EXPECT_EQ(sentCount(UM_CLAR_KNOB, 360, 0), 1u);
    EXPECT_EQ(sentCount(UM_VRF_KNOB, 360, 0), 1u);
}

TEST_F(PanelControlsTest, FrequencyDigitsTuneByTheWheel) {
    // 59.5 MHz makes the 1 MHz digit step land above the 60 MHz top.
    radioState().fa.set(59500000);
    click(206);  // main position 7 (1 MHz)
    EXPECT_EQ(sentCount(UM_MAIN_HIGHLIGHT, 7, 0), 1u);
    // Once a digit is selected the wheel tunes it whatever the pointer position, hence (0, 0).
    controls.wheel(120, 0, 0);
    EXPECT_TRUE(takePosted().empty());  // 60.5 MHz is dropped
    click(207);                         // position 8 (10 MHz)
    // The 10 MHz digit clamps at the top instead: 59.5 MHz becomes 60 MHz.
    controls.wheel(120, 0, 0);
    EXPECT_EQ(takePosted(), (std::vector<Posted>{{0x8551, kValue, 60000000}}));

    radioState().fb.set(7000000);
    // Id 211 is sub position 4 (1 kHz), counting sub digits from 208 at the right.
    click(211);  // sub position 4: switching readouts clears the main highlight
    EXPECT_EQ(sentCount(UM_MAIN_HIGHLIGHT, 0, 0), 1u);
    EXPECT_EQ(sentCount(UM_SUB_HIGHLIGHT, 4, 0), 1u);
    controls.wheel(-120, 0, 0);
    EXPECT_EQ(takePosted(), (std::vector<Posted>{{0x8552, kValue, 6999000}}));
    // Clicking the highlighted digit again toggles it off: highlight 0 and nothing selected.
    click(211);  // the same digit again: deselected
    EXPECT_EQ(sentCount(UM_SUB_HIGHLIGHT, 0, 0), 1u);
    EXPECT_EQ(controls.selected(), 0);
}

// ---- Windows -----------------------------------------------------------------------------------

TEST_F(PanelControlsTest, ComKeyShowsTheConnectingBoxUntilAutoInformationComesOn) {
    // Key 1 posts UM_COM_KEY and, with no link in progress, opens the Connecting box, greys the
    // menu bar and arms a 5 s timeout.
    click(1);
    EXPECT_EQ(takePosted(), (std::vector<Posted>{{UM_COM_KEY, 0, 0}}));
    EXPECT_TRUE(controls.windowOpen(PanelWindow::Connecting));
    EXPECT_FALSE(host.menuBarEnabled);
    EXPECT_EQ(window.timer(PanelControls::kConnectTimer), 5000);

    // notification returns true for a message the controls handled; auto information coming on
    // closes the box and stops the timeout.
    EXPECT_TRUE(controls.notification(UM_AI_CAME_ON, 0, 0));
    EXPECT_FALSE(controls.windowOpen(PanelWindow::Connecting));
    EXPECT_TRUE(host.menuBarEnabled);
    EXPECT_EQ(window.timer(PanelControls::kConnectTimer), 0);
}

TEST_F(PanelControlsTest, ComKeyWhileRetryingOnlyStopsTheRetries) {
    // The link state is global and not reset by SetUp; while retrying, the key still posts, but no
    // box opens.
    setLinkState(LinkState::Retrying);
    click(1);
    EXPECT_EQ(takePosted(), (std::vector<Posted>{{UM_COM_KEY, 0, 0}}));
    EXPECT_FALSE(controls.windowOpen(PanelWindow::Connecting));
    // Put back so later tests start with no link.
    setLinkState(LinkState::NoLink);
}

TEST_F(PanelControlsTest, ComKeyTimesOutWithTheConnectFailedBox) {
    click(1);
    // Firing the timeout by hand closes the box and restores the menu bar.
    controls.timer(PanelControls::kConnectTimer);
    EXPECT_FALSE(controls.windowOpen(PanelWindow::Connecting));
    EXPECT_TRUE(host.menuBarEnabled);
    // The failure is reported by posting UM_SHOW_ERROR to the window with lParam 3.
    EXPECT_EQ(window.countPosted(UM_SHOW_ERROR, 0, 3), 1u);
}

TEST_F(PanelControlsTest, KeysAreIgnoredAndTheMenuBarGreyWhileAWindowIsOpen) {
    // Opening a window from the menu makes the controls busy and greys the menu bar until that
    // window reports it closed.
    controls.menuCommand(menu_command::kComSelect);
    EXPECT_TRUE(controls.busy());
    EXPECT_FALSE(host.menuBarEnabled);
    click(3);
    click(206);
    // While busy, key clicks, digit clicks and further menu commands all do nothing: no posts, no
    // lamps, no second window.
    controls.menuCommand(menu_command::kCommandSend);  // greyed: nothing opens
    EXPECT_TRUE(takePosted().empty());
    EXPECT_EQ(sentCount(keyLampMessage(3), 1, 0), 0u);
    EXPECT_EQ(host.opened, std::vector<PanelWindow>{PanelWindow::ComSelect});

    EXPECT_TRUE(controls.notification(UM_COM_SELECT_CLOSED, 0, 0));
    EXPECT_FALSE(controls.busy());
    EXPECT_TRUE(host.menuBarEnabled);
    click(3);
    EXPECT_EQ(takePosted(), (std::vector<Posted>{{0x8503, 0, 0}}));
}

// The sub band is selected first; ENT records it, and the final frequency goes to the sub-band
// command.
TEST_F(PanelControlsTest, KeypadEntryTakesBandKeysAsDigits) {
    radioState().vs.set(1);
    // The timer tick after each click releases that key's lamp before the next key.
    click(63);  // ENT opens the entry window, remembering the sub band
    tickKeyTimer();
    EXPECT_TRUE(controls.windowOpen(PanelWindow::KeypadEntry));
    // While the entry window is open, band keys become digits: the 14 MHz key gives 5, the 50 MHz
    // key gives 0.
    click(57);  // 14 -> 5
    tickKeyTimer();
    click(52);  // 50 -> 0
    tickKeyTimer();
    click(3);   // DIM: ignored
    click(63);  // ENT confirms
    tickKeyTimer();
    EXPECT_EQ(host.digits, (std::vector<int>{5, 0}));
    EXPECT_EQ(host.confirms, 1);
    EXPECT_TRUE(takePosted().empty());

    // The entry window reports the frequency in wParam; it is sent as the sub frequency because vs
    // was 1 when ENT opened the window.
    EXPECT_TRUE(controls.notification(UM_KEYPAD_CLOSED, 14250000, 0));
    EXPECT_FALSE(controls.busy());
    EXPECT_EQ(takePosted(), (std::vector<Posted>{{0x8552, kValue, 14250000}}));
    click(63);
    // A 0 frequency means the entry was cancelled, so nothing is sent, though the notification is
    // still handled.
    EXPECT_TRUE(controls.notification(UM_KEYPAD_CLOSED, 0, 0));  // cancelled
    EXPECT_TRUE(takePosted().empty());
}

TEST_F(PanelControlsTest, MenuUpdateWarnsOnceWhileTheMenuListIsOpen) {
    // MENU runs the wait box before opening MENU LIST, as the two checks show.
    click(51);  // MENU: the wait box, then the MENU LIST window
    EXPECT_EQ(host.waitBoxes, 1);
    EXPECT_TRUE(controls.windowOpen(PanelWindow::MenuList));
    // While message 112 is up, a second update arrives through reenter; only one warning appears,
    // so a nested update is not warned again.
    host.reenter = [this] { controls.notification(UM_MENU_UPDATED, 0, 0); };
    controls.notification(UM_MENU_UPDATED, 0, 0);
    // After the list closes, updates give no warning, so the message list stays at one.
    EXPECT_EQ(host.messages, std::vector<int>{112});
    controls.notification(UM_MENU_LIST_CLOSED, 0, 0);
    controls.notification(UM_MENU_UPDATED, 0, 0);
    EXPECT_EQ(host.messages, std::vector<int>{112});
}

TEST_F(PanelControlsTest, EqualiserGetsItsRefreshAndLinkChangesOnlyWhileOpen) {
    // kPrmtrc is refused while the host says the equaliser is unavailable: no window and no wait
    // box.
    controls.menuCommand(menu_command::kPrmtrc);  // not in this build: nothing opens
    EXPECT_FALSE(controls.windowOpen(PanelWindow::Equaliser));
    EXPECT_EQ(host.waitBoxes, 0);

    host.equaliserAvailable = true;
    // The wait box runs before the window opens, as the test comment explains.
    controls.menuCommand(menu_command::kPPrmtrc);  // no extended identity yet: the wait box first
    EXPECT_EQ(host.waitBoxes, 1);
    ASSERT_TRUE(controls.windowOpen(PanelWindow::Equaliser));
    // All five notifications count as handled, but only the first three are forwarded to the
    // equaliser.
    for (uint32_t id : {0x834Fu, 0x830Bu, 0x833Au, 0x8335u, 0x833Du}) {
        EXPECT_TRUE(controls.notification(id, 0, 0)) << std::hex << id;
    }
    using Forwarded = std::pair<PanelWindow, uint32_t>;
    EXPECT_EQ(host.forwarded, (std::vector<Forwarded>{{PanelWindow::Equaliser, 0x834F},
                                                      {PanelWindow::Equaliser, 0x830B},
                                                      {PanelWindow::Equaliser, 0x833A}}));
    controls.notification(UM_EQUALISER_CLOSED, 0, 0);
    EXPECT_FALSE(controls.busy());
    // Once the equaliser closes, its notifications are no longer forwarded.
    controls.notification(0x833A, 0, 0);
    EXPECT_EQ(host.forwarded.size(), 3u);
}

TEST_F(PanelControlsTest, RotatorWindowPollsWhileOpen) {
    // The rotator window polls on a 100 ms timer that lasts only while it is open.
    controls.menuCommand(menu_command::kRotator);
    EXPECT_EQ(window.timer(PanelControls::kRotatorTimer), 100);
    // 0x8335 is forwarded while the rotator is open, unlike in the equaliser test.
    controls.notification(0x8335, 0, 0);
    EXPECT_EQ(host.forwarded.size(), 1u);
    controls.notification(UM_ROTATOR_CLOSED, 0, 0);
    EXPECT_EQ(window.timer(PanelControls::kRotatorTimer), 0);
    // After close the timer is 0 and the same notification is not forwarded.
    controls.notification(0x8335, 0, 0);
    EXPECT_EQ(host.forwarded.size(), 1u);
}

// ---- On the wire -------------------------------------------------------------------------------

// The panel with the command thread's builders behind it: what each control puts on the line.
class ControlsOnTheWire : public ::testing::Test {
  protected:
    // Same resets as PanelControlsTest, so knob levels start from the mirror's reset values.
    void SetUp() override {
        radioState().reset();
        stateMirror().reset();
    }
    // Returns the frames built so far and empties the list for the next case.
    std::vector<std::string> take() {
        std::vector<std::string> out;
        out.swap(frames);
        return out;
    }
    // A click, and the key's timer tick that lets the key go.
    void click(int32_t id) {
        // The extra tick releases the key, so a hold key also sends its release frame, as key 39's
        // TS1; TS0; shows.
        clickOn(controls, host, id);
        controls.timer(PanelControls::kKeyTimer);
    }

    test::RecordingWindow window;
    FakeHost host;
    std::vector<std::string> frames;
    // Every post goes straight through buildCommands, and each frame it produces is copied using
    // its explicit length.
    PanelControls controls{window, host, [this](uint32_t m, uintptr_t w, intptr_t l) {
                               buildCommands(m, w, l, [this](const char* text, int32_t length) {
                                   frames.emplace_back(text, static_cast<size_t>(length));
                               });
                           }};
};

// Keys run in sequence in one fixture, each with its release tick, so one key's lamp or hold state
// cannot leak into the next; key 41 puts nothing on the line.
TEST_F(ControlsOnTheWire, EveryPlainKeySendsItsCommand) {
    struct Case {
        int32_t key;
        std::vector<std::string> frames;
    } const cases[] = {
        {3, {"DS1;"}},   {4, {"MX1;"}},          {5, {"VX1;"}},   {8, {"AN05;"}},  {9, {"ML0001;"}},
        {11, {"KR1;"}},  {17, {"BI1;"}},         {18, {"CS1;"}},  {19, {"FK1;"}},  {20, {"FK2;"}},
        {21, {"FK3;"}},  {22, {"FK4;"}},         {23, {"FK5;"}},  {24, {"FK6;"}},  {25, {"FK7;"}},
        {27, {"VS0;"}},  {28, {"VS1;"}},         {29, {"MK0;"}},  {30, {"MK1;"}},  {31, {"MK2;"}},
        {32, {"MK3;"}},  {33, {"MK5;"}},         {34, {"MK6;"}},  {35, {"QI;"}},   {36, {"QR;"}},
        {37, {"NA01;"}}, {39, {"TS1;", "TS0;"}}, {41, {}},        {42, {"FR1;"}},  {43, {"FT0;"}},
        {44, {"FS1;"}},  {45, {"LK1;"}},         {46, {"AB;"}},   {47, {"SV;"}},   {48, {"VM;"}},
        {49, {"MA;"}},   {50, {"AM;"}},          {52, {"BS10;"}}, {53, {"BS00;"}}, {54, {"BS01;"}},
        {55, {"BS03;"}}, {56, {"BS04;"}},        {57, {"BS05;"}}, {58, {"BS06;"}}, {59, {"BS07;"}},
        {60, {"BS08;"}}, {61, {"BS09;"}},        {62, {"BS11;"}}, {64, {"RT1;"}},  {65, {"XT1;"}},
        {66, {"RC;"}},   {68, {"BP00001;"}},     {69, {"BC01;"}}, {71, {"NR01;"}}, {72, {"FR2;"}},
        {73, {"FT1;"}},  {74, {"SF0;"}},         {75, {"SF1;"}},  {76, {"SF2;"}},  {77, {"SF3;"}},
        {78, {"SF4;"}},  {79, {"SF5;"}},         {80, {"SF6;"}},  {81, {"SF7;"}},
    };
    for (const Case& c : cases) {
        click(c.key);
        EXPECT_EQ(take(), c.frames) << "key " << c.key;
    }
    // Keys of one band take the band flag: NAR of the sub band, a mode key on the sub band.
    radioState().vs.set(1);
    // With vs = 1, key 37 goes out as NA11; instead of NA01;.
    click(37);
    EXPECT_EQ(take(), std::vector<std::string>{"NA11;"});
}

// Each popup key is pressed once per item; the press alone sends the frame because the menu
// answers inside it.
TEST_F(ControlsOnTheWire, EveryPopupItemSendsItsValue) {
    struct Case {
        int32_t key;
        int32_t item;
        std::string frame;
    } const cases[] = {
        {6, 1, "AC000;"},   {6, 3, "AC002;"},   {7, 1, "AN01;"},  {7, 2, "AN02;"},
        {10, 3, "PR2;"},    {10, 2, "PR1;"},    {12, 4, "RA03;"}, {13, 1, "PA01;"},
        {13, 2, "PA02;"},   {13, 3, "PA00;"},   {14, 4, "RF03;"}, {15, 1, "GT00;"},
        {15, 2, "GT04;"},   {15, 3, "GT01;"},   {15, 4, "GT02;"}, {15, 5, "GT03;"},
        {16, 3, "NB02;"},   {26, 7, "DP6;"},    {38, 1, "FT0;"},  {38, 3, "QS;"},
        {67, 2, "VF0100;"}, {70, 3, "CO0002;"},
    };
    // host.popupChoice is read when the menu opens during leftPress.
    for (const Case& c : cases) {
        host.popupChoice = c.item;
        const auto [x, y] = centreOf(c.key);
        controls.leftPress(x, y);
        EXPECT_EQ(take(), std::vector<std::string>{c.frame}) << c.key << " item " << c.item;
    }
}

// Each point selects a knob function by a click, whose frames are dropped, then one notch up is
// checked; DELAY sends two frames for one notch.
TEST_F(ControlsOnTheWire, EveryKnobFunctionSendsItsLevel) {
    struct Case {
        int x, y;                         // a point on the knob function
        std::vector<std::string> frames;  // one wheel notch up from the mirror's value
    } const cases[] = {
        {127, 200, {"ML1021;"}},             // MONI, from 1
        {127, 176, {"PL020;"}},              // PROC
        {263, 200, {"KS009;"}},              // SPEED, from 4
        {263, 176, {"KP01;"}},               // PITCH
        {341, 200, {"NL0020;"}},             // NB level
        {341, 176, {"SQ0020;"}},             // SQL
        {50, 273, {"MG020;"}},               // MIC gain
        {50, 249, {"PC020;"}},               // RF PWR
        {127, 273, {"VG020;"}},              // VOX gain
        {127, 249, {"VD0400;", "SD0400;"}},  // DELAY
        {195, 273, {"SQ1020;"}},             // SUB SQL
        {264, 273, {"AG1020;"}},             // sub AF
        {264, 249, {"RG1020;"}},             // sub RF
        {340, 273, {"AG0020;"}},             // main AF
        {340, 249, {"RG0020;"}},             // main RF
        {977, 56, {"BP01011;"}},             // NOTCH FINE, from 1
        {977, 32, {"BP01071;"}},             // NOTCH COARSE
        {869, 150, {"IS0+0200;"}},           // SHIFT
        {869, 126, {"SH002;"}},              // WIDTH
        {977, 150, {"CO0106;"}},             // CONTOUR, from 1
        {977, 126, {"RL002;"}},              // DNR, from 1
    };
    // The left release steps the knob down, so the notch up is taken from the level reached by
    // that step.
    for (const Case& c : cases) {
        controls.leftPress(c.x, c.y);
        controls.leftRelease(c.x, c.y);
        take();
        controls.wheel(120, c.x, c.y);
        EXPECT_EQ(take(), c.frames) << c.x << "," << c.y;
    }
}

// The wheel over the main dial, sub dial, CLAR, VRF and METER steps each without selecting it: one
// frame per wheel call, with two notches giving a count of 2.
TEST_F(ControlsOnTheWire, DialsMeterAndDigitsSendTheirSteps) {
    controls.wheel(120, 552, 230);
    controls.wheel(-240, 917, 268);
    controls.wheel(120, 782, 285);
    controls.wheel(-120, 867, 54);
    controls.wheel(120, 49, 200);
    EXPECT_EQ(take(), (std::vector<std::string>{"EU001;", "ED102;", "RU0001;", "VF01-1;", "MS1;"}));
    radioState().fa.set(14250000);
    // Id 203 is main position 4, so one notch down takes 14 250 000 to 14 249 000.
    click(203);  // the 1 kHz digit, fourth from the right
    controls.wheel(-120, 0, 0);
    EXPECT_EQ(take(), std::vector<std::string>{"FA14249000;"});
}

}  // namespace
}  // namespace zep
