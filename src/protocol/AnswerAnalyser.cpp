#include "protocol/AnswerAnalyser.h"

#include <cstring>

#include "base/Flags.h"
#include "base/Messages.h"
#include "base/ThreadRegistry.h"
#include "base/TimerDispatcher.h"
#include "platform/Clock.h"
#include "platform/WindowLink.h"
#include "protocol/AnswerDecoders.h"
#include "protocol/AnswerTap.h"
#include "protocol/LinkState.h"
#include "serial/RingQueue.h"
#include "state/Catalogue.h"
#include "state/MenuItemKind.h"
#include "state/RadioState.h"
#include "state/StateMirror.h"

namespace zep {

namespace {

constexpr int kRowId = findAnswerRow('I', 'D');
constexpr int kRowAi = findAnswerRow('A', 'I');
constexpr int kRowPs = findAnswerRow('P', 'S');
constexpr int kRowRs = findAnswerRow('R', 'S');
constexpr int kRowRm = findAnswerRow('R', 'M');
constexpr int kRowSm = findAnswerRow('S', 'M');
constexpr int kRowBp = findAnswerRow('B', 'P');
constexpr int kRowCo = findAnswerRow('C', 'O');

void postUpdate(int row) {
    postToMainWindow(static_cast<uint32_t>(AnswerTable[row].message));
}

// Decodes a frame the program makes up itself, padded the way received frames are.
int decodeBuiltIn(int row, const char* text) {
    char frame[RingQueue::kSlotSize] = {};
    std::memcpy(frame, text, std::strlen(text));
    return decodeAnswer(row, frame, AnswerTable[row].length);
}

// Four digits and nothing after them.
bool isIdentityField(const char* frame) {
    for (int i = 2; i < 6; ++i) {
        if (frame[i] < '0' || frame[i] > '9') return false;
    }
    return frame[6] == 0;
}

void postToCommands(uint32_t message) {
    threads().post(ThreadId::CommandGenerator, message);
}

}  // namespace

AnswerAnalyser::AnswerAnalyser() : MessageThread("AnswerAnalyser") {
    on(UM_FRAME_RECEIVED, [this](const Message&) { frameReceived(); });
    on(UM_LINK_LOST, [this](const Message&) { linkLost(); });
}

AnswerAnalyser::~AnswerAnalyser() {
    stopAndJoin();
}

int AnswerAnalyser::frameReceived() {
    // dequeue() writes the whole slot (the frame, then zeros) whenever it returns a frame.
    char frame[RingQueue::kSlotSize];
    if (receiveQueue().dequeue(frame) < 0) return 0;
    framesTaken_.fetch_add(1);
    tapAnswer(frame);
    return dispatch(frame);
}

int AnswerAnalyser::dispatch(const char* frame) {
    stopAnswerWatchdog();
    noteAnswer(clock().nowMs());
    int result = 0;
    if (frame[0] == 'E' && frame[1] == 'X') {
        int32_t kind = 0;
        if (decodeExAnswer(frame, &kind) == 1) {
            result = 1;
            postToMainWindow(UM_MENU_UPDATED);
            // Menu items whose value also shows on the panel.
            if (kind == menu_kind::kContourLevel) postUpdate(kRowCo);
            if (kind == menu_kind::kIfNotchWidth) postUpdate(kRowBp);
            if (kind == menu_kind::kPeakHold) postUpdate(kRowSm);
        }
    } else if (const int row = findAnswerRow(frame[0], frame[1]); row >= 0) {
        result = decodeLinkAnswer(row, frame);
        if (result == 1) postUpdate(row);
    }
    restartAnswerWatchdog();
    return result;
}

int AnswerAnalyser::decodeLinkAnswer(int row, const char* frame) {
    RadioState& rs = radioState();
    StateMirror& mirror = stateMirror();

    if (row == kRowAi) {
        const int32_t before = rs.ai.get();
        const int result = decodeAnswer(row, frame, AnswerTable[row].length);
        const int32_t now = rs.ai.get();
        const bool cameOn = now == 1 && before != 1;
        // Taken on every answer, so a restore that coincides with auto-information coming on
        // is used up here and the next poll answer does not read the identity again.
        const bool restoring = flags::aiRestorePending.exchange(false);
        if (cameOn || restoring) {
            postToCommands(UM_READ_IDENTITY);
            setLinkState(LinkState::IdentityRequested);
        }
        if (cameOn) sendToMainWindow(UM_AI_CAME_ON);
        if (now == 0) {
            if (flags::aiRequested.load()) {
                // The program asked for auto-information last: ask again, quietly.
                mirror.ai.set(0);
                postToCommands(UM_TOGGLE_AI);
                return 0;
            }
            postToCommands(UM_STOP_WALKS);
            zeroMeters();
            const LinkState state = linkState();
            if (state != LinkState::PoweredOff && state != LinkState::Retrying) {
                setLinkState(LinkState::NoLink);
            }
        }
        return result;
    }

    if (row == kRowPs) {
        const int32_t before = mirror.ps.get();
        const int result = decodeAnswer(row, frame, AnswerTable[row].length);
        const int32_t now = rs.ps.get();
        if (now != before && now == 0) {
            flags::aiBeforePowerOff.store(mirror.ai.get());
            zeroMeters();
            postToCommands(UM_STOP_WALKS);
            setLinkState(LinkState::PoweredOff);
        } else if (now != before && now == 1) {
            if (flags::aiBeforePowerOff.load() != 0) {
                flags::aiRestorePending.store(true);
                mirror.ai.set(0);
                postToCommands(UM_TOGGLE_AI);
            } else if (linkState() == LinkState::PoweredOff) {
                setLinkState(LinkState::NoLink);
            }
        }
        mirror.ps.set(now);
        return result;
    }

    if (row == kRowId && std::memcmp(frame + 2, "ORVN", 4) != 0) return identityAnswer(frame);

    const int result = decodeAnswer(row, frame, AnswerTable[row].length);
    if (row == kRowRs && rs.rs.get() == 2) postToCommands(UM_START_MENU_WALK);
    return result;
}

int AnswerAnalyser::identityAnswer(const char* frame) {
    // Only the answer to the program's own identity check, with the four digits of an
    // identity, is the transceiver's identity. Any other "ID" frame (a raw command typed by the
    // user, a second program on the line, noise) leaves the identity and the link alone.
    if (linkState() != LinkState::IdentityRequested || !isIdentityField(frame)) return 0;
    const int result = decodeAnswer(kRowId, frame, AnswerTable[kRowId].length);
    if (std::memcmp(frame + 2, "0251", 4) == 0 || std::memcmp(frame + 2, "0252", 4) == 0) {
        postToCommands(UM_START_READ_WALK);
        setLinkState(LinkState::Reading);
    } else {
        // A transceiver we cannot serve is not tried again.
        flags::linkWanted.store(false);
        postToCommands(UM_TOGGLE_AI);
        // The state first: the error box tells a refused identity from silence by it.
        setLinkState(LinkState::Unsupported);
        postToMainWindow(UM_SHOW_ERROR, 1, 3);
    }
    return result;
}

void AnswerAnalyser::zeroMeters() {
    decodeBuiltIn(kRowRm, "RM0000");
    postUpdate(kRowRm);
    decodeBuiltIn(kRowSm, "SM1000");
    postUpdate(kRowSm);
}

void AnswerAnalyser::linkLost() {
    noteLinkLost();
    // While the user wants the link, it is tried again; the state says so before the
    // auto-information answer below would call it "no link".
    const bool retry = flags::linkWanted.load();
    if (retry) setLinkState(LinkState::Retrying);
    postToCommands(UM_STOP_WALKS);
    flags::aiRequested.store(false);
    char frame[RingQueue::kSlotSize] = {'A', 'I', '0'};
    decodeLinkAnswer(kRowAi, frame);
    postUpdate(kRowAi);
    if (retry) {
        postToCommands(UM_START_RETRIES);
    } else {
        setLinkState(LinkState::NoLink);
    }
}

}  // namespace zep
