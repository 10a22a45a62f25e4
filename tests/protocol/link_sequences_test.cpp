/*
 * Tests how CommandGenerator and AnswerAnalyser handle the transceiver link, with a manual clock
 * so that every sleep and timer value is exact. CommandGenerator is driven through request(),
 * which calls its handler on the test thread. AnswerAnalyser is fed answer frames through
 * dispatch() or told of a loss through linkLost(). Each test then reads back what they produced:
 * the commands queued for sending, window posts and timers, messages recorded by the partner
 * threads, the global flags, the link state and the stored radio state. Two parameterised suites
 * cover every way a walk can be interrupted and every kind of identity answer.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "base/Messages.h"
#include "platform/Clock.h"
#include "protocol/AnswerAnalyser.h"
#include "protocol/CommandGenerator.h"
#include "protocol/LinkState.h"
#include "state/Catalogue.h"
#include "state/MenuDefinitions.h"
#include "state/MenuStore.h"
#include "support/PortFixture.h"
#include "support/QueueDrain.h"

namespace zep {
namespace {

// The link sequences of both analysis threads, driven message by message on a manual clock,
// with recording threads standing in for their partners.
class LinkTest : public test::PortFixture {
  protected:
    // Order matters: the manual clock is installed before anything can read the time. The flags
    // and link state are reset here because they live outside the fixture and would otherwise
    // carry over from an earlier test.
    void SetUp() override {
        PortFixture::SetUp();
        setClock(&clock);
        // ASSERT in SetUp stops the test before its body runs if the menu definitions are not all
        // stored.
        ASSERT_EQ(storeMenuDefinitions(), kMenuItemCount);
        flags::aiRestorePending = false;
        flags::aiBeforePowerOff = 0;
        flags::menuReading = false;
        flags::waitBoxOpen = false;
        setLinkState(LinkState::NoLink);
        // One recording thread is started for each of the three partners. The raw pointer is taken
        // before the unique_ptr is moved into threads(), which owns the thread from then on.
        for (ThreadId id :
             {ThreadId::SerialSender, ThreadId::AnswerAnalyser, ThreadId::CommandGenerator}) {
            auto t = std::make_unique<test::RecordingThread>();
            partners[static_cast<size_t>(id)] = t.get();
            threads().start(id, std::move(t));
        }
    }
    // The clock pointer is cleared before the base teardown, so the global setting does not
    // outlive this fixture's clock member.
    void TearDown() override {
        setClock(nullptr);
        PortFixture::TearDown();
    }
    test::RecordingThread& partner(ThreadId id) { return *partners[static_cast<size_t>(id)]; }
    // The partner is flushed first so that messages posted to it are recorded. A failed flush is
    // reported but does not stop the test.
    std::vector<uint32_t> messagesTo(ThreadId id) {
        EXPECT_TRUE(partner(id).flush());
        return partner(id).ids();
    }
    // Commands queued for the serial sender so far, oldest first.
    std::vector<std::string> commands() { return test::drainQueue(sendQueue()); }
    // Only asynchronous posts are collected here; synchronous sends are read through
    // window.sent().
    std::vector<uint32_t> windowPosts() {
        std::vector<uint32_t> out;
        for (const auto& m : window.posted())
            out.push_back(m.id);
        return out;
    }
    // Builds a zero-filled, slot-sized frame without the trailing semicolon, in the same form as
    // the "AI0" frame dequeued in the test below. The analyser's result is returned unchanged;
    // tests compare it with 0 or 1.
    int dispatch(const char* text) {
        char frame[RingQueue::kSlotSize] = {};
        std::memcpy(frame, text, std::strlen(text));
        return receiver.dispatch(frame);
    }
    // The handler runs on the calling thread, so everything it queues, sleeps or sets is visible
    // as soon as this returns.
    void request(uint32_t id, uintptr_t w = 0, intptr_t l = 0) { sender.handle(Message{id, w, l}); }

    // Starts at 0, so sleptMs() is the total slept since SetUp and lastAnswerMs() equals the
    // advances made.
    ManualClock clock{0};
    CommandGenerator sender;
    AnswerAnalyser receiver;
    // Indexed by ThreadId; entries for threads that were never started stay null.
    test::RecordingThread* partners[static_cast<size_t>(ThreadId::Count)] = {};
};

using V = std::vector<std::string>;

// With the mirror at 0, the request opens the port and queues a switch-on followed by a read, with
// 20 ms of sleep. Nothing is put into the receive queue.
TEST_F(LinkTest, SwitchingAutoInformationOnOpensThePortAndAsks) {
    request(0x8501);
    EXPECT_TRUE(SerialPort().isOpen());
    EXPECT_EQ(commands(), (V{"AI1;", "AI;"}));
    EXPECT_EQ(clock.sleptMs(), 20);
    EXPECT_TRUE(receiveQueue().size() == 0);
}

// With the mirror at 1 and power at 0, the switch-off clears both flags. It also places its own
// "AI0" answer in the receive queue, because the analyser is notified and the walks are stopped as
// if the radio had answered.
TEST_F(LinkTest, SwitchingAutoInformationOffInjectsTheAnswer) {
    stateMirror().ai.set(1);
    stateMirror().ps.set(0);
    flags::aiRequested = true;
    flags::aiBeforePowerOff = 1;
    request(0x8501);
    EXPECT_EQ(commands(), (V{"AI0;", "AI;"}));
    EXPECT_EQ(clock.sleptMs(), 45);
    EXPECT_FALSE(flags::aiRequested);
    EXPECT_EQ(flags::aiBeforePowerOff, 0);
    char frame[RingQueue::kSlotSize];
    // dequeue returns the frame length, 3, because frames carry no semicolon.
    ASSERT_EQ(receiveQueue().dequeue(frame), 3);
    EXPECT_EQ(std::string(frame, 3), "AI0");
    EXPECT_EQ(messagesTo(ThreadId::AnswerAnalyser), std::vector<uint32_t>{UM_FRAME_RECEIVED});
    EXPECT_EQ(messagesTo(ThreadId::CommandGenerator), std::vector<uint32_t>{UM_STOP_WALKS});
}

// The mirror value 2 is neither 0 nor 1, so no command is queued.
TEST_F(LinkTest, TogglesSendNothingForAStrangeMirrorValue) {
    stateMirror().ai.set(2);
    request(0x8501);
    EXPECT_TRUE(commands().empty());
}

// PS1; is sent twice with 1600 ms of sleep. The single PS; read is sent later, when the 100 ms
// timer's message arrives, and that message also kills the timer.
TEST_F(LinkTest, PowerOnSendsTwiceThenReadsOnce) {
    request(0x8502);
    EXPECT_EQ(commands(), (V{"PS1;", "PS1;"}));
    EXPECT_EQ(clock.sleptMs(), 1600);
    EXPECT_EQ(window.timer(timer::kPowerOnRead), 100);
    request(UM_POWER_ON_READ);
    EXPECT_EQ(window.timer(timer::kPowerOnRead), 0);
    EXPECT_EQ(commands(), V{"PS;"});
}

// The power-off read timer survives its first tick and is killed on the second, giving exactly two
// PS; reads.
TEST_F(LinkTest, PowerOffReadsTwiceOnItsTimer) {
    stateMirror().ps.set(1);
    request(0x8502);
    EXPECT_EQ(commands(), V{"PS0;"});
    EXPECT_EQ(window.timer(timer::kPowerOffRead), 50);
    request(UM_POWER_OFF_READ);
    EXPECT_EQ(window.timer(timer::kPowerOffRead), 50);
    request(UM_POWER_OFF_READ);
    EXPECT_EQ(window.timer(timer::kPowerOffRead), 0);
    EXPECT_EQ(commands(), (V{"PS;", "PS;"}));
}

// The absolute power request runs the same sequences whatever the mirror says; other values
// send nothing.
TEST_F(LinkTest, AbsolutePowerRequestsIgnoreTheMirror) {
    stateMirror().ps.set(1);
    request(UM_SET_POWER, 0, 1);
    EXPECT_EQ(commands(), (V{"PS1;", "PS1;"}));
    EXPECT_EQ(window.timer(timer::kPowerOnRead), 100);
    stateMirror().ps.set(0);
    request(UM_SET_POWER, 0, 0);
    EXPECT_EQ(commands(), V{"PS0;"});
    EXPECT_EQ(window.timer(timer::kPowerOffRead), 50);
    // lparam 1 means on and 0 means off; any other value is ignored.
    request(UM_SET_POWER, 0, 2);
    EXPECT_TRUE(commands().empty());
}

TEST_F(LinkTest, PollAsksForPowerAndAutoInformationWhileTheLinkIsUp) {
    struct Case {
        int32_t ai, ps;
        V sent;
        int64_t sleptMs;
    };
    // Only a mirror with auto-information on polls. The AI read is added only when power is also
    // on, with 30 ms between the two reads.
    const Case cases[] = {
        {0, 1, {}, 0},
        {1, 0, {"PS;"}, 0},
        {1, 1, {"PS;", "AI;"}, 30},
    };
    for (const Case& c : cases) {
        stateMirror().ai.set(c.ai);
        stateMirror().ps.set(c.ps);
        // The clock accumulates across the cases, so each case measures only its own sleep.
        const int64_t before = clock.sleptMs();
        request(UM_POLL);
        EXPECT_EQ(commands(), c.sent) << c.ai << c.ps;
        EXPECT_EQ(clock.sleptMs() - before, c.sleptMs);
    }
}

// The two identity reads are 50 ms apart, and the link state moves on to IdentityRequested.
TEST_F(LinkTest, IdentityReadsArePaced) {
    request(UM_READ_IDENTITY);
    EXPECT_EQ(commands(), (V{"ID;", "IDORVN;"}));
    EXPECT_EQ(clock.sleptMs(), 50);
    EXPECT_EQ(linkState(), LinkState::IdentityRequested);
}

TEST_F(LinkTest, ReadWalkVisitsEveryRowThenStartsTheMenuWalk) {
    request(UM_START_READ_WALK);
    EXPECT_EQ(window.timer(timer::kReadWalk), 30);
    EXPECT_TRUE(flags::menuReading);
    // One step per read row. The last step ends the read walk and starts the menu walk with its
    // own 30 ms timer.
    for (int step = 0; step < kReadCommandRowCount; ++step)
        request(UM_READ_WALK_STEP);
    const V sent = commands();
    EXPECT_EQ(window.timer(timer::kReadWalk), 0);
    EXPECT_FALSE(sender.readWalkRunning());
    EXPECT_TRUE(sender.menuWalkRunning());
    EXPECT_EQ(window.timer(timer::kMenuWalk), 30);

    // Identity and auto-information are not read by the walk.
    for (const auto& c : sent) {
        EXPECT_NE(c, "ID;");
        EXPECT_NE(c.substr(0, 2), "AI");
    }
    ASSERT_GE(sent.size(), 18u);
    EXPECT_EQ(sent.front(), "RT;");
    // The equaliser reads close the walk, running PE000 to PE222 over the digits 0, 1, 2 with 1
    // skipped in the first place.
    const V pe(sent.end() - 18, sent.end());
    EXPECT_EQ(pe, (V{"PE000;", "PE001;", "PE002;", "PE010;", "PE011;", "PE012;", "PE020;", "PE021;",
                     "PE022;", "PE200;", "PE201;", "PE202;", "PE210;", "PE211;", "PE212;", "PE220;",
                     "PE221;", "PE222;"}));
    // Returns the index of the first match, or sent.size() when the command is absent.
    auto at = [&](const std::string& c) {
        return std::find(sent.begin(), sent.end(), c) - sent.begin();
    };
    // Each check pins a pair or a list that must be read back to back, in order.
    EXPECT_EQ(at("NR1;"), at("NR0;") + 1);
    EXPECT_EQ(at("KM5;"), at("KM1;") + 4);
    EXPECT_EQ(at("RI8;"), at("RI0;") + 8);
    EXPECT_EQ(at("FB;"), at("FA;") + 1);
    // 72 rows are read: 49 single reads, 16 pairs and the lists of BP, CO, RM, KM, RI, BG
    // and PE (39 reads). Pairs and lists are 25 ms apart; each equaliser read is followed by
    // 25 ms.
    EXPECT_EQ(sent.size(), 120u);
    // 16 pair gaps, plus 15 gaps inside the six 21-read lists (21 − 6), plus 18 gaps after the PE
    // reads: 49 × 25 ms = 1225 ms.
    EXPECT_EQ(clock.sleptMs(), (16 + 15 + 18) * 25);
}

TEST_F(LinkTest, MenuWalkReadsEveryItemThenTheLinkRuns) {
    request(UM_START_MENU_WALK);
    // Because the second start rewinds, 149 steps still give EX001 to EX149 once each.
    request(UM_START_MENU_WALK);  // a second start only rewinds
    for (int n = 1; n <= 149; ++n)
        request(UM_MENU_WALK_STEP);
    const V sent = commands();
    ASSERT_EQ(sent.size(), 149u);
    EXPECT_EQ(sent.front(), "EX001;");
    // Index n − 1 holds item n, so position 97 is EX098.
    EXPECT_EQ(sent[97], "EX098;");
    EXPECT_EQ(sent.back(), "EX149;");
    EXPECT_FALSE(sender.menuWalkRunning());
    EXPECT_FALSE(flags::menuReading);
    EXPECT_EQ(window.timer(timer::kMenuWalk), 0);
    // Everything the panel held back while the walks ran is drawn again: notch, contour,
    // pitch, modes with the shift bar, width and offset bars.
    EXPECT_EQ(windowPosts(), (std::vector<uint32_t>{0x8305, 0x8307, 0x8322, 0x8345, 0x834D}));
    EXPECT_EQ(linkState(), LinkState::Running);
}

TEST_F(LinkTest, WalksReportTheirProgressInPercentOfTheirReads) {
    std::vector<int> seen;
    setWalkProgressObserver([&seen](int p) { seen.push_back(p); });
    request(UM_START_READ_WALK);
    for (int step = 0; step < kReadCommandRowCount; ++step)
        request(UM_READ_WALK_STEP);
    // The read rows are the first part of the whole: 72 of 72 + 149 reads.
    EXPECT_EQ(walkProgress(), kReadCommandRowCount * 100 / (kReadCommandRowCount + 149));
    for (int n = 1; n <= 148; ++n)
        request(UM_MENU_WALK_STEP);
    // After 148 menu reads, (72 + 148) × 100 / 221 = 22000 / 221 = 99.
    EXPECT_EQ(walkProgress(), 99);
    request(UM_MENU_WALK_STEP);
    EXPECT_EQ(walkProgress(), -1);  // done: no walk runs
    // 0 to 100 is 101 values, plus the final -1.
    ASSERT_GE(seen.size(), 102u);   // every percent once, then the end
    EXPECT_EQ(seen.front(), 0);
    // The final -1 is left out of the sort check because it follows 100.
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end() - 1));
    EXPECT_EQ(seen[seen.size() - 2], 100);
    EXPECT_EQ(seen.back(), -1);

    // A menu walk of its own counts its own reads; stopping it ends the progress.
    request(UM_START_MENU_WALK);
    for (int n = 1; n <= 15; ++n)
        request(UM_MENU_WALK_STEP);
    // 1500 / 149 = 10: counted over the menu walk's own 149 reads, not the combined 221.
    EXPECT_EQ(walkProgress(), 15 * 100 / 149);
    request(UM_STOP_WALKS);
    EXPECT_EQ(walkProgress(), -1);
    setWalkProgressObserver(nullptr);
}

// The answer at 5000 ms stamps lastAnswerMs. The loss flag is raised by the loss and cleared as
// soon as the state moves to IdentityRequested.
TEST_F(LinkTest, AnswersAreTimedAndALossIsRememberedUntilTheLinkComesBack) {
    clock.advance(5000);
    dispatch("PS1");
    EXPECT_EQ(lastAnswerMs(), 5000);
    setLinkState(LinkState::Running);
    receiver.linkLost();
    EXPECT_TRUE(linkWasLost());
    EXPECT_EQ(linkState(), LinkState::NoLink);
    setLinkState(LinkState::IdentityRequested);
    EXPECT_FALSE(linkWasLost());
}

// How a walk gets interrupted: the COM key pressed again, the link lost, the radio switched off.
enum class Interruption { ComKey, LinkLoss, PowerOff };

// One row of the six-way product of walk kind and interruption.
struct InterruptedWalkCase {
    bool menuWalk;  // false: interrupted during the read walk
    Interruption by;
};

// Used by gtest to print the parameter of a failing case. kBy must keep the enum's order because
// it is indexed by the enum's value.
std::ostream& operator<<(std::ostream& out, const InterruptedWalkCase& c) {
    static const char* const kBy[] = {"COM key", "link loss", "power off"};
    return out << (c.menuWalk ? "menu walk" : "read walk") << " stopped by "
               << kBy[static_cast<int>(c.by)];
}

class InterruptedWalkTest : public LinkTest,
                            public ::testing::WithParamInterface<InterruptedWalkCase> {};

TEST_P(InterruptedWalkTest, ClearsTheReadingFlagAndRedrawsWhatThePanelHeld) {
    const InterruptedWalkCase& c = GetParam();
    request(UM_START_READ_WALK);
    // For a menu walk, 75 steps run: 72 read steps, which finish the read walk, then 3 menu steps.
    // For a read walk, 20 steps stay inside its 72 rows.
    for (int step = 0; step < (c.menuWalk ? kReadCommandRowCount + 3 : 20); ++step)
        request(c.menuWalk && sender.menuWalkRunning() ? UM_MENU_WALK_STEP : UM_READ_WALK_STEP);
    ASSERT_EQ(sender.menuWalkRunning(), c.menuWalk);
    ASSERT_TRUE(flags::menuReading);
    // While a walk runs, the panel holds its redraws, so nothing has been posted yet.
    ASSERT_TRUE(windowPosts().empty());

    // Power and auto-information are on in both the radio state and the mirror, so each
    // interruption finds a link that is up.
    radioState().ai.set(1);
    stateMirror().ai.set(1);
    radioState().ps.set(1);
    stateMirror().ps.set(1);
    flags::aiRequested = true;
    flags::waitBoxOpen = true;  // the user pressed MENU during the walk
    switch (c.by) {
        case Interruption::ComKey:
            request(UM_TOGGLE_AI);
            break;
        case Interruption::LinkLoss:
            receiver.linkLost();
            break;
        case Interruption::PowerOff:
            dispatch("PS0");
            break;
    }
    // The stop request reaches the command thread as a message; hand it over.
    const std::vector<uint32_t> toCommands = messagesTo(ThreadId::CommandGenerator);
    ASSERT_NE(std::find(toCommands.begin(), toCommands.end(), UM_STOP_WALKS), toCommands.end());
    // The recording partner only stores the stop, so it is delivered to the generator here by
    // hand.
    request(UM_STOP_WALKS);

    EXPECT_FALSE(sender.readWalkRunning());
    EXPECT_FALSE(sender.menuWalkRunning());
    EXPECT_FALSE(flags::menuReading);
    const std::vector<uint32_t> posts = windowPosts();
    // Each held redraw is posted exactly once, whichever walk was running and however it was
    // stopped.
    for (uint32_t held : {0x8305u, 0x8307u, 0x8322u, 0x8345u, 0x834Du})
        EXPECT_EQ(std::count(posts.begin(), posts.end(), held), 1) << std::hex << held;
    // The menu reading box stops waiting.
    EXPECT_EQ(std::count(posts.begin(), posts.end(), UM_WAIT_DONE), 1);
    // A second stop, with nothing running, redraws nothing more.
    request(UM_STOP_WALKS);
    EXPECT_EQ(windowPosts().size(), posts.size());
}

INSTANTIATE_TEST_SUITE_P(Walks, InterruptedWalkTest,
                         ::testing::Values(InterruptedWalkCase{false, Interruption::ComKey},
                                           InterruptedWalkCase{false, Interruption::LinkLoss},
                                           InterruptedWalkCase{false, Interruption::PowerOff},
                                           InterruptedWalkCase{true, Interruption::ComKey},
                                           InterruptedWalkCase{true, Interruption::LinkLoss},
                                           InterruptedWalkCase{true, Interruption::PowerOff}));

// The read walk and the keyer reads run together, and a single stop kills both timers.
TEST_F(LinkTest, StoppingTheWalksStopsTheirTimers) {
    request(UM_START_READ_WALK);
    request(UM_START_KEYER_READS);
    request(UM_KEYER_READ_STEP);
    request(UM_STOP_WALKS);
    EXPECT_FALSE(sender.readWalkRunning());
    EXPECT_EQ(window.timer(timer::kReadWalk), 0);
    EXPECT_EQ(window.timer(timer::kKeyerRead), 0);
    // Drains the queue so that the next check sees only the new keyer read.
    commands();
    request(UM_START_KEYER_READS);
    request(UM_KEYER_READ_STEP);
    EXPECT_EQ(commands(), V{"KM1;"});  // the counter started again
}

TEST_F(LinkTest, KeyerReadsReadFiveMemoriesThenStop) {
    request(UM_START_KEYER_READS);
    EXPECT_EQ(window.timer(timer::kKeyerRead), 30);
    // Six ticks: five reads, then a sixth that finds the counter past 5 and kills the timer.
    for (int i = 0; i < 6; ++i)
        request(UM_KEYER_READ_STEP);
    EXPECT_EQ(commands(), (V{"KM1;", "KM2;", "KM3;", "KM4;", "KM5;"}));
    EXPECT_EQ(window.timer(timer::kKeyerRead), 0);
}

TEST_F(LinkTest, AutoInformationComingOnReadsTheIdentity) {
    // A return of 1 goes with a changed display. UM_AI_CAME_ON goes to the window as a synchronous
    // send, apart from the single post.
    EXPECT_EQ(dispatch("AI1"), 1);
    EXPECT_EQ(messagesTo(ThreadId::CommandGenerator), std::vector<uint32_t>{UM_READ_IDENTITY});
    ASSERT_EQ(window.sent().size(), 1u);
    EXPECT_EQ(window.sent()[0].id, UM_AI_CAME_ON);
    EXPECT_EQ(windowPosts(), std::vector<uint32_t>{0x833A});
    EXPECT_EQ(stateMirror().ai.get(), 1);
    // Every answer restarts the 3000 ms watchdog.
    EXPECT_EQ(window.timer(timer::kWatchdog), 3000);
}

TEST_F(LinkTest, AutoInformationOffWhileRequestedAsksAgainQuietly) {
    radioState().ai.set(1);
    flags::aiRequested = true;
    // The analyser returns 0 and posts nothing to the window. It sends 0x8501 to the generator
    // again, so the switch-on is asked for once more.
    EXPECT_EQ(dispatch("AI0"), 0);
    EXPECT_EQ(messagesTo(ThreadId::CommandGenerator), std::vector<uint32_t>{0x8501});
    EXPECT_TRUE(windowPosts().empty());
    EXPECT_EQ(stateMirror().ai.get(), 0);
}

TEST_F(LinkTest, AutoInformationOffStopsPollingAndZeroesTheMeters) {
    radioState().ai.set(1);
    radioState().rm.set(120);
    radioState().sm[1].set(200);
    setLinkState(LinkState::Running);
    // Without aiRequested and with the link Running, AI0 stops the walks, zeroes the meters and
    // drops the link to NoLink.
    EXPECT_EQ(dispatch("AI0"), 1);
    EXPECT_EQ(messagesTo(ThreadId::CommandGenerator), std::vector<uint32_t>{UM_STOP_WALKS});
    EXPECT_EQ(radioState().rm.get(), 0);
    EXPECT_EQ(radioState().sm[1].get(), 0);
    EXPECT_EQ(windowPosts(), (std::vector<uint32_t>{0x8321, 0x8337, 0x833A}));
    EXPECT_EQ(linkState(), LinkState::NoLink);
}

// One identity answer, the link state it arrives in, and the expected messages, error boxes, state
// and stored identity.
struct IdentityCase {
    const char* frame;
    LinkState before;  // IdentityRequested: the program's identity check is pending
    std::vector<uint32_t> toCommands;
    size_t errorBoxes;
    LinkState state;
    int32_t id;  // the stored identity afterwards (251 before; only 251 and 252 are stored)
};

class IdentityTest : public LinkTest, public ::testing::WithParamInterface<IdentityCase> {};

TEST_P(IdentityTest, DecidesWhetherTheReadWalkStarts) {
    const IdentityCase& c = GetParam();
    // The identity is preset to 251 so that the stored value shows whether the answer was
    // accepted.
    radioState().id.set(251);
    setLinkState(c.before);
    dispatch(c.frame);
    EXPECT_EQ(messagesTo(ThreadId::CommandGenerator), c.toCommands);
    EXPECT_EQ(window.countPosted(UM_SHOW_ERROR, 1, 3), c.errorBoxes);
    EXPECT_EQ(linkState(), c.state);
    EXPECT_EQ(radioState().id.get(), c.id);
}

constexpr LinkState kPending = LinkState::IdentityRequested;
constexpr LinkState kRunning = LinkState::Running;

// Only a four-digit identity arriving in IdentityRequested changes anything. 251 and 252 start the
// read walk; any other number raises one error box, sends 0x8501 and marks the link Unsupported.
INSTANTIATE_TEST_SUITE_P(
    Answers, IdentityTest,
    ::testing::Values(
        IdentityCase{"ID0251", kPending, {UM_START_READ_WALK}, 0, LinkState::Reading, 251},
        IdentityCase{"ID0252", kPending, {UM_START_READ_WALK}, 0, LinkState::Reading, 252},
        IdentityCase{"ID0253", kPending, {0x8501}, 1, LinkState::Unsupported, 251},
        IdentityCase{"IDORVN123", kPending, {}, 0, kPending, 251},
        // Not an identity: too few or too many digits, or no field at all.
        IdentityCase{"ID025", kPending, {}, 0, kPending, 251},
        IdentityCase{"ID02520", kPending, {}, 0, kPending, 251},
        IdentityCase{"ID", kPending, {}, 0, kPending, 251},
        // Nobody asked: a typed "ID;" or another program's check while the link runs.
        IdentityCase{"ID", kRunning, {}, 0, kRunning, 251},
        IdentityCase{"ID0250", kRunning, {}, 0, kRunning, 251},
        IdentityCase{"ID0252", kRunning, {}, 0, kRunning, 251},
        IdentityCase{"ID0252", LinkState::NoLink, {}, 0, LinkState::NoLink, 251}));

TEST_F(LinkTest, PowerOffAndOnRestoresAutoInformation) {
    radioState().ps.set(1);
    stateMirror().ps.set(1);
    radioState().ai.set(1);
    stateMirror().ai.set(1);
    radioState().sm[1].set(100);
    dispatch("PS0");
    // The analyser zeroes the meter and remembers in aiBeforePowerOff that auto-information was
    // on.
    EXPECT_EQ(linkState(), LinkState::PoweredOff);
    EXPECT_EQ(radioState().sm[1].get(), 0);
    EXPECT_EQ(flags::aiBeforePowerOff, 1);
    EXPECT_EQ(messagesTo(ThreadId::CommandGenerator), std::vector<uint32_t>{UM_STOP_WALKS});
    dispatch("PS1");
    // When power returns, the restore is armed, the mirror is set to auto-information off, and
    // 0x8501 is sent to the generator.
    EXPECT_TRUE(flags::aiRestorePending);
    EXPECT_EQ(stateMirror().ai.get(), 0);
    EXPECT_EQ(stateMirror().ps.get(), 1);
    EXPECT_EQ(messagesTo(ThreadId::CommandGenerator),
              (std::vector<uint32_t>{UM_STOP_WALKS, 0x8501}));
    // The transceiver answers the toggle: the identity is read again.
    dispatch("AI1");
    EXPECT_FALSE(flags::aiRestorePending);
    EXPECT_EQ(messagesTo(ThreadId::CommandGenerator).back(), UM_READ_IDENTITY);
}

TEST_F(LinkTest, RestoreComingWithAutoInformationIsUsedUpOnce) {
    // Power came back while auto-information was off in the store: the restore and the
    // switch-on arrive in one answer.
    radioState().ai.set(0);
    // The store already says off, so this single AI1 both completes the restore and counts as a
    // switch-on, which reads the identity.
    flags::aiRestorePending = true;
    dispatch("AI1");
    EXPECT_FALSE(flags::aiRestorePending);
    EXPECT_EQ(messagesTo(ThreadId::CommandGenerator), std::vector<uint32_t>{UM_READ_IDENTITY});
    // The next poll answer leaves the identity alone.
    setLinkState(LinkState::Running);
    dispatch("AI1");
    // The same single identity read as above: the second AI1, with the restore used up and the
    // link Running, adds none.
    EXPECT_EQ(messagesTo(ThreadId::CommandGenerator), std::vector<uint32_t>{UM_READ_IDENTITY});
    EXPECT_EQ(linkState(), LinkState::Running);
}

TEST_F(LinkTest, SettingsResetReadsTheMenuAgain) {
    // A reset answer restarts only the menu walk, not the read walk.
    dispatch("RS2");
    EXPECT_EQ(messagesTo(ThreadId::CommandGenerator), std::vector<uint32_t>{UM_START_MENU_WALK});
}

TEST_F(LinkTest, LinkLossStopsEverythingAndTreatsAutoInformationAsOff) {
    radioState().ai.set(1);
    stateMirror().ai.set(1);
    flags::aiRequested = true;
    setLinkState(LinkState::Running);
    // The loss clears aiRequested and treats auto-information as off. The generator receives two
    // stops.
    receiver.linkLost();
    EXPECT_FALSE(flags::aiRequested);
    EXPECT_EQ(radioState().ai.get(), 0);
    EXPECT_EQ(messagesTo(ThreadId::CommandGenerator),
              (std::vector<uint32_t>{UM_STOP_WALKS, UM_STOP_WALKS}));
    EXPECT_EQ(windowPosts().back(), 0x833Au);
    EXPECT_EQ(linkState(), LinkState::NoLink);
}

TEST_F(LinkTest, LinkLossWhileTheLinkIsWantedRetries) {
    radioState().ai.set(1);
    stateMirror().ai.set(1);
    flags::aiRequested = true;
    // Because the link is wanted, the loss leads to Retrying instead of NoLink, and the generator
    // is told to start retrying.
    flags::linkWanted = true;
    setLinkState(LinkState::Running);
    receiver.linkLost();
    EXPECT_EQ(linkState(), LinkState::Retrying);
    EXPECT_EQ(radioState().ai.get(), 0);
    EXPECT_EQ(messagesTo(ThreadId::CommandGenerator).back(), UM_START_RETRIES);
    EXPECT_EQ(windowPosts().back(), 0x833Au);  // the COM lamp shows it

    // The watchdog keeps reporting the loss while nothing answers: the state stays.
    receiver.linkLost();
    EXPECT_EQ(linkState(), LinkState::Retrying);
}

TEST_F(LinkTest, RetriesReconnectAsTheComKeyDoesAndBackOffAfterAMinute) {
    // The radio's path is a link to the device, as /dev/serial/by-id/ names are.
    const auto link = dir.path() / "radio";
    // The port map points at the symlink, not the pty itself, so the path is resolved through the
    // link on each try.
    std::filesystem::create_symlink(pty.slavePath(), link);
    portMap().overrideForRun(1, link.string());
    flags::linkWanted = true;
    request(UM_START_RETRIES);
    EXPECT_EQ(linkState(), LinkState::Retrying);
    // Starting the retries only arms the 2000 ms timer; the port stays closed until the first
    // tick.
    EXPECT_EQ(window.timer(timer::kLinkRetry), 2000);
    EXPECT_FALSE(SerialPort().isOpen());

    request(UM_RETRY_LINK);
    EXPECT_TRUE(SerialPort().isOpen());
    EXPECT_EQ(pty.read(4), "AI0;");  // the port's opening
    EXPECT_EQ(commands(), (V{"AI1;", "AI;"}));

    // After a minute the port is tried every 10 s: the ticks in between do nothing.
    clock.advance(60000);
    request(UM_RETRY_LINK);
    EXPECT_EQ(commands(), (V{"AI1;", "AI;"}));
    for (int t = 2; t < 10; t += 2) {
        clock.advance(2000);
        request(UM_RETRY_LINK);
        EXPECT_TRUE(commands().empty()) << t << " s after the last try";
    }
    clock.advance(2000);
    request(UM_RETRY_LINK);
    EXPECT_EQ(commands(), (V{"AI1;", "AI;"}));
    EXPECT_EQ(window.timer(timer::kLinkRetry), 2000);

    // The device is replaced under the same path (a replug): it is tried at the next tick.
    clock.advance(2000);
    std::filesystem::create_symlink(pty.slavePath(), dir.path() / "radio.new");
    // rename replaces the link in one step. Only 2 s have passed since the last try, yet the new
    // target is tried at once.
    std::filesystem::rename(dir.path() / "radio.new", link);
    request(UM_RETRY_LINK);
    EXPECT_EQ(commands(), (V{"AI1;", "AI;"}));

    // The transceiver answered: its identity is being checked, so the retries end.
    setLinkState(LinkState::IdentityRequested);
    request(UM_RETRY_LINK);
    EXPECT_EQ(window.timer(timer::kLinkRetry), 0);
    EXPECT_TRUE(commands().empty());
    EXPECT_FALSE(sender.retrying());
}

TEST_F(LinkTest, RetriesAreQuietWhenThePortStaysAway) {
    // The path names nothing, so every open fails.
    portMap().overrideForRun(1, (dir.path() / "gone").string());
    flags::linkWanted = true;
    request(UM_START_RETRIES);
    for (int i = 0; i < 3; ++i)
        request(UM_RETRY_LINK);
    EXPECT_FALSE(SerialPort().isOpen());
    EXPECT_TRUE(commands().empty());
    // Failed retries raise no error box.
    EXPECT_EQ(window.countPosted(UM_SHOW_ERROR, 0, 0), 0u);
    EXPECT_EQ(linkState(), LinkState::Retrying);
}

TEST_F(LinkTest, ComKeyConnectsDisconnectsAndStopsRetries) {
    // Connect: the link becomes wanted and auto-information is asked for.
    request(UM_COM_KEY);
    EXPECT_TRUE(flags::linkWanted);
    EXPECT_EQ(commands(), (V{"AI1;", "AI;"}));

    // Connected: the next press switches off, and the link is no longer wanted.
    stateMirror().ai.set(1);
    request(UM_COM_KEY);
    EXPECT_FALSE(flags::linkWanted);
    EXPECT_EQ(commands(), (V{"AI0;", "AI;"}));

    // A port that will not open: one box, then quiet retries; a press stops them.
    SerialPort().close();
    stateMirror().ai.set(0);
    portMap().overrideForRun(1, (dir.path() / "gone").string());
    request(UM_COM_KEY);
    // The failed press raises one box and falls into quiet retries on the 2000 ms timer.
    EXPECT_EQ(window.countPosted(UM_SHOW_ERROR, 0, 0), 1u);
    EXPECT_EQ(linkState(), LinkState::Retrying);
    EXPECT_EQ(window.timer(timer::kLinkRetry), 2000);
    EXPECT_TRUE(commands().empty());
    request(UM_COM_KEY);
    EXPECT_FALSE(flags::linkWanted);
    EXPECT_EQ(linkState(), LinkState::NoLink);
    EXPECT_EQ(window.timer(timer::kLinkRetry), 0);
    EXPECT_EQ(windowPosts().back(), 0x833Au);
    EXPECT_TRUE(commands().empty());
}

TEST_F(LinkTest, AnUnsupportedTransceiverIsNotRetried) {
    flags::linkWanted = true;
    setLinkState(LinkState::IdentityRequested);
    // An unsupported identity clears linkWanted, so the loss that follows ends in NoLink instead
    // of Retrying.
    dispatch("ID0253");
    EXPECT_FALSE(flags::linkWanted);
    receiver.linkLost();
    EXPECT_EQ(linkState(), LinkState::NoLink);
}

TEST_F(LinkTest, MenuAnswersPostTheirExtraUpdates) {
    // Item 94 ("IF NOTCH WIDTH", kind 12) starts at 1.
    EXPECT_EQ(dispatch("EX0941"), 0);
    EXPECT_TRUE(windowPosts().empty());
    EXPECT_EQ(dispatch("EX0940"), 1);
    EXPECT_EQ(windowPosts(), (std::vector<uint32_t>{UM_MENU_UPDATED, 0x8305}));
}

TEST_F(LinkTest, UnknownAnswersStillRestartTheWatchdog) {
    // An unknown prefix changes nothing, but the watchdog is restarted.
    EXPECT_EQ(dispatch("ZZ12"), 0);
    EXPECT_TRUE(windowPosts().empty());
    EXPECT_EQ(window.timer(timer::kWatchdog), 3000);
}

}  // namespace
}  // namespace zep
