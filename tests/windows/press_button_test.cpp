/*
 * Tests PressButton, which reports each press and release as an action code with a pressed flag,
 * and can call a repeat callback on a timer while held. Every test builds a Fixture: a shown
 * dialog holding the focused button and a default OK button that accepts the dialog, so a Return
 * that reached the dialog would hide it. The mouse and key helpers deliver synthetic events
 * straight to the widget with sendEvent, so each edge is recorded before the helper returns. Only
 * repeat timing needs waiting, through waitUntil.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QVBoxLayout>

#include <utility>
#include <vector>

#include "support/QtWait.h"
#include "widgets/PressButton.h"

namespace zep {
namespace {

using Edge = std::pair<int, bool>;  // action code, pressed

void mouse(QWidget* w, QEvent::Type type, Qt::MouseButton button) {
    // Events land at the widget's centre, so they hit the button whatever size the layout gives
    // it.
    const QPointF at(w->width() / 2.0, w->height() / 2.0);
    // On a release the buttons-held field is NoButton, as for a real release where the button is
    // no longer down.
    QMouseEvent e(type, at, w->mapToGlobal(at), button,
                  type == QEvent::MouseButtonPress ? button : Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

void key(QWidget* w, QEvent::Type type, int k, bool autoRepeat = false) {
    // autoRepeat marks the events the system generates while a key is held, which the button must
    // tell apart from real edges.
    QKeyEvent e(type, k, Qt::NoModifier, QString(), autoRepeat);
    QApplication::sendEvent(w, &e);
}

// A dialog with a default button and the press button under test.
struct Fixture {
    // Before the dialog: a button still held when the dialog goes reports its release here.
    std::vector<Edge> edges;
    QDialog dialog;
    // Parented to the dialog, so the dialog owns it and deletes it.
    PressButton* button = new PressButton(QStringLiteral("UP"), &dialog);

    Fixture() {
        auto* ok = new QPushButton(QStringLiteral("OK"), &dialog);
        ok->setDefault(true);
        QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
        auto* layout = new QVBoxLayout(&dialog);
        layout->addWidget(button);
        layout->addWidget(ok);
        // Every edge is appended to edges as (7, pressed).
        button->setAction(7, [this](int code, bool pressed) { edges.emplace_back(code, pressed); });
        dialog.show();
        // Key events and the focus-out case need the button to hold keyboard focus.
        button->setFocus();
    }
};

TEST(PressButton, ReportsBothEdgesOfMouseAndKeyPresses) {
    struct Case {
        const char* what;
        std::function<void(QWidget*)> act;
        std::vector<Edge> edges;
    } const cases[] = {
        {"left button down",
         [](QWidget* w) { mouse(w, QEvent::MouseButtonPress, Qt::LeftButton); },
         {{7, true}}},
        {"left button down and up",
         [](QWidget* w) {
             mouse(w, QEvent::MouseButtonPress, Qt::LeftButton);
             mouse(w, QEvent::MouseButtonRelease, Qt::LeftButton);
         },
         {{7, true}, {7, false}}},
        {"right button",
         [](QWidget* w) {
             // The right mouse button reports no edges at all.
             mouse(w, QEvent::MouseButtonPress, Qt::RightButton);
             mouse(w, QEvent::MouseButtonRelease, Qt::RightButton);
         },
         {}},
        {"space down, its own repeats, up",
         [](QWidget* w) {
             key(w, QEvent::KeyPress, Qt::Key_Space);
             // The auto-repeat release and press between the real down and up must add nothing:
             // only two edges are expected.
             key(w, QEvent::KeyRelease, Qt::Key_Space, true);
             key(w, QEvent::KeyPress, Qt::Key_Space, true);
             key(w, QEvent::KeyRelease, Qt::Key_Space);
         },
         {{7, true}, {7, false}}},
        {"return",
         [](QWidget* w) { key(w, QEvent::KeyPress, Qt::Key_Return); },
         {{7, true}, {7, false}}},
        {"enter",
         [](QWidget* w) { key(w, QEvent::KeyPress, Qt::Key_Enter); },
         {{7, true}, {7, false}}},
        {"another key", [](QWidget* w) { key(w, QEvent::KeyPress, Qt::Key_A); }, {}},
    };
    for (const Case& c : cases) {
        // A new Fixture for each case, so no edges, held state or focus carry over.
        Fixture f;
        c.act(f.button);
        EXPECT_EQ(f.edges, c.edges) << c.what;
        // Return went no further than the button: the dialog's default button did not take it.
        EXPECT_TRUE(f.dialog.isVisible()) << c.what;
    }
}

TEST(PressButton, RepeatsWhileHeldAndStopsAtTheRelease) {
    Fixture f;
    int repeats = 0;
    // Interval 20; the callback receives the action code on each repeat.
    f.button->setRepeat(20, [&](int code) {
        EXPECT_EQ(code, 7);
        ++repeats;
    });
    mouse(f.button, QEvent::MouseButtonPress, Qt::LeftButton);
    // Repeating starts right at the press, without waiting for the first tick.
    ASSERT_TRUE(f.button->repeating());
    // At least three callbacks show that the timer keeps firing while the button is held.
    ASSERT_TRUE(test::waitUntil([&] { return repeats >= 3; }));
    mouse(f.button, QEvent::MouseButtonRelease, Qt::LeftButton);
    EXPECT_FALSE(f.button->repeating());
    EXPECT_FALSE(f.button->held());
    // The press and the release are each reported once, however long the hold.
    EXPECT_EQ(f.edges, (std::vector<Edge>{{7, true}, {7, false}}));

    // Without a repeat interval the button only reports.
    f.button->setRepeat(0, [&](int) { ++repeats; });
    // With interval 0 a press reports its edge but starts no repeat.
    mouse(f.button, QEvent::MouseButtonPress, Qt::LeftButton);
    EXPECT_FALSE(f.button->repeating());
    mouse(f.button, QEvent::MouseButtonRelease, Qt::LeftButton);
}

TEST(PressButton, AHoldEndsWhenTheButtonDisappearsOrTheKeyboardLeavesIt) {
    {
        Fixture f;
        f.button->setRepeat(20, [](int) {});
        mouse(f.button, QEvent::MouseButtonPress, Qt::LeftButton);
        // Hiding the held button ends the hold and reports the release edge itself.
        f.button->hide();
        EXPECT_FALSE(f.button->repeating());
        EXPECT_EQ(f.edges, (std::vector<Edge>{{7, true}, {7, false}}));
    }
    {
        Fixture f;
        f.button->setRepeat(20, [](int) {});
        key(f.button, QEvent::KeyPress, Qt::Key_Space);
        // A FocusOut sent to the button, as when Tab moves the keyboard away while Space is held.
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(f.button, &out);
        EXPECT_FALSE(f.button->repeating());
        EXPECT_EQ(f.edges, (std::vector<Edge>{{7, true}, {7, false}}));
    }
}

}  // namespace
}  // namespace zep
