/*
 * Drives MenuListWindow with real key and mouse events against a recording host. It checks that
 * the list shows every stored record and that Enter or a double click opens a modal setting window
 * whose accept changes only the window's working copy. It also checks that OK stores and posts
 * UM_SEND_MENU_EDITS, while Esc drops the edits; both report UM_MENU_LIST_CLOSED. The fixture's
 * MenuListMemory outlives each window, so a reopened window returns to its last row.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>

#include <memory>
#include <string>
#include <vector>

#include "base/Messages.h"
#include "state/MenuDefinitions.h"
#include "state/MenuStore.h"
#include "state/RadioState.h"
#include "support/QtWait.h"
#include "widgets/ColouredControls.h"
#include "windows/menulist/MenuListRules.h"
#include "windows/menulist/MenuListWindow.h"
#include "windows/menulist/MenuSettingWindows.h"

namespace zep {
namespace {

// Records what the window asks of its host; takes PageDown as a bound shortcut key.
class RecordingHost final : public WindowHost {
  public:
    // Returning true for PageDown tells the window the key is taken; the last test relies on this
    // to see the list not move.
    bool windowKey(const QKeyEvent& e) override {
        keys.push_back(e.key());
        return e.key() == Qt::Key_PageDown;
    }
    void windowClosed(uint32_t notification, uintptr_t) override { closed.push_back(notification); }
    void postCommand(uint32_t message, uintptr_t, intptr_t) override { posted.push_back(message); }
    // Accepts every queued command without keeping it.
    bool queueCommand(const char*, int32_t) override { return true; }

    std::vector<int> keys;
    std::vector<uint32_t> closed;
    std::vector<uint32_t> posted;
};

// A double click as the window system delivers it: press, release, double-click, release.
void doubleClick(QWidget* viewport, QPoint at) {
    // The viewport gets local coordinates; the global point is mapped from them for events that
    // read it.
    const QPointF local(at);
    const QPointF global(viewport->mapToGlobal(at));
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease,
                              QEvent::MouseButtonDblClick, QEvent::MouseButtonRelease}) {
        // Only the releases report no held button; the press and the double-click hold the left
        // button.
        const bool down = type != QEvent::MouseButtonRelease;
        QMouseEvent e(type, local, global, Qt::LeftButton, down ? Qt::LeftButton : Qt::NoButton,
                      Qt::NoModifier);
        QApplication::sendEvent(viewport, &e);
    }
}

// sendEvent delivers straight to the target, so the key reaches it whatever widget has focus.
void key(QWidget* target, int k) {
    QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, k, Qt::NoModifier);
    QApplication::sendEvent(target, &release);
}

class MenuListWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        radioState().reset();
        storeMenuDefinitions();
    }
    void TearDown() override { window.reset(); }

    MenuListWindow& open() {
        window = std::make_unique<MenuListWindow>(host, memory);
        window->show();
        return *window;
    }
    QListWidget* list() { return window->list(); }
    // Rows are 0-based while menu numbers start at 1.
    std::string rowText(int number) { return list()->item(number - 1)->text().toStdString(); }
    std::string stored(int number) {
        MenuItem m{};
        menuStore().getItem(number, m);
        // Band 12 and indicator 11 are what a freshly opened window shows, as the first test
        // checks against every row.
        return menuListRow(m, 12, 11);
    }
    // Selects the row of `number` and presses Enter on the list.
    QDialog* enter(int number) {
        // settingWindow() is null when Enter opened nothing, as for a refused item.
        list()->setCurrentRow(number - 1);
        key(list(), Qt::Key_Return);
        return window->settingWindow();
    }

    RecordingHost host;
    MenuListMemory memory;
    std::unique_ptr<MenuListWindow> window;
};

TEST_F(MenuListWindowTest, ShowsEveryItemAndTheRememberedRow) {
    // Setting the store before open() shows the list reads the store when built; 120 is
    // kValueColumn.
    menuStore().setValueIfChanged(8, 12);
    open();
    ASSERT_EQ(list()->count(), kMenuItemCount);
    for (int n = 1; n <= kMenuItemCount; ++n)
        EXPECT_EQ(rowText(n), stored(n)) << n;
    EXPECT_EQ(rowText(8).substr(120), " 12");
    EXPECT_EQ(list()->currentRow(), 0);
    list()->setCurrentRow(41);
    // reject() closes without storing, yet row 41 comes back through memory.
    window->reject();
    open();
    EXPECT_EQ(list()->currentRow(), 41);
}

TEST_F(MenuListWindowTest, KeyboardAloneEditsAnItemAndOkStoresAndSendsIt) {
    open();
    list()->setCurrentRow(5);
    for (int i = 0; i < 2; ++i)
        key(list(), Qt::Key_Down);
    EXPECT_EQ(list()->currentRow(), 7);  // DIMMER METER
    key(list(), Qt::Key_Return);
    auto* setting = dynamic_cast<MenuValueSettingWindow*>(window->settingWindow());
    ASSERT_NE(setting, nullptr);
    EXPECT_TRUE(setting->isModal());
    EXPECT_EQ(setting->caption(), "008  DIMMER METER");
    auto* entries = setting->entryList();
    // The current value 7 is marked but nothing is selected, so Down selects the entry after it,
    // 8.
    EXPECT_EQ(entries->markedIndex(), 7);             // the current value in red
    EXPECT_TRUE(entries->selectedItems().isEmpty());  // nothing picked yet
    key(entries, Qt::Key_Down);                       // from the current value on: 8
    key(entries, Qt::Key_Return);                     // OK
    // Waits for settingWindow() to clear before reading rows, as after every setting window close
    // in these tests.
    ASSERT_TRUE(test::waitUntil([&] { return window->settingWindow() == nullptr; }));
    EXPECT_EQ(rowText(8).substr(120), " 8");
    EXPECT_EQ(list()->currentRow(), 7);
    EXPECT_EQ(stored(8).substr(120), " 7");  // not stored before OK

    key(window->okButton(), Qt::Key_Return);
    EXPECT_EQ(stored(8).substr(120), " 8");
    EXPECT_EQ(host.posted, std::vector<uint32_t>{UM_SEND_MENU_EDITS});
    EXPECT_EQ(host.closed, std::vector<uint32_t>{UM_MENU_LIST_CLOSED});
}

TEST_F(MenuListWindowTest, EscCancelsAndDropsTheEdits) {
    open();
    // Selecting row 0 picks 20msec, item 1's first entry; Esc then closes the list without storing
    // or posting.
    auto* setting = dynamic_cast<MenuValueSettingWindow*>(enter(1));
    ASSERT_NE(setting, nullptr);
    setting->entryList()->setCurrentRow(0);
    setting->accept();
    ASSERT_TRUE(test::waitUntil([&] { return window->settingWindow() == nullptr; }));
    EXPECT_EQ(rowText(1).substr(120), " 20msec");
    key(list(), Qt::Key_Escape);
    EXPECT_EQ(stored(1).substr(120), " 300msec");
    EXPECT_TRUE(host.posted.empty());
    EXPECT_EQ(host.closed, std::vector<uint32_t>{UM_MENU_LIST_CLOSED});
}

TEST_F(MenuListWindowTest, DoubleClicksOpenAnItemAndPickAnEntry) {
    open();
    QListWidget* rows = list();
    rows->doItemsLayout();
    // Scrolling first puts the row on screen so its visual rect is valid for the sent double
    // click; the double click on "4.5" both picks and closes.
    rows->scrollToItem(rows->item(61));
    doubleClick(rows->viewport(), rows->visualItemRect(rows->item(61)).center());  // CW WEIGHT
    auto* setting = dynamic_cast<MenuValueSettingWindow*>(window->settingWindow());
    ASSERT_NE(setting, nullptr);
    EXPECT_EQ(setting->caption(), "062  CW WEIGHT");
    QListWidget* entries = setting->entryList();
    entries->doItemsLayout();
    QListWidgetItem* weight = entries->findItems("4.5", Qt::MatchExactly).front();
    entries->scrollToItem(weight);
    doubleClick(entries->viewport(), entries->visualItemRect(weight).center());
    ASSERT_TRUE(test::waitUntil([&] { return window->settingWindow() == nullptr; }));
    // window->item reads the working copy, where CW WEIGHT keeps tenths: 4.5 is 45.
    EXPECT_EQ(window->item(62).newValue, 45);
    EXPECT_EQ(rowText(62).substr(120), " 4.5");
}

TEST_F(MenuListWindowTest, OkWithoutChangesOnlyCloses) {
    open();
    auto* setting = dynamic_cast<MenuValueSettingWindow*>(enter(1));
    ASSERT_NE(setting, nullptr);
    setting->accept();  // OK with no entry selected: the item stays as it was
    ASSERT_TRUE(test::waitUntil([&] { return window->settingWindow() == nullptr; }));
    // Accepting with nothing selected left modified clear, so OK posts nothing.
    window->okButton()->click();
    EXPECT_TRUE(host.posted.empty());
    EXPECT_EQ(host.closed, std::vector<uint32_t>{UM_MENU_LIST_CLOSED});
}

// Arrows step the shown word without moving the current row. For MY BAND, Right takes TRV (12) to
// 1.8 (0), and two Lefts reach 11, shown as GEN. For LEVEL INDICATOR, Left takes 11 to 10, shown
// as SHIFT.
TEST_F(MenuListWindowTest, ArrowsStepTheShownBandAndIndicatorInPlace) {
    open();
    list()->setCurrentRow(123);  // MY BAND
    EXPECT_EQ(rowText(124).substr(120), " TRV OFF");
    key(list(), Qt::Key_Right);
    EXPECT_EQ(rowText(124).substr(120), " 1.8 ON");
    EXPECT_EQ(list()->currentRow(), 123);
    key(list(), Qt::Key_Left);
    key(list(), Qt::Key_Left);
    EXPECT_EQ(rowText(124).substr(120), " GEN ON");
    list()->setCurrentRow(14);  // LEVEL INDICATOR
    key(list(), Qt::Key_Left);
    EXPECT_EQ(rowText(15).substr(120), " SHIFT ON");
    list()->setCurrentRow(30);  // any other row: nothing moves
    key(list(), Qt::Key_Right);
    EXPECT_EQ(list()->currentRow(), 30);
}

TEST_F(MenuListWindowTest, CheckBoxWindowsEditTheMasks) {
    open();
    // The boxes start from the stored mask's bits; clearing 1.8 and setting TRV yields 4095.
    auto* bands = dynamic_cast<MenuMaskSettingWindow*>(enter(124));
    ASSERT_NE(bands, nullptr);
    ASSERT_EQ(bands->boxCount(), 13);
    EXPECT_EQ(bands->box(0)->text(), "1.8");
    EXPECT_TRUE(bands->box(0)->isChecked());
    EXPECT_FALSE(bands->box(12)->isChecked());
    bands->box(0)->setChecked(false);
    bands->box(12)->setChecked(true);
    bands->accept();
    ASSERT_TRUE(test::waitUntil([&] { return window->settingWindow() == nullptr; }));
    EXPECT_EQ(window->item(124).newValue, 4095);
    EXPECT_EQ(window->item(124).modified, 1);
    EXPECT_EQ(rowText(124).substr(120), " TRV ON");

    auto* indicators = dynamic_cast<MenuMaskSettingWindow*>(enter(15));
    ASSERT_NE(indicators, nullptr);
    ASSERT_EQ(indicators->boxCount(), 12);
    EXPECT_EQ(indicators->box(11)->text(), "WIDTH");
    // Unchecking WIDTH, word 11 and bit 1, takes 4095 to 4094.
    indicators->box(11)->setChecked(false);
    indicators->accept();
    ASSERT_TRUE(test::waitUntil([&] { return window->settingWindow() == nullptr; }));
    EXPECT_EQ(window->item(15).newValue, 4094);
}

TEST_F(MenuListWindowTest, FinalBiasCannotBeOpenedOnA251AndKeysGoToTheHostFirst) {
    open();
    // While the radio id is 251, item 143 is refused and enter returns null; with 252 it opens.
    radioState().id.set(251);
    EXPECT_EQ(enter(143), nullptr);
    radioState().id.set(252);
    QDialog* setting = enter(143);
    ASSERT_NE(setting, nullptr);
    // The setting window passes its keys to the host too.
    host.keys.clear();
    key(dynamic_cast<MenuValueSettingWindow*>(setting)->entryList(), Qt::Key_PageDown);
    EXPECT_EQ(host.keys, std::vector<int>{Qt::Key_PageDown});
    setting->reject();
    ASSERT_TRUE(test::waitUntil([&] { return window->settingWindow() == nullptr; }));
    list()->setCurrentRow(3);
    // Keys reach host.windowKey first, so PageDown, which the host takes, leaves the list on its
    // row.
    key(list(), Qt::Key_PageDown);  // taken by the host: the list stays
    EXPECT_EQ(list()->currentRow(), 3);
}

}  // namespace
}  // namespace zep
