/*
 * Turns mouse presses, releases, wheel turns and window timer ticks on the front panel into radio
 * commands and display messages. Hit-tested ids select a key, knob, frequency digit or dial into
 * the single selected_ slot, so only one control is selected at a time. That slot decides what
 * later releases, wheel notches and timer ticks act on. Commands go out through the poster, by
 * default to the command-generator thread, with the value and band bits packed into wParam. Lamps,
 * highlights and dial pictures are drawn through synchronous sends to the window. Option windows
 * are tracked in open_: while any is open, most panel input and menu commands are ignored and the
 * menu bar is disabled, and the windows' close notifications, routed through notification(), clear
 * the flags.
 */
#include "panel/PanelControls.h"

#include <algorithm>

#include "base/Messages.h"
#include "base/ThreadRegistry.h"
#include "platform/WindowLink.h"
#include "protocol/CommandBuilders.h"
#include "protocol/LinkState.h"
#include "state/RadioState.h"
#include "state/StateMirror.h"

namespace zep {

namespace {

// Bit ORed into a command's wParam by postIndex when the command carries a value; the low bit of
// wParam carries the band flag.
constexpr uintptr_t kValuePresent = 0x10000000u;
// Wheel delta per notch; wheel() keeps the remainder, so several small deltas add up to one notch.
constexpr int kWheelNotch = 120;
// Degrees of dial turn per tuning step, used by both dragging and the wheel.
constexpr int kDialStepDegrees = 7;
// A held knob button steps first after this delay, then every kKnobRepeatMs.
constexpr int kKnobFirstRepeatMs = 1000;
constexpr int kKnobRepeatMs = 200;
constexpr int kKeyPollMs = 100;
constexpr int kDragPollMs = 30;
constexpr int kDotMs = 200;
// The Connecting box closes with an error if the link has not come up after this long.
constexpr int kConnectTimeoutMs = 5000;
constexpr int kRotatorPollMs = 100;
// Row passed as the lParam of UM_SHOW_ERROR when the connect timeout fires.
constexpr int kConnectFailedRow = 3;

// Display updates that belong to option windows, and the window each goes to. The panel draws
// some of them too (0x833A the COM lamp, 0x8348 the lamps of the display): the window gets its
// copy after the panel has drawn.
struct Forward {
    uint32_t id;
    PanelWindow window;
};
constexpr Forward kForwards[] = {
    {0x8335, PanelWindow::Rotator},   {0x833B, PanelWindow::Repeater},
    {0x833C, PanelWindow::Repeater},  {0x8340, PanelWindow::Repeater},
    {0x833D, PanelWindow::Cw},        {0x834F, PanelWindow::Equaliser},
    {0x833A, PanelWindow::Equaliser}, {0x8348, PanelWindow::Playback},
};

struct Closing {
    uint32_t id;
    PanelWindow window;
};
// Close notifications of option windows; each clears the open flag of its window in
// notification().
constexpr Closing kClosings[] = {
    {UM_COM_SELECT_CLOSED, PanelWindow::ComSelect},
    {UM_BAUD_RATE_CLOSED, PanelWindow::BaudRate},
    {UM_COMMAND_SEND_CLOSED, PanelWindow::CommandSend},
    {UM_MENU_LIST_CLOSED, PanelWindow::MenuList},
    {UM_PLAYBACK_CLOSED, PanelWindow::Playback},
    {UM_CW_CLOSED, PanelWindow::Cw},
    {UM_REPEATER_CLOSED, PanelWindow::Repeater},
    {UM_ROTATOR_CLOSED, PanelWindow::Rotator},
    {UM_EQUALISER_CLOSED, PanelWindow::Equaliser},
};

// Maps a dial or knob id to the message that draws it; any id other than the first three gets the
// VRF knob's message.
uint32_t dialMessage(int32_t id) {
    switch (id) {
        case control::kMainDial:
            return UM_MAIN_DIAL;
        case control::kSubDial:
            return UM_SUB_DIAL;
        case control::kClarKnob:
            return UM_CLAR_KNOB;
        default:
            return UM_VRF_KNOB;
    }
}

}  // namespace

PanelControls::PanelControls(WindowLink& window, PanelHost& host, CommandPoster poster)
    : window_(window), host_(host), poster_(std::move(poster)) {
    // An empty poster falls back to posting on the command-generator thread; a caller can pass its
    // own poster to capture the commands instead.
    if (!poster_) {
        poster_ = [](uint32_t message, uintptr_t wParam, intptr_t lParam) {
            threads().post(ThreadId::CommandGenerator, message, wParam, lParam);
        };
    }
}

// ---- Helpers -----------------------------------------------------------------------------------

void PanelControls::refreshBandFlag() {
    // Cached so that postIndex can add the band bit; refreshed on left and right presses and on
    // menu commands, not on wheel turns.
    bandFlag_ = radioState().vs.get() != 0;
}

void PanelControls::postIndex(int32_t index, bool bandFlag, bool valueBit, int32_t value) {
    // Index 0 and negative indices mean the control has no command; indices past the table are
    // dropped too.
    if (index <= 0 || index >= kCommandMessageCount) return;
    // Example: a command with both the value bit and the band flag, sent while bandFlag_ is set,
    // gets wParam 0x10000001.
    const uintptr_t w = (valueBit ? kValuePresent : 0) | (bandFlag && bandFlag_ ? 1u : 0u);
    poster_(CommandMessageTable[static_cast<size_t>(index)], w, value);
}

void PanelControls::post(int32_t id, bool hasValue, int32_t value) {
    const ControlCommand c = controlCommand(id);
    // The value bit is set only when the caller has a value and the control's command takes one;
    // otherwise the value sent is 0.
    postIndex(c.index, c.bandFlag, hasValue && c.valueBit, hasValue ? value : 0);
}

void PanelControls::lamp(int32_t key, int wParam) {
    const uint32_t message = keyLampMessage(key);
    // Keys without a lamp get message 0 and draw nothing. The send is synchronous, so the lamp is
    // drawn before the caller goes on.
    if (message != 0) window_.send(message, static_cast<uintptr_t>(wParam), 0);
}

bool PanelControls::busy() const {
    // True while any option window tracked in open_ is open.
    return std::any_of(open_.begin(), open_.end(), [](bool b) { return b; });
}

// ---- Mouse -------------------------------------------------------------------------------------

void PanelControls::leftPress(int x, int y) {
    refreshBandFlag();
    // Tests run in this order: digits, keys, meter, knobs, dials. A press on none of them, with a
    // knob selected, starts decreasing that knob.
    const int32_t id = hitTest(x, y);
    if (isDigit(id)) {
        if (!busy()) pressDigit(id);
        return;
    }
    if (isKey(id)) {
        // While the keypad entry window is open, the band keys act as a keypad, and this check
        // comes ahead of the busy check.
        if (windowOpen(PanelWindow::KeypadEntry)) {
            // The band keys type digits into the entry window and ENT confirms it.
            const int digit = keypadDigitOf(id);
            // Keys that are neither a keypad digit nor ENT do nothing here.
            if (digit < 0 && id != control::kEnt) return;
            pressKey(id);
            if (digit >= 0) {
                host_.keypadDigit(digit);
            } else {
                host_.keypadConfirm();
            }
            return;
        }
        // Any other open window blocks key presses.
        if (busy()) return;
        if (controlCommand(id).popup) {
            popupKey(id);
            return;
        }
        deselectAll();
        pressKey(id);
        return;
    }
    if (id == control::kMeter) {
        // A left click on the meter steps its selection down; a right click steps it up.
        stepMeter(-1);
        return;
    }
    if (isKnob(id)) {
        pressKnob(id);
        return;
    }
    if (isDial(id)) {
        deselectAll();
        startDrag(id, x, y);
        return;
    }
    // Holding the left button on empty panel area repeats the selected knob downward, just as
    // pressing the knob would.
    if (isKnob(selected_)) startKnobRepeat(true);
}

void PanelControls::leftRelease(int, int) {
    if (isDial(selected_)) {
        endDrag();
        return;
    }
    // Only the release of the button that started the repeat counts. If the repeat has not started
    // yet, the press was a click and steps once by the rule's click amount; otherwise the repeats
    // were the steps.
    if (isKnob(selected_) && knobButtonHeld_ && decrease_) {
        window_.killTimer(kKnobTimer);
        knobButtonHeld_ = false;
        if (repeat_) {
            repeat_ = false;
        } else {
            stepKnob(-knobRule(selected_)->click);
        }
    }
}

void PanelControls::rightPress(int x, int y) {
    refreshBandFlag();
    if (hitTest(x, y) == control::kMeter) {
        // The meter takes the input, so a selected knob loses its selection first.
        if (isKnob(selected_)) deselectKnob();
        stepMeter(1);
        return;
    }
    if (isKnob(selected_)) startKnobRepeat(false);
}

void PanelControls::rightRelease(int, int) {
    if (isKnob(selected_) && knobButtonHeld_ && !decrease_) {
        window_.killTimer(kKnobTimer);
        knobButtonHeld_ = false;
        if (repeat_) {
            repeat_ = false;
        } else {
            stepKnob(knobRule(selected_)->click);
        }
    }
}

void PanelControls::wheel(int delta, int x, int y) {
    // Integer division truncates toward zero, so the remainder keeps its sign. Example: deltas of
    // 60 and then 60 give no notch, then one notch with remainder 0; a delta of -200 gives -1
    // notch and keeps -80.
    wheelRemainder_ += delta;
    const int notches = wheelRemainder_ / kWheelNotch;
    wheelRemainder_ %= kWheelNotch;
    if (notches == 0) return;
    if (isKnob(selected_)) {
        stepKnob(notches * knobRule(selected_)->wheel);
        return;
    }
    if (isDigit(selected_)) {
        tuneDigit(notches);
        return;
    }
    // Dials and the meter take the wheel only under the pointer, and only while nothing is
    // selected.
    if (selected_ != control::kNone) return;  // a key or dial is held
    const int32_t id = hitTest(x, y);
    if (id == control::kMeter) {
        stepMeter(notches);
    } else if (isDial(id)) {
        wheelDial(id, notches);
    }
}

// ---- Keys --------------------------------------------------------------------------------------

void PanelControls::pressKey(int32_t key) {
    // Pressing the held key again releases it.
    if (key == selected_) {
        releaseKey();
        return;
    }
    // Only one key is held at a time.
    if (isKey(selected_)) releaseKey();
    // MENU never becomes the selection; menuKey lights and clears its own lamp.
    if (key == control::kMenu) {
        menuKey();
        return;
    }
    selected_ = key;
    lamp(key, 1);
    // Polls the held key every 100 ms; timer() releases it when the button goes up or the pointer
    // leaves the key.
    window_.setTimer(kKeyTimer, kKeyPollMs);
    // With the keypad entry window open, the key only lights; leftPress hands its digit or ENT to
    // the host after this.
    if (windowOpen(PanelWindow::KeypadEntry)) return;
    switch (key) {
        case control::kCom:
            comKey();
            break;
        case control::kEnt:
            entKey();
            break;
        case control::kTxw:
            // TXW sends 1 on press, and releaseKey sends its release command with 0.
            post(key, true, 1);
            break;
        default:
            post(key, false, 0);
            break;
    }
}

void PanelControls::releaseKey() {
    const int32_t key = selected_;
    window_.killTimer(kKeyTimer);
    selected_ = control::kNone;
    lamp(key, 0);
    if (key == control::kTxw) post(control::kTxwRelease, true, 0);
}

void PanelControls::popupKey(int32_t key) {
    const PopupMenu* menu = popupMenuOf(key);
    if (menu == nullptr) return;
    lamp(key, 1);
    // The chooser returns a 1-based item, or 0 or less for none; example: item 3 is posted as
    // value 2. The key's lamp stays lit while the menu is up.
    const int32_t chosen = host_.popupMenu(*menu);
    lamp(key, 0);
    if (chosen <= 0) return;
    post(key, true, chosen - 1);
}

void PanelControls::comKey() {
    // A press while the link is retried only stops the retries: no box waits for an answer.
    const bool connecting = !portConnected() && linkState() != LinkState::Retrying;
    // The 5 s timeout starts only when the Connecting box actually opened; the COM command goes
    // out in every case.
    if (connecting && openWindow(PanelWindow::Connecting)) {
        window_.setTimer(kConnectTimer, kConnectTimeoutMs);
    }
    poster_(UM_COM_KEY, 0, 0);
}

void PanelControls::menuKey() {
    lamp(control::kMenu, 1);
    // The lamp is lit only while the wait box runs and the menu list opens, and the menu list
    // opens only when the host reports it available.
    if (host_.available(PanelWindow::MenuList)) {
        host_.runWaitBox();
        openWindow(PanelWindow::MenuList);
    }
    lamp(control::kMenu, 0);
}

void PanelControls::entKey() {
    // The band flag at the moment ENT is pressed decides, in notification(), whether the typed
    // frequency goes to the sub or the main keypad command.
    keypadBandFlag_ = bandFlag_;
    openWindow(PanelWindow::KeypadEntry);
}

// ---- Knobs -------------------------------------------------------------------------------------

void PanelControls::pressKnob(int32_t knob) {
    deselectDigit();
    if (isKey(selected_)) releaseKey();
    // Pressing the selected knob again keeps it selected and only restarts the repeat.
    if (selected_ != knob) {
        if (isKnob(selected_)) deselectKnob();
        // The notch-fine limits are taken once, at selection, from the current level; stepKnob
        // uses them instead of the rule's range.
        if (knob == control::kNotchFine) notchFine_ = notchFineWindow(stateMirror().bp_level.get());
        selected_ = knob;
        const int label = knobLabel(knob);
        if (label >= 0) window_.send(UM_LABEL_LAMP, 1, label);
        repeat_ = false;
    }
    // Knob presses come from leftPress, so they start decreasing; leftRelease turns a short press
    // into one click step.
    startKnobRepeat(true);
}

void PanelControls::deselectKnob() {
    if (!isKnob(selected_)) return;
    window_.killTimer(kKnobTimer);
    // The label is looked up before selected_ is cleared, because knobLabel needs the knob id.
    const int label = knobLabel(selected_);
    selected_ = control::kNone;
    repeat_ = false;
    knobButtonHeld_ = false;
    if (label >= 0) window_.send(UM_LABEL_LAMP, 0, label);
}

void PanelControls::deselectDigit() {
    if (!isDigit(selected_)) return;
    // Same order here: whether the digit is on the sub display must be known before the selection
    // is cleared.
    const bool sub = isSubDigit(selected_);
    selected_ = control::kNone;
    window_.send(sub ? UM_SUB_HIGHLIGHT : UM_MAIN_HIGHLIGHT, 0, 0);
}

void PanelControls::deselectAll() {
    deselectKnob();
    deselectDigit();
}

void PanelControls::startKnobRepeat(bool decrease) {
    decrease_ = decrease;
    knobButtonHeld_ = true;
    // The first tick comes after 1000 ms; knobTick shortens the period to 200 ms once the repeat
    // starts.
    window_.setTimer(kKnobTimer, kKnobFirstRepeatMs);
}

int32_t PanelControls::knobValue(int32_t knob) const {
    StateMirror& m = stateMirror();
    switch (knob) {
        // Each knob id reads its current value from the state mirror; 102 to 104 share one value,
        // and unknown ids read 0.
        case 87:
            return m.ml_level.get();
        case 88:
            return m.pl.get();
        case 89:
            return m.ks.get();
        case 90:
            return m.kp.get();
        case 91:
            return m.nl.get();
        case 92:
            return m.sq[0].get();
        case 93:
            return m.mg.get();
        case 94:
            return m.pc.get();
        case 95:
            return m.vg.get();
        case 96:
            return m.sd.get();
        case 97:
            return m.sq[1].get();
        case 98:
            return m.ag[1].get();
        case 99:
            return m.rg[1].get();
        case 100:
            return m.ag[0].get();
        case 101:
            return m.rg[0].get();
        case 102:
        case 103:
        case 104:
            return m.bp_level.get();
        case 105:
            return m.is_offset.get();
        case 106:
            return m.sh.get();
        case 107:
            return m.co_level.get();
        case 108:
            return m.rl.get();
        default:
            return 0;
    }
}

void PanelControls::stepKnob(int32_t amount) {
    const KnobRule* rule = knobRule(selected_);
    if (rule == nullptr) return;
    int32_t lo = rule->min;
    int32_t hi = rule->max;
    if (selected_ == control::kNotchFine) {
        lo = notchFine_.lower;
        hi = notchFine_.upper;
    }
    // The new value is clamped, not wrapped. Example: value 5, amount -10 and a rule minimum of 0
    // post 0.
    post(selected_, true, std::clamp(knobValue(selected_) + amount, lo, hi));
}

void PanelControls::knobTick() {
    // Kills a timer left running by a deselected knob or a released button.
    if (!isKnob(selected_) || !knobButtonHeld_) {
        window_.killTimer(kKnobTimer);
        return;
    }
    const PanelHost::Pointer p = host_.pointer();
    // The pointer state is read directly, so the repeat stops as soon as the button for the
    // current direction is up.
    if (!(decrease_ ? p.left : p.right)) {
        window_.killTimer(kKnobTimer);
        repeat_ = false;
        knobButtonHeld_ = false;
        return;
    }
    // On the first tick, switches to the faster period and marks repeat_, so the release adds no
    // extra click step.
    if (!repeat_) {
        repeat_ = true;
        window_.setTimer(kKnobTimer, kKnobRepeatMs);
    }
    const int32_t step = knobRule(selected_)->repeat;
    stepKnob(decrease_ ? -step : step);
}

void PanelControls::stepMeter(int direction) {
    // Steps from the selection the radio reports, so the knob follows changes made on the radio.
    const int32_t current = radioState().ms.get();
    // The selection runs from 0 to 5, and nothing is posted at either end. Example: current 5 with
    // direction +1 stays 5, so no post.
    const int32_t next = std::clamp(current + direction, 0, 5);
    if (next != current) post(control::kMeter, true, next);
}

// ---- Frequency digits --------------------------------------------------------------------------

void PanelControls::pressDigit(int32_t digit) {
    deselectKnob();
    if (isKey(selected_)) releaseKey();
    const bool sub = isSubDigit(digit);
    const uint32_t highlight = sub ? UM_SUB_HIGHLIGHT : UM_MAIN_HIGHLIGHT;
    // Clicking the selected digit deselects it and clears its highlight.
    if (selected_ == digit) {
        selected_ = control::kNone;
        window_.send(highlight, 0, 0);
        return;
    }
    // Moving between the main and sub displays clears the other display's highlight.
    if (isDigit(selected_) && sub != isSubDigit(selected_)) {
        window_.send(sub ? UM_MAIN_HIGHLIGHT : UM_SUB_HIGHLIGHT, 0, 0);
    }
    // wParam is the digit's position in the readout.
    window_.send(highlight, static_cast<uintptr_t>(digitPosition(digit)), 0);
    selected_ = digit;
}

void PanelControls::tuneDigit(int notches) {
    const bool sub = isSubDigit(selected_);
    const int64_t base = sub ? radioState().fb.get() : radioState().fa.get();
    // Starts from the frequency the radio reports, not from a local copy.
    const int64_t target = digitTuningTarget(base, digitPosition(selected_), notches);
    // A negative target means this digit cannot tune, and nothing is sent.
    if (target < 0) return;
    // The target goes out as the keypad command of the same display, cast to 32 bits.
    post(sub ? control::kSubKeypad : control::kMainKeypad, true, static_cast<int32_t>(target));
}

// ---- Dials -------------------------------------------------------------------------------------

PanelControls::Dial& PanelControls::dial(int32_t id) {
    // Ids are clamped into the four slots; example: an id five past kMainDial uses slot 3.
    return dials_[static_cast<size_t>(std::clamp(id - control::kMainDial, 0, 3))];
}

void PanelControls::drawDial(int32_t id, int angle) {
    window_.send(dialMessage(id), static_cast<uintptr_t>(angle), 0);
}

void PanelControls::startDrag(int32_t id, int x, int y) {
    const DialCentre* c = dialCentre(id);
    if (c == nullptr) return;
    Dial& d = dial(id);
    // angle and last both start at the press point, so the first tick measures the turn from here.
    d.angle = d.last = pointerAngle(x, y, c->cx, c->cy);
    d.accumulated = 0;
    selected_ = id;
    // Both timers run every 30 ms: kDialSendTimer sends the gathered steps, and kKeyTimer polls
    // the pointer through dragTick.
    window_.setTimer(kDialSendTimer, kDragPollMs);
    window_.setTimer(kKeyTimer, kDragPollMs);
    drawDial(id, d.angle);
}

void PanelControls::addDegrees(int32_t id, int degrees) {
    Dial& d = dial(id);
    d.accumulated += degrees;
    // Turns under 7 degrees stay in accumulated until they reach a step. Example: 16 degrees give
    // 2 steps and lose the 2 left over; -10 gives -1 step.
    const int steps = d.accumulated / kDialStepDegrees;
    if (steps != 0) {
        d.pending += steps;
        d.accumulated = 0;  // the remainder is dropped
    }
}

void PanelControls::dragTick() {
    const int32_t id = selected_;
    const PanelHost::Pointer p = host_.pointer();
    // The drag ends as soon as the left button is up, whether or not a release event arrived.
    if (!p.left) {
        endDrag();
        return;
    }
    // Not null: startDrag selects a dial only after finding its centre.
    const DialCentre* c = dialCentre(id);
    Dial& d = dial(id);
    const int angle = pointerAngle(p.x, p.y, c->cx, c->cy);
    int delta = angle - d.last;
    // Normalises the turn to -180..179, so crossing 0 degrees counts as a small turn. Example:
    // last 350 and angle 10 give -340, then +20, which adds 2 steps.
    while (delta < -180)
        delta += 360;
    while (delta > 179)
        delta -= 360;
    addDegrees(id, delta);
    d.last = angle;
    // Redraws only when the angle has changed.
    if (angle != d.angle) {
        d.angle = angle;
        drawDial(id, angle);
    }
}

void PanelControls::sendPendingSteps(int32_t id) {
    Dial& d = dial(id);
    if (d.pending == 0) return;
    const int32_t steps = d.pending;
    d.pending = 0;
    // The value is the signed step count gathered since the last send.
    post(id, true, steps);
}

void PanelControls::endDrag() {
    const int32_t id = selected_;
    window_.killTimer(kDialSendTimer);
    window_.killTimer(kKeyTimer);
    // Steps turned since the last send still go out: a quick flick is not lost.
    sendPendingSteps(id);
    selected_ = control::kNone;
    // Every dial but the main one is drawn once more with angle 360, the same value the dot timer
    // uses.
    if (id != control::kMainDial) drawDial(id, 360);
}

void PanelControls::wheelDial(int32_t id, int notches) {
    Dial& d = dial(id);
    const int direction = notches > 0 ? 1 : -1;
    // Moves the picture angle once per notch in either direction, wrapping below 0 to 352 and at
    // 360 to 7. Example: angle 3 and one notch back give -4, which becomes 352.
    for (int i = 0; i != notches; i += direction) {
        d.angle += direction * kDialStepDegrees;
        if (d.angle < 0) d.angle = 352;
        if (d.angle >= 360) d.angle = 7;
    }
    drawDial(id, d.angle);
    // Each 7-degree notch is exactly one step.
    d.pending += notches;
    sendPendingSteps(id);
    // After 200 ms, the dot timer redraws the other dials with 360.
    if (id != control::kMainDial) window_.setTimer(kDotTimer, kDotMs);
}

// ---- Timers ------------------------------------------------------------------------------------

void PanelControls::timer(uint32_t id) {
    switch (id) {
        case kKeyTimer:
            // kKeyTimer serves both the held key and the dragged dial, depending on what is
            // selected.
            if (isDial(selected_)) {
                dragTick();
            } else if (isKey(selected_)) {
                const HitRect* r = controlRect(selected_);
                const PanelHost::Pointer p = host_.pointer();
                // Releases the key when the button is up or the pointer has left the key's
                // rectangle.
                if (!p.left || r == nullptr || !r->contains(p.x, p.y)) releaseKey();
            } else {
                window_.killTimer(kKeyTimer);
            }
            break;
        case kKnobTimer:
            knobTick();
            break;
        case kDialSendTimer:
            if (isDial(selected_)) {
                sendPendingSteps(selected_);
            } else {
                window_.killTimer(kDialSendTimer);
            }
            break;
        case kDotTimer:
            window_.killTimer(kDotTimer);
            drawDial(control::kSubDial, 360);
            drawDial(control::kClarKnob, 360);
            drawDial(control::kVrfKnob, 360);
            break;
        case kConnectTimer:
            // A one-shot timer: if the Connecting box is still open, the link did not come up in
            // time, so the box closes and an error is posted.
            window_.killTimer(kConnectTimer);
            if (windowOpen(PanelWindow::Connecting)) {
                closed(PanelWindow::Connecting);
                window_.post(UM_SHOW_ERROR, 0, kConnectFailedRow);
            }
            break;
        default:
            break;
    }
}

// ---- Windows and the menu bar ------------------------------------------------------------------

void PanelControls::updateMenuBar() {
    // The menu bar is disabled whenever any option window is open.
    host_.setMenuBarEnabled(!busy());
}

bool PanelControls::openWindow(PanelWindow w, int set) {
    // A window that is already open is not opened twice, and it counts as open only when the host
    // opened it.
    if (windowOpen(w) || !host_.openWindow(w, set)) return false;
    open_[static_cast<size_t>(w)] = true;
    updateMenuBar();
    return true;
}

void PanelControls::closed(PanelWindow w) {
    open_[static_cast<size_t>(w)] = false;
    host_.closeWindow(w);
    updateMenuBar();
}

void PanelControls::menuCommand(int id) {
    refreshBandFlag();
    deselectAll();
    // Exit is honoured even while a window is open; all other commands are ignored then.
    if (id == menu_command::kExit) {
        window_.post(UM_EXIT);
        return;
    }
    if (busy()) return;
    switch (id) {
        case menu_command::kCommandSend:
            openWindow(PanelWindow::CommandSend);
            break;
        case menu_command::kComSelect:
            openWindow(PanelWindow::ComSelect);
            break;
        case menu_command::kBaudRate:
            openWindow(PanelWindow::BaudRate);
            break;
        case menu_command::kPlayback:
            openWindow(PanelWindow::Playback);
            break;
        case menu_command::kRotator:
            if (openWindow(PanelWindow::Rotator)) {
                // The rotator window polls every 100 ms, and its first poll request goes straight
                // to the command-generator thread rather than through poster_.
                window_.setTimer(kRotatorTimer, kRotatorPollMs);
                threads().post(ThreadId::CommandGenerator, UM_ROTATOR_POLL);
            }
            break;
        case menu_command::kCw:
            openWindow(PanelWindow::Cw);
            break;
        case menu_command::kRepeater:
            openWindow(PanelWindow::Repeater);
            break;
        case menu_command::kPrmtrc:
        case menu_command::kPPrmtrc:
            if (!host_.available(PanelWindow::Equaliser)) break;
            // The equaliser needs the menu values: wait for them when the radio's extended
            // identity has not been read yet.
            if (radioState().id_option.get() == 0) host_.runWaitBox();
            // The equaliser opens with set 0 for one command and set 1 for the other.
            openWindow(PanelWindow::Equaliser, id == menu_command::kPrmtrc ? 0 : 1);
            break;
        case menu_command::kVersion:
            host_.showVersion();
            break;
        default:
            break;
    }
}

bool PanelControls::notification(uint32_t id, uintptr_t wParam, intptr_t lParam) {
    // Returns true for each notification this class handles; false leaves it to the caller.
    if (id == UM_KEYPAD_CLOSED) {
        if (windowOpen(PanelWindow::KeypadEntry)) closed(PanelWindow::KeypadEntry);
        // A nonzero wParam is the entered value; 0 sends nothing.
        if (wParam != 0) {
            post(keypadBandFlag_ ? control::kSubKeypad : control::kMainKeypad, true,
                 static_cast<int32_t>(wParam));
        }
        return true;
    }
    for (const Closing& c : kClosings) {
        if (c.id != id) continue;
        // The rotator's poll timer stops with its window.
        if (c.window == PanelWindow::Rotator) window_.killTimer(kRotatorTimer);
        closed(c.window);
        return true;
    }
    if (id == UM_AI_CAME_ON) {
        // The link came up in time: the timeout is cancelled and the Connecting box closed.
        if (windowOpen(PanelWindow::Connecting)) {
            window_.killTimer(kConnectTimer);
            closed(PanelWindow::Connecting);
        }
        return true;
    }
    if (id == UM_MENU_UPDATED) {
        if (windowOpen(PanelWindow::MenuList)) {
            // One box at a time: further updates while it shows are dropped.
            if (!menuMessageShowing_) {
                menuMessageShowing_ = true;
                host_.showMessage(112);
                menuMessageShowing_ = false;
            }
        } else if (windowOpen(PanelWindow::Equaliser)) {
            host_.forwardToWindow(PanelWindow::Equaliser, id, wParam, lParam);
        }
        return true;
    }
    for (const Forward& f : kForwards) {
        if (f.id != id) continue;
        // Forwarded updates count as handled even when their window is closed.
        if (windowOpen(f.window)) host_.forwardToWindow(f.window, id, wParam, lParam);
        return true;
    }
    return false;
}

}  // namespace zep
