#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/ThreadRegistry.h"
#include "panel/ControlTables.h"
#include "panel/FrontPanelWindow.h"
#include "protocol/LinkState.h"
#include "sim/SimulatedTransceiver.h"
#include "state/RadioState.h"
#include "support/QtWait.h"
#include "support/TempDir.h"
#include "windows/playback/PlaybackWindow.h"
#include "windows/repeater/RepeaterWindow.h"

namespace zep {
namespace {

bool runUntil(const std::function<bool()>& done, int ms = 15000) {
    return test::waitUntil(done, ms);
}
void settle(int ms) {
    test::runEvents(ms);
}

// The program's window, offscreen, on the simulated transceiver, connected; each test opens
// an option window from the "Option" menu, presses its buttons and checks the frames the
// transceiver receives and what the window shows of its answers.
class PanelE2eOptionWindows : public ::testing::Test {
  protected:
    void SetUp() override {
        cwd_ = std::make_unique<test::CurrentDirGuard>(dir_.path());
        dir_.write("CommoFiles/CommSetting.csv", "1,38400,0\n");
        dir_.write("CommoFiles/ZEPKSDEF.txt", "FA14250000;\r\n");
        sim::SimOptions quiet;
        quiet.liveMotion = false;
        radio_ = std::make_unique<sim::SimulatedTransceiver>(quiet);
        ASSERT_TRUE(radio_->start());
        setLinkState(LinkState::NoLink);
        PanelOptions options;
        options.link.portPath = radio_->devicePath();
        panel_ = std::make_unique<FrontPanelWindow>(options);
        panel_->setErrorPresenter([](const char*) {});
        panel_->setMessagePresenter([](int) {});
        panel_->startUp();
        panel_->show();
    }
    void TearDown() override {
        if (panel_) panel_->shutDown();
        panel_.reset();
        if (radio_) radio_->stop();
        threads().clear();
    }

    std::vector<std::string> takeReceived() {
        std::vector<std::string> r = radio_->received();
        radio_->clearReceived();
        return r;
    }
    // Waits until the radio received every frame of `frames`, in that order among the others;
    // the frames that came meanwhile are dropped.
    bool received(const std::vector<std::string>& frames) {
        std::vector<std::string> seen;
        size_t next = 0;
        const bool ok = runUntil([&] {
            for (const std::string& f : takeReceived()) {
                seen.push_back(f);
                if (next < frames.size() && f == frames[next]) ++next;
            }
            return next == frames.size();
        });
        if (!ok) {
            std::string all;
            for (const std::string& f : seen)
                all += f + " ";
            ADD_FAILURE() << "never received " << frames[next] << "; got: " << all;
        }
        return ok;
    }
    bool received(const std::string& frame) { return received(std::vector<std::string>{frame}); }

    void connect() {
        const HitRect* r = controlRect(control::kCom);
        const QPoint at((r->left + r->right) / 2, (r->top + r->bottom) / 2);
        QTest::mousePress(panel_->view(), Qt::LeftButton, {}, at);
        QTest::mouseRelease(panel_->view(), Qt::LeftButton, {}, at);
        ASSERT_TRUE(runUntil([] { return linkState() == LinkState::Running; }, 30000));
        settle(300);
        takeReceived();
    }

    // Chooses `command` in the menu bar's "Option" menu; the window it opened.
    template <class Window>
    Window* openFromMenu(const char* command, PanelWindow which) {
        for (QAction* menu : panel_->menuBar()->actions()) {
            if (menu->text() != QStringLiteral("Option")) continue;
            for (QAction* a : menu->menu()->actions()) {
                if (a->text() == QString::fromLatin1(command)) {
                    EXPECT_TRUE(a->isEnabled()) << command;
                    a->trigger();
                }
            }
        }
        auto* w = dynamic_cast<Window*>(panel_->dialog(which));
        EXPECT_NE(w, nullptr) << command;
        return w;
    }
    // Closes the window with its close box; the panel destroys it and frees the menu bar.
    void closeByPanel(QDialog* w, PanelWindow which) {
        w->close();
        EXPECT_TRUE(runUntil([&] { return !panel_->controls().busy(); }));
        EXPECT_FALSE(panel_->controls().windowOpen(which));
        EXPECT_TRUE(runUntil([&] { return panel_->dialog(which) == nullptr; }));
    }

    test::TempDir dir_;
    std::unique_ptr<test::CurrentDirGuard> cwd_;
    std::unique_ptr<sim::SimulatedTransceiver> radio_;
    std::unique_ptr<FrontPanelWindow> panel_;
};

std::string text(const QLabel* label) {
    return label->text().toStdString();
}

TEST_F(PanelE2eOptionWindows, RepeaterSetsModeShiftAndToneOfVfoBAndFollowsTheAnswers) {
    ASSERT_TRUE(radio_->setField("vs", 1));
    ASSERT_TRUE(radio_->setField("cn[1]", 12));
    ASSERT_TRUE(radio_->setField("os[1]", 1));
    ASSERT_TRUE(radio_->setField("ct[1]", 0));
    ASSERT_TRUE(radio_->setField("ct[0]", 1));
    connect();
    auto* w = openFromMenu<RepeaterWindow>("Repeater", PanelWindow::Repeater);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(received("OI;"));
    EXPECT_EQ(text(w->vfoCaption()), "<VFO-B>");
    EXPECT_EQ(text(w->modeLabel()), "OFF");
    EXPECT_EQ(text(w->toneLabel()), "100.0 Hz");
    EXPECT_EQ(text(w->shiftLabel()), "Plus Shift");

    w->button("ENC")->click();
    EXPECT_TRUE(received("CT12;"));
    EXPECT_TRUE(runUntil([&] { return text(w->modeLabel()) == "Tone Encoder"; }));
    w->button("SQL")->click();
    EXPECT_TRUE(received("CT11;"));
    EXPECT_TRUE(runUntil([&] { return text(w->modeLabel()) == "Tone Squelch"; }));
    w->button("-")->click();
    EXPECT_TRUE(received("OS12;"));
    EXPECT_TRUE(runUntil([&] { return text(w->shiftLabel()) == "Minus Shift"; }));
    w->button("S")->click();
    EXPECT_TRUE(received("OS10;"));
    EXPECT_TRUE(runUntil([&] { return text(w->shiftLabel()) == "Simplex"; }));

    // The tone list opens at the current tone, marked; the last entry picks tone 49.
    w->button("Freq")->click();
    ToneListWindow* list = w->toneList();
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->isModal());
    EXPECT_EQ(list->windowTitle(), "CTCSS Tone Frequency (Hz)");
    ASSERT_EQ(list->list()->count(), 50);
    EXPECT_EQ(list->list()->markedIndex(), 22);
    EXPECT_EQ(list->list()->item(22)->text(), "  100.0");
    EXPECT_TRUE(list->list()->selectedItems().isEmpty());
    list->list()->setCurrentRow(49);
    EXPECT_EQ(list->list()->item(49)->text(), "  254.1");
    list->okButton()->click();
    EXPECT_TRUE(received("CN149;"));
    EXPECT_TRUE(runUntil([&] { return text(w->toneLabel()) == "254.1 Hz"; }));
    EXPECT_TRUE(runUntil([&] { return w->toneList() == nullptr; }));

    // A change made on the transceiver shows too; VFO-A's values do not.
    ASSERT_TRUE(radio_->setField("ct[0]", 2));
    ASSERT_TRUE(radio_->setField("ct[1]", 0));
    EXPECT_TRUE(runUntil([&] { return text(w->modeLabel()) == "OFF"; }));
    EXPECT_EQ(radioState().ct[0].get(), 2);
    closeByPanel(w, PanelWindow::Repeater);
}

TEST_F(PanelE2eOptionWindows, PlaybackButtonsRecordAndPlayAndTheIndicatorsFollowTheRadio) {
    connect();
    auto* w = openFromMenu<PlaybackWindow>("Playback", PanelWindow::Playback);
    ASSERT_NE(w, nullptr);
    const QColor white(Qt::white), red(Qt::red), green(Qt::green);
    EXPECT_EQ(w->recIndicator()->backgroundColour(), white);
    EXPECT_EQ(w->playIndicator()->backgroundColour(), white);
    EXPECT_EQ(text(w->recIndicator()), "REC");
    EXPECT_EQ(text(w->playIndicator()), "PLAY");

    w->button(PlaybackRow::VoiceRec, "Ch-2")->click();
    EXPECT_TRUE(received("LM02;"));
    EXPECT_TRUE(runUntil([&] { return w->recIndicator()->backgroundColour() == red; }));
    w->button(PlaybackRow::VoicePlay, "Ch-3")->click();
    EXPECT_TRUE(received("PB03;"));
    // Both lit while the transceiver records and plays.
    EXPECT_TRUE(runUntil([&] { return w->playIndicator()->backgroundColour() == green; }));
    EXPECT_EQ(w->recIndicator()->backgroundColour(), red);
    w->button(PlaybackRow::VoiceRec, "STOP")->click();
    EXPECT_TRUE(received("LM00;"));
    EXPECT_TRUE(runUntil([&] { return w->recIndicator()->backgroundColour() == white; }));
    // The channel plays to its end on the transceiver.
    EXPECT_TRUE(runUntil([&] { return w->playIndicator()->backgroundColour() == white; }));

    // The recorder's buttons; STOP asks even when nothing runs.
    w->button(PlaybackRow::AudioRec, "REC")->click();
    w->button(PlaybackRow::AudioRec, "STOP")->click();
    w->button(PlaybackRow::AudioPlay, "PLAY")->click();
    w->button(PlaybackRow::AudioPlay, "STOP")->click();
    w->button(PlaybackRow::AudioPlay, "STOP")->click();
    EXPECT_TRUE(received({"LM11;", "LM10;", "PB11;", "PB10;", "PB10;"}));
    closeByPanel(w, PanelWindow::Playback);
}

}  // namespace
}  // namespace zep

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
