#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QPainter>

#include <functional>
#include <memory>
#include <string>

#include "SkinResources.h"
#include "base/Flags.h"
#include "base/Messages.h"
#include "base/ThreadRegistry.h"
#include "panel/FrontPanelWindow.h"
#include "panel/PanelRules.h"
#include "panel/SkinTable.h"
#include "platform/PortMap.h"
#include "protocol/LinkState.h"
#include "sim/SimulatedTransceiver.h"
#include "state/RadioState.h"
#include "support/TempDir.h"

namespace zep {
namespace {

using G = SkinGroup;

// The whole program with its window, offscreen, against the simulated transceiver. No test
// asks for a full redraw: what is checked is the live panel as the display updates left it.
class PanelE2e : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "zep_panel_tests";
        static char* argv[] = {name, nullptr};
        app_ = new QApplication(argc, argv);
    }
    static void TearDownTestSuite() {
        delete app_;
        app_ = nullptr;
    }
    void SetUp() override {
        dir_.write("CommoFiles/CommSetting.csv", "1,38400,0\n");
        sim::SimOptions quiet;
        quiet.liveMotion = false;
        radio = std::make_unique<sim::SimulatedTransceiver>(quiet);
        ASSERT_TRUE(radio->start());
        flags::menuReading = false;
        setLinkState(LinkState::NoLink);
        backdrop_ = loadSkinPicture(kSkinBackdropId).convertToFormat(QImage::Format_RGB32);
    }
    void TearDown() override {
        if (panel) panel->shutDown();
        panel.reset();
        radio->stop();
        threads().clear();
    }

    // Starts the window, which presses the COM key once it is up.
    void startPanel(bool connect = true) {
        PanelOptions options;
        options.link.portPath = radio->devicePath();
        options.connect = connect;
        panel = std::make_unique<FrontPanelWindow>(options);
        panel->startUp();
        panel->show();
    }
    // Runs the window's events until `done` holds; false after 30 s without it.
    static bool runUntil(const std::function<bool()>& done) {
        QElapsedTimer clock;
        clock.start();
        while (!done()) {
            if (clock.elapsed() > 30000) return false;
            QApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        return true;
    }
    // Runs the window's events for a while, so that what was posted to it is drawn.
    static void settle() {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 300)
            QApplication::processEvents(QEventLoop::AllEvents, 20);
    }

    // Whether the panel shows picture s of element (g, p) over the backdrop.
    bool shows(G g, int p, int s) const {
        const SkinElement e = SkinTable::element(g, p, s);
        QImage expected = backdrop_.copy(e.x, e.y, e.width, e.height);
        QPainter(&expected).drawImage(0, 0, skinKeyToAlpha(loadSkinPicture(e.id)));
        return panel->canvas().copy(e.x, e.y, e.width, e.height) == expected;
    }
    // The row of a lamp column labelled `label`.
    static int row(G column, const std::string& label) {
        const auto labels = SkinTable::group(column).rowLabels;
        for (size_t r = 0; r < labels.size(); ++r) {
            if (labels[r] == label) return static_cast<int>(r);
        }
        ADD_FAILURE() << "no row " << label;
        return -1;
    }
    // The mode keys LSB, USB, CW, AM/FM, RTTY, PKT: picture 2 for the lit ones, 0 the others.
    void expectModeKeys(const std::string& lit, const char* when) const {
        const struct {
            G group;
            const char* name;
        } keys[] = {{G::KeyLsb, "LSB"},    {G::KeyUsb, "USB"},   {G::KeyCw, "CW"},
                    {G::KeyAmFm, "AM/FM"}, {G::KeyRtty, "RTTY"}, {G::KeyPkt, "PKT"}};
        for (const auto& k : keys) {
            const bool on =
                (" " + lit + " ").find(std::string(" ") + k.name + " ") != std::string::npos;
            EXPECT_TRUE(shows(k.group, 0, on ? 2 : 0)) << when << ": " << k.name;
        }
    }

    static QApplication* app_;
    test::TempDir dir_;
    test::CurrentDirGuard cwd_{dir_.path()};
    QImage backdrop_;
    std::unique_ptr<sim::SimulatedTransceiver> radio;
    std::unique_ptr<FrontPanelWindow> panel;
};

QApplication* PanelE2e::app_ = nullptr;

TEST_F(PanelE2e, PanelShowsTheTransceiversFrequencyOnceTheLinkRuns) {
    ASSERT_TRUE(radio->setField("fa", 18120500));
    startPanel();
    ASSERT_TRUE(runUntil([] { return linkState() == LinkState::Running; }));
    // The readout timers redraw the frequency every 30 ms.
    settle();
    EXPECT_EQ(radioState().fa.get(), 18120500);

    // Each digit position shows the glyph of the transceiver's frequency over the backdrop.
    const Readout r = frequencyReadout(18120500, 0);
    for (int i = 0; i < 7; ++i)
        EXPECT_TRUE(shows(G::MainDigits, i, r.glyph[i])) << "digit " << i;
}

// A rectangle of the window's client area as the user sees it, and as the canvas holds it.
QImage onScreen(FrontPanelWindow& panel, const QRect& r) {
    return panel.view()->grab(r).toImage().convertToFormat(QImage::Format_RGB32);
}

TEST_F(PanelE2e, StatusLineAndDimmedReadoutsFollowTheLink) {
    startPanel(false);
    // The main readout, as the skin places it.
    const SkinRect d = SkinTable::positionRect(G::MainDigits, 0);
    const QRect digit(d.x, d.y, d.width, d.height);
    // Before the first answer: the readouts are dimmed over an unchanged picture.
    EXPECT_TRUE(panel->displayDimmed());
    settle();
    EXPECT_NE(onScreen(*panel, digit), panel->canvas().copy(digit));
    EXPECT_TRUE(panel->statusText().startsWith(QStringLiteral("no link \u00b7 ")));

    threads().post(ThreadId::CommandGenerator, UM_TOGGLE_AI);  // the COM key

    ASSERT_TRUE(runUntil([] { return linkState() == LinkState::Reading; }));
    ASSERT_TRUE(runUntil([&] { return panel->statusText().startsWith("reading "); }));
    EXPECT_TRUE(panel->statusText().contains(QStringLiteral(" %")));

    ASSERT_TRUE(runUntil([] { return linkState() == LinkState::Running; }));
    ASSERT_TRUE(runUntil([&] { return !panel->displayDimmed(); }));
    settle();
    EXPECT_EQ(onScreen(*panel, digit), panel->canvas().copy(digit));
    ASSERT_TRUE(runUntil([&] { return panel->statusText().startsWith("running"); }));
    EXPECT_EQ(panel->statusText(),
              QString::fromStdString("running \u00b7 " + radio->devicePath() + ", 38400 bit/s"));

    // The radio falls silent: the answer watchdog takes the link as lost, and no late answer can
    // bring it back meanwhile.
    radio->silence(15000);
    ASSERT_TRUE(runUntil([&] { return panel->statusText().startsWith("lost"); }));
    EXPECT_TRUE(panel->displayDimmed());
}

TEST_F(PanelE2e, TheWindowComesBackWhereItWas) {
    dir_.write("CommoFiles/Window.txt", "position 40 50\nzoom 100\n");
    startPanel();
    EXPECT_EQ(panel->pos(), QPoint(40, 50));
    panel->move(70, 80);
    ASSERT_TRUE(runUntil([&] { return panel->pos() == QPoint(70, 80); }));
    panel->shutDown();
    EXPECT_EQ(dir_.read("CommoFiles/Window.txt"), "position 70 80\nzoom 100\n");
}

TEST_F(PanelE2e, EveryLampAndKeyShowsTheTransceiversStateOnceTheLinkRuns) {
    // A state away from every default of the program and of the simulated transceiver.
    const struct {
        const char* name;
        int64_t value;
    } fields[] = {
        {"vs", 0},          {"md[0]", 9}, {"md[1]", 5}, {"na[0]", 1},      {"na[1]", 0},
        {"an_p2", 1},       {"an_p3", 1}, {"pa", 1},    {"gt[0]", 1},      {"gt[1]", 3},
        {"is_offset", 250}, {"bg", 3},    {"bp_on", 1}, {"bp_level", 200}, {"co_mode", 2},
    };
    for (const auto& f : fields)
        ASSERT_TRUE(radio->setField(f.name, f.value)) << f.name;
    ASSERT_TRUE(radio->setMenuValue(94, 0));  // IF NOTCH WIDTH narrow: marks two segments apart
    startPanel();
    ASSERT_TRUE(runUntil([] { return linkState() == LinkState::Running; }));
    settle();

    // Band A selected, in USB-RTTY: USB and RTTY keys lit. Sub band AM: the AM lamp alone.
    EXPECT_TRUE(shows(G::KeyA, 0, 2));
    EXPECT_TRUE(shows(G::KeyB, 0, 0));
    expectModeKeys("USB RTTY", "mode keys");
    const G subLamps[] = {G::SubLsb, G::SubUsb,  G::SubCw, G::SubAm,
                          G::SubFm,  G::SubRtty, G::SubPkt};
    for (G g : subLamps)
        EXPECT_TRUE(shows(g, 0, g == G::SubAm ? 1 : 0)) << "sub mode lamp " << static_cast<int>(g);
    EXPECT_TRUE(shows(G::Nar, 0, 1));
    EXPECT_TRUE(shows(G::SubNar, 0, 0));

    // Antenna 2 with the RX antenna.
    EXPECT_TRUE(shows(G::Ant12, row(G::Ant12, "ANT1"), 0));
    EXPECT_TRUE(shows(G::Ant12, row(G::Ant12, "ANT2"), 1));
    EXPECT_TRUE(shows(G::AntRx, 0, 1));

    // AMP1; AGC FAST on the main band, SLOW on the sub band.
    for (const char* label : {"AMP1", "AMP2", "IPO"}) {
        EXPECT_TRUE(shows(G::IpoColumn, row(G::IpoColumn, label), std::string(label) == "AMP1"))
            << label;
    }
    for (const char* label : {"AUTO", "FAST", "MID", "SLOW"}) {
        EXPECT_TRUE(shows(G::AgcColumn, row(G::AgcColumn, label), std::string(label) == "FAST"))
            << label;
    }
    EXPECT_TRUE(shows(G::SubAgcA, 0, 0));
    EXPECT_TRUE(shows(G::SubAgcF, 0, 0));
    EXPECT_TRUE(shows(G::SubAgcM, 0, 0));
    EXPECT_TRUE(shows(G::SubAgcS, 0, 1));

    // The DSP column: shift +250 Hz lights segment 8; width 3 segments 2-8; the notch at 200
    // marks segments 4 and 6 in both rows; APF lights the CONTOUR lamp in its third look.
    for (int i = 0; i < kDspSegments; ++i) {
        EXPECT_TRUE(shows(G::DspShiftBar, i, i == 8 ? 1 : 0)) << "shift " << i;
        EXPECT_TRUE(shows(G::DspWidthBar, i, i >= 2 && i <= 8 ? 1 : 0)) << "width " << i;
        const int mark = i == 4 || i == 6 ? 1 : 0;
        EXPECT_TRUE(shows(G::DspNotchMarks, i, mark)) << "notch lower " << i;
        EXPECT_TRUE(shows(G::DspNotchMarks, kDspSegments + i, mark)) << "notch upper " << i;
    }
    EXPECT_TRUE(shows(G::Contour, 0, 2));
}

// A read walk cut short, then a display update: the panel draws again what the walk held back,
// and draws the updates that follow.
struct Interrupted {
    const char* name;
    std::function<void()> interrupt;
    // A change of mode to 3 (USB-CW) and of width to 5 as the panel then learns of it.
    std::function<void(sim::SimulatedTransceiver&)> update;
};

class PanelE2eInterrupted : public PanelE2e, public ::testing::WithParamInterface<int> {};

TEST_P(PanelE2eInterrupted, HeldItemsAreDrawnAndUpdateAgain) {
    const Interrupted cases[] = {
        {"COM key pressed again", [] { threads().post(ThreadId::CommandGenerator, UM_TOGGLE_AI); },
         [this](sim::SimulatedTransceiver&) {
             // The transceiver no longer reports; the update comes as the analysis posts it.
             radioState().md[0].set(3);
             radioState().bg.set(5);
             panel->post(0x8345);
             panel->post(0x834D);
         }},
        // A link nobody wants back: a wanted one is retried at once (the link tests cover that).
        {"link lost",
         [] {
             flags::linkWanted = false;
             threads().post(ThreadId::AnswerAnalyser, UM_LINK_LOST);
         },
         [](sim::SimulatedTransceiver& r) {
             // The transceiver still reports its changes on the open port.
             ASSERT_TRUE(r.setField("md[0]", 3));
             ASSERT_TRUE(r.setField("bg", 5));
         }},
    };
    const Interrupted& c = cases[GetParam()];
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(radio->setField("co_mode", 2));
    startPanel();
    // The contour answer comes early in the read walk; the walk is cut right after it.
    ASSERT_TRUE(runUntil(
        [] { return linkState() == LinkState::Reading && radioState().co_mode.get() == 2; }));
    ASSERT_TRUE(flags::menuReading);
    c.interrupt();
    ASSERT_TRUE(
        runUntil([] { return linkState() == LinkState::NoLink && !flags::menuReading.load(); }));
    settle();
    // What the walk held is drawn from the state: the CONTOUR lamp in its APF look.
    EXPECT_TRUE(shows(G::Contour, 0, 2));

    c.update(*radio);
    ASSERT_TRUE(
        runUntil([] { return radioState().md[0].get() == 3 && radioState().bg.get() == 5; }));
    settle();
    expectModeKeys("USB CW", "after the update");
    for (int i = 0; i < kDspSegments; ++i)
        EXPECT_TRUE(shows(G::DspWidthBar, i, 1)) << "width " << i;
}

INSTANTIATE_TEST_SUITE_P(ComKeyAndLinkLoss, PanelE2eInterrupted, ::testing::Values(0, 1));

}  // namespace
}  // namespace zep
