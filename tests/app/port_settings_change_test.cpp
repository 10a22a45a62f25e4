/*
 * Tests applyComSelect and applyBaudRate, which change the serial port's number, device or bit
 * rate and report Unchanged, ProbeFailed or Changed. The fixture opens COM1 on a pseudo-terminal
 * in a temporary directory, installs a manual clock, and registers a recording thread as the
 * command generator. After a flush, the messages a change posts there, such as UM_TOGGLE_AI and
 * the link retries, can be counted. AiClock stands in for the clock during a change: its sleeps
 * cost nothing, it turns the radio's ai state off after a chosen number of sleeps, and it notes
 * whether the port was already closed while waiting. Checks then read the port, the port map,
 * CommSetting.csv and PortMap.txt.
 */
#include "app/PortSettingsChange.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/Flags.h"
#include "base/Messages.h"
#include "platform/Clock.h"
#include "support/Loopback.h"
#include "support/PortFixture.h"
#include "support/Ser2Net.h"

namespace zep {
namespace {

namespace fs = std::filesystem;

// A clock whose sleeps cost nothing; the transceiver's auto-information goes off after a given
// number of sleeps (never when 0). Records whether the port was still open at every sleep.
class AiClock final : public Clock {
  public:
    // The sleep count is compared after it is incremented and starts at 1, so an offAfterSleeps of
    // 0 never matches and ai is never cleared.
    explicit AiClock(int offAfterSleeps) : offAfter_(offAfterSleeps) {}
    // Time is the sum of all sleeps, so code that reads nowMs sees it move only when it sleeps.
    int64_t nowMs() const override { return slept_.load(); }
    // Each call adds the wait, records whether the port is already closed, and then clears ai on
    // the chosen sleep. With offAfter 3, ai reads 0 from the third sleep on.
    void sleepMs(int64_t ms) override {
        slept_ += ms;
        if (!SerialPort().isOpen()) closedWhileSleeping_ = true;
        if (++sleeps_ == offAfter_) radioState().ai.set(0);
    }
    int sleeps() const { return sleeps_.load(); }
    int64_t sleptMs() const { return slept_.load(); }
    bool closedWhileSleeping() const { return closedWhileSleeping_.load(); }

  private:
    int offAfter_;
    std::atomic<int> sleeps_{0};
    std::atomic<int64_t> slept_{0};
    std::atomic<bool> closedWhileSleeping_{false};
};

// COM1 is a pseudo-terminal that is open, in a temporary current directory, with a recording
// command thread.
class PortSettingsChangeTest : public test::PortFixture {
  protected:
    // The recording thread takes the command generator's place before the port opens. The four
    // bytes written on opening are read off here, so later reads see only what a change sends.
    void SetUp() override {
        PortFixture::SetUp();
        setClock(&manual_);
        auto thread = std::make_unique<test::RecordingThread>();
        commandThread_ = thread.get();
        threads().start(ThreadId::CommandGenerator, std::move(thread));
        ASSERT_TRUE(SerialPort().open());
        ASSERT_EQ(pty.read(4), "AI0;");
    }
    void TearDown() override {
        setClock(nullptr);
        PortFixture::TearDown();
    }

    bool exists(const std::string& name) const { return fs::exists(dir.path() / name); }
    std::string settingsFile() const { return dir.read("CommoFiles/CommSetting.csv"); }
    std::string mapFile() const { return dir.read("CommoFiles/PortMap.txt"); }
    // The recording thread is flushed first, so messages posted but not yet taken are counted. The
    // test fails if the flush does not complete.
    size_t toggles() {
        EXPECT_TRUE(commandThread_->flush());
        return commandThread_->count(UM_TOGGLE_AI);
    }

    // The clock in use between changes. Tests swap an AiClock in only around a change and then put
    // this one back.
    ManualClock manual_;
    test::RecordingThread* commandThread_ = nullptr;
};

TEST_F(PortSettingsChangeTest, NothingChosenChangesNothing) {
    // Each choice is rejected: it returns Unchanged without closing the port, creating CommoFiles
    // or posting a toggle.
    const std::pair<const char*, std::function<PortChangeResult()>> cases[] = {
        {"COM 0", [] { return applyComSelect(0, "/dev/null"); }},
        {"COM 21", [] { return applyComSelect(21); }},
        {"baud 0", [] { return applyBaudRate(0); }},
        {"baud 1200", [] { return applyBaudRate(1200); }},
    };
    for (const auto& [name, apply] : cases) {
        EXPECT_EQ(apply(), PortChangeResult::Unchanged) << name;
        EXPECT_TRUE(SerialPort().isOpen()) << name;
        EXPECT_FALSE(exists("CommoFiles")) << name;
    }
    EXPECT_EQ(SerialPort().portNumber(), 1);
    EXPECT_EQ(SerialPort().bitRate(), 4800);
    EXPECT_EQ(toggles(), 0u);
}

TEST_F(PortSettingsChangeTest, CurrentSettingChosenOnlySavesTheSettings) {
    const std::pair<const char*, std::function<PortChangeResult()>> cases[] = {
        {"same number", [] { return applyComSelect(1); }},
        {"same number and device", [this] { return applyComSelect(1, pty.slavePath()); }},
        {"same bit rate", [] { return applyBaudRate(4800); }},
    };
    // The current number and rate (COM1, 4800) are chosen again, so nothing about the link
    // changes.
    SerialPort().setPortNumber(1);
    for (const auto& [name, apply] : cases) {
        // The folder is removed before each case, so the file found afterwards can only have been
        // written by that case.
        fs::remove_all(dir.path() / "CommoFiles");
        EXPECT_EQ(apply(), PortChangeResult::Unchanged) << name;
        // Choosing the current setting still saves the settings file. No PortMap.txt is written,
        // since no new device is bound.
        EXPECT_EQ(settingsFile(), "1,4800,0\n") << name;
        EXPECT_FALSE(exists("CommoFiles/PortMap.txt")) << name;
        EXPECT_TRUE(SerialPort().isOpen()) << name;
    }
    // Nothing was sent on the line during any of these cases.
    EXPECT_EQ(pty.readAvailable(20), "");
    EXPECT_EQ(toggles(), 0u);
}

TEST_F(PortSettingsChangeTest, DeviceThatCannotBeOpenedChangesNothing) {
    // Paths that do not exist, a tcp URL to port 0, and an rfc2217 URL to a loopback port with no
    // listener all fail the probe.
    const std::pair<int, std::string> cases[] = {
        {2, "/dev/does-not-exist-zep"},
        {1, "/dev/does-not-exist-zep"},  // same number, another device
        {9, "does-not-exist-zep"},
        {4, "tcp://127.0.0.1:0"},
        {4, "rfc2217://127.0.0.1:" + std::to_string(test::freeLoopbackPort())},  // refused
    };
    for (const auto& [n, path] : cases) {
        // COM1 stays open on the fixture's pty, and the current binding is kept.
        EXPECT_EQ(applyComSelect(n, path), PortChangeResult::ProbeFailed) << path;
        EXPECT_EQ(SerialPort().portNumber(), 1);
        EXPECT_TRUE(SerialPort().isOpen());
        // COM1 is excluded because its entry already points at the fixture's pty rather than a
        // default.
        EXPECT_TRUE(portMap().isDefault(n) || n == 1) << n;
        EXPECT_EQ(SerialPort().devicePath(), pty.slavePath());
    }
    EXPECT_FALSE(exists("CommoFiles"));
    EXPECT_EQ(toggles(), 0u);
}

TEST_F(PortSettingsChangeTest, NewDeviceIsProbedBoundSavedAndUsedAtTheNextOpen) {
    struct Case {
        const char* name;
        int number;
        bool bareName;  // given as "pts/N" rather than "/dev/pts/N"
        const char* mapLine;
    };
    // The three cases are another number, COM1 itself, and a bare pts/N name, which is stored as
    // the full /dev path.
    for (const Case& c : {Case{"other number", 3, false, "3 "}, Case{"same number", 1, false, "1 "},
                          Case{"bare name", 12, true, "12 "}}) {
        SCOPED_TRACE(c.name);
        test::Pty other;
        // Reopens the port if the previous case left it closed.
        ASSERT_TRUE(SerialPort().isOpen() || SerialPort().open());
        const std::string path =
            c.bareName ? other.slavePath().substr(std::string("/dev/").size()) : other.slavePath();

        EXPECT_EQ(applyComSelect(c.number, path), PortChangeResult::Changed);
        // A successful change closes the port and leaves it closed; the new device is opened only
        // by the next open.
        EXPECT_FALSE(SerialPort().isOpen());
        EXPECT_EQ(SerialPort().portNumber(), c.number);
        EXPECT_EQ(portMap().devicePath(c.number), other.slavePath());
        EXPECT_EQ(settingsFile(), std::to_string(c.number) + ",4800,0\n");
        // The map file holds a line made of the number, a space and the full device path.
        EXPECT_NE(mapFile().find(c.mapLine + other.slavePath() + "\n"), std::string::npos);
        EXPECT_EQ(other.readAvailable(20), "");  // not reopened by the change

        ASSERT_TRUE(SerialPort().open());
        // Opening now reaches the new pty, which receives the opening bytes.
        EXPECT_EQ(other.read(4), "AI0;");
        SerialPort().close();
        // Back to the fixture's pseudo-terminal on COM1 for the next case.
        portMap().overrideForRun(1, pty.slavePath());
        SerialPort().setPortNumber(1);
    }
}

TEST_F(PortSettingsChangeTest, RemotePortIsProbedBoundAsWrittenAndUsedAtTheNextOpen) {
    test::Pty radio;
    // An rfc2217 server in front of a local pty stands in for a remote port.
    test::Ser2Net server(radio.slavePath(), test::Ser2Net::Accepter::Rfc2217);
    ASSERT_TRUE(server.start()) << server.error();
    EXPECT_EQ(applyComSelect(4, server.url()), PortChangeResult::Changed);
    // The URL is bound exactly as given, not turned into a device path.
    EXPECT_EQ(portMap().devicePath(4), server.url());
    EXPECT_NE(mapFile().find("4 " + server.url() + "\n"), std::string::npos);
    ASSERT_TRUE(SerialPort().open()) << SerialPort().lastOpenError();
    // The opening bytes pass through the server to the pty behind it.
    EXPECT_EQ(radio.read(4), "AI0;");
}

// The open port holds its device exclusively, so a probe of it would fail; it is known to work.
TEST_F(PortSettingsChangeTest, AnotherNumberForTheDeviceInUseNeedsNoProbe) {
    // Reported as Changed even though the device is the one COM1 already has open.
    EXPECT_EQ(applyComSelect(6, pty.slavePath()), PortChangeResult::Changed);
    EXPECT_FALSE(SerialPort().isOpen());
    EXPECT_EQ(SerialPort().portNumber(), 6);
    EXPECT_EQ(portMap().devicePath(6), pty.slavePath());
    ASSERT_TRUE(SerialPort().open());
    EXPECT_EQ(pty.read(4), "AI0;");
}

TEST_F(PortSettingsChangeTest, NumberChosenWithoutDeviceKeepsItsBinding) {
    test::Pty other;
    // COM4 is bound to this pty for the run only, and no device is passed with the choice.
    portMap().overrideForRun(4, other.slavePath());
    // With no device given, COM4 keeps its run-only binding; the number is saved but the map file
    // stays empty.
    EXPECT_EQ(applyComSelect(4), PortChangeResult::Changed);
    EXPECT_EQ(SerialPort().portNumber(), 4);
    EXPECT_FALSE(SerialPort().isOpen());
    EXPECT_EQ(SerialPort().devicePath(), other.slavePath());
    EXPECT_EQ(settingsFile(), "4,4800,0\n");
    EXPECT_EQ(mapFile(), "");  // a run-only device is not saved
}

TEST_F(PortSettingsChangeTest, NewBitRateClosesThePortAndIsSaved) {
    // With ai off, no toggle is posted and nothing sleeps, so the port closes at once.
    EXPECT_EQ(applyBaudRate(38400), PortChangeResult::Changed);
    EXPECT_FALSE(SerialPort().isOpen());
    EXPECT_EQ(SerialPort().bitRate(), 38400);
    EXPECT_EQ(settingsFile(), "1,38400,0\n");
    EXPECT_EQ(toggles(), 0u);
    EXPECT_EQ(manual_.sleptMs(), 0);
}

// With auto-information on, the transceiver is asked to stop it; the port closes the first
// time `ai` reads 0, within 29 checks 100 ms apart, and stays open when it never does.
TEST_F(PortSettingsChangeTest, AutoInformationOnIsSwitchedOffBeforeThePortCloses) {
    // `sleeps` is the number of 100 ms sleeps the change makes. When ai goes off after three
    // sleeps, the port closes after 300 ms. When ai never goes off, the wait gives up after 28
    // sleeps (2800 ms) and the port stays open.
    struct Case {
        const char* name;
        int offAfterSleeps;  // 0: never
        bool closed;
        int sleeps;
        bool comSelect;
    };
    for (const Case& c : {Case{"off after three sleeps", 3, true, 3, false},
                          Case{"off at the last check", 28, true, 28, false},
                          Case{"never off", 0, false, 28, false},
                          Case{"COM Select, off after one sleep", 1, true, 1, true}}) {
        SCOPED_TRACE(c.name);
        SerialPort().setBitRate(4800);
        SerialPort().setPortNumber(1);
        // Every case starts from COM1 at 4800 with the port open, because an earlier case may have
        // closed it or changed the rate.
        ASSERT_TRUE(SerialPort().isOpen() || SerialPort().open());
        // Counted beforehand so only the toggle this change posts is checked.
        const size_t togglesBefore = toggles();
        radioState().ai.set(1);
        AiClock clock(c.offAfterSleeps);
        // The AiClock is in place only for the change; manual_ is put back right after, so later
        // sleeps are not counted.
        setClock(&clock);

        test::Pty other;
        const PortChangeResult result =
            c.comSelect ? applyComSelect(2, other.slavePath()) : applyBaudRate(19200);
        setClock(&manual_);

        EXPECT_EQ(result, PortChangeResult::Changed);
        EXPECT_EQ(toggles(), togglesBefore + 1);
        EXPECT_EQ(clock.sleeps(), c.sleeps);
        EXPECT_EQ(clock.sleptMs(), 100 * c.sleeps);
        // The port is never closed before ai reads 0.
        EXPECT_FALSE(clock.closedWhileSleeping());
        EXPECT_EQ(SerialPort().isOpen(), !c.closed);
        // The settings are saved whether or not the port closed. The COM Select case keeps 4800,
        // and the others keep COM1.
        EXPECT_EQ(settingsFile(), c.comSelect ? "2,4800,0\n" : "1,19200,0\n");
        // ai is cleared so the next case starts with auto-information off.
        radioState().ai.set(0);
    }
}

// A new bit rate while the link runs: the link is taken up again at that rate through the
// retries of a lost link (at once, then quietly until the radio answers); a link nobody wants,
// or a port that could not be let go, is left as it is.
TEST_F(PortSettingsChangeTest, NewBitRateWhileTheLinkRunsConnectsAgainAtThatRate) {
    struct Case {
        const char* name;
        bool wanted;
        int offAfterSleeps;  // 0: auto-information never goes off
        // The messages the change posts to the command thread, in order.
        std::vector<uint32_t> commands;
    };
    // Starting from the fixture's 4800, each rate differs from the one the previous case left, so
    // every call is a real change.
    const int rates[] = {9600, 19200, 4800};
    int at = 0;
    for (const Case& c :
         {Case{"running and wanted", true, 2, {UM_TOGGLE_AI, UM_START_RETRIES, UM_RETRY_LINK}},
          Case{"switched on without the COM key", false, 2, {UM_TOGGLE_AI}},
          Case{"the radio keeps reporting", true, 0, {UM_TOGGLE_AI}}}) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(SerialPort().isOpen() || SerialPort().open());
        ASSERT_TRUE(commandThread_->flush());
        // Messages already recorded are dropped from the comparison by their count.
        const size_t before = commandThread_->ids().size();
        // linkWanted decides whether retries follow once the port has closed.
        flags::linkWanted = c.wanted;
        radioState().ai.set(1);
        AiClock clock(c.offAfterSleeps);
        setClock(&clock);
        EXPECT_EQ(applyBaudRate(rates[at++]), PortChangeResult::Changed);
        setClock(&manual_);
        ASSERT_TRUE(commandThread_->flush());
        auto ids = commandThread_->ids();
        ids.erase(ids.begin(), ids.begin() + static_cast<std::ptrdiff_t>(before));
        // Only a wanted link whose ai went off gets UM_START_RETRIES and UM_RETRY_LINK after the
        // toggle.
        EXPECT_EQ(ids, c.commands);
        radioState().ai.set(0);
    }
}

}  // namespace
}  // namespace zep
