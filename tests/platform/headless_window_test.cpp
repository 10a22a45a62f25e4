/*
 * Tests HeadlessWindow through a fixture whose message handler and timer handler record, under one
 * mutex, the ids they receive, and which installs both handlers before calling start(). The
 * message handler also tracks whether every message ran on the window thread and answers with
 * lParam doubled, so a send's return value shows which handler call produced it. Manual timers are
 * driven by a ManualClock passed to setClock and fire only inside runDueTimers(); real timers tick
 * by themselves. TearDown passes setClock a null pointer because a test's ManualClock is a local
 * that is gone by then.
 */
#include "platform/HeadlessWindow.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/Clock.h"
#include "support/Wait.h"

namespace zep {
namespace {

class HeadlessWindowTest : public ::testing::Test {
  protected:
    void start(HeadlessWindow& w) {
        w.setHandlers(
            [this, &w](const Message& m) -> intptr_t {
                std::lock_guard lock(mutex);
                messages.push_back(m.id);
                // Starts true and is only ever ANDed, so a single message handled off the window
                // thread leaves it false.
                onWindowThread = onWindowThread && w.onWindowThread();
                return m.lParam * 2;
            },
            [this](uint32_t id) {
                std::lock_guard lock(mutex);
                ticks.push_back(id);
            });
        w.start();
    }
    // Returns a copy taken under the lock, because with real timers the tick handler appends from
    // another thread.
    std::vector<uint32_t> tickList() {
        std::lock_guard lock(mutex);
        return ticks;
    }
    void TearDown() override { setClock(nullptr); }

    std::mutex mutex;
    std::vector<uint32_t> messages;
    std::vector<uint32_t> ticks;
    bool onWindowThread = true;
};

TEST_F(HeadlessWindowTest, PostedAndSentMessagesRunOnTheWindowThreadInOrder) {
    HeadlessWindow w(HeadlessWindow::Timers::Manual);
    start(w);
    w.post(0x8333);
    w.post(0x8334);
    EXPECT_EQ(w.send(0x810A, 0, 21), 42);  // waits, so the posts before it are done too
    {
        std::lock_guard lock(mutex);
        EXPECT_EQ(messages, (std::vector<uint32_t>{0x8333, 0x8334, 0x810A}));
        EXPECT_TRUE(onWindowThread);
    }
    // A send from the window thread itself runs at once instead of waiting for itself.
    intptr_t nested = 0;
    // 10 is the nested send's lParam 5 doubled by the handler; a send that waited for its own
    // thread would never return.
    w.invoke([&] { nested = w.send(0x8109, 0, 5); });
    EXPECT_EQ(nested, 10);
}

TEST_F(HeadlessWindowTest, ManualTimersFireOncePerDueCheckAndStopWhenKilled) {
    ManualClock clock(1000);
    setClock(&clock);
    HeadlessWindow w(HeadlessWindow::Timers::Manual);
    start(w);
    // Timer 3 is due every 5 ticks of the clock and timer 8 every 1000, both counted from 1000.
    w.setTimer(3, 5);
    w.setTimer(8, 1000);
    EXPECT_TRUE(w.timerActive(3));
    EXPECT_EQ(w.timerPeriod(8), 1000);
    w.runDueTimers();
    EXPECT_TRUE(tickList().empty());
    clock.advance(5);
    w.runDueTimers();
    EXPECT_EQ(tickList(), std::vector<uint32_t>{3});
    // Ticks that piled up come as one expiry.
    clock.advance(995);
    // The clock is now 2000: timer 3 has missed many periods but adds one 3, and timer 8 reaches
    // its first expiry, giving 3, 3, 8.
    w.runDueTimers();
    EXPECT_EQ(tickList(), (std::vector<uint32_t>{3, 3, 8}));
    w.killTimer(3);
    // Without killTimer, these 5 ticks would make timer 3 due again; the list staying at three
    // entries shows it no longer fires.
    clock.advance(5);
    w.runDueTimers();
    EXPECT_EQ(tickList().size(), 3u);
    EXPECT_FALSE(w.timerActive(3));
}

TEST_F(HeadlessWindowTest, RealTimersTickUntilKilledAndStopEndsEverything) {
    // The default constructor uses real timers, so the ticks below arrive without runDueTimers.
    HeadlessWindow w;
    start(w);
    w.setTimer(17, 5);
    EXPECT_TRUE(test::waitFor([&] { return tickList().size() >= 3; }));
    w.killTimer(17);
    w.flush();
    const size_t afterKill = tickList().size();
    // The count is taken after killTimer and flush, so any tick seen in the next 30 ms would mean
    // the timer outlived the kill.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_EQ(tickList().size(), afterKill);
    w.stop();
    w.post(0x8333);  // dropped, no crash
    // After stop the handler no longer runs: it would have returned 2.
    EXPECT_EQ(w.send(0x8333, 0, 1), 0);
}

}  // namespace
}  // namespace zep
