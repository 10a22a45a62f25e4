#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/CommandLine.h"
#include "app/LinkCore.h"
#include "app/RadioSharing.h"
#include "app/SettingsFolder.h"
#include "app/StateDump.h"
#include "app/StatusLine.h"
#include "base/Messages.h"
#include "base/StringTable.h"
#include "base/ThreadRegistry.h"
#include "platform/Clock.h"
#include "platform/HeadlessWindow.h"
#include "platform/WindowLink.h"
#include "protocol/LinkState.h"
#include "sim/SimulatedTransceiver.h"

#ifdef ZEP_WITH_GUI
#include <QApplication>
#include <QDialog>
#include <QTimer>

#include "panel/ControlTables.h"
#include "panel/FrontPanelWindow.h"
#endif

namespace {

// Blocks, in the calling thread, the signals that end the run and `others`, and returns them as
// a set for sigwait. Called before any other thread starts, so every thread inherits the mask
// and only sigwait takes them. SIGINT and SIGTERM end the run, and so does a closed terminal
// (SIGHUP) unless the program was started to outlive it (nohup): a blocked signal would still be
// taken by sigwait even where its action is to be ignored.
sigset_t blockRunSignals(std::initializer_list<int> others) {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    struct sigaction hangUp {};
    if (sigaction(SIGHUP, nullptr, &hangUp) == 0 && hangUp.sa_handler != SIG_IGN)
        sigaddset(&set, SIGHUP);
    for (int sig : others)
        sigaddset(&set, sig);
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
    return set;
}

// Whether `sig` asks the program to end.
bool endsTheRun(int sig) {
    return sig == SIGINT || sig == SIGTERM || sig == SIGHUP;
}

// Writes the state dump when --state-dump asked for one; a failure is a line on stderr.
void writeStateDumpIfAsked(const zep::CommandLine& cl) {
    if (cl.stateDump && !zep::writeStateDump(*cl.stateDump)) {
        std::fprintf(stderr, "zep: cannot write %s\n", cl.stateDump->c_str());
    }
}

// The run's link options: the simulator's device when there is one, else --port, and --baud;
// the settings folder is chosen here too.
zep::LinkOptions linkOptions(const zep::CommandLine& cl,
                             const std::unique_ptr<zep::sim::SimulatedTransceiver>& radio) {
    zep::LinkOptions options;
    options.settingsProblem = zep::useSettingsFolder(cl.configDir);
    options.portPath = radio ? std::optional<std::string>(radio->devicePath()) : cl.port;
    options.bitRate = cl.baud;
    return options;
}

// With --simulate, the built-in transceiver stands in for the radio on a pseudo-terminal of its
// own. False when it cannot start.
bool startSimulator(const zep::CommandLine& cl,
                    std::unique_ptr<zep::sim::SimulatedTransceiver>& radio) {
    if (!cl.simulate) return true;
    radio = std::make_unique<zep::sim::SimulatedTransceiver>();
    if (!radio->start()) {
        std::fprintf(stderr, "zep: the simulated transceiver could not start\n");
        return false;
    }
    std::fprintf(stderr, "zep: simulated transceiver on %s\n", radio->devicePath().c_str());
    return true;
}

// Shares the radio over the network when --rigctld or the remembered setting asks for it. False
// when the server cannot listen.
bool startSharing(const zep::CommandLine& cl, zep::RadioSharing& sharing) {
    std::optional<zep::ListenAddress> where = cl.rigctld;
    zep::ShareSettings remembered;
    if (!where && zep::readShareSettings(remembered) && remembered.enabled)
        where = remembered.listen;
    if (!where) return true;
    std::string error;
    if (!sharing.start(*where, error)) {
        std::fprintf(stderr, "zep: %s\n", error.c_str());
        return false;
    }
    std::fprintf(stderr, "zep: sharing the radio with rigctld clients on %s\n",
                 zep::listenAddressText(sharing.address()).c_str());
    return true;
}

// Runs the link without a window until SIGINT, SIGTERM or SIGHUP.
int runHeadless(const zep::CommandLine& cl) {
    // Signals are taken by this thread alone, with sigwait.
    const sigset_t handledSignals = blockRunSignals({SIGUSR1});

    std::unique_ptr<zep::sim::SimulatedTransceiver> radio;
    if (!startSimulator(cl, radio)) return 1;
    // The settings folder is chosen first: the remembered sharing choice is read from it.
    const zep::LinkOptions options = linkOptions(cl, radio);
    zep::RadioSharing sharing(cl.rigctldRaw);
    if (!startSharing(cl, sharing) && cl.rigctld) {
        if (radio) radio->stop();
        return 1;
    }

    zep::WindowTimerActions noDrawing;
    // Error boxes become lines on stderr; the same line again within a minute is not repeated
    // (a missing port fails every write, where a window shows one box at a time).
    std::string lastError;
    int64_t lastErrorMs = 0;
    zep::LinkCore core(noDrawing, [&lastError, &lastErrorMs](const char* text) {
        // One line: the box's paragraphs and lines joined by blanks.
        std::string line;
        for (const char* c = text ? text : ""; *c != '\0'; ++c) {
            if (*c != '\n') {
                line += *c;
            } else if (!line.empty() && line.back() != ' ') {
                line += ' ';
            }
        }
        const int64_t now = zep::clock().nowMs();
        if (line == lastError && now - lastErrorMs < 60000) return;
        lastError = line;
        lastErrorMs = now;
        std::fprintf(stderr, "zep: %s\n", line.c_str());
    });
    // One line per change of the link, for people and scripts watching the program.
    zep::setLinkStateObserver([](zep::LinkState state) {
        std::printf("link: %s\n", zep::linkStateName(state));
        std::fflush(stdout);
    });
    // The walks' progress, every tenth: "link: reading 40 %".
    zep::setWalkProgressObserver([lastShown = -1](int percent) mutable {
        const std::string line = zep::progressLine(percent, lastShown);
        if (line.empty()) return;
        std::printf("%s\n", line.c_str());
        std::fflush(stdout);
    });

    zep::HeadlessWindow window;
    zep::serveHeadlessWindow(window, core);
    window.start();
    zep::setMainWindow(&window);

    window.invoke([&] { core.startUp(options); });
    std::printf("link: %s\n", zep::linkStateName(zep::linkState()));
    std::fflush(stdout);
    // Asks for auto-information as the COM key does.
    if (cl.connect) zep::threads().post(zep::ThreadId::CommandGenerator, zep::UM_COM_KEY);

    for (;;) {
        int sig = 0;
        if (sigwait(&handledSignals, &sig) != 0) break;
        if (sig == SIGUSR1) {
            writeStateDumpIfAsked(cl);
            continue;
        }
        if (endsTheRun(sig)) break;
    }

    // The network clients go first, so that one still keying the transmitter is unkeyed
    // while the link can send.
    sharing.stop();
    window.invoke([&] { core.shutDown(); });
    writeStateDumpIfAsked(cl);
    zep::setLinkStateObserver(nullptr);
    zep::setWalkProgressObserver(nullptr);
    if (radio) radio->stop();
    zep::setMainWindow(nullptr);
    window.stop();
    return 0;
}

#ifdef ZEP_WITH_GUI
// Whether Qt can show a window here: a display server, or a platform chosen by the user (such as
// QT_QPA_PLATFORM=offscreen).
bool displayAvailable() {
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* value = std::getenv(name);
        if (value != nullptr && *value != '\0') return true;
    }
    return false;
}

// Runs the front panel until its window closes.
int runPanel(int argc, char** argv, const zep::CommandLine& cl) {
    if (!displayAvailable()) {
        std::fprintf(stderr, "zep: no display: use --headless, or set DISPLAY\n");
        return 2;
    }
    // One thread takes the signals: SIGUSR1 writes the state dump, SIGINT, SIGTERM and SIGHUP
    // close the window through its normal shutdown; SIGUSR2 only ends the signal thread at exit.
    const sigset_t handledSignals = blockRunSignals({SIGUSR1, SIGUSR2});

    QApplication app(argc, argv);
    std::unique_ptr<zep::sim::SimulatedTransceiver> radio;
    if (!startSimulator(cl, radio)) return 1;
    zep::PanelOptions options;
    options.link = linkOptions(cl, radio);
    options.connect = cl.connect;
    if (cl.screenshot) options.screenshotPath = *cl.screenshot;
    if (cl.screenshotWhen) options.screenshotWhen = *cl.screenshotWhen;
    if (cl.zoom) options.zoomPercent = *cl.zoom;
    if (cl.skin) options.skinDirectory = *cl.skin;
    zep::RadioSharing sharing(cl.rigctldRaw);
    startSharing(cl, sharing);
    options.sharing = &sharing;
    if (cl.openWindow) options.openWindow = *cl.openWindow;
    int result = 0;
    {
        zep::FrontPanelWindow panel(options);
        // After SIGINT, SIGTERM or SIGHUP: a modal box runs an event loop of its own, which must
        // end before the window's can, so every box is closed as it shows, then the window. The
        // timer runs in whichever loop is running, the start-up's boxes included.
        bool ending = false;
        QTimer ender;
        ender.setInterval(50);
        QObject::connect(&ender, &QTimer::timeout, [&panel] {
            if (QWidget* box = QApplication::activeModalWidget()) {
                if (auto* dialog = qobject_cast<QDialog*>(box)) {
                    dialog->reject();
                } else {
                    box->close();
                }
                return;
            }
            panel.close();
            QCoreApplication::quit();
        });
        std::thread signalThread([&] {
            for (;;) {
                int sig = 0;
                if (sigwait(&handledSignals, &sig) != 0 || sig == SIGUSR2) return;
                if (sig == SIGUSR1) {
                    writeStateDumpIfAsked(cl);
                    continue;
                }
                QMetaObject::invokeMethod(
                    &ender,
                    [&] {
                        ending = true;
                        ender.start();
                    },
                    Qt::QueuedConnection);
            }
        });
        panel.startUp();
        if (!ending) {
            panel.show();
            result = app.exec();
        }
        ender.stop();
        sharing.stop();
        panel.shutDown();
        if (panel.screenshotFailed()) result = 1;
        pthread_kill(signalThread.native_handle(), SIGUSR2);
        signalThread.join();
        writeStateDumpIfAsked(cl);
    }
    if (radio) radio->stop();
    return result;
}
#endif

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    const auto cl = zep::parseCommandLine(args, error);
    if (!cl) {
        std::fprintf(stderr, "zep: %s\n%s", error.c_str(), zep::usageText());
        return 2;
    }
    if (cl->help) {
        std::fputs(zep::usageText(), stdout);
        return 0;
    }
    if (cl->version) {
        std::printf("%s\n", zep::loadString(113));
        return 0;
    }
#ifdef ZEP_WITH_GUI
    if (!cl->headless) return runPanel(argc, argv, *cl);
#endif
    return runHeadless(*cl);
}
