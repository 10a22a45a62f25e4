#include "protocol/CommandGenerator.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>

#include "base/Flags.h"
#include "base/Messages.h"
#include "base/ThreadRegistry.h"
#include "platform/Clock.h"
#include "platform/SerialDevice.h"
#include "platform/WindowLink.h"
#include "protocol/CommandBuilders.h"
#include "protocol/LinkState.h"
#include "serial/RingQueue.h"
#include "serial/SerialPort.h"
#include "state/Catalogue.h"
#include "state/RadioState.h"
#include "state/StateMirror.h"

namespace zep {

namespace {

// Pauses of the timed sequences, in milliseconds.
constexpr int kBurstPauseMs = 25;
constexpr int kAiReadPauseMs = 20;
constexpr int kPollPauseMs = 30;
constexpr int kPowerOnPauseMs = 800;
constexpr int kWalkPeriodMs = 30;
constexpr int kPowerOnReadMs = 100;
constexpr int kPowerOffReadMs = 50;
constexpr int kWaitBoxCloseDelayMs = 100;
// A lost link is tried again every 2 s, after a minute of trying every 10 s.
constexpr int kRetryPeriodMs = 2000;
constexpr int kRetrySlowPeriodMs = 10000;
constexpr int64_t kRetrySlowAfterMs = 60000;

constexpr int kReadRowId = 0;
constexpr int kReadRowAi = 57;

// The auto-information answer row: its display update redraws the COM lamp.
constexpr int kRowAi = findAnswerRow('A', 'I');

// The keyer-memory read counter (1-5) paces the KM reads.
std::atomic<int> g_keyerRead{1};

}  // namespace

bool queueCommand(const char* text, int32_t length) {
    if (sendQueue().enqueue(length, text) <= 0) return false;
    threads().post(ThreadId::SerialSender, UM_SEND_NEXT);
    return true;
}

bool queueCommand(const char* text) {
    return queueCommand(text, static_cast<int32_t>(std::strlen(text)));
}

bool queueCommandFromWindow(const char* text, int32_t length) {
    if (sendQueue().enqueue(length, text) <= 0) return false;
    threads().post(ThreadId::CommandGenerator, UM_QUEUED_COMMAND);
    return true;
}

CommandGenerator::CommandGenerator() : MessageThread("CommandGenerator") {
    g_keyerRead.store(1);
    onOther([this](const Message& m) { handle(m); });
}

CommandGenerator::~CommandGenerator() {
    stopAndJoin();
}

void CommandGenerator::handle(const Message& m) {
    switch (m.id) {
        case UM_TOGGLE_AI:
            toggleAutoInformation();
            return;
        case UM_TOGGLE_POWER:
            togglePower();
            return;
        case UM_SET_POWER:
            if (m.lParam == 1) powerOn();
            if (m.lParam == 0) powerOff();
            return;
        case UM_POLL:
            poll();
            return;
        case UM_QUEUED_COMMAND:
            threads().post(ThreadId::SerialSender, UM_SEND_NEXT);
            return;
        case UM_START_READ_WALK:
            startReadWalk();
            return;
        case UM_READ_WALK_STEP:
            readWalkStep();
            return;
        case UM_START_MENU_WALK:
            startMenuWalk();
            return;
        case UM_MENU_WALK_STEP:
            menuWalkStep();
            return;
        case UM_STOP_WALKS:
            stopAllWalks();
            return;
        case UM_START_KEYER_READS:
            setMainWindowTimer(timer::kKeyerRead, kWalkPeriodMs);
            return;
        case UM_KEYER_READ_STEP:
            keyerReadStep();
            return;
        case UM_POWER_ON_READ:
            killMainWindowTimer(timer::kPowerOnRead);
            queueCommand("PS;");
            return;
        case UM_POWER_OFF_READ:
            powerOffRead();
            return;
        case UM_READ_IDENTITY:
            readIdentity();
            return;
        case UM_COM_KEY:
            comKey();
            return;
        case UM_START_RETRIES:
            startRetries();
            return;
        case UM_RETRY_LINK:
            retryLink();
            return;
        default:
            break;
    }
    buildCommands(m.id, m.wParam, m.lParam,
                  [](const char* text, int32_t length) { queueCommand(text, length); });
}

void CommandGenerator::toggleAutoInformation() {
    SerialPort port;
    if (!port.isOpen()) port.open();
    StateMirror& mirror = stateMirror();
    const int32_t ai = mirror.ai.get();
    if (ai != 0 && ai != 1) return;
    queueCommand(ai == 0 ? "AI1;" : "AI0;");
    clock().sleepMs(kAiReadPauseMs);
    queueCommand("AI;");
    if (ai != 1) return;

    // Switching off: the transceiver stops reporting, so the analysis is told as if it had
    // answered "AI0".
    clock().sleepMs(kBurstPauseMs);
    threads().post(ThreadId::CommandGenerator, UM_STOP_WALKS);
    flags::aiRequested.store(false);
    if (mirror.ps.get() == 0) flags::aiBeforePowerOff.store(0);
    if (receiveQueue().enqueue(3, "AI0") > 0)
        threads().post(ThreadId::AnswerAnalyser, UM_FRAME_RECEIVED);
}

void CommandGenerator::comKey() {
    // A press while the link is being retried gives up; the next press connects again.
    if (retrying_ || linkState() == LinkState::Retrying) {
        flags::linkWanted.store(false);
        stopRetries();
        setLinkState(LinkState::NoLink);
        postToMainWindow(static_cast<uint32_t>(AnswerTable[kRowAi].message));  // the COM lamp
        return;
    }
    const int32_t ai = stateMirror().ai.get();
    if (ai == 1) flags::linkWanted.store(false);
    if (ai == 0) {
        flags::linkWanted.store(true);
        SerialPort port;
        // The first failure shows its box; the retries that follow are quiet.
        if (!port.isOpen() && !port.open()) {
            startRetries();
            return;
        }
    }
    toggleAutoInformation();
}

void CommandGenerator::startRetries() {
    if (!flags::linkWanted.load()) return;
    setLinkState(LinkState::Retrying);
    if (retrying_) return;
    retrying_ = true;
    retriesSinceMs_ = clock().nowMs();
    lastFullRetryMs_ = retriesSinceMs_;
    retryDeviceStamp_ = deviceNodeStamp(SerialPort().devicePath());
    setMainWindowTimer(timer::kLinkRetry, kRetryPeriodMs);
}

void CommandGenerator::stopRetries() {
    retrying_ = false;
    killMainWindowTimer(timer::kLinkRetry);
}

void CommandGenerator::retryLink() {
    // The link came back (the transceiver answered and the identity check runs), or the user
    // no longer wants it: the retries end.
    if (!retrying_ || !flags::linkWanted.load() || linkState() != LinkState::Retrying) {
        stopRetries();
        return;
    }
    // After a minute the port is tried only every 10 s, but a device that appears or is
    // replaced under the same path (a replug, a restarted radio) is tried at once.
    const int64_t now = clock().nowMs();
    const std::string path = SerialPort().devicePath();
    const std::string stamp = deviceNodeStamp(path);
    const bool slow = now - retriesSinceMs_ >= kRetrySlowAfterMs;
    const bool deviceChanged = !stamp.empty() && stamp != retryDeviceStamp_;
    retryDeviceStamp_ = stamp;
    if (slow && !deviceChanged && now - lastFullRetryMs_ < kRetrySlowPeriodMs) return;
    lastFullRetryMs_ = now;
    // Connect as the COM key does, from a fresh open: the device may have gone and come back
    // under the same path, and the old descriptor then leads nowhere.
    SerialPort port;
    port.close();
    if (port.open(false) && stateMirror().ai.get() == 0) {
        queueCommand("AI1;");
        clock().sleepMs(kAiReadPauseMs);
        queueCommand("AI;");
    }
}

void CommandGenerator::togglePower() {
    if (stateMirror().ps.get() == 1) {
        powerOff();
    } else {
        powerOn();
    }
}

void CommandGenerator::powerOn() {
    queueCommand("PS1;");
    clock().sleepMs(kPowerOnPauseMs);
    queueCommand("PS1;");
    clock().sleepMs(kPowerOnPauseMs);
    setMainWindowTimer(timer::kPowerOnRead, kPowerOnReadMs);
}

void CommandGenerator::powerOff() {
    queueCommand("PS0;");
    powerOffReads_ = 0;
    setMainWindowTimer(timer::kPowerOffRead, kPowerOffReadMs);
}

void CommandGenerator::powerOffRead() {
    if (++powerOffReads_ >= 2) {
        killMainWindowTimer(timer::kPowerOffRead);
        powerOffReads_ = 0;
    }
    queueCommand("PS;");
}

void CommandGenerator::poll() {
    const StateMirror& mirror = stateMirror();
    if (mirror.ai.get() != 1) return;
    queueCommand("PS;");
    if (mirror.ps.get() == 1) {
        clock().sleepMs(kPollPauseMs);
        queueCommand("AI;");
    }
}

void CommandGenerator::readIdentity() {
    setLinkState(LinkState::IdentityRequested);
    queueCommand("ID;");
    clock().sleepMs(kBurstPauseMs);
    queueCommand("IDORVN;");
    clock().sleepMs(kBurstPauseMs);
}

void CommandGenerator::startReadWalk() {
    readWalkRow_ = 0;
    setWalkProgress(0);
    if (readWalkRunning_) return;
    readWalkRunning_ = true;
    menuWalkFollowsRead_ = true;
    flags::menuReading.store(true);
    setMainWindowTimer(timer::kReadWalk, kWalkPeriodMs);
}

void CommandGenerator::readWalkStep() {
    if (!readWalkRunning_) return;
    const int row = readWalkRow_;
    if (row != kReadRowId && row != kReadRowAi) {
        const char* reads[kMaxReadCommandsPerRow] = {};
        const int count = readFormCommands(row, reads, kMaxReadCommandsPerRow);
        const bool isPe = ReadCommandTable[row].form == kReadFormListed && count == kPeReadCount;
        for (int i = 0; i < count; ++i) {
            // Reads that come in pairs or lists are paced; the equaliser list after each read.
            if (i > 0 && !isPe) clock().sleepMs(kBurstPauseMs);
            queueCommand(reads[i]);
            if (isPe) clock().sleepMs(kBurstPauseMs);
        }
    }
    ++readWalkRow_;
    reportWalkProgress(readWalkRow_);
    if (readWalkRow_ >= kReadCommandRowCount) {
        readWalkRow_ = 0;
        readWalkRunning_ = false;
        killMainWindowTimer(timer::kReadWalk);
        startMenuWalk();
    }
}

void CommandGenerator::startMenuWalk() {
    menuWalkNumber_ = 1;
    // A menu walk of its own (not the read walk's second half) counts from zero.
    menuWalkFollowsRead_ = menuWalkFollowsRead_ && !readWalkRunning_;
    reportWalkProgress(menuWalkFollowsRead_ ? kReadCommandRowCount : 0);
    if (menuWalkRunning_) return;
    menuWalkRunning_ = true;
    flags::menuReading.store(true);
    setMainWindowTimer(timer::kMenuWalk, kWalkPeriodMs);
}

void CommandGenerator::menuWalkStep() {
    if (!menuWalkRunning_) return;
    char read[8];
    std::snprintf(read, sizeof read, "EX%03d;", menuWalkNumber_ % 1000);
    queueCommand(read, 6);
    reportWalkProgress((menuWalkFollowsRead_ ? kReadCommandRowCount : 0) + menuWalkNumber_);
    if (++menuWalkNumber_ > radioState().menu_item_count.get()) {
        menuWalkNumber_ = 1;
        stopMenuWalk();
        setLinkState(LinkState::Running);
    }
}

void CommandGenerator::reportWalkProgress(int readsDone) const {
    const int total =
        (menuWalkFollowsRead_ ? kReadCommandRowCount : 0) + radioState().menu_item_count.get();
    if (total <= 0) return;
    setWalkProgress(std::min(100, readsDone * 100 / total));
}

void CommandGenerator::stopMenuWalk() {
    if (!menuWalkRunning_) return;
    menuWalkRunning_ = false;
    menuWalkFollowsRead_ = false;
    setWalkProgress(-1);
    killMainWindowTimer(timer::kMenuWalk);
    endMenuReading();
}

void CommandGenerator::endMenuReading() {
    // The menu reading box waits for the reading to end, however it ends.
    if (flags::waitBoxOpen.load()) {
        clock().sleepMs(kWaitBoxCloseDelayMs);
        postToMainWindow(UM_WAIT_DONE);
    }
    flags::menuReading.store(false);
    // What the panel held back while the walks ran is drawn from the state as it now stands,
    // also what depends on menu values.
    for (uint32_t id : kHeldDisplayUpdates)
        postToMainWindow(id);
}

void CommandGenerator::stopAllWalks() {
    const bool readWalkWasRunning = readWalkRunning_;
    if (readWalkRunning_) {
        killMainWindowTimer(timer::kReadWalk);
        readWalkRunning_ = false;
    }
    menuWalkFollowsRead_ = false;
    setWalkProgress(-1);
    if (menuWalkRunning_) {
        stopMenuWalk();
    } else if (readWalkWasRunning) {
        endMenuReading();
    }
    killMainWindowTimer(timer::kKeyerRead);
    g_keyerRead.store(1);
}

void CommandGenerator::keyerReadStep() {
    const int n = g_keyerRead.load();
    if (n >= 1 && n <= 5) {
        char read[5] = {'K', 'M', static_cast<char>('0' + n), ';', 0};
        queueCommand(read, 4);
        g_keyerRead.store(n + 1);
    } else {
        killMainWindowTimer(timer::kKeyerRead);
        g_keyerRead.store(1);
    }
}

}  // namespace zep
