/*
 * Tests the link core's headless start-up and shutdown against a pseudo-terminal port, with every
 * call into the core made through window_.invoke. The fixture pairs a manual clock with a headless
 * window whose timers fire only when run() advances that clock. Start-up reads the port settings,
 * opens the port, starts the worker threads and arms the window's timers; shutdown closes the
 * port, stops those threads and writes the settings back. What the core reports is read from the
 * `shown` callback. The error-box table is driven directly through handleWindowMessage.
 */
#include "app/LinkCore.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "base/Messages.h"
#include "platform/Clock.h"
#include "platform/FileIo.h"
#include "platform/HeadlessWindow.h"
#include "protocol/AnswerAnalyser.h"
#include "support/PortFixture.h"
#include "support/Wait.h"

namespace zep {
namespace {

// The headless start-up and shutdown against a pseudo-terminal, with the window's timers
// driven by hand on a manual clock.
class LinkCoreTest : public test::PortFixture {
  protected:
    // The manual clock is installed before the window is served and started, so timers the core
    // arms are measured against it. menuReady is cleared so a test sees it set only by its own
    // start-up.
    void SetUp() override {
        PortFixture::SetUp();
        setClock(&clock);
        serveHeadlessWindow(window_, core);
        window_.start();
        setMainWindow(&window_);
        flags::menuReady = false;
    }
    void TearDown() override {
        // Undoes SetUp in reverse order: the window stops before the clock it reads is removed,
        // and the port fixture is torn down last.
        window_.stop();
        setClock(nullptr);
        PortFixture::TearDown();
    }
    void startUp(const LinkOptions& options = {}) {
        window_.invoke([&] { core.startUp(options); });
    }
    void shutDown() {
        window_.invoke([&] { core.shutDown(); });
    }
    // Lets the window's timers run for `ms` milliseconds of the manual clock.
    void run(int ms, int step = 5) {
        // The loop rounds up to whole steps. With the default step of 5, run(5) advances once, and
        // run(12) advances at t = 0, 5 and 10, for 15 ms in all.
        for (int t = 0; t < ms; t += step) {
            clock.advance(step);
            window_.runDueTimers();
        }
    }

    ManualClock clock{0};
    HeadlessWindow window_{HeadlessWindow::Timers::Manual};
    // Timer actions that draw nothing, handed to the core for a window with no display.
    WindowTimerActions noDrawing;
    std::vector<std::string> shown;
    // Declared after `shown`, so the vector exists before the callback can append to it; every
    // text the core shows is appended in order.
    LinkCore core{noDrawing, [this](const char* text) { shown.emplace_back(text); }};
};

TEST_F(LinkCoreTest, StartUpOpensThePortAndStartsEveryThreadWithItsTimers) {
    // The settings line holds the port number, the bit rate and a third field. The last check
    // shows it is written back exactly as it was read.
    dir.write("CommoFiles/CommSetting.csv", "1,9600,0\n");
    startUp();
    EXPECT_TRUE(shown.empty());
    // Opening the port writes these four bytes to the device before anything else.
    EXPECT_EQ(pty.read(4), "AI0;");
    EXPECT_EQ(SerialPort().bitRate(), 9600);
    for (ThreadId id : {ThreadId::AnswerAnalyser, ThreadId::SerialReceiver, ThreadId::SerialSender,
                        ThreadId::CommandGenerator}) {
        EXPECT_TRUE(threads().running(id)) << static_cast<int>(id);
    }
    EXPECT_EQ(window_.timerPeriod(3), 0);  // the receiver waits on the line, not on a tick
    EXPECT_EQ(window_.timerPeriod(timer::kPoll), 1000);
    // The menu is loaded on its own thread, so both conditions are polled until they hold rather
    // than checked once.
    EXPECT_TRUE(test::waitFor([] { return flags::menuReady.load(); }));
    EXPECT_TRUE(test::waitFor([] { return !threads().running(ThreadId::MenuLoader); }));
    EXPECT_EQ(radioState().menu_item_count.get(), 149);

    // A frame from the transceiver travels through the receiver to the analysis, which
    // then arms the answer watchdog.
    pty.write("FA00700000;");
    auto* analysis = static_cast<AnswerAnalyser*>(threads().get(ThreadId::AnswerAnalyser));
    // Each poll also advances the manual clock by one 5 ms step and fires due timers, so any
    // timer-driven step on the way to the analyser gets to run.
    EXPECT_TRUE(test::waitFor([&] {
        run(5);
        return analysis->framesTaken() == 1;
    }));
    // Pending window work is flushed so the watchdog timer armed after the frame exists before its
    // period is read.
    window_.flush();
    EXPECT_EQ(window_.timerPeriod(timer::kWatchdog), 3000);

    shutDown();
    EXPECT_FALSE(SerialPort().isOpen());
    for (ThreadId id : {ThreadId::AnswerAnalyser, ThreadId::SerialReceiver, ThreadId::SerialSender,
                        ThreadId::CommandGenerator}) {
        EXPECT_FALSE(threads().running(id)) << static_cast<int>(id);
    }
    EXPECT_EQ(dir.read("CommoFiles/CommSetting.csv"), "1,9600,0\n");
}

TEST_F(LinkCoreTest, MissingSettingsAndMissingPortAreEachShownOnce) {
    // No settings file exists, and COM1 is pointed at a device that does not exist for this run
    // only, so both failures happen in one start-up.
    portMap().overrideForRun(1, "/dev/does-not-exist-zep");
    startUp();
    // Flushed so any message still queued on the window reaches `shown` before it is counted.
    window_.flush();
    ASSERT_EQ(shown.size(), 2u);
    // rfind(text, 0) == 0 holds only when the message starts with text, which leaves room for
    // details after it.
    EXPECT_EQ(shown[0].rfind("Failed to read the COM port configuration file.", 0), 0u);
    EXPECT_EQ(shown[1].rfind("Failed to open the port.", 0), 0u);
    // The device and the system's reason follow.
    EXPECT_NE(shown[1].find("/dev/does-not-exist-zep: No such file or directory"),
              std::string::npos)
        << shown[1];
    EXPECT_TRUE(threads().running(ThreadId::SerialSender));  // start-up goes on without a port
    shutDown();
    // The defaults are written back.
    EXPECT_EQ(dir.read("CommoFiles/CommSetting.csv"), "1,4800,0\n");
}

TEST_F(LinkCoreTest, ASettingsFolderThatCannotBeUsedIsShownOnceInsteadOfTheUnreadableFile) {
    LinkOptions options;
    // The caller's settingsProblem takes the place of the usual message about the unreadable file.
    options.settingsProblem = "The settings folder /x cannot be used: Permission denied.";
    namespace fs = std::filesystem;
    setSettingsDirectory("");  // nothing can be read or written
    startUp(options);
    window_.flush();
    // Only the given problem is shown; no read-failure message is added to it.
    EXPECT_EQ(shown, std::vector<std::string>{options.settingsProblem});
    // With nothing read, the default port number 1 is used.
    EXPECT_EQ(SerialPort().portNumber(), 1);
    shutDown();
    resetSettingsDirectory();
    // No CommoFiles folder appears in the temporary directory, so shutdown wrote nothing there.
    EXPECT_FALSE(fs::exists(dir.path() / "CommoFiles"));
}

TEST_F(LinkCoreTest, ABitRateForOneRunIsNotSaved) {
    dir.write("CommoFiles/CommSetting.csv", "1,4800,5\n");
    LinkOptions options;
    // A bitRate in LinkOptions overrides the file's rate for this run only.
    options.bitRate = 38400;
    startUp(options);
    EXPECT_EQ(SerialPort().bitRate(), 38400);
    shutDown();
    // After shutdown the file still holds 4800 and its third field of 5.
    EXPECT_EQ(dir.read("CommoFiles/CommSetting.csv"), "1,4800,5\n");
}

TEST_F(LinkCoreTest, ErrorBoxesFollowTheirTable) {
    struct Case {
        uintptr_t wParam;
        intptr_t lParam;
        bool busy;
        const char* text;  // how the text shown starts; null: nothing shown
    };
    // Each row sends UM_SHOW_ERROR with the given wParam and lParam. The fourth and fifth rows
    // show that a busy box suppresses a new one unless wParam is 1. An lParam of 7 shows nothing.
    const Case cases[] = {
        {0, 0, false, "Failed to open the port.\nPlease confirm the port connection."},
        {0, 1, false, nullptr},  // row 1 is disabled
        {0, 3, false, "Failed to connect the COM port."},
        {0, 0, true, nullptr},  // another box is open
        {1, 3, true, "Failed to connect the COM port."},
        {0, 7, false, nullptr},
    };
    for (const Case& c : cases) {
        shown.clear();
        flags::messageBoxBusy = c.busy;
        // The message counts as handled even when no box is shown.
        EXPECT_TRUE(core.handleWindowMessage(Message{UM_SHOW_ERROR, c.wParam, c.lParam}));
        if (c.text) {
            ASSERT_EQ(shown.size(), 1u);
            EXPECT_EQ(shown[0].rfind(c.text, 0), 0u) << shown[0];
        } else {
            EXPECT_TRUE(shown.empty());
        }
    }
    // A message id that is not one of the core's is reported as not handled.
    EXPECT_FALSE(core.handleWindowMessage(Message{0x8333, 0, 0}));
}

}  // namespace
}  // namespace zep
