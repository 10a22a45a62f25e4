#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolTip>
#include <QWheelEvent>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "SimulatedPanelTest.h"
#include "SkinResources.h"
#include "panel/ControlTables.h"
#include "panel/FrontPanelWindow.h"
#include "panel/PanelPainter.h"
#include "panel/SkinTable.h"
#include "protocol/LinkState.h"
#include "sim/SimulatedTransceiver.h"
#include "state/MenuStore.h"
#include "state/RadioState.h"
#include "state/StateMirror.h"
#include "widgets/ColouredControls.h"
#include "windows/UtilityDialogs.h"
#include "windows/equaliser/EqualiserGraph.h"
#include "windows/equaliser/EqualiserWindow.h"
#include "windows/menulist/MenuListRules.h"
#include "windows/menulist/MenuListWindow.h"
#include "windows/menulist/MenuSettingWindows.h"

namespace zep {
namespace {

using test::centreOf;
using test::plainText;
using test::runUntil;
using test::settle;

// The program's window, offscreen, on the simulated transceiver; every test clicks, drags and
// turns the wheel on the canvas and checks the commands the transceiver receives.
class PanelE2eControls : public test::SimulatedPanelTest {
  protected:
    void wheelAt(QPoint at, int delta) {
        QWheelEvent e(QPointF(at), QPointF(view()->mapToGlobal(at)), QPoint(), QPoint(0, delta),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(view(), &e);
    }
};

TEST_F(PanelE2eControls, ComKeyConnectsAndClosesTheConnectingBox) {
    click(control::kCom);
    EXPECT_TRUE(panel_->controls().windowOpen(PanelWindow::Connecting));
    EXPECT_NE(panel_->dialog(PanelWindow::Connecting), nullptr);
    EXPECT_TRUE(received("AI1;"));
    ASSERT_TRUE(runUntil([&] { return !panel_->controls().windowOpen(PanelWindow::Connecting); }));
    EXPECT_TRUE(runUntil([] { return linkState() == LinkState::Running; }, 30000));
    EXPECT_TRUE(errors_.empty());
}

TEST_F(PanelE2eControls, AZoomedPanelTakesClicksWhereTheyLand) {
    if (QAction* zoom = menuAction("Zoom 200 %")) zoom->trigger();
    ASSERT_EQ(panel_->zoomPercent(), 200);
    EXPECT_EQ(view()->size(), QSize(2048, 670));
    // The COM key's centre, on the larger panel, is the COM key.
    clickAt(centreOf(control::kCom) * 2);
    EXPECT_TRUE(panel_->controls().windowOpen(PanelWindow::Connecting));
    EXPECT_TRUE(received("AI1;"));
    ASSERT_TRUE(runUntil([] { return linkState() == LinkState::Running; }, 30000));
    settle(300);
    // And so is the 1 kHz digit of the main readout at 150 %, with the wheel.
    panel_->setZoom(150);
    EXPECT_EQ(view()->size(), QSize(1536, 502));
    const int64_t fa = radioState().fa.get();
    const QPoint digit = centreOf(control::kMainDigitFirst + 3) * 3 / 2;
    clickAt(digit);
    wheelAt(digit, -120);
    EXPECT_TRUE(received(
        "FA" + QString::asprintf("%08lld", static_cast<long long>(fa - 1000)).toStdString() + ";"));
    clickAt(digit);  // deselect
}

// At 200 % the panel is drawn from the 2x pictures on a canvas of twice the pixels, shown pixel
// for pixel; under every point of the view is the control of the panel point it covers, as at
// 100 %. Back at 100 % the canvas has the panel's own pixels again.
TEST_F(PanelE2eControls, AtTwoHundredPercentTheCanvasHasTwiceThePixelsAndControlsStayInPlace) {
    ASSERT_EQ(panel_->canvasScale(), 1);
    panel_->setZoom(200);
    ASSERT_EQ(panel_->canvasScale(), 2);
    EXPECT_EQ(panel_->canvas().size(), QSize(2 * kPanelWidth, 2 * kPanelHeight));
    settle(100);
    const QImage shown = view()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(shown.size(), panel_->canvas().size());
    for (int32_t id : {control::kCom, control::kOnOff, int32_t{57}}) {
        const HitRect* r = controlRect(id);
        const QRect area(r->left * 2, r->top * 2, (r->right - r->left + 1) * 2,
                         (r->bottom - r->top + 1) * 2);
        EXPECT_EQ(shown.copy(area), panel_->canvas().copy(area)) << id;
    }

    // Points of the panel every 8 pixels: both view pixels over each name its control.
    int controlsSeen = 0;
    for (int y = 4; y < kPanelHeight; y += 8) {
        for (int x = 4; x < kPanelWidth; x += 8) {
            const int32_t id = hitTest(x, y);
            if (id == 0) continue;
            ++controlsSeen;
            for (const QPoint at : {QPoint(2 * x, 2 * y), QPoint(2 * x + 1, 2 * y + 1)}) {
                QHelpEvent help(QEvent::ToolTip, at, view()->mapToGlobal(at));
                QCoreApplication::sendEvent(view(), &help);
                EXPECT_EQ(QToolTip::text(), PanelPainter::controlName(id))
                    << "panel point " << x << "," << y;
            }
        }
    }
    EXPECT_GT(controlsSeen, 100);

    panel_->setZoom(100);
    EXPECT_EQ(panel_->canvasScale(), 1);
    EXPECT_EQ(panel_->canvas().size(), QSize(kPanelWidth, kPanelHeight));
}

TEST_F(PanelE2eControls, ComKeyGivesUpAfterFiveSecondsWithoutAnAnswer) {
    radio_->silence(20000);
    click(control::kCom);
    ASSERT_TRUE(panel_->controls().windowOpen(PanelWindow::Connecting));
    ASSERT_TRUE(runUntil([&] { return !errors_.empty(); }, 15000));
    // The box says the port opened but nothing answered, and what to check.
    EXPECT_EQ(errors_.front(),
              "Failed to connect the COM port.\n\nThe port " + radio_->devicePath() +
                  " opened, but the radio did not answer. Check that the radio is switched on "
                  "and that its CAT bit rate is 38400 bit/s, the rate set here.");
    EXPECT_FALSE(panel_->controls().windowOpen(PanelWindow::Connecting));
    EXPECT_EQ(panel_->dialog(PanelWindow::Connecting), nullptr);
}

TEST_F(PanelE2eControls, KeysPopupsAndHeldKeysSendTheirCommands) {
    connect();
    click(57);  // 14 MHz band key
    EXPECT_TRUE(received("BS05;"));
    click(29);  // LSB
    EXPECT_TRUE(received("MK0;"));
    // The radio's answer comes back and the panel lights the LSB key.
    ASSERT_TRUE(runUntil([] { return radioState().md[0].get() == 1; }));
    const SkinElement lsb = SkinTable::element(SkinGroup::KeyLsb, 0, 2);
    EXPECT_TRUE(runUntil([&] {
        QImage want = panel_->canvas().copy(lsb.x, lsb.y, lsb.width, lsb.height);
        QPainter(&want).drawImage(0, 0, skinKeyToAlpha(loadSkinPicture(lsb.id)));
        return panel_->canvas().copy(lsb.x, lsb.y, lsb.width, lsb.height) == want;
    }));

    panel_->setPopupChooser([](const PopupMenu& m) { return m.key == control::kAtt ? 3 : 0; });
    click(control::kAtt);  // "12dB(1/4)"
    EXPECT_TRUE(received("RA02;"));
    EXPECT_TRUE(runUntil([] { return radioState().ra.get() == 2; }));
    panel_->setPopupChooser([](const PopupMenu&) { return 5; });
    click(control::kAgc);  // "AGC SLOW"
    EXPECT_TRUE(received("GT03;"));

    // TXW is down while held and up when the pointer leaves it.
    const QPoint txw = centreOf(control::kTxw);
    QTest::mousePress(view(), Qt::LeftButton, {}, txw);
    EXPECT_TRUE(received("TS1;"));
    QTest::mouseRelease(view(), Qt::LeftButton, {}, txw);
    EXPECT_TRUE(received("TS0;"));
}

TEST_F(PanelE2eControls, KnobsStepByClickHoldAndWheel) {
    connect();
    const int level = static_cast<int>(*radio_->field("ml_level"));
    const QPoint moni(127, 200);  // MONI: the inner ring of the MONI/PROC knob
    clickAt(moni);
    EXPECT_TRUE(received("ML1" + QString::asprintf("%03d", level - 1).toStdString() + ";"));
    // The knob steps from the level the radio reported back.
    ASSERT_TRUE(runUntil([&] { return stateMirror().ml_level.get() == level - 1; }));
    wheelAt(moni, 120);  // +20
    EXPECT_TRUE(received("ML1" + QString::asprintf("%03d", level + 19).toStdString() + ";"));

    // PROC: the outer ring. Holding the right button repeats in steps of 10.
    ASSERT_TRUE(runUntil([&] { return stateMirror().pl.get() == *radio_->field("pl"); }));
    const int proc = static_cast<int>(*radio_->field("pl"));
    const QPoint procRing(127, 176);
    clickAt(procRing);  // selects PROC, one step down
    EXPECT_TRUE(received("PL" + QString::asprintf("%03d", proc - 1).toStdString() + ";"));
    QTest::mousePress(view(), Qt::RightButton, {}, procRing);
    EXPECT_TRUE(received("PL" + QString::asprintf("%03d", proc + 9).toStdString() + ";"));
    QTest::mouseRelease(view(), Qt::RightButton, {}, procRing);

    // METER knob: the right button steps the meter selection up (and lets go of PROC).
    const int meter = static_cast<int>(*radio_->field("ms"));
    ASSERT_LT(meter, 5);
    clickAt(QPoint(49, 200), Qt::RightButton);
    EXPECT_TRUE(received("MS" + std::to_string(meter + 1) + ";"));
    EXPECT_EQ(panel_->controls().selected(), 0);
}

TEST_F(PanelE2eControls, DialsDigitsAndKeypadTuneTheTransceiver) {
    connect();
    radio_->setField("fa", 7000000);
    ASSERT_TRUE(runUntil([] { return radioState().fa.get() == 7000000; }));

    // Main dial: one wheel notch up is one step.
    wheelAt(QPoint(552, 230), 120);
    EXPECT_TRUE(received("EU001;"));
    // Dragged by about 30 degrees clockwise from the top: four steps.
    const QPoint top(552, 180);
    QTest::mousePress(view(), Qt::LeftButton, {}, top);
    const double a = 30.0 * 3.141592653589793 / 180.0;
    const QPoint turned(552 + static_cast<int>(std::lround(50 * std::sin(a))),
                        230 - static_cast<int>(std::lround(50 * std::cos(a))));
    settle(60);
    QTest::mouseMove(view(), turned);
    settle(100);
    QTest::mouseRelease(view(), Qt::LeftButton, {}, turned);
    EXPECT_TRUE(received("EU004;"));
    // The sub dial and the CLAR knob.
    wheelAt(QPoint(917, 268), -120);
    EXPECT_TRUE(received("ED101;"));
    wheelAt(QPoint(782, 285), 120);
    EXPECT_TRUE(received("RU0001;"));

    // A frequency digit: the 1 kHz digit of the main readout, one notch down.
    ASSERT_TRUE(runUntil([] { return radioState().fa.get() != 7000000; }));
    settle(300);
    const int64_t fa = radioState().fa.get();
    click(control::kMainDigitFirst + 3);
    wheelAt(QPoint(10, 10), -120);
    EXPECT_TRUE(received(
        "FA" + QString::asprintf("%08lld", static_cast<long long>(fa - 1000)).toStdString() + ";"));
    click(control::kMainDigitFirst + 3);  // deselect

    // Keypad entry: ENT, then the band keys as digits 1 4 2 5 0 0 0 0, then ENT.
    click(control::kEnt);
    ASSERT_TRUE(panel_->controls().windowOpen(PanelWindow::KeypadEntry));
    const int32_t keys[] = {53, 56, 54, 57, 52, 52, 52, 52};
    for (int32_t k : keys) {
        settle(120);  // the held key lets go on its 100 ms timer
        click(k);
    }
    settle(120);
    auto* vfo = dynamic_cast<VfoSetDialog*>(panel_->dialog(PanelWindow::KeypadEntry));
    ASSERT_NE(vfo, nullptr);
    EXPECT_EQ(vfo->text(), "14250000");
    click(control::kEnt);
    EXPECT_TRUE(received("FA14250000;"));
    EXPECT_FALSE(panel_->controls().windowOpen(PanelWindow::KeypadEntry));
    // The panel follows the transceiver's answer.
    EXPECT_TRUE(runUntil([] { return radioState().fa.get() == 14250000; }));
}

TEST_F(PanelE2eControls, MenuCommandsHaveMnemonicsAndMarkTheOnesThatOpenAWindow) {
    for (QAction* menu : panel_->menuBar()->actions()) {
        EXPECT_TRUE(menu->text().contains(QLatin1Char('&'))) << menu->text().toStdString();
        std::set<QChar> keys;
        for (QAction* a : menu->menu()->actions()) {
            const QString text = a->text();
            const auto mark = text.indexOf(QLatin1Char('&'));
            ASSERT_GE(mark, 0) << text.toStdString();
            EXPECT_TRUE(keys.insert(text[mark + 1].toLower()).second)
                << "mnemonic used twice: " << text.toStdString();
            // Every command but Exit and the zoom steps opens a window.
            const bool opensWindow = plainText(a) != "Exit" && menu->text() != "&View";
            EXPECT_EQ(text.endsWith(QChar(0x2026)), opensWindow) << text.toStdString();
        }
    }
}

TEST_F(PanelE2eControls, MenuCommandsWaitWhileAWindowIsOpen) {
    // Every window is part of the build: each command is there while the panel is free, and
    // only "Exit" and the zoom steps while a window keeps it busy.
    auto checkBar = [&](bool busy) {
        for (QAction* menu : panel_->menuBar()->actions()) {
            for (QAction* a : menu->menu()->actions()) {
                const std::string text = plainText(a);
                const bool always = text == "Exit" || menu->text() == "&View";
                EXPECT_EQ(a->isEnabled(), always || !busy) << text;
            }
        }
    };
    checkBar(false);
    panel_->controls().menuCommand(menu_command::kCommandSend);
    ASSERT_NE(panel_->dialog(PanelWindow::CommandSend), nullptr);
    checkBar(true);
    QMetaObject::invokeMethod(panel_->dialog(PanelWindow::CommandSend), "reject");
    ASSERT_TRUE(runUntil([&] { return !panel_->controls().busy(); }));
    checkBar(false);
}

TEST_F(PanelE2eControls, ShortcutKeysSendTheirLinesFromThePanelAndFromWindows) {
    dir_.write("CommoFiles/ZEPKSDEF.txt", "FA14250000;MD02;\r\nFA07050000;\r\n");
    connect();
    QTest::keyClick(panel_.get(), Qt::Key_F2);
    EXPECT_TRUE(received("FA14250000;"));
    EXPECT_TRUE(received("MD02;"));
    EXPECT_TRUE(runUntil([] { return radioState().fa.get() == 14250000; }));
    ASSERT_TRUE(runUntil([&] { return !panel_->macroRunning(); }));

    // F1 on the panel: the Version window, when no window is open.
    int versions = 0;
    auto closeVersion = [&] {
        if (auto* v = dynamic_cast<VersionDialog*>(QApplication::activeModalWidget())) {
            ++versions;
            v->accept();
        }
    };
    QTimer::singleShot(200, closeVersion);
    QTest::keyClick(panel_.get(), Qt::Key_F1);
    EXPECT_EQ(versions, 1);

    // Inside a window the keys go to the shortcuts first; F1 does nothing there.
    panel_->controls().menuCommand(menu_command::kCommandSend);
    auto* commandSend = dynamic_cast<CommandSendDialog*>(panel_->dialog(PanelWindow::CommandSend));
    ASSERT_NE(commandSend, nullptr);
    QTest::keyClick(commandSend->edit(), Qt::Key_F3);
    EXPECT_TRUE(received("FA07050000;"));
    QTimer::singleShot(200, closeVersion);
    QTest::keyClick(commandSend->edit(), Qt::Key_F1);
    QTest::keyClick(panel_.get(), Qt::Key_F1);  // the panel is busy now
    settle(300);
    EXPECT_EQ(versions, 1);
    commandSend->reject();
}

// ---- The MENU LIST window ----------------------------------------------------------------------

// The EX frames among those the radio received since the last call.
std::vector<std::string> exFrames(const std::vector<std::string>& frames) {
    std::vector<std::string> out;
    for (const std::string& f : frames) {
        if (f.rfind("EX", 0) == 0) out.push_back(f);
    }
    return out;
}

// Picks the entry `text` in the value list of the item open in `list`, and confirms it.
void pickEntry(MenuListWindow* list, const QString& text) {
    auto* setting = dynamic_cast<MenuValueSettingWindow*>(list->settingWindow());
    ASSERT_NE(setting, nullptr);
    const auto found = setting->entryList()->findItems(text, Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1) << text.toStdString();
    setting->entryList()->setCurrentItem(found.front());
    setting->accept();
    ASSERT_TRUE(runUntil([&] { return list->settingWindow() == nullptr; }));
}

std::string rowTail(MenuListWindow* list, int number) {
    return list->list()->item(number - 1)->text().toStdString().substr(120);
}

class PanelE2eMenuList : public PanelE2eControls {
  protected:
    MenuListWindow* openMenuList() {
        click(control::kMenu);  // the menu reading box closes itself: nothing is being read
        auto* list = dynamic_cast<MenuListWindow*>(panel_->dialog(PanelWindow::MenuList));
        EXPECT_NE(list, nullptr);
        return list;
    }
    void edit(MenuListWindow* list, int number) {
        list->list()->setCurrentRow(number - 1);
        list->editSelected();
    }
    void closedByPanel() {
        EXPECT_TRUE(runUntil([&] { return !panel_->controls().busy(); }));
        EXPECT_EQ(panel_->dialog(PanelWindow::MenuList), nullptr);
    }
};

TEST_F(PanelE2eMenuList, ShowsTheTransceiversValuesAndOkSendsEveryEditAsItsExFrame) {
    radio_->setMenuValue(8, 12);
    connect();
    MenuListWindow* list = openMenuList();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->list()->count(), 149);
    for (int n = 1; n <= 149; ++n) {
        MenuItem m{};
        ASSERT_TRUE(menuStore().getItem(n, m));
        EXPECT_EQ(m.value, radio_->menuValue(n)) << n;
        EXPECT_EQ(list->list()->item(n - 1)->text().toStdString(), menuListRow(m, 12, 11)) << n;
    }
    EXPECT_EQ(rowTail(list, 8), " 12");

    // A change made on the radio meanwhile is not merged: the panel says so.
    radio_->setMenuValue(9, 3);
    ASSERT_TRUE(runUntil([&] { return !messages_.empty(); }));
    EXPECT_EQ(messages_, std::vector<int>{112});
    EXPECT_EQ(rowTail(list, 9), " 4");

    edit(list, 8);
    pickEntry(list, "3");
    edit(list, 92);
    pickEntry(list, "-20");
    edit(list, 124);
    auto* bands = dynamic_cast<MenuMaskSettingWindow*>(list->settingWindow());
    ASSERT_NE(bands, nullptr);
    bands->box(0)->setChecked(false);
    bands->accept();
    ASSERT_TRUE(runUntil([&] { return list->settingWindow() == nullptr; }));
    takeReceived();
    list->okButton()->click();
    closedByPanel();

    const std::vector<std::string> want = {"EX00803;", "EX092-20;", "EX1240111111111110;"};
    std::vector<std::string> seen;
    ASSERT_TRUE(runUntil([&] {
        for (const std::string& f : exFrames(takeReceived()))
            seen.push_back(f);
        return seen.size() >= want.size();
    }));
    settle(300);
    for (const std::string& f : exFrames(takeReceived()))
        seen.push_back(f);
    EXPECT_EQ(seen, want);
    EXPECT_TRUE(runUntil([&] { return radio_->menuValue(124) == 4094; }));
    EXPECT_EQ(radio_->menuValue(8), 3);
    EXPECT_EQ(radio_->menuValue(92), -20);

    // Opened again: the new values, the radio's own change, and the last row edited.
    list = openMenuList();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(rowTail(list, 8), " 3");
    EXPECT_EQ(rowTail(list, 9), " 3");
    EXPECT_EQ(rowTail(list, 92), " -20");
    EXPECT_EQ(list->list()->currentRow(), 123);
    list->list()->setCurrentRow(123);
    QTest::keyClick(list->list(), Qt::Key_Right);  // MY BAND: 1.8 is off now
    EXPECT_EQ(rowTail(list, 124), " 1.8 OFF");
    list->reject();
    closedByPanel();
}

TEST_F(PanelE2eMenuList, CancelAndOkWithoutChangesSendNothingAndOneChangeSendsOneFrame) {
    connect();
    MenuListWindow* list = openMenuList();
    ASSERT_NE(list, nullptr);
    edit(list, 8);
    pickEntry(list, "15");
    QTest::keyClick(list->list(), Qt::Key_Escape);  // CANCEL
    closedByPanel();
    list = openMenuList();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(rowTail(list, 8), " 7");
    edit(list, 8);
    pickEntry(list, "7");  // the value it has: no edit
    list->okButton()->click();
    closedByPanel();
    settle(300);
    EXPECT_TRUE(exFrames(takeReceived()).empty());
    EXPECT_EQ(radio_->menuValue(8), 7);

    list = openMenuList();
    ASSERT_NE(list, nullptr);
    edit(list, 18);  // BEACON TIME
    pickEntry(list, "270");
    EXPECT_EQ(rowTail(list, 18), " 270sec");
    list->okButton()->click();
    closedByPanel();
    EXPECT_TRUE(received("EX018241;"));
    settle(300);
    EXPECT_TRUE(exFrames(takeReceived()).empty());
    ASSERT_TRUE(runUntil([&] { return radio_->menuValue(18) == 270; }));
    list = openMenuList();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(rowTail(list, 18), " 270sec");
    list->reject();
}

TEST_F(PanelE2eControls, OpenWindowGreysTheMenuBarAndBlocksTheKeys) {
    connect();
    QAction* comSelect = menuAction("COM Select");
    QAction* exit = menuAction("Exit");
    ASSERT_NE(comSelect, nullptr);
    ASSERT_NE(exit, nullptr);
    comSelect->trigger();
    ASSERT_NE(panel_->dialog(PanelWindow::ComSelect), nullptr);
    for (QAction* menu : panel_->menuBar()->actions()) {
        for (QAction* a : menu->menu()->actions()) {
            EXPECT_EQ(a->isEnabled(), a == exit || menu->text() == "&View")
                << a->text().toStdString();
        }
    }
    click(57);
    click(29);
    settle(300);
    for (const std::string& f : takeReceived()) {
        EXPECT_NE(f, "BS05;");
        EXPECT_NE(f, "MK0;");
    }

    QMetaObject::invokeMethod(panel_->dialog(PanelWindow::ComSelect), "reject");
    ASSERT_TRUE(runUntil([&] { return !panel_->controls().busy(); }));
    EXPECT_TRUE(comSelect->isEnabled());
    click(57);
    EXPECT_TRUE(received("BS05;"));
}

// The equaliser on the simulated transceiver: opened with the radio's values, a step reaches
// the radio and changes the curve, a saved file loads back the same nine values.
class PanelE2eEqualiser : public PanelE2eControls {
  protected:
    EqualiserWindow* openEqualiser(int command) {
        panel_->controls().menuCommand(command);
        auto* w = dynamic_cast<EqualiserWindow*>(panel_->dialog(PanelWindow::Equaliser));
        if (w == nullptr) return nullptr;
        w->setMessagePresenter([this](const QString&) { messages_.push_back(-1); });
        w->setFileChooser([this](bool, const QString&) { return chosen_; });
        return w;
    }
    static void press(PressButton* b) {
        QTest::mousePress(b, Qt::LeftButton);
        QTest::mouseRelease(b, Qt::LeftButton);
    }
    void setMenu(int first, const eq::Values& v) {
        for (int k = 0; k < eq::kParams; ++k)
            ASSERT_TRUE(radio_->setMenuValue(first + k, v[static_cast<size_t>(k)]));
    }
    bool radioHas(int first, const eq::Values& v) {
        return runUntil([&] {
            for (int k = 0; k < eq::kParams; ++k)
                if (radio_->menuValue(first + k) != v[static_cast<size_t>(k)]) return false;
            return true;
        });
    }

    QString chosen_;
};

class PanelE2eEqualiserPe : public PanelE2eEqualiser {
  protected:
    PanelE2eEqualiserPe() { optionId_ = 1; }
};

TEST_F(PanelE2eEqualiser, ExModeOpensWithTheRadiosValuesStepsAndLoadsASavedFileBack) {
    // Item 125 on: FREQ, LEVEL and BWTH of the three bands of "PRMTRC".
    const eq::Values start = {3, -7, 4, 2, 0, 1, 18, 10, 9};
    setMenu(125, start);
    connect();
    EqualiserWindow* w = openEqualiser(menu_command::kPrmtrc);
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(w->peMode());
    ASSERT_TRUE(runUntil([&] { return w->pending() == 0; }));
    EXPECT_EQ(w->values(), start);
    EXPECT_EQ(w->valueLabel(6)->text().toStdString(), "3200 Hz");

    const QImage before = w->graph()->surface().copy();
    press(w->button(10));  // band 1 LEVEL + 1
    EXPECT_TRUE(received("EX126-06;"));
    EXPECT_TRUE(runUntil([&] { return radio_->menuValue(126) == -6; }));
    ASSERT_TRUE(runUntil([&] { return w->values()[1] == -6; }));
    EXPECT_NE(w->graph()->surface(), before);

    chosen_ = QString::fromStdString((dir_.path() / "set.pef").string());
    press(w->button(EqualiserWindow::kFileSave));
    press(w->button(5));   // band 1 FREQ - 1
    press(w->button(21));  // band 3 BWTH - 1
    const eq::Values saved = {3, -6, 4, 2, 0, 1, 18, 10, 9};
    ASSERT_TRUE(runUntil([&] { return w->values()[0] == 2 && w->values()[8] == 8; }));
    press(w->button(EqualiserWindow::kFileLoad));
    EXPECT_TRUE(radioHas(125, saved));
    EXPECT_TRUE(runUntil([&] { return w->values() == saved && w->pending() == 0; }));
    EXPECT_TRUE(messages_.empty());

    press(w->button(EqualiserWindow::kExit));
    EXPECT_TRUE(runUntil([&] { return !panel_->controls().windowOpen(PanelWindow::Equaliser); }));
}

TEST_F(PanelE2eEqualiserPe, PeModeReadsTheSetStepsAndCancelsBack) {
    // Item 134 on: the same for "P-PRMTRC".
    const eq::Values start = {1, 10, 2, 9, -20, 10, 0, 3, 1};
    setMenu(134, start);
    connect();
    EqualiserWindow* w = openEqualiser(menu_command::kPPrmtrc);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->peMode());
    ASSERT_TRUE(runUntil([&] { return w->pending() == 0; }));
    EXPECT_EQ(w->values(), start);

    press(w->button(9));  // band 3 FREQ - 1: already off, nothing
    press(w->button(8));  // band 3 FREQ + 1
    EXPECT_TRUE(received("PE220001;"));
    press(w->button(13));  // band 2 LEVEL - 1: already -20, nothing
    press(w->button(12));  // band 2 LEVEL + 1
    EXPECT_TRUE(received("PE211-19;"));
    const eq::Values stepped = {1, 10, 2, 9, -19, 10, 1, 3, 1};
    EXPECT_TRUE(radioHas(134, stepped));
    ASSERT_TRUE(runUntil([&] { return w->values() == stepped; }));

    press(w->button(EqualiserWindow::kCancel));
    EXPECT_TRUE(received("PE211-20;"));
    EXPECT_TRUE(radioHas(134, start));
    EXPECT_TRUE(runUntil([&] { return w->values() == start && w->pending() == 0; }));
    EXPECT_EQ(w->baseline(), start);

    press(w->button(EqualiserWindow::kExit));
    EXPECT_TRUE(received("EX142;"));
    EXPECT_TRUE(runUntil([&] { return !panel_->controls().windowOpen(PanelWindow::Equaliser); }));
}

}  // namespace
}  // namespace zep
