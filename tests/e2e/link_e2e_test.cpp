#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/LinkCore.h"
#include "app/PortSettingsChange.h"
#include "base/Messages.h"
#include "base/ThreadRegistry.h"
#include "platform/HeadlessWindow.h"
#include "protocol/AnswerAnalyser.h"
#include "protocol/CommandGenerator.h"
#include "protocol/LinkState.h"
#include "sim/SimulatedTransceiver.h"
#include "state/MenuStore.h"
#include "support/PortFixture.h"
#include "support/Ser2Net.h"
#include "support/Wait.h"

namespace zep {
namespace {

// The whole program without a window against the simulated transceiver, in real time.
class LinkE2eTest : public test::PortFixture {
  protected:
    // With `remote`, ser2net stands between the program and the radio's line.
    void start(sim::SimOptions options = quietRadio(), LinkOptions link = {},
               std::optional<test::Ser2Net::Accepter> remote = std::nullopt) {
        radio = std::make_unique<sim::SimulatedTransceiver>(options);
        ASSERT_TRUE(radio->start());
        if (remote) {
            ser2net = std::make_unique<test::Ser2Net>(radio->devicePath(), *remote);
            ASSERT_TRUE(ser2net->start()) << ser2net->error();
            portMap().overrideForRun(1, ser2net->url());
        } else {
            portMap().overrideForRun(1, radio->devicePath());
        }
        flags::menuReady = false;
        setLinkState(LinkState::NoLink);
        setLinkStateObserver([this](LinkState s) {
            std::lock_guard lock(mutex_);
            states_.push_back(s);
        });
        serveHeadlessWindow(window_, core_);
        window_.start();
        setMainWindow(&window_);
        window_.invoke([this, link] { core_.startUp(link); });
        ASSERT_TRUE(test::waitFor([] { return flags::menuReady.load(); }));
    }
    void TearDown() override {
        window_.invoke([this] { core_.shutDown(); });
        window_.stop();
        setLinkStateObserver(nullptr);
        ser2net.reset();
        if (radio) radio->stop();
        PortFixture::TearDown();
    }
    static sim::SimOptions quietRadio() {
        sim::SimOptions o;
        o.liveMotion = false;
        return o;
    }
    // The COM key.
    void connect() { threads().post(ThreadId::CommandGenerator, UM_COM_KEY); }
    bool reaches(LinkState s, int timeoutMs = 30000) {
        return test::waitFor([s] { return linkState() == s; }, timeoutMs);
    }
    std::vector<LinkState> states() {
        std::lock_guard lock(mutex_);
        return states_;
    }
    std::vector<std::string> shown() {
        std::lock_guard lock(mutex_);
        return shown_;
    }
    // Waits until the analysis has taken no frame for 300 ms.
    void settle() {
        auto* analysis = static_cast<AnswerAnalyser*>(threads().get(ThreadId::AnswerAnalyser));
        uint64_t seen = analysis->framesTaken();
        int quietMs = 0;
        for (int waited = 0; quietMs < 300 && waited < 10000; waited += 10) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            const uint64_t now = analysis->framesTaken();
            quietMs = now == seen ? quietMs + 10 : 0;
            seen = now;
        }
    }
    size_t countReceived(const std::string& frame) const {
        const auto got = radio->received();
        return static_cast<size_t>(std::count(got.begin(), got.end(), frame));
    }

    // Every value the transceiver holds, as the program decoded it.
    void expectProgramMirrorsRadio() {
        std::map<std::string, int64_t> program;
        radioState().forEachValue([&](const char* name, const RangedValue* r, int count) {
            if (count == 1) {
                program[name] = r[0].get();
            } else {
                for (int i = 0; i < count; ++i)
                    program[std::string(name) + "[" + std::to_string(i) + "]"] = r[i].get();
            }
        });
        for (int s = 0; s < 2; ++s)
            for (int b = 0; b < 3; ++b)
                for (int k = 0; k < 3; ++k)
                    program["pe[" + std::to_string(s) + "][" + std::to_string(b) + "][" +
                            std::to_string(k) + "]"] = radioState().pe[s][b][k].get();
        size_t compared = 0;
        for (const auto& [name, value] : radio->fields()) {
            auto it = program.find(name);
            if (it == program.end()) continue;
            // The walk reads the VFO-level settings of the main receiver only ("VF0;").
            if (name.rfind("vf_", 0) == 0 && name.find("[1]") != std::string::npos) continue;
            EXPECT_EQ(it->second, value) << name;
            ++compared;
        }
        EXPECT_GT(compared, 130u);
        for (int n = 1; n <= 149; ++n) {
            MenuItem item{};
            ASSERT_TRUE(menuStore().getItem(n, item));
            EXPECT_DOUBLE_EQ(item.value, radio->menuValue(n)) << "menu item " << n;
        }
        for (int m = 1; m <= 5; ++m)
            EXPECT_EQ(radioState().km_text[m - 1].text(), radio->keyerText(m)) << m;
    }

    std::unique_ptr<sim::SimulatedTransceiver> radio;
    std::unique_ptr<test::Ser2Net> ser2net;

  private:
    std::mutex mutex_;
    std::vector<LinkState> states_;
    std::vector<std::string> shown_;
    WindowTimerActions noDrawing_;
    LinkCore core_{noDrawing_, [this](const char* text) {
                       std::lock_guard lock(mutex_);
                       shown_.emplace_back(text);
                   }};
    HeadlessWindow window_;
};

TEST_F(LinkE2eTest, LinkComesUpAndMirrorsEveryValueOfTheTransceiver) {
    sim::SimOptions options = quietRadio();
    options.identity = 252;
    start(options);
    // Values away from the defaults, so a field that was never read shows.
    ASSERT_TRUE(radio->setField("fa", 14250000));
    ASSERT_TRUE(radio->setField("sq[1]", 77));
    ASSERT_TRUE(radio->setKeyerText(3, "CQ TEST DE ORVANE"));
    ASSERT_TRUE(radio->setMenuValue(1, 500));
    connect();
    ASSERT_TRUE(reaches(LinkState::Running));
    EXPECT_EQ(states(), (std::vector<LinkState>{LinkState::IdentityRequested, LinkState::Reading,
                                                LinkState::Running}));
    // The link runs once the last menu read is queued; let it reach the radio and its answer
    // come back before comparing.
    ASSERT_TRUE(test::waitFor([&] { return countReceived("EX149;") == 1; }));
    settle();

    const auto got = radio->received();
    EXPECT_EQ(countReceived("ID;"), 1u);
    EXPECT_EQ(countReceived("IDORVN;"), 1u);
    EXPECT_EQ(countReceived("PE222;"), 1u);
    EXPECT_EQ(countReceived("EX001;"), 1u);
    EXPECT_EQ(countReceived("EX149;"), 1u);
    const size_t menuReads =
        static_cast<size_t>(std::count_if(got.begin(), got.end(), [](const std::string& f) {
            return f.size() == 6 && f.rfind("EX", 0) == 0;
        }));
    EXPECT_EQ(menuReads, 149u);

    expectProgramMirrorsRadio();
    EXPECT_EQ(radioState().fa.get(), 14250000);
    EXPECT_EQ(radioState().id.get(), 252);
}

TEST_F(LinkE2eTest, RunningLinkPollsEverySecondAndFollowsReports) {
    start();
    connect();
    ASSERT_TRUE(reaches(LinkState::Running));
    radio->clearReceived();
    ASSERT_TRUE(test::waitFor([&] { return countReceived("PS;") >= 3; }, 10000));
    EXPECT_GE(countReceived("AI;"), 2u);
    // A turn of the transceiver's dial is reported and mirrored.
    ASSERT_TRUE(radio->setField("fa", 7074000));
    EXPECT_TRUE(test::waitFor([] { return radioState().fa.get() == 7074000; }));
}

TEST_F(LinkE2eTest, PowerOffStopsAndPowerOnRestoresTheLink) {
    start();
    connect();
    ASSERT_TRUE(reaches(LinkState::Running));
    threads().post(ThreadId::CommandGenerator, UM_TOGGLE_POWER);
    ASSERT_TRUE(reaches(LinkState::PoweredOff));
    EXPECT_EQ(radioState().sm[1].get(), 0);
    EXPECT_EQ(radioState().rm.get(), 0);
    radio->clearReceived();
    threads().post(ThreadId::CommandGenerator, UM_TOGGLE_POWER);
    ASSERT_TRUE(reaches(LinkState::Running));
    EXPECT_EQ(countReceived("PS1;"), 2u);
    EXPECT_EQ(countReceived("AI1;"), 1u);
    EXPECT_EQ(countReceived("ID;"), 1u);
}

TEST_F(LinkE2eTest, UnsupportedIdentityIsRefused) {
    sim::SimOptions options = quietRadio();
    options.identity = 253;
    start(options);
    connect();
    ASSERT_TRUE(test::waitFor([&] {
        const auto seen = states();
        return std::find(seen.begin(), seen.end(), LinkState::Unsupported) != seen.end();
    }));
    // The toggle switches auto-information off again and the link is down.
    ASSERT_TRUE(reaches(LinkState::NoLink));
    EXPECT_EQ(countReceived("AI0;"), 2u);  // at the port's opening and from the toggle
    EXPECT_EQ(countReceived("EX001;"), 0u);
    const auto boxes = shown();
    EXPECT_NE(std::find(boxes.begin(), boxes.end(), std::string("Failed to connect the COM port.")),
              boxes.end());
}

TEST_F(LinkE2eTest, SilenceIsTakenForALostLinkAndTheLinkIsRetried) {
    start();
    connect();
    ASSERT_TRUE(reaches(LinkState::Running));
    radio->silence(8000);
    ASSERT_TRUE(reaches(LinkState::Retrying, 8000));
    // The state says "retrying" first; auto-information is taken down right after it, well
    // before the first retry two seconds later.
    EXPECT_TRUE(
        test::waitFor([] { return radioState().ai.get() == 0 && !flags::aiRequested; }, 1500));
    // Once the transceiver answers again, the link comes back by itself.
    EXPECT_TRUE(reaches(LinkState::Running, 40000));
    EXPECT_EQ(radioState().ai.get(), 1);
}

TEST_F(LinkE2eTest, ShortHangUpIsRiddenOut) {
    start();
    connect();
    ASSERT_TRUE(reaches(LinkState::Running));
    ASSERT_TRUE(radio->hangUp());
    ASSERT_TRUE(test::waitFor([] { return !SerialPort().isOpen(); }));
    ASSERT_TRUE(radio->comeBack());
    // The next poll reopens the port; the link carries on.
    ASSERT_TRUE(test::waitFor([] { return SerialPort().isOpen(); }, 5000));
    ASSERT_TRUE(radio->setField("fa", 21074000));
    EXPECT_TRUE(test::waitFor([] { return radioState().fa.get() == 21074000; }, 5000));
    EXPECT_EQ(linkState(), LinkState::Running);
}

TEST_F(LinkE2eTest, LongHangUpIsRetriedUntilTheDeviceComesBackOnTheSamePath) {
    start();
    connect();
    ASSERT_TRUE(reaches(LinkState::Running));
    ASSERT_TRUE(radio->hangUp());
    ASSERT_TRUE(reaches(LinkState::Retrying, 10000));
    EXPECT_FALSE(SerialPort().isOpen());
    const size_t boxesAtLoss = shown().size();
    // The radio is back under the same path with a new value; nobody presses COM.
    radio->clearReceived();
    ASSERT_TRUE(radio->comeBack());
    ASSERT_TRUE(radio->setField("fa", 18100000));
    ASSERT_TRUE(reaches(LinkState::Running, 40000));
    // A retry may find the radio still starting and ask again; what counts is that the
    // identity check and the walks ran once the radio answered.
    EXPECT_GE(countReceived("AI1;"), 1u);
    EXPECT_GE(countReceived("ID;"), 1u);
    // "running" is set as the walk's last read is queued; the read itself follows.
    EXPECT_TRUE(test::waitFor([&] { return countReceived("EX149;") >= 1; }));
    EXPECT_EQ(radioState().fa.get(), 18100000);
    // The poll's writes that found the device gone showed their box; the retries show none.
    EXPECT_EQ(shown().size(), boxesAtLoss) << ::testing::PrintToString(shown());
    const auto seen = states();
    EXPECT_EQ(std::vector<LinkState>(seen.end() - 4, seen.end()),
              (std::vector<LinkState>{LinkState::Retrying, LinkState::IdentityRequested,
                                      LinkState::Reading, LinkState::Running}));
}

TEST_F(LinkE2eTest, ComKeyWhileRetryingStopsTheRetries) {
    start();
    connect();
    ASSERT_TRUE(reaches(LinkState::Running));
    ASSERT_TRUE(radio->hangUp());
    ASSERT_TRUE(reaches(LinkState::Retrying, 10000));
    connect();
    ASSERT_TRUE(reaches(LinkState::NoLink, 5000));
    EXPECT_FALSE(flags::linkWanted);
    // Pressed again with the radio back: it connects as the first press did.
    ASSERT_TRUE(radio->comeBack());
    connect();
    EXPECT_TRUE(reaches(LinkState::Running));
}

TEST_F(LinkE2eTest, MenuEditIsWrittenBack) {
    start();
    connect();
    ASSERT_TRUE(reaches(LinkState::Running));
    MenuItem item{};
    ASSERT_TRUE(menuStore().getItem(1, item));  // "FAST DELAY", four digits
    item.modified = 1;
    item.newValue = 500;
    item.value = 500;
    ASSERT_TRUE(menuStore().setItem(1, &item));
    threads().post(ThreadId::CommandGenerator, UM_SEND_MENU_EDITS);
    ASSERT_TRUE(test::waitFor([&] { return countReceived("EX0010500;") == 1; }));
    EXPECT_TRUE(test::waitFor([&] { return radio->menuValue(1) == 500; }));
    ASSERT_TRUE(menuStore().getItem(1, item));
    EXPECT_EQ(item.modified, 0);
}

// The same program with the radio behind ser2net, as at a remote site.
class RemoteLinkE2eTest : public LinkE2eTest,
                          public ::testing::WithParamInterface<test::Ser2Net::Accepter> {};

TEST_P(RemoteLinkE2eTest, LinkComesUpAndMirrorsEveryValueOfTheTransceiver) {
    start(quietRadio(), {}, GetParam());
    ASSERT_TRUE(radio->setField("fa", 18100000));
    ASSERT_TRUE(radio->setMenuValue(1, 500));
    ASSERT_TRUE(radio->setKeyerText(2, "CQ REMOTE"));
    connect();
    ASSERT_TRUE(reaches(LinkState::Running));
    EXPECT_EQ(states(), (std::vector<LinkState>{LinkState::IdentityRequested, LinkState::Reading,
                                                LinkState::Running}));
    ASSERT_TRUE(test::waitFor([&] { return countReceived("EX149;") == 1; }));
    settle();
    EXPECT_EQ(countReceived("ID;"), 1u);
    expectProgramMirrorsRadio();
    EXPECT_EQ(radioState().fa.get(), 18100000);
    // Reports keep coming through.
    ASSERT_TRUE(radio->setField("fa", 7074000));
    EXPECT_TRUE(test::waitFor([] { return radioState().fa.get() == 7074000; }));
}

TEST_P(RemoteLinkE2eTest, ServerDownLongEnoughToLoseTheLinkIsRetriedUntilItIsBack) {
    start(quietRadio(), {}, GetParam());
    connect();
    ASSERT_TRUE(reaches(LinkState::Running));
    ser2net->stop();
    ASSERT_TRUE(reaches(LinkState::Retrying, 15000));
    const size_t boxesAtLoss = shown().size();
    // The far end comes back; nobody presses COM.
    ASSERT_TRUE(ser2net->start()) << ser2net->error();
    ASSERT_TRUE(reaches(LinkState::Running, 40000));
    EXPECT_TRUE(SerialPort().isOpen());
    ASSERT_TRUE(radio->setField("fa", 21074000));
    EXPECT_TRUE(test::waitFor([] { return radioState().fa.get() == 21074000; }, 5000));
    // The poll's writes that found the far end gone showed their boxes; the retries show none.
    EXPECT_EQ(shown().size(), boxesAtLoss) << ::testing::PrintToString(shown());
}

INSTANTIATE_TEST_SUITE_P(Accepters, RemoteLinkE2eTest,
                         ::testing::Values(test::Ser2Net::Accepter::Rfc2217,
                                           test::Ser2Net::Accepter::RawTcp),
                         [](const auto& param) {
                             return param.param == test::Ser2Net::Accepter::Rfc2217 ? "Rfc2217"
                                                                                    : "RawTcp";
                         });

TEST_F(LinkE2eTest, BitRateIsSetAtTheFarEndOnConnectAndAChangeKeepsTheLink) {
    LinkOptions link;
    link.bitRate = 19200;
    start(quietRadio(), link, test::Ser2Net::Accepter::Rfc2217);
    // ser2net opens the line at 38400; the program's setting replaces that.
    ASSERT_TRUE(test::waitFor([&] { return radio->lineBitRate() == 19200; }));
    connect();
    ASSERT_TRUE(reaches(LinkState::Running));

    // The change takes the running link up again at the new rate by itself.
    const size_t seenBefore = states().size();
    EXPECT_EQ(applyBaudRate(9600), PortChangeResult::Changed);
    ASSERT_TRUE(test::waitFor(
        [&] {
            const auto seen = states();
            return std::find(seen.begin() + static_cast<std::ptrdiff_t>(seenBefore), seen.end(),
                             LinkState::Running) != seen.end();
        },
        30000));
    EXPECT_EQ(radio->lineBitRate(), 9600);
    ASSERT_TRUE(radio->setField("fa", 3573000));
    EXPECT_TRUE(test::waitFor([] { return radioState().fa.get() == 3573000; }));
}

}  // namespace
}  // namespace zep
