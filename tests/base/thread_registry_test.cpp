/*
 * Tests the global thread registry, threads(): starting a thread under a ThreadId, posting
 * messages to it, stopping it and asking whether it runs. RecordingThread keeps the messages it
 * handled, so the tests can check them after the registry owns the thread. TearDown clears the
 * registry and drops any ManualClock, because both outlive a single test.
 */
#include "base/ThreadRegistry.h"

#include <gtest/gtest.h>

#include "platform/Clock.h"
#include "support/RecordingWindow.h"
#include "support/Wait.h"

namespace zep {
namespace {

using test::RecordingThread;

class ThreadRegistryTest : public ::testing::Test {
  protected:
    void TearDown() override {
        // A ManualClock lives on the test's stack, so it must not stay installed after the test.
        setClock(nullptr);
        threads().clear();
    }
};

TEST_F(ThreadRegistryTest, PostsReachTheRegisteredThreadAndStopEndsIt) {
    auto t = std::make_unique<RecordingThread>();
    RecordingThread* raw = t.get();
    // The registry takes ownership; the raw pointer is kept only for inspection.
    threads().start(ThreadId::CommandGenerator, std::move(t));
    EXPECT_TRUE(threads().post(ThreadId::CommandGenerator, 0x8569));
    EXPECT_FALSE(threads().post(ThreadId::SerialSender, 0x8103));  // nothing registered there
    EXPECT_TRUE(threads().stop(ThreadId::CommandGenerator));
    EXPECT_TRUE(raw->hasEnded());
    // The message posted before stop() was handled before the thread ended.
    EXPECT_EQ(raw->count(0x8569), 1u);
    EXPECT_FALSE(threads().running(ThreadId::CommandGenerator));
    EXPECT_FALSE(threads().post(ThreadId::CommandGenerator, 0x8569));  // ended: dropped
}

TEST_F(ThreadRegistryTest, StopGivesUpOnAThreadThatIgnoresQuitAfterFiftyTwoTries) {
    ManualClock clock;
    setClock(&clock);
    // With true, this recorder keeps running through quit messages, as the checks below show.
    auto t = std::make_unique<RecordingThread>(true);
    RecordingThread* raw = t.get();
    threads().start(ThreadId::SerialReceiver, std::move(t));
    EXPECT_FALSE(threads().stop(ThreadId::SerialReceiver));
    // 52 quit messages with about 100 ms between them.
    EXPECT_FALSE(raw->hasEnded());
    EXPECT_TRUE(test::waitFor([&] { return raw->count(UM_THREAD_QUIT) == 52; }));
    // 52 tries leave 51 gaps; at 90 to 100 ms each, that is 4590 to 5100 ms on the manual clock.
    EXPECT_GE(clock.nowMs(), 51 * 90);
    EXPECT_LE(clock.nowMs(), 51 * 100);
    // A failed stop leaves the thread alive and still taking posts.
    EXPECT_TRUE(raw->post(0x1234));  // still running on its own
}

TEST_F(ThreadRegistryTest, StoppingAnEndedOrMissingThreadSucceeds) {
    // With nothing registered under this id, stop() reports success.
    EXPECT_TRUE(threads().stop(ThreadId::MenuLoader));
    auto t = std::make_unique<RecordingThread>();
    RecordingThread* raw = t.get();
    threads().start(ThreadId::MenuLoader, std::move(t));
    raw->post(UM_THREAD_QUIT);
    ASSERT_TRUE(raw->waitEnded(3000));
    EXPECT_TRUE(threads().stop(ThreadId::MenuLoader));
    EXPECT_EQ(raw->count(UM_THREAD_QUIT), 0u);  // the quit was handled, not recorded
}

}  // namespace
}  // namespace zep
