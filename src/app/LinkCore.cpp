/*
 * Runs the program's start-up and shutdown sequences and turns error-box requests into text for
 * the presenter. startUp resets flags and state, starts the menu loader, shows a settings-folder
 * problem once, loads the port settings with any one-run path or bit rate, and opens the port. It
 * then starts the analyser, receiver, sender and command generator threads. shutDown closes the
 * port, puts back a one-run bit rate before saving, and stops the threads. storedBitRate_,
 * runBitRate_ and settingsProblemShown_ carry what startUp learned to shutDown and
 * handleWindowMessage, and serveHeadlessWindow routes a headless window's messages and timers to
 * the core.
 */
#include "app/LinkCore.h"

#include "app/ErrorTexts.h"

#include "base/ErrorBox.h"
#include "base/Flags.h"
#include "base/Messages.h"
#include "base/StringTable.h"
#include "base/ThreadRegistry.h"
#include "platform/Clock.h"
#include "platform/HeadlessWindow.h"
#include "platform/PortMap.h"
#include "platform/WindowLink.h"
#include "protocol/AnswerAnalyser.h"
#include "protocol/CommandGenerator.h"
#include "protocol/LinkState.h"
#include "serial/RingQueue.h"
#include "serial/SerialPort.h"
#include "serial/SerialReceiver.h"
#include "serial/SerialSender.h"
#include "state/MenuTableLoader.h"
#include "state/RadioState.h"
#include "state/StateMirror.h"

namespace zep {

namespace {
// String id of the unreadable-settings error; handleWindowMessage drops a box with this id once
// startUp has already shown the settings-folder problem.
constexpr int kSettingsUnreadable = 108;
}  // namespace

namespace {
constexpr int kPollMs = 1000;
constexpr int kMenuLoadDelayMs = 10;

// The thread starters, in the order start-up calls them.
void startMenuLoader() {
    // menuReady is cleared before the loader thread exists, so no reader sees a true left over
    // from an earlier load.
    flags::menuReady.store(false);
    threads().start(ThreadId::MenuLoader, std::make_unique<MenuTableLoader>());
    clock().sleepMs(kMenuLoadDelayMs);
    threads().post(ThreadId::MenuLoader, UM_MENU_LOAD);
}

void startAnswerAnalyser() {
    threads().start(ThreadId::AnswerAnalyser, std::make_unique<AnswerAnalyser>());
}

void startSerialReceiver() {
    // When a queue cannot be reset, its thread is simply not started; startUp goes on and reports
    // nothing.
    if (!receiveQueue().reset()) return;
    threads().start(ThreadId::SerialReceiver, std::make_unique<SerialReceiver>());
}

void startSerialSender() {
    if (!sendQueue().reset()) return;
    threads().start(ThreadId::SerialSender, std::make_unique<SerialSender>());
}

void startCommandGenerator() {
    threads().start(ThreadId::CommandGenerator, std::make_unique<CommandGenerator>());
    // The poll timer is armed only here, after the command generator has started, and fires every
    // kPollMs (1000 ms).
    setMainWindowTimer(timer::kPoll, kPollMs);
}

}  // namespace

LinkCore::LinkCore(WindowTimerActions& window, ErrorPresenter presenter)
    : dispatcher_(window, line_), presenter_(std::move(presenter)) {}

void LinkCore::startUp(const LinkOptions& options) {
    flags::menuReading.store(false);
    flags::waitBoxOpen.store(false);
    resetLinkActivity();

    radioState().reset();
    stateMirror().reset();
    flags::aiRestorePending.store(false);
    flags::aiBeforePowerOff.store(0);
    startMenuLoader();

    // A settings folder that cannot be used is said once, here; the settings file that then
    // cannot be read is not reported again.
    settingsProblemShown_ = !options.settingsProblem.empty();
    // settingsProblemShown_ is set even without a presenter, so the later unreadable-settings box
    // is dropped either way.
    if (settingsProblemShown_ && presenter_) {
        // messageBoxBusy stays true while the presenter blocks; errorBoxStringId is given this
        // flag when later errors arrive.
        flags::messageBoxBusy.store(true);
        presenter_(options.settingsProblem.c_str());
        flags::messageBoxBusy.store(false);
    }

    SerialPort port;
    portMap().load();
    port.loadSettings();
    // The override is bound to the COM number that loadSettings just read, so the map and the port
    // settings must be loaded first.
    if (options.portPath) portMap().overrideForRun(port.portNumber(), *options.portPath);
    if (options.bitRate) {
        storedBitRate_ = port.bitRate();
        port.setBitRate(*options.bitRate);
        // The rate is read back from the port rather than copied from the options, so shutDown
        // compares against the rate actually in effect.
        runBitRate_ = port.bitRate();
    }
    port.open();

    startAnswerAnalyser();
    startSerialReceiver();
    startSerialSender();
    startCommandGenerator();

    flags::messageBoxBusy.store(false);
}

void LinkCore::shutDown() {
    SerialPort port;
    port.close();
    // A bit rate given for this run only is not written back, unless the user changed it since.
    if (storedBitRate_ && runBitRate_ && port.bitRate() == *runBitRate_) {
        port.setBitRate(*storedBitRate_);
    }
    port.saveSettings();
    ThreadRegistry& t = threads();
    t.stop(ThreadId::SerialReceiver);
    t.stop(ThreadId::AnswerAnalyser);
    t.stop(ThreadId::CommandGenerator);
    t.stop(ThreadId::SerialSender);
    // The menu loader ends by itself once the table is built; a shutdown that comes sooner
    // still waits for it rather than leave it running.
    t.stop(ThreadId::MenuLoader);
}

bool LinkCore::handleWindowMessage(const Message& m) {
    if (m.id != UM_SHOW_ERROR) return false;
    // The message's parameters and the busy flag choose the string id; 0 means no box, and the
    // message still counts as handled.
    const int stringId = errorBoxStringId(m.wParam, m.lParam, flags::messageBoxBusy.load());
    if (stringId == 0) return true;
    if (stringId == kSettingsUnreadable && settingsProblemShown_) return true;
    flags::messageBoxBusy.store(true);
    if (presenter_) {
        SerialPort port;
        PortErrorContext context;
        // The context is read from the port when the box is shown, not when the error was posted.
        context.devicePath = port.devicePath();
        context.bitRate = port.bitRate();
        context.openFailure = port.lastOpenError();
        context.identityRefused = linkState() == LinkState::Unsupported;
        presenter_(errorBoxText(stringId, context).c_str());
    }
    flags::messageBoxBusy.store(false);
    return true;
}

void serveHeadlessWindow(HeadlessWindow& window, LinkCore& core) {
    window.setHandlers(
        [&core](const Message& m) -> intptr_t {
            // The window always gets 0 back, whether or not the core handled the message.
            core.handleWindowMessage(m);
            return 0;
        },
        [&core](uint32_t id) { core.onTimer(id); });
}

}  // namespace zep
