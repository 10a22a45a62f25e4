/*
 * Runs the whole panel window offscreen against the simulated transceiver and checks the Setup
 * menu's sharing entry end to end. A RadioSharing server is started on port 0 and stopped again to
 * learn a free port. The test then waits for the link to reach Running and triggers the menu
 * entry, while a timer answers the address dialog. It checks the entry's checked state, the
 * running server, the saved ShareSetting.csv line and the client count in the status line.
 * Hamlib's rigctl then sets and reads the frequency through the server, and a second trigger turns
 * sharing off.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QInputDialog>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>

#include <future>
#include <string>

#include "app/RadioSharing.h"
#include "base/ThreadRegistry.h"
#include "panel/FrontPanelWindow.h"
#include "protocol/LinkState.h"
#include "sim/SimulatedTransceiver.h"
#include "state/RadioState.h"
#include "support/Rigctl.h"
#include "support/TempDir.h"

namespace zep {
namespace {

// Runs rigctl (Hamlib's network client) with `commands` against port `port`; its stdout.
std::string rigctl(uint16_t port, const std::string& commands) {
    // Only forwards to the shared test helper, which returns rigctl's standard output as one
    // string.
    return test::runRigctl(port, commands);
}

// Keeps the window's events flowing until `done` holds or `ms` pass.
template <class F>
bool processUntil(QApplication& app, F&& done, int ms) {
    // Polls `done` between event slices of at most 20 ms each, so the last slice can run a little
    // past `ms`; the final `done()` lets a condition met on the last pass still count.
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < ms)
        app.processEvents(QEventLoop::AllEvents, 20);
    return done();
}

// The program with its window, offscreen, against the simulated transceiver: the Setup menu
// starts the server and Hamlib's network client tunes the radio through it.
TEST(PanelE2eSharing, TheSetupMenuSharesTheRadioWithTheNetworkClient) {
    // Without Hamlib's rigctl there is no network client to drive the server, so the test is
    // skipped rather than failed.
    if (!test::rigctlInstalled()) GTEST_SKIP() << "rigctl (libhamlib-utils) is not installed";
    // Must be set before the QApplication is built, because the platform plugin is chosen at
    // construction; offscreen lets the window run with no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // QApplication keeps references to argc and argv, so both live on this stack frame for as long
    // as `app`.
    int argc = 1;
    char name[] = "zep_panel_sharing_tests";
    char* argv[] = {name, nullptr};
    QApplication app(argc, argv);

    test::TempDir dir;
    // The temporary folder becomes the working directory, so the relative CommoFiles paths written
    // here and read back below all resolve inside it.
    test::CurrentDirGuard cwd(dir.path());
    dir.write("CommoFiles/CommSetting.csv", "1,38400,0\n");
    sim::SimOptions quiet;
    quiet.liveMotion = false;
    sim::SimulatedTransceiver radio(quiet);
    ASSERT_TRUE(radio.start());
    // Resets the global link state so the wait for Running below starts from a known value and not
    // from an earlier test.
    setLinkState(LinkState::NoLink);

    // A port that is free now.
    RadioSharing sharing(false);
    std::string error;
    // Port 0 lets the system choose a free port; address() reports the one chosen, and stop()
    // releases it so the panel can bind it later.
    ASSERT_TRUE(sharing.start({"127.0.0.1", 0}, error)) << error;
    const uint16_t port = sharing.address().port;
    sharing.stop();

    PanelOptions options;
    // The panel connects to the simulator's device at start and shares the same RadioSharing
    // object that the test inspects.
    options.link.portPath = radio.devicePath();
    options.connect = true;
    options.sharing = &sharing;
    {
        // The inner scope destroys the panel before the radio stops and the thread registry is
        // cleared.
        FrontPanelWindow panel(options);
        panel.startUp();
        panel.show();
        ASSERT_TRUE(processUntil(
            app, [] { return linkState() == LinkState::Running; }, 30000));

        // Searches every top-level menu for the entry by its exact visible text, including the &
        // mnemonic and the ellipsis; if several match, the last one found is kept.
        QAction* entry = nullptr;
        for (QAction* menu : panel.menuBar()->actions()) {
            for (QAction* a : menu->menu()->actions()) {
                if (a->text() == "Share &radio (rigctld)…") entry = a;
            }
        }
        ASSERT_NE(entry, nullptr);
        EXPECT_FALSE(entry->isChecked());
        // Answers the address question with the free port.
        QTimer::singleShot(100, [port] {
            auto* ask = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(ask, nullptr);
            EXPECT_EQ(ask->textValue(), "127.0.0.1:4532");
            ask->setTextValue(QString("127.0.0.1:%1").arg(port));
            ask->accept();
        });
        entry->trigger();
        EXPECT_TRUE(entry->isChecked());
        ASSERT_TRUE(sharing.running());
        // The saved line is an enabled flag followed by the address; it reads 1 while sharing and
        // 0 after sharing is turned off below.
        EXPECT_EQ(dir.read("CommoFiles/ShareSetting.csv"),
                  "1,127.0.0.1:" + std::to_string(port) + "\n");
        // The status line counts the clients while the server runs.
        EXPECT_TRUE(processUntil(
            app, [&] { return panel.statusText().endsWith(QString::fromUtf8("\u00b7 0 clients")); },
            5000))
            << panel.statusText().toStdString();

        // rigctl blocks until it gets an answer, so it runs on another thread while this thread
        // keeps pumping Qt events for the window.
        auto set = std::async(std::launch::async, [port] { return rigctl(port, "F 14250000"); });
        EXPECT_TRUE(processUntil(
            app, [] { return radioState().fa.get() == 14250000; }, 10000));
        // get() waits for rigctl to exit and rethrows anything the worker threw.
        set.get();
        EXPECT_EQ(radio.field("fa"), 14250000);
        auto get = std::async(std::launch::async, [port] { return rigctl(port, "f"); });
        // Waits on the future's readiness instead of calling get() at once, so events keep flowing
        // while the server answers the read.
        processUntil(
            app, [&] { return get.wait_for(std::chrono::seconds(0)) == std::future_status::ready; },
            20000);
        EXPECT_EQ(get.get(), "14250000\n");

        // Turning sharing off asks no question, so no timer is armed for this trigger.
        entry->trigger();  // off
        EXPECT_FALSE(entry->isChecked());
        EXPECT_FALSE(sharing.running());
        EXPECT_TRUE(processUntil(
            app, [&] { return !panel.statusText().contains(QStringLiteral("client")); }, 5000));
        EXPECT_EQ(dir.read("CommoFiles/ShareSetting.csv"),
                  "0,127.0.0.1:" + std::to_string(port) + "\n");
        // Shuts the panel down while the simulated radio is still running, before the window
        // leaves scope.
        panel.shutDown();
    }
    radio.stop();
    // Empties the global thread registry so no registered thread carries over into the next test.
    threads().clear();
}

}  // namespace
}  // namespace zep
