#include "app/LinkCore.h"

#include "app/ErrorBox.h"
#include "app/Flags.h"
#include "app/Messages.h"
#include "app/StringTable.h"
#include "app/ThreadRegistry.h"
#include "menu/File_MenuListDefFile.h"
#include "platform/Clock.h"
#include "platform/PortMap.h"
#include "platform/WindowLink.h"
#include "protocol/Anl_Recv_Thread.h"
#include "protocol/Anl_Send_Thread.h"
#include "protocol/RadioState.h"
#include "protocol/StateMirror.h"
#include "serial/CCom_Port.h"
#include "serial/RingQueue.h"
#include "serial/Sio_Recv_Thread.h"
#include "serial/Sio_Send_Thread.h"

namespace zep {

namespace {
constexpr int kReadTickMs = 5;
constexpr int kPollMs = 1000;
constexpr int kMenuLoadDelayMs = 10;

// The thread starters, in the order start-up calls them.
void startMenuLoader() {
    flags::menuReady.store(false);
    threads().start(ThreadId::MenuLoader, std::make_unique<File_MenuListDefFile>());
    clock().sleepMs(kMenuLoadDelayMs);
    threads().post(ThreadId::MenuLoader, UM_MENU_LOAD);
}

void startAnlRecvThread() {
    threads().start(ThreadId::AnlRecv, std::make_unique<Anl_Recv_Thread>());
}

void startSioRecvThread() {
    if (!receiveQueue().reset()) return;
    threads().start(ThreadId::SioRecv, std::make_unique<Sio_Recv_Thread>());
    setMainWindowTimer(timer::kReadTick, kReadTickMs);
}

void startSioSendThread() {
    if (!sendQueue().reset()) return;
    threads().start(ThreadId::SioSend, std::make_unique<Sio_Send_Thread>());
}

void startAnlSendThread() {
    threads().start(ThreadId::AnlSend, std::make_unique<Anl_Send_Thread>());
    setMainWindowTimer(timer::kPoll, kPollMs);
}

}  // namespace

LinkCore::LinkCore(WindowTimerActions& window, ErrorPresenter presenter)
    : dispatcher_(window), presenter_(std::move(presenter)) {}

void LinkCore::startUp(const LinkOptions& options) {
    flags::menuReading.store(false);
    flags::waitBoxOpen.store(false);

    radioState().reset();
    stateMirror().reset();
    flags::ai_restore_pending.store(false);
    flags::ai_before_power_off.store(0);
    startMenuLoader();

    CCom_Port port;
    portMap().load();
    port.loadSettings();
    if (options.portPath) portMap().overrideForRun(port.portNumber(), *options.portPath);
    if (options.bitRate) {
        storedBitRate_ = port.bitRate();
        port.setBitRate(*options.bitRate);
        runBitRate_ = port.bitRate();
    }
    port.open();

    startAnlRecvThread();
    startSioRecvThread();
    startSioSendThread();
    startAnlSendThread();

    flags::messageBoxBusy.store(false);
}

void LinkCore::shutDown() {
    CCom_Port port;
    port.close();
    // A bit rate given for this run only is not written back, unless the user changed it since.
    if (storedBitRate_ && runBitRate_ && port.bitRate() == *runBitRate_) {
        port.setBitRate(*storedBitRate_);
    }
    port.saveSettings();
    ThreadRegistry& t = threads();
    t.stop(ThreadId::SioRecv);
    t.stop(ThreadId::AnlRecv);
    t.stop(ThreadId::AnlSend);
    t.stop(ThreadId::SioSend);
    // The menu loader ends by itself once the table is built; a shutdown that comes sooner
    // still waits for it rather than leave it running.
    t.stop(ThreadId::MenuLoader);
}

bool LinkCore::handleWindowMessage(const Message& m) {
    if (m.id != UM_SHOW_ERROR) return false;
    const int stringId = errorBoxStringId(m.wParam, m.lParam, flags::messageBoxBusy.load());
    if (stringId == 0) return true;
    flags::messageBoxBusy.store(true);
    if (presenter_) presenter_(loadString(stringId));
    flags::messageBoxBusy.store(false);
    return true;
}

}  // namespace zep
