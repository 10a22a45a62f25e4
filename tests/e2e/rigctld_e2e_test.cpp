#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "app/LinkCore.h"
#include "base/Messages.h"
#include "base/ThreadRegistry.h"
#include "platform/HeadlessWindow.h"
#include "protocol/LinkState.h"
#include "share/RigctldServer.h"
#include "share/StationRadio.h"
#include "sim/SimulatedTransceiver.h"
#include "support/Loopback.h"
#include "support/PortFixture.h"
#include "support/Rigctl.h"
#include "support/Wait.h"

namespace zep {
namespace {

// Hamlib's own network client (model 2, "NET rigctl") against the server, on the program
// without a window and the simulated transceiver.
class RigctldE2eTest : public test::PortFixture {
  protected:
    void SetUp() override {
        PortFixture::SetUp();
        if (!test::rigctlInstalled()) GTEST_SKIP() << "rigctl (libhamlib-utils) is not installed";
        sim::SimOptions options;
        options.liveMotion = false;
        radio = std::make_unique<sim::SimulatedTransceiver>(options);
        ASSERT_TRUE(radio->start());
        portMap().overrideForRun(1, radio->devicePath());
        flags::menuReady = false;
        setLinkState(LinkState::NoLink);
        serveHeadlessWindow(window_, core_);
        window_.start();
        setMainWindow(&window_);
        window_.invoke([this] { core_.startUp({}); });
        ASSERT_TRUE(test::waitFor([] { return flags::menuReady.load(); }));

        RigctldOptions serverOptions;
        serverOptions.port = 0;
        server_ = std::make_unique<RigctldServer>(station_, serverOptions);
        std::string error;
        ASSERT_TRUE(server_->start(error)) << error;
        threads().post(ThreadId::CommandGenerator, UM_TOGGLE_AI);  // the COM key
        ASSERT_TRUE(test::waitFor([] { return linkState() == LinkState::Running; }, 30000));
        // "running" comes as the menu walk queues its last read; the tests start once that
        // read has gone out, so only their own commands and the polls follow.
        ASSERT_TRUE(test::waitFor([this] {
            const auto sent = radio->received();
            return std::find(sent.begin(), sent.end(), "EX149;") != sent.end();
        }));
    }
    void TearDown() override {
        if (server_) server_->stop();
        if (radio) {
            window_.invoke([this] { core_.shutDown(); });
            window_.stop();
            radio->stop();
        }
        PortFixture::TearDown();
    }

    // Runs rigctl with `commands` and returns what it printed on stdout.
    std::string rigctl(const std::string& commands, std::string* errors = nullptr) {
        return test::runRigctl(serverPort(), commands, errors);
    }
    // Sends `lines` straight to the server and returns everything it answers until it closes
    // the connection after the final "q" (bounded by 5 s).
    std::string direct(const std::string& lines) {
        const int fd = test::connectLoopback(serverPort());
        std::string got;
        if (fd >= 0) {
            const std::string all = lines + "q\n";
            if (::send(fd, all.data(), all.size(), MSG_NOSIGNAL) ==
                static_cast<ssize_t>(all.size())) {
                pollfd p{fd, POLLIN, 0};
                char buf[4096];
                ssize_t n = 0;
                while (::poll(&p, 1, 5000) == 1 && (n = ::recv(fd, buf, sizeof buf, 0)) > 0)
                    got.append(buf, static_cast<size_t>(n));
            }
            ::close(fd);
        }
        return got;
    }
    // The radio's field reaches `value`.
    bool radioHas(const char* field, int64_t value) {
        return test::waitFor([&] { return radio->field(field) == value; }, 5000);
    }
    // A fresh client reads `answer` for `command` once the radio's report has come back.
    bool clientReads(const std::string& command, const std::string& answer) {
        std::string last;
        const bool ok = test::waitFor([&] { return (last = rigctl(command)) == answer; }, 5000);
        if (!ok) ADD_FAILURE() << command << " answered \"" << last << "\"";
        return ok;
    }

    uint16_t serverPort() const { return server_->port(); }

    std::unique_ptr<sim::SimulatedTransceiver> radio;

  private:
    WindowTimerActions noDrawing_;
    LinkCore core_{noDrawing_, [](const char*) {}};
    HeadlessWindow window_;
    StationRadio station_;
    std::unique_ptr<RigctldServer> server_;
};

// Each set reaches the radio as its command, and the next client reads the result back from
// the mirrored state.
TEST_F(RigctldE2eTest, EveryCommandWorksWithTheNetworkClient) {
    struct Check {
        const char* field;
        int64_t value;
    };
    struct Case {
        const char* set;
        std::vector<Check> radioAfter;
        const char* get;
        const char* answer;
    };
    const std::vector<Case> cases = {
        {"F 14074000", {{"fa", 14074000}}, "f", "14074000\n"},
        {"M USB 2400", {{"md[0]", 2}}, "m", "USB\n0\n"},
        {"M PKTUSB 0", {{"md[0]", 12}}, "m", "PKTUSB\n0\n"},
        {"S 1 VFOB", {{"ft", 1}}, "s", "1\nVFOB\n"},
        {"I 14076000", {{"fb", 14076000}}, "i", "14076000\n"},
        {"X RTTY 0", {{"md[1]", 6}}, "x", "RTTY\n0\n"},
        {"S 0 VFOA", {{"ft", 0}}, "s", "0\nVFOA\n"},
        {"L RFPOWER 0.2", {{"pc", 51}}, "l RFPOWER", "0.200000\n"},
        {"L AF 0.4", {{"ag[0]", 102}}, "l AF", "0.400000\n"},
        {"L RF 1", {{"rg[0]", 255}}, "l RF", "1.000000\n"},
        {"L SQL 0", {{"sq[0]", 0}}, "l SQL", "0.000000\n"},
        {"U LOCK 1", {{"lk", 1}}, "u LOCK", "1\n"},
        {"U LOCK 0", {{"lk", 0}}, "u LOCK", "0\n"},
        {"U TUNER 0", {{"ac", 0}}, "u TUNER", "0\n"},
        {"U TUNER 1", {{"ac", 1}}, "u TUNER", "1\n"},
        {"U NB 0", {{"nb[0]", 0}}, "u NB", "0\n"},
    };
    for (const Case& c : cases) {
        rigctl(c.set);
        for (const Check& check : c.radioAfter)
            EXPECT_TRUE(radioHas(check.field, check.value)) << c.set << ": " << check.field;
        clientReads(c.get, c.answer);
    }
    ASSERT_TRUE(radio->setField("sm[0]", 0));
    clientReads("l STRENGTH", "-54\n");
    clientReads("v", "VFOA\n");
    clientReads("chk_vfo", "0\n");
    clientReads("get_powerstat", "1\n");
    // The client of this version answers these from what it learnt at open, so they are
    // asked directly.
    EXPECT_EQ(direct("\\get_vfo_info VFOB\n\\get_powerstat\n"), "14076000\nRTTY\n0\n0\n0\n1\n");
    // The client parsed the state dump at open: its own copy shows our ranges.
    EXPECT_NE(rigctl("dump_state").find("30000.000000 60000000.000000 "), std::string::npos);
}

// The transmitter follows the client that keyed it, and drops when that client goes away.
TEST_F(RigctldE2eTest, TransmitIsKeyedWhileTheClientStaysAndUnkeyedWhenItLeaves) {
    radio->clearReceived();
    EXPECT_EQ(rigctl("T 1 t"), "1\n");  // the client remembers its own set
    EXPECT_TRUE(test::waitFor([&] {
        const auto got = radio->received();
        const auto on = std::find(got.begin(), got.end(), "TX1;");
        return on != got.end() && std::find(on, got.end(), "TX0;") != got.end();
    }));
    EXPECT_TRUE(radioHas("tx", 0));

    // A client that stays connected keeps the transmitter on until it says otherwise.
    const int fd = test::connectLoopback(serverPort());
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::send(fd, "T 1\n", 4, MSG_NOSIGNAL), 4);
    EXPECT_TRUE(radioHas("tx", 1));
    clientReads("t", "1\n");
    ::close(fd);
    EXPECT_TRUE(radioHas("tx", 0));
}

TEST_F(RigctldE2eTest, SeveralCommandsInOneConnection) {
    rigctl("F 7074000 M LSB 0 V VFOB F 7080000 M CW 0 V VFOA T 1 T 0");
    EXPECT_TRUE(radioHas("fa", 7074000));
    EXPECT_TRUE(radioHas("fb", 7080000));
    EXPECT_TRUE(radioHas("md[0]", 1));
    EXPECT_TRUE(radioHas("md[1]", 3));
    const auto sent = radio->received();
    const auto at = [&](const std::string& f) { return std::find(sent.begin(), sent.end(), f); };
    ASSERT_NE(at("TX1;"), sent.end());
    EXPECT_LT(at("TX1;"), at("TX0;"));
    clientReads("f m", "7074000\nLSB\n0\n");
}

TEST_F(RigctldE2eTest, RefusalsReachTheClientAndNothingReachesTheRadio) {
    radio->clearReceived();
    std::string errors;
    // The client prints its errors on stdout.
    for (const char* bad : {"F 0", "F 10000000000", "b CQ"}) {
        const std::string out = rigctl(bad, &errors);
        EXPECT_NE(out.find("error"), std::string::npos) << bad << ": " << out;
    }
    rigctl("w 'TX1;'");  // raw commands are off unless --rigctld-raw
    EXPECT_NE(rigctl("b CQ").find("Feature not available"), std::string::npos);
    // Only the link's own polls went out meanwhile.
    for (const std::string& frame : radio->received())
        EXPECT_TRUE(frame == "PS;" || frame == "AI;") << frame;
}

TEST_F(RigctldE2eTest, PowerIsSwitchedAbsolutely) {
    // This client version prints "1" for get_powerstat whatever the answer, so the state is
    // asked directly.
    rigctl("set_powerstat 0");
    EXPECT_TRUE(radioHas("ps", 0));
    EXPECT_TRUE(test::waitFor([&] { return direct("\\get_powerstat\n") == "0\n"; }, 5000));
    EXPECT_EQ(direct("f\n"), "RPRT -6\n");
    rigctl("set_powerstat 1");
    EXPECT_TRUE(radioHas("ps", 1));
    EXPECT_TRUE(test::waitFor([&] { return direct("\\get_powerstat\n") == "1\n"; }, 10000));
}

}  // namespace
}  // namespace zep
