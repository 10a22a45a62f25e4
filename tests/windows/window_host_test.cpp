/*
 * Tests two parts of the key path: shortcutKeyPress, which turns a Qt key press into a shortcut
 * key with modifier flags or into nothing, and the routing that offers a window's keys to its
 * WindowHost before the focused widget sees them. The second test uses a host that takes Home and
 * F2, then reads line edit caret positions to tell whether a key was kept by the host or passed
 * on.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QVBoxLayout>

#include <memory>
#include <vector>

#include "widgets/ShortcutKeyPress.h"
#include "widgets/WindowHost.h"

namespace zep {
namespace {

TEST(ShortcutKeyPressFromQt, KeysAndModifiersAsTheShortcutKeysSeeThem) {
    struct Case {
        int qtKey;
        Qt::KeyboardModifiers mods;
        // Letters, Return and F13 expect no value; the keypad modifier on PageDown sets no flag,
        // and F3 expected as kF1 + 2 requires consecutive F key codes.
        int key;  // 0: no shortcut key
        bool shift, ctrl, alt;
    } const cases[] = {
        {Qt::Key_F1, Qt::NoModifier, key::kF1, false, false, false},
        {Qt::Key_F12, Qt::NoModifier, key::kF12, false, false, false},
        {Qt::Key_F3, Qt::ShiftModifier | Qt::ControlModifier, key::kF1 + 2, true, true, false},
        {Qt::Key_F4, Qt::AltModifier, key::kF1 + 3, false, false, true},
        {Qt::Key_PageUp, Qt::NoModifier, key::kPageUp, false, false, false},
        {Qt::Key_PageDown, Qt::KeypadModifier, key::kPageDown, false, false, false},
        {Qt::Key_Home, Qt::NoModifier, key::kHome, false, false, false},
        {Qt::Key_End, Qt::ControlModifier, key::kEnd, false, true, false},
        {Qt::Key_A, Qt::NoModifier, 0, false, false, false},
        {Qt::Key_F13, Qt::NoModifier, 0, false, false, false},
        {Qt::Key_Return, Qt::NoModifier, 0, false, false, false},
    };
    for (const Case& c : cases) {
        const QKeyEvent e(QEvent::KeyPress, c.qtKey, c.mods);
        const auto k = shortcutKeyPress(e);
        if (c.key == 0) {
            EXPECT_FALSE(k.has_value()) << c.qtKey;
            continue;
        }
        ASSERT_TRUE(k.has_value()) << c.qtKey;
        EXPECT_EQ(k->key, c.key);
        EXPECT_EQ(k->shift, c.shift) << c.qtKey;
        EXPECT_EQ(k->ctrl, c.ctrl) << c.qtKey;
        EXPECT_EQ(k->alt, c.alt) << c.qtKey;
        EXPECT_FALSE(k->autoRepeat);
    }
    // The fifth argument marks the press as auto-repeated, which must carry into autoRepeat; a
    // release must yield no shortcut at all.
    const QKeyEvent held(QEvent::KeyPress, Qt::Key_F2, Qt::NoModifier, QString(), true);
    EXPECT_TRUE(shortcutKeyPress(held)->autoRepeat);
    const QKeyEvent release(QEvent::KeyRelease, Qt::Key_F2, Qt::NoModifier);
    EXPECT_FALSE(shortcutKeyPress(release).has_value());
}

// A host that takes Home and F2 and records every key it was offered.
class KeyHost final : public WindowHost {
  public:
    // Returning true tells the caller the host took the key, so the focused widget must not act on
    // it.
    bool windowKey(const QKeyEvent& e) override {
        offered.push_back(e.key());
        return e.key() == Qt::Key_Home || e.key() == Qt::Key_F2;
    }
    void windowClosed(uint32_t, uintptr_t) override {}
    void postCommand(uint32_t, uintptr_t, intptr_t) override {}
    bool queueCommand(const char*, int32_t) override { return true; }
    std::vector<int> offered;
};

class Hosted final : public HostedWindow {
  public:
    explicit Hosted(WindowHost& host) : HostedWindow(host, nullptr), edit(new QLineEdit(this)) {
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(edit);
    }
    QLineEdit* edit;
};

// sendEvent delivers synchronously, so the caret can be checked right after this returns.
void key(QWidget* target, int k) {
    QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, k, Qt::NoModifier);
    QApplication::sendEvent(target, &release);
}

TEST(HostedWindowKeys, TheHostSeesEveryKeyFirstAndKeepsWhatItTakes) {
    KeyHost host;
    Hosted window(host);
    window.edit->setText("abc");
    window.edit->end(false);
    // After end the caret is at 3; Home going to the line edit would move it to 0.
    key(window.edit, Qt::Key_Home);  // taken: the caret stays at the end
    EXPECT_EQ(window.edit->cursorPosition(), 3);
    key(window.edit, Qt::Key_Left);  // not taken: the edit moves the caret
    EXPECT_EQ(window.edit->cursorPosition(), 2);
    // Only a lower bound is checked, so the test does not fix whether releases are offered to a
    // hosted window's host.
    ASSERT_GE(host.offered.size(), 2u);
    EXPECT_EQ(host.offered.front(), Qt::Key_Home);

    // Keys of another window never reach this host.
    KeyHost other;
    // Never attached to any host, so its keys must not be recorded by either one.
    QLineEdit elsewhere;
    host.offered.clear();
    key(&elsewhere, Qt::Key_Home);
    EXPECT_TRUE(host.offered.empty());

    // A plain dialog routed through a host behaves the same.
    QDialog plain;
    auto* edit = new QLineEdit(&plain);
    routeKeysThroughHost(&plain, other);
    edit->setText("xyz");
    edit->end(false);
    key(edit, Qt::Key_Home);
    EXPECT_EQ(edit->cursorPosition(), 3);
    // Exactly one entry: the dialog's Home press was offered, its release was not, and nothing
    // from the earlier unhosted edit reached this host.
    EXPECT_EQ(other.offered, std::vector<int>{Qt::Key_Home});
}

}  // namespace
}  // namespace zep
