/*
 * Tests TimerDispatcher::onTimer, which maps timer ids to actions. Link timers post messages to
 * the command generator thread. Window timers call a WindowTimerActions method, and one-shot
 * timers are killed on the window. Timer 17 is the answer watchdog, which tells the answer
 * analyser about a lost link. Timer 20 polls the rotator only while the serial port is open. The
 * fixture registers recording threads for the receiver, the analyser and the generator, so each
 * test can read back what every thread was sent.
 */
#include "base/TimerDispatcher.h"

#include <gtest/gtest.h>

#include "base/Messages.h"
#include "serial/LineWatch.h"
#include "support/PortFixture.h"
#include "support/Wait.h"

namespace zep {
namespace {

// Records each window call, so a test can tell which method a timer id reached.
class CountingActions final : public WindowTimerActions {
  public:
    void controlTimer(uint32_t id) override { control.push_back(id); }
    void redrawMainReadout() override { ++mainReadout; }
    void redrawSubReadout() override { ++subReadout; }
    void startupPaint() override { ++paint; }
    void fullRedraw() override { ++full; }
    void peakHoldEnded() override { ++peak; }
    void destroySplash() override { ++splash; }
    void macroNext() override { ++macro; }
    std::vector<uint32_t> control;
    int mainReadout = 0, subReadout = 0, paint = 0, full = 0, peak = 0, splash = 0, macro = 0;
};

class TimerDispatcherTest : public test::PortFixture {
  protected:
    void SetUp() override {
        PortFixture::SetUp();
        for (ThreadId id :
             {ThreadId::SerialReceiver, ThreadId::AnswerAnalyser, ThreadId::CommandGenerator}) {
            auto t = std::make_unique<test::RecordingThread>();
            // The registry owns the threads; this array keeps raw pointers indexed by the ThreadId
            // value.
            recorders[static_cast<size_t>(id)] = t.get();
            threads().start(id, std::move(t));
        }
    }
    test::RecordingThread& thread(ThreadId id) { return *recorders[static_cast<size_t>(id)]; }
    // Messages a thread received, once it has handled what was posted.
    std::vector<uint32_t> received(ThreadId id) {
        EXPECT_TRUE(thread(id).flush());
        return thread(id).ids();
    }

    // Sized by ThreadId::Count; entries for unregistered threads stay null, so thread() may only
    // be used for the three started in SetUp.
    test::RecordingThread* recorders[static_cast<size_t>(ThreadId::Count)] = {};
    CountingActions actions;
    LineWatch lineWatch;
    // Declared after actions and lineWatch, so both are built before the dispatcher takes
    // references to them.
    TimerDispatcher dispatcher{actions, lineWatch};
};

TEST_F(TimerDispatcherTest, LinkTimersPostTheirMessages) {
    struct Case {
        uint32_t timer;
        ThreadId target;
        uint32_t message;
    };
    // Every link timer here goes to the command generator; timer 26 asks for a retry of the link.
    const Case cases[] = {
        {4, ThreadId::CommandGenerator, 0x8107},         {5, ThreadId::CommandGenerator, 0x8108},
        {8, ThreadId::CommandGenerator, 0x8569},         {23, ThreadId::CommandGenerator, 0x8350},
        {24, ThreadId::CommandGenerator, 0x8351},        {25, ThreadId::CommandGenerator, 0x810F},
        {26, ThreadId::CommandGenerator, UM_RETRY_LINK},
    };
    std::vector<uint32_t> expectSend;
    for (const Case& c : cases) {
        dispatcher.onTimer(c.timer);
        if (c.target == ThreadId::CommandGenerator) expectSend.push_back(c.message);
    }
    // Link timers send nothing to the receiver or to the analyser.
    EXPECT_TRUE(received(ThreadId::SerialReceiver).empty());
    EXPECT_EQ(received(ThreadId::CommandGenerator), expectSend);
    EXPECT_TRUE(received(ThreadId::AnswerAnalyser).empty());
}

TEST_F(TimerDispatcherTest, WindowTimersCallTheWindowAndOneShotsStopThemselves) {
    // Ids 1, 2, 18, 19 and 22 go to controlTimer. The seven ids after them each reach one counter
    // once, and 99 does nothing.
    for (uint32_t id : {1u, 2u, 18u, 19u, 22u, 6u, 7u, 11u, 13u, 14u, 15u, 30u, 99u}) {
        dispatcher.onTimer(id);
    }
    EXPECT_EQ(actions.control, (std::vector<uint32_t>{1, 2, 18, 19, 22}));
    EXPECT_EQ(actions.mainReadout, 1);
    EXPECT_EQ(actions.subReadout, 1);
    EXPECT_EQ(actions.paint, 1);
    EXPECT_EQ(actions.full, 1);
    EXPECT_EQ(actions.peak, 1);
    EXPECT_EQ(actions.splash, 1);
    EXPECT_EQ(actions.macro, 1);
    // Of the timers fired, only 14, 15 and 30 are killed after they run, which marks them as
    // one-shots.
    EXPECT_EQ(window.killed(), (std::vector<uint32_t>{14, 15, 30}));
}

TEST_F(TimerDispatcherTest, WatchdogDecidesFromWritesAndTheLine) {
    struct Case {
        const char* name;
        bool portOpen;
        bool written;
        bool inputWaiting;
        bool hungUp;
        bool linkLost;
    };
    // The link counts as lost if a write got no answer waiting, if the port is closed or if the
    // line hung up.
    const Case cases[] = {
        {"written, nothing came back", true, true, false, false, true},
        {"written, an answer is waiting", true, true, true, false, false},
        {"nothing written, line fine", true, false, false, false, false},
        {"nothing written, port closed", false, false, false, false, true},
        {"nothing written, line lost", true, false, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.name);
        test::Pty line;
        // For this case, port 1 points at a fresh pty, so no case sees another case's line.
        portMap().overrideForRun(1, line.slavePath());
        SerialPort port;
        // SerialPort objects share one port state, as the temporaries in the rotator test show, so
        // this clears any port left open earlier.
        port.close();
        if (c.portOpen) {
            ASSERT_TRUE(port.open());
            // Takes the four bytes that the open writes to the line, so they do not stay queued.
            line.read(4);
        }
        if (c.inputWaiting) {
            line.write("FA00700000;");
            // Waits until the answer sits in the port's input queue, so the watchdog can see it.
            ASSERT_TRUE(test::waitFor([&] { return port.checkStatus().inQueue > 0; }));
        }
        if (c.hungUp) line.hangUp();
        flags::writtenSinceCheck = c.written;
        const size_t before = received(ThreadId::AnswerAnalyser).size();
        dispatcher.onTimer(17);
        // A lost link is exactly one message to the analyser.
        EXPECT_EQ(received(ThreadId::AnswerAnalyser).size() - before, c.linkLost ? 1u : 0u);
        EXPECT_FALSE(flags::writtenSinceCheck);
        port.close();
    }
}

TEST_F(TimerDispatcherTest, RotatorPollOnlyWhileThePortIsUp) {
    // The port is closed here, so no poll is posted.
    dispatcher.onTimer(20);
    EXPECT_TRUE(received(ThreadId::CommandGenerator).empty());
    ASSERT_TRUE(SerialPort().open());
    dispatcher.onTimer(20);
    EXPECT_EQ(received(ThreadId::CommandGenerator), std::vector<uint32_t>{UM_ROTATOR_POLL});
}

TEST_F(TimerDispatcherTest, AnalysisRestartsTheWatchdogForThreeSeconds) {
    // Restarting arms timer 17 for 3000 ms, and stopping sets it to 0.
    restartAnswerWatchdog();
    EXPECT_EQ(window.timer(17), 3000);
    stopAnswerWatchdog();
    EXPECT_EQ(window.timer(17), 0);
}

}  // namespace
}  // namespace zep
