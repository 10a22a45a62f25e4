#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QPushButton>
#include <QTest>

#include <string>
#include <vector>

#include "SimulatedPanelTest.h"
#include "panel/FrontPanelWindow.h"
#include "state/RadioState.h"
#include "windows/cw/CwWindow.h"
#include "windows/playback/PlaybackWindow.h"
#include "windows/repeater/RepeaterWindow.h"
#include "windows/rotator/RotatorWindow.h"

namespace zep {
namespace {

using test::runUntil;
using test::settle;

// The program's window, offscreen, on the simulated transceiver, connected; each test opens
// an option window from the "Option" menu, presses its buttons and checks the frames the
// transceiver receives and what the window shows of its answers.
class PanelE2eOptionWindows : public test::SimulatedPanelTest {
  protected:
    PanelE2eOptionWindows() { shortcutKeys_ = "FA14250000;\r\n"; }

    // Chooses `command` in the menu bar's "Option" menu (texts read without their mnemonic mark
    // and "…"); the window it opened.
    template <class Window>
    Window* openFromMenu(const char* command, PanelWindow which) {
        if (QAction* a = menuAction(command, "Option")) {
            EXPECT_TRUE(a->isEnabled()) << command;
            a->trigger();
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
    EXPECT_TRUE(receivedInOrder({"LM11;", "LM10;", "PB11;", "PB10;", "PB10;"}));
    closeByPanel(w, PanelWindow::Playback);
}

TEST_F(PanelE2eOptionWindows, CwReadsTheMemoriesPlaysThemAndWritesFilteredTexts) {
    const std::string texts[5] = {"CQ CQ DE N0CALL", "TU 73", "", "QRZ?", "5NN TU"};
    for (int m = 1; m <= 5; ++m)
        ASSERT_TRUE(radio_->setKeyerText(m, texts[m - 1]));
    connect();
    auto* w = openFromMenu<CwWindow>("CW", PanelWindow::Cw);
    ASSERT_NE(w, nullptr);
    // Waiting for the answers: nothing to press, nothing to edit.
    EXPECT_FALSE(w->ready());
    EXPECT_TRUE(w->textBox(1)->isReadOnly());
    EXPECT_FALSE(w->writeButton(1)->isEnabled());
    EXPECT_TRUE(receivedInOrder({"KM1;", "KM2;", "KM3;", "KM4;", "KM5;"}));
    ASSERT_TRUE(runUntil([&] { return w->ready(); }));
    EXPECT_FALSE(w->readyTimerActive());
    for (int m = 1; m <= 5; ++m) {
        EXPECT_EQ(w->textBox(m)->text().toStdString(), texts[m - 1]) << m;
        EXPECT_FALSE(w->textBox(m)->isReadOnly());
    }
    EXPECT_TRUE(w->messagePlayButton(1)->hasFocus());

    w->messagePlayButton(2)->click();
    w->textPlayButton(5)->click();
    EXPECT_TRUE(receivedInOrder({"KY2;", "KYA;"}));

    // Typed: lower case has no effect; "}" and upper case go in.
    KeyerTextEdit* box = w->textBox(3);
    box->setFocus();
    QTest::keyClicks(box, "abcDE}xyz 5");
    EXPECT_EQ(box->text().toStdString(), "DE} 5");
    w->writeButton(3)->click();
    EXPECT_TRUE(received("KM3DE} 5;"));
    EXPECT_TRUE(runUntil([&] { return radio_->keyerText(3).substr(0, 6) == "DE} 5 "; }));

    // Ten thousand pasted characters: the box keeps 50 it can hold, the write stays in bounds.
    std::string junk;
    for (int i = 0; i < 10000; ++i)
        junk.push_back(static_cast<char>(" abc;DEF}{~\\t1?"[i % 15]));
    QApplication::clipboard()->setText(QString::fromLatin1(junk));
    box = w->textBox(4);
    box->selectAll();
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
    const std::string pasted = box->text().toStdString();
    EXPECT_EQ(pasted.size(), 50u);
    EXPECT_EQ(pasted.substr(0, 15), " DEF}\\1? DEF}\\1");
    w->writeButton(4)->click();
    EXPECT_TRUE(received("KM4" + pasted + ";"));
    EXPECT_TRUE(runUntil([&] { return radio_->keyerText(4) == pasted; }));
    // An empty box writes nothing.
    w->textBox(5)->clear();
    w->writeButton(5)->click();

    // A memory changed on the transceiver fills its own box only.
    ASSERT_TRUE(radio_->setKeyerText(1, "TEST"));
    EXPECT_TRUE(runUntil([&] { return w->textBox(1)->text() == QStringLiteral("TEST"); }));
    EXPECT_EQ(w->textBox(2)->text().toStdString(), texts[1]);
    EXPECT_TRUE(w->textBox(5)->text().isEmpty());
    closeByPanel(w, PanelWindow::Cw);
    for (const std::string& f : takeReceived())
        EXPECT_NE(f.substr(0, 3), "KM5") << f;
}

TEST_F(PanelE2eOptionWindows, CwBecomesUsableWhenTheAnswersDoNotCome) {
    ASSERT_TRUE(radio_->setKeyerText(2, "DE N0CALL"));
    connect();
    radio_->silence(60000);
    auto* w = openFromMenu<CwWindow>("CW", PanelWindow::Cw);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->readyTimerActive());
    ASSERT_TRUE(runUntil([&] { return w->ready(); }));
    // What the state held, here the texts read when the link came up.
    EXPECT_EQ(w->textBox(2)->text().toStdString(), "DE N0CALL");
    EXPECT_TRUE(w->writeButton(2)->isEnabled());
    closeByPanel(w, PanelWindow::Cw);
}

TEST_F(PanelE2eOptionWindows, RotatorTurnsWhileHeldChangesSpeedAndShowsTheOverlapInRed) {
    ASSERT_TRUE(radio_->setField("ro_p2", 340));
    ASSERT_TRUE(radio_->setField("ro_p3", 50));
    connect();
    auto* w = openFromMenu<RotatorWindow>("Rotator", PanelWindow::Rotator);
    ASSERT_NE(w, nullptr);
    // The panel polls the rotator while the window is open.
    EXPECT_TRUE(panel_->timerActive(20));
    EXPECT_TRUE(receivedInOrder({"RO;", "RO;"}));
    ASSERT_TRUE(runUntil([&] { return text(w->directionLabel()) == "340"; }));
    const QColor orange(255, 128, 0), red(255, 0, 0);
    EXPECT_EQ(w->directionLabel()->textColour(), orange);
    EXPECT_EQ(text(w->speedLabel()), "50%");
    EXPECT_EQ(w->compass()->heading().needleDegrees, 340);

    // CW held: the rotator turns past north into the overlap, shown in red.
    QTest::mousePress(w->cwButton(), Qt::LeftButton);
    EXPECT_TRUE(received("RO2;"));
    ASSERT_TRUE(runUntil([&] { return radio_->field("ro_p2").value_or(0) >= 380; }));
    QTest::mouseRelease(w->cwButton(), Qt::LeftButton);
    EXPECT_TRUE(received("RO0;"));
    ASSERT_TRUE(runUntil([&] { return w->directionLabel()->textColour() == red; }));
    const int64_t stopped = radio_->field("ro_p2").value_or(0);
    ASSERT_TRUE(
        runUntil([&] { return text(w->directionLabel()) == std::to_string(stopped - 360); }));
    EXPECT_TRUE(w->compass()->heading().overlap);
    EXPECT_EQ(w->compass()->heading().needleDegrees, stopped - 360);

    // FAST held asks again and again; SLOW once; each answer shows the new speed.
    QTest::mousePress(w->fastButton(), Qt::LeftButton);
    EXPECT_TRUE(receivedInOrder({"RO4;", "RO4;", "RO4;"}));
    ASSERT_TRUE(runUntil([&] { return radio_->field("ro_p3") == 100; }));
    QTest::mouseRelease(w->fastButton(), Qt::LeftButton);
    ASSERT_TRUE(runUntil([&] { return text(w->speedLabel()) == "100%"; }));
    takeReceived();
    QTest::mouseClick(w->slowButton(), Qt::LeftButton);
    EXPECT_TRUE(received("RO3;"));
    ASSERT_TRUE(runUntil([&] { return text(w->speedLabel()) == "90%"; }));
    settle(300);
    // SLOW went once: after it only the rotator's poll and the link's own poll.
    for (const std::string& f : takeReceived())
        EXPECT_TRUE(f == "RO;" || f == "PS;" || f == "AI;") << f;

    // CCW back below north: orange again.
    QTest::mousePress(w->ccwButton(), Qt::LeftButton);
    EXPECT_TRUE(received("RO1;"));
    ASSERT_TRUE(runUntil([&] { return radio_->field("ro_p2").value_or(450) < 300; }));
    QTest::mouseRelease(w->ccwButton(), Qt::LeftButton);
    EXPECT_TRUE(received("RO0;"));
    ASSERT_TRUE(runUntil([&] { return w->directionLabel()->textColour() == orange; }));

    closeByPanel(w, PanelWindow::Rotator);
    EXPECT_FALSE(panel_->timerActive(20));
    settle(300);
    takeReceived();
    settle(300);
    for (const std::string& f : takeReceived())
        EXPECT_NE(f, "RO;") << "no poll once the window is closed";
}

// Keys pressed inside the windows reach the shortcut keys first (F2 is bound to a frequency).
TEST_F(PanelE2eOptionWindows, ShortcutKeysWorkFromInsideEveryWindow) {
    connect();
    auto* cw = openFromMenu<CwWindow>("CW", PanelWindow::Cw);
    ASSERT_NE(cw, nullptr);
    ASSERT_TRUE(runUntil([&] { return cw->ready(); }));
    cw->textBox(1)->setText(QStringLiteral("AB"));
    QTest::keyClick(cw->textBox(1), Qt::Key_F2);
    EXPECT_TRUE(received("FA14250000;"));
    EXPECT_EQ(cw->textBox(1)->text().toStdString(), "AB");
    // The next key is taken once this macro has ended.
    ASSERT_TRUE(runUntil([&] { return !panel_->macroRunning(); }));
    closeByPanel(cw, PanelWindow::Cw);

    auto* repeater = openFromMenu<RepeaterWindow>("Repeater", PanelWindow::Repeater);
    ASSERT_NE(repeater, nullptr);
    repeater->button("Freq")->click();
    ASSERT_NE(repeater->toneList(), nullptr);
    ASSERT_TRUE(radio_->setField("fa", 7000000));
    takeReceived();
    QTest::keyClick(repeater->toneList()->list(), Qt::Key_F2);
    EXPECT_TRUE(received("FA14250000;"));
    ASSERT_TRUE(runUntil([&] { return !panel_->macroRunning(); }));
    // OK without a selection asks for no tone.
    repeater->toneList()->okButton()->click();
    settle(300);
    for (const std::string& f : takeReceived())
        EXPECT_NE(f.substr(0, 2), "CN") << f;
    closeByPanel(repeater, PanelWindow::Repeater);

    auto* playback = openFromMenu<PlaybackWindow>("Playback", PanelWindow::Playback);
    ASSERT_NE(playback, nullptr);
    ASSERT_TRUE(radio_->setField("fa", 7000000));
    takeReceived();
    QTest::keyClick(playback->button(PlaybackRow::VoiceRec, "Ch-1"), Qt::Key_F2);
    EXPECT_TRUE(received("FA14250000;"));
    closeByPanel(playback, PanelWindow::Playback);
}

}  // namespace
}  // namespace zep
