/*
 * Tests the utility dialogs: Command Send, VFO SET, Version, the CONNECTING box and the menu
 * reading box, along with the coloured list, combo, button and label controls. DialogTest installs
 * a RecordingWindow as main window and empties the send queue. TearDown undoes that and clears the
 * global flags, so no test inherits another's state. Input arrives through pressKey and typeText,
 * which send events synchronously. Table-driven tests install a fresh RecordingWindow for each
 * case and put window_ back afterwards, so each case sees only its own notifications.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QThread>
#include <QTimer>

#include <functional>
#include <string>
#include <vector>

#include "base/Flags.h"
#include "base/Messages.h"
#include "platform/WindowLink.h"
#include "serial/RingQueue.h"
#include "support/QtWait.h"
#include "support/QueueDrain.h"
#include "support/RecordingWindow.h"
#include "widgets/ColouredControls.h"
#include "windows/UtilityDialogs.h"

// QEvent lets this class (by name) mark an event spontaneous, as if it came from the window
// system; it is how a close request from the window manager is simulated here.
class QSpontaneKeyEvent {
  public:
    static void setSpontaneous(QEvent* e) { e->setSpontaneous(); }
};

namespace zep {
namespace {

using test::runEvents;
using test::waitUntil;

void pressKey(QWidget* target, int key, const QString& text = QString()) {
    // The event text carries the character, which is what makes a line edit insert it.
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &release);
}

// Types `text` key by key, as a user would.
void typeText(QWidget* target, const QString& text) {
    for (const QChar c : text) {
        // Qt's letter key codes are the upper-case values; the real case travels in the text.
        pressKey(target, c.toUpper().unicode(), QString(c));
    }
}

// The first button with exactly this caption, or nullptr if there is none.
QPushButton* button(QWidget* dialog, const QString& text) {
    for (QPushButton* b : dialog->findChildren<QPushButton*>()) {
        if (b->text() == text) return b;
    }
    return nullptr;
}

// A main window that records the dialogs' notifications; the send queue starts empty.
class DialogTest : public testing::Test {
  protected:
    void SetUp() override {
        sendQueue().reset();
        setMainWindow(&window_);
    }
    void TearDown() override {
        setMainWindow(nullptr);
        sendQueue().reset();
        // Tests set these global flags directly, so they are cleared here for the next test.
        flags::menuReading.store(false);
        flags::waitBoxOpen.store(false);
    }
    std::vector<Message> sent() const { return window_.sent(); }

    test::RecordingWindow window_;
};

void expectOnlySent(const std::vector<Message>& sent, uint32_t id, uintptr_t wParam) {
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].id, id);
    EXPECT_EQ(sent[0].wParam, wParam);
}

// --- Command Send ---------------------------------------------------------------------------

TEST_F(DialogTest, CommandSendQueuesTheTypedCommandInUpperCaseWithoutAddingATerminator) {
    CommandSendDialog dialog;
    dialog.show();
    // Typed in lower case, the entry shows upper case as each key arrives.
    typeText(dialog.edit(), QStringLiteral("fa14250000;"));
    EXPECT_EQ(dialog.edit()->text(), QStringLiteral("FA14250000;"));

    button(&dialog, QStringLiteral("OK"))->click();

    // The queue holds the typed command exactly, with no terminator added and the ";" only once.
    EXPECT_EQ(test::drainQueue(sendQueue()), std::vector<std::string>{"FA14250000;"});
    expectOnlySent(sent(), UM_COMMAND_SEND_CLOSED, 0);
    EXPECT_FALSE(dialog.isVisible());
}

TEST_F(DialogTest, CommandSendPromptGivesAnExample) {
    CommandSendDialog dialog;
    QStringList texts;
    for (const QLabel* label : dialog.findChildren<QLabel*>()) {
        texts << label->text();
    }
    EXPECT_TRUE(texts.contains(QStringLiteral("Please enter the TX command.")));
    EXPECT_TRUE(texts.contains(
        QStringLiteral("For example FA14250000; (main band to 14.250 MHz) or MD02; (USB).")));
}

TEST_F(DialogTest, CommandSendEntryStopsAt500Characters) {
    CommandSendDialog dialog;
    dialog.show();
    // 600 characters are set at once; the queue below holds only the first 500, upper-cased.
    dialog.edit()->setText(QString(600, QLatin1Char('a')));
    // Calling accept directly takes the same path as clicking OK.
    dialog.accept();

    EXPECT_EQ(test::drainQueue(sendQueue()), std::vector<std::string>{std::string(500, 'A')});
    expectOnlySent(sent(), UM_COMMAND_SEND_CLOSED, 0);
}

TEST_F(DialogTest, CommandSendClosesWithoutSendingOnCancelEscapeOrEmptyOk) {
    const std::vector<std::pair<const char*, std::function<void(CommandSendDialog&)>>> ways = {
        {"empty OK", [](CommandSendDialog& d) { button(&d, QStringLiteral("OK"))->click(); }},
        {"CANCEL",
         [](CommandSendDialog& d) {
             typeText(d.edit(), QStringLiteral("ai1;"));
             button(&d, QStringLiteral("CANCEL"))->click();
         }},
        {"Escape",
         [](CommandSendDialog& d) {
             typeText(d.edit(), QStringLiteral("ai1;"));
             pressKey(&d, Qt::Key_Escape);
         }},
    };
    for (const auto& [name, close] : ways) {
        SCOPED_TRACE(name);
        test::RecordingWindow window;
        // A new window for each case, so each way of closing is judged by its own notification.
        setMainWindow(&window);
        CommandSendDialog dialog;
        dialog.show();
        close(dialog);
        EXPECT_TRUE(test::drainQueue(sendQueue()).empty());
        expectOnlySent(window.sent(), UM_COMMAND_SEND_CLOSED, 0);
        EXPECT_FALSE(dialog.isVisible());
        setMainWindow(&window_);
    }
}

// --- VFO SET --------------------------------------------------------------------------------

struct VfoCase {
    const char* typed;
    bool accepted;
    uintptr_t hz;
};

TEST_F(DialogTest, VfoSetAcceptsOnlyFrequenciesInsideTheRange) {
    // Only 30000 to 60000000 Hz, both ends included, is accepted; a point means MHz and a final k
    // means kHz, so "0.03" is 30000, "60.000001" is one Hz over and "7.0740005" asks for half a
    // hertz.
    const VfoCase cases[] = {
        {"30000", true, 30000},    {"60000000", true, 60000000},
        {"00030000", true, 30000}, {"14250000", true, 14250000},
        {"29999", false, 0},       {"60000001", false, 0},
        {"0", false, 0},           {"14.074", true, 14074000},
        {"7074k", true, 7074000},  {"0.03", true, 30000},
        {"60.000001", false, 0},   {"7.0740005", false, 0},
        {"k", false, 0},
    };
    for (const VfoCase& c : cases) {
        SCOPED_TRACE(c.typed);
        test::RecordingWindow window;
        setMainWindow(&window);
        VfoSetDialog dialog;
        dialog.show();
        typeText(dialog.edit(), QString::fromLatin1(c.typed));
        // confirm is the ENT path, which checks the entry the same way OK does.
        dialog.confirm();
        if (c.accepted) {
            expectOnlySent(window.sent(), UM_KEYPAD_CLOSED, c.hz);
            EXPECT_FALSE(dialog.isVisible());
            EXPECT_EQ(dialog.rangeMessage(), nullptr);
        } else {
            EXPECT_TRUE(window.sent().empty());
            EXPECT_TRUE(dialog.isVisible());
            ASSERT_NE(dialog.rangeMessage(), nullptr);
            EXPECT_TRUE(dialog.rangeMessage()->isVisible());
            EXPECT_EQ(dialog.rangeMessage()->text(),
                      QStringLiteral("The input range is incorrect."));
            EXPECT_EQ(dialog.rangeMessage()->windowTitle(), QStringLiteral("ZEP for Orvane"));
            // Closing the range message leaves the dialog open for a new entry.
            dialog.rangeMessage()->accept();
            // The window is still usable: a corrected entry goes through.
            dialog.edit()->setText(QStringLiteral("7000000"));
            button(&dialog, QStringLiteral("OK"))->click();
            expectOnlySent(window.sent(), UM_KEYPAD_CLOSED, 7000000);
        }
        setMainWindow(&window_);
    }
}

TEST_F(DialogTest, VfoSetTakesDigitsAPointAndAUnitAndIgnoresAPanelDigitBeyondTwelve) {
    VfoSetDialog dialog;
    dialog.show();
    // Letters other than a final k or M, a second point and anything after the unit are refused.
    typeText(dialog.edit(), QStringLiteral("1a4.0.7x4k5"));
    EXPECT_EQ(dialog.text(), QStringLiteral("14.074k"));
    dialog.edit()->clear();

    // Twelve panel digits fill the entry.
    for (int d : {1, 4, 2, 5, 0, 0, 0, 0, 0, 0, 0, 0}) {
        dialog.appendDigit(d);
    }
    EXPECT_EQ(dialog.text(), QStringLiteral("142500000000"));
    // A thirteenth digit is refused, whether from the panel or the keyboard.
    dialog.appendDigit(7);
    typeText(dialog.edit(), QStringLiteral("7"));
    EXPECT_EQ(dialog.text(), QStringLiteral("142500000000"));

    // Panel digits after a typed point build a MHz entry.
    dialog.edit()->clear();
    // "14." followed by panel digits 2 and 5 reads as 14.25 MHz, that is 14250000 Hz.
    typeText(dialog.edit(), QStringLiteral("14."));
    for (int d : {2, 5}) {
        dialog.appendDigit(d);
    }
    dialog.confirm();
    expectOnlySent(sent(), UM_KEYPAD_CLOSED, 14250000);
}

TEST_F(DialogTest, VfoSetPromptNamesTheUnits) {
    VfoSetDialog dialog;
    QStringList texts;
    for (const QLabel* label : dialog.findChildren<QLabel*>()) {
        texts << label->text();
    }
    EXPECT_TRUE(texts.contains(QStringLiteral("Please enter the operating frequency.")));
    EXPECT_TRUE(texts.contains(QStringLiteral("In Hz (14074000), kHz (7074k) or MHz (14.074).")));
}

// A wParam of 0 tells the main window that no frequency was entered.
TEST_F(DialogTest, VfoSetReportsZeroOnCancelEscapeOrEmptyOk) {
    const std::vector<std::pair<const char*, std::function<void(VfoSetDialog&)>>> ways = {
        {"empty OK", [](VfoSetDialog& d) { button(&d, QStringLiteral("OK"))->click(); }},
        {"empty ENT", [](VfoSetDialog& d) { d.confirm(); }},
        {"CANCEL",
         [](VfoSetDialog& d) {
             d.appendDigit(7);
             button(&d, QStringLiteral("CANCEL"))->click();
         }},
        {"Escape",
         [](VfoSetDialog& d) {
             d.appendDigit(7);
             pressKey(&d, Qt::Key_Escape);
         }},
    };
    for (const auto& [name, close] : ways) {
        SCOPED_TRACE(name);
        test::RecordingWindow window;
        setMainWindow(&window);
        VfoSetDialog dialog;
        dialog.show();
        close(dialog);
        expectOnlySent(window.sent(), UM_KEYPAD_CLOSED, 0);
        EXPECT_FALSE(dialog.isVisible());
        setMainWindow(&window_);
    }
}

// --- Version --------------------------------------------------------------------------------

TEST_F(DialogTest, VersionWindowShowsTheVersionAndClosesWithOk) {
    VersionDialog dialog;
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Version information of ZEP for Orvane"));
    QStringList texts;
    for (const QLabel* label : dialog.findChildren<QLabel*>()) {
        texts << label->text();
    }
    EXPECT_TRUE(texts.contains(QStringLiteral("ZEP-Orvane Version  1.43")));
    EXPECT_EQ(texts.filter(QStringLiteral("Orvane transceiver")).size(), 1);

    bool guardFired = false;
    // The zero-delay shot clicks OK once exec's event loop runs; the 5-second guard rejects, so a
    // broken OK fails the test rather than hanging it.
    QTimer::singleShot(0, &dialog, [&] { button(&dialog, QStringLiteral("OK"))->click(); });
    QTimer::singleShot(5000, &dialog, [&] {
        guardFired = true;
        dialog.reject();
    });
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);
    EXPECT_FALSE(guardFired);
}

// --- CONNECTING box -------------------------------------------------------------------------

TEST_F(DialogTest, ConnectingBoxResistsTheUserButClosesForTheProgram) {
    const std::vector<std::pair<const char*, std::function<void(ConnectingBox&)>>> closers = {
        {"finish", [](ConnectingBox& b) { b.finish(); }},
        {"close", [](ConnectingBox& b) { b.close(); }},
    };
    for (const auto& [name, closeBox] : closers) {
        SCOPED_TRACE(name);
        ConnectingBox box;
        box.show();
        // Escape, Return and a window-manager close are each refused while the box is shown.
        pressKey(&box, Qt::Key_Escape);
        pressKey(&box, Qt::Key_Return, QStringLiteral("\r"));
        QCloseEvent fromWindowManager;
        QSpontaneKeyEvent::setSpontaneous(&fromWindowManager);
        qApp->notify(&box, &fromWindowManager);  // sendEvent would clear the mark
        EXPECT_FALSE(fromWindowManager.isAccepted());
        // Lets any queued close run before visibility is checked.
        runEvents(50);
        EXPECT_TRUE(box.isVisible());

        closeBox(box);
        // Both finish and close from the program do close the box, though possibly through the
        // event loop, hence the wait.
        EXPECT_TRUE(waitUntil([&] { return !box.isVisible(); }));
    }
    // The box never notifies the main window.
    EXPECT_TRUE(sent().empty());
}

// --- Menu reading box -----------------------------------------------------------------------

TEST_F(DialogTest, MenuReadingBoxClosesItselfWhenNothingIsBeingRead) {
    flags::menuReading.store(false);
    // With no menu read in progress, exec returns on its own and the box clears waitBoxOpen.
    flags::waitBoxOpen.store(true);
    MenuReadingBox box;
    bool guardFired = false;
    QTimer::singleShot(5000, &box, [&] {
        guardFired = true;
        box.close();
    });
    box.exec();
    EXPECT_FALSE(guardFired);
    EXPECT_FALSE(flags::waitBoxOpen.load());
    EXPECT_FALSE(box.isWaiting());
}

TEST_F(DialogTest, MenuReadingBoxWaitsForTheEndOfTheMenuRead) {
    flags::menuReading.store(true);
    MenuReadingBox box;
    // open is non-modal, so the test keeps control while the box waits.
    box.open();
    EXPECT_TRUE(flags::waitBoxOpen.load());
    EXPECT_TRUE(box.isWaiting());

    pressKey(&box, Qt::Key_Escape);
    pressKey(&box, Qt::Key_Return, QStringLiteral("\r"));
    runEvents(300);
    EXPECT_TRUE(box.isVisible());
    EXPECT_TRUE(flags::waitBoxOpen.load());

    // waitDone clears the flag at once; the box may hide later, hence the wait.
    box.waitDone();
    EXPECT_FALSE(flags::waitBoxOpen.load());
    EXPECT_TRUE(waitUntil([&] { return !box.isVisible(); }));
}

TEST_F(DialogTest, MenuReadingBoxGivesUpWhenTheReadNeverEnds) {
    flags::menuReading.store(true);
    // With 50 as the second argument the box closes on its own while menuReading stays true, and
    // clears waitBoxOpen.
    MenuReadingBox box(nullptr, 50);
    box.open();
    EXPECT_TRUE(flags::waitBoxOpen.load());
    EXPECT_TRUE(waitUntil([&] { return !box.isVisible(); }));
    EXPECT_FALSE(flags::waitBoxOpen.load());
    EXPECT_FALSE(box.isWaiting());
}

// --- Coloured controls ----------------------------------------------------------------------

bool isRed(QRgb p) {
    // Loose thresholds so that anti-aliased red text pixels still count.
    return qRed(p) > 180 && qGreen(p) < 90 && qBlue(p) < 90;
}

int redPixels(const QImage& image, const QRect& area) {
    int count = 0;
    // Clipped to the picture, so rows partly outside the viewport are counted only where visible.
    const QRect r = area.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y) {
        for (int x = r.left(); x <= r.right(); ++x) {
            if (isRed(image.pixel(x, y))) ++count;
        }
    }
    return count;
}

// Red pixels per row of an item view, from a picture of its viewport.
std::vector<int> redPerRow(QAbstractItemView* view) {
    const QImage image = view->viewport()->grab().toImage();
    std::vector<int> counts;
    for (int row = 0; row < view->model()->rowCount(); ++row) {
        // Each row's area is the visual rectangle of its column-0 item.
        counts.push_back(redPixels(image, view->visualRect(view->model()->index(row, 0))));
    }
    return counts;
}

void expectRedOnlyIn(const std::vector<int>& counts, int markedRow) {
    for (int row = 0; row < static_cast<int>(counts.size()); ++row) {
        SCOPED_TRACE(row);
        if (row == markedRow) {
            // The marked row needs more than 5 red pixels, so a few stray ones cannot pass; every
            // other row must have none.
            EXPECT_GT(counts[static_cast<size_t>(row)], 5);
        } else {
            EXPECT_EQ(counts[static_cast<size_t>(row)], 0);
        }
    }
}

const QStringList kItems = {QStringLiteral("MENU ONE"), QStringLiteral("MENU TWO"),
                            QStringLiteral("MENU THREE"), QStringLiteral("MENU FOUR")};

TEST(ColouredControls, ListBoxDrawsTheMarkedRowRedStartingWithTheFirst) {
    MarkedListBox list;
    list.addItems(kItems);
    list.resize(200, 100);
    list.show();
    ASSERT_TRUE(waitUntil([&] { return list.isVisible(); }));
    EXPECT_EQ(list.visualItemRect(list.item(0)).height(), MarkedListBox::kItemHeight);

    // Row 0 is marked before any setMarkedIndex.
    expectRedOnlyIn(redPerRow(&list), 0);
    list.setMarkedIndex(2);
    expectRedOnlyIn(redPerRow(&list), 2);
    // A selected row keeps the marking colours: red only where the mark is.
    list.setCurrentRow(1);
    expectRedOnlyIn(redPerRow(&list), 2);
}

TEST(ColouredControls, ComboBoxDrawsTheMarkedEntryRedInTheListAndTheBox) {
    MarkedComboBox combo;
    combo.addItems(kItems);
    combo.resize(200, 24);
    combo.show();
    ASSERT_TRUE(waitUntil([&] { return combo.isVisible(); }));

    // The box shows entry 0, the marked one.
    EXPECT_GT(redPixels(combo.grab().toImage(), combo.rect()), 5);
    combo.showPopup();
    ASSERT_TRUE(waitUntil([&] { return combo.view()->isVisible(); }));
    EXPECT_EQ(combo.view()->visualRect(combo.model()->index(0, 0)).height(),
              MarkedComboBox::kItemHeight);
    expectRedOnlyIn(redPerRow(combo.view()), 0);

    combo.setMarkedIndex(3);
    expectRedOnlyIn(redPerRow(combo.view()), 3);
    combo.hidePopup();
    // With the popup closed the box shows entry 0, which is no longer the marked one, so no red
    // remains; making entry 3 current brings it back.
    EXPECT_EQ(redPixels(combo.grab().toImage(), combo.rect()), 0);
    combo.setCurrentIndex(3);
    EXPECT_GT(redPixels(combo.grab().toImage(), combo.rect()), 5);
}

TEST(ColouredControls, ColoursDefaultToBlackOnButtonFaceAndTheLastSettingWins) {
    ColouredButton button(QStringLiteral("MENU"));
    EXPECT_EQ(button.textColour(), QColor(Qt::black));
    // By default the background matches a plain QPushButton's Button palette colour.
    EXPECT_EQ(button.backgroundColour(), QPushButton().palette().color(QPalette::Button));

    ColouredLabel label(QStringLiteral("LEVEL"));
    label.resize(80, 20);
    label.setBackgroundColour(QColor(0, 0, 255));
    // Of the two background settings, the second one is kept.
    label.setBackgroundColour(QColor(255, 255, 0));
    label.show();
    ASSERT_TRUE(waitUntil([&] { return label.isVisible(); }));
    EXPECT_EQ(label.backgroundColour(), QColor(255, 255, 0));
    const QImage picture = label.grab().toImage();
    // Pixels just inside opposite corners are both yellow, so the background fills the whole
    // label.
    EXPECT_EQ(picture.pixel(1, 1), qRgb(255, 255, 0));
    EXPECT_EQ(picture.pixel(picture.width() - 2, picture.height() - 2), qRgb(255, 255, 0));
}

}  // namespace
}  // namespace zep
