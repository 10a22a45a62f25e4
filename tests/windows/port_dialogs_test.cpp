/*
 * Tests the COM Select and Baud rate dialogs against a live pseudo-terminal that the fixture maps
 * to COM1. Each dialog is wrapped in Recorded, so a message box becomes a string id in a vector
 * rather than a popup, and a failed OK returns at once. SetUp opens SerialPort and consumes its
 * first bytes. Tests then drive a dialog through its list, device list, buttons or keys. They
 * check the notification the recording main window received, the port's number, rate and open
 * state, and whether CommoFiles was written.
 */
#include "windows/PortDialogs.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QPushButton>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/Messages.h"
#include "base/StringTable.h"
#include "support/PortFixture.h"
#include "support/Ser2Net.h"

namespace zep {
namespace {

namespace fs = std::filesystem;

// Converting to std::string lets gtest compare against plain literals and print both sides on a
// failure.
std::string text(const QString& s) {
    return s.toStdString();
}

// Records the message boxes instead of showing them.
template <class Dialog>
class Recorded final : public Dialog {
  public:
    // String ids given to showMessage, in the order the dialog asked for them.
    std::vector<int> messages;

  protected:
    // Nothing is shown, so no modal loop runs and the test continues straight after the click that
    // failed.
    void showMessage(int stringId) override { messages.push_back(stringId); }
};
using ComSelect = Recorded<ComSelectDialog>;
using BaudRate = Recorded<BaudRateDialog>;

// COM1 is an open pseudo-terminal, in a temporary current directory, with a recording main
// window.
class PortDialogsTest : public test::PortFixture {
  protected:
    void SetUp() override {
        PortFixture::SetUp();
        // Opening the port makes it write "AI0;" to the pty; reading those four bytes here leaves
        // later pty reads free of them.
        ASSERT_TRUE(SerialPort().open());
        ASSERT_EQ(pty.read(4), "AI0;");
    }

    // Only the ids, in send order, so a single comparison checks both which notifications came and
    // their order.
    std::vector<uint32_t> sentIds() const {
        std::vector<uint32_t> ids;
        for (const Message& m : window.sent())
            ids.push_back(m.id);
        return ids;
    }
    // The dialogs save under CommoFiles in the temporary current directory, so its absence shows
    // that no setting was saved.
    bool settingsWritten() const { return fs::exists(dir.path() / "CommoFiles"); }
    // Item data holds the port number or bit rate itself, so findData gives the row, or -1 when no
    // row has that value; for example 9600 is row 1 of the baud list.
    static int rowOf(QComboBox* list, int number) { return list->findData(number); }
};

TEST_F(PortDialogsTest, OpenWithTheCurrentSettingSelectedAndNothingChosen) {
    // COM7 at 19200, with COM7 mapped to the pty for this run only, so the dialog must preselect
    // the COM7 row and show the pty path as its device.
    SerialPort().setPortNumber(7);
    SerialPort().setBitRate(19200);
    portMap().overrideForRun(7, pty.slavePath());

    ComSelect com;
    EXPECT_EQ(text(com.windowTitle()), "COM Select");
    EXPECT_EQ(text(com.okButton()->text()), "OK");
    EXPECT_EQ(text(com.cancelButton()->text()), "CANCEL");
    // Rows without an override show the default path, as COM2 and COM20 do, while COM1 shows the
    // fixture's pty.
    ASSERT_EQ(com.list()->count(), 20);
    EXPECT_EQ(text(com.list()->itemText(0)), "COM1  " + pty.slavePath());
    EXPECT_EQ(text(com.list()->itemText(1)), "COM2  /dev/ttyUSB1");
    EXPECT_EQ(text(com.list()->itemText(19)), "COM20  /dev/ttyS11");
    EXPECT_EQ(com.list()->currentData().toInt(), 7);
    EXPECT_EQ(text(com.list()->currentText()), "COM7  " + pty.slavePath());
    EXPECT_EQ(com.devicePath(), pty.slavePath());
    // While the selection still equals the current setting, chosen reports 0.
    EXPECT_EQ(com.chosen(), 0);

    BaudRate baud;
    EXPECT_EQ(text(baud.windowTitle()), "Baud rate");
    ASSERT_EQ(baud.list()->count(), 4);
    const char* rates[] = {"4800", "9600", "19200", "38400"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(text(baud.list()->itemText(i)), rates[i]);
        // Each row's data is the rate, so chosen yields 9600 rather than the row index 1.
        EXPECT_EQ(baud.list()->itemData(i).toInt(), std::stoi(rates[i]));
    }
    EXPECT_EQ(text(baud.list()->currentText()), "19200");
    EXPECT_EQ(baud.chosen(), 0);
}

// Either window, CANCEL or Escape after a new row was chosen: only the close notification.
TEST_F(PortDialogsTest, CancelOnlySendsTheCloseNotification) {
    struct Case {
        const char* name;
        bool comSelect;
        bool escape;
    };
    // Two dialogs times two ways of closing gives four cases, each on a fresh dialog.
    for (const Case& c :
         {Case{"COM Select, CANCEL", true, false}, Case{"COM Select, Escape", true, true},
          Case{"Baud rate, CANCEL", false, false}, Case{"Baud rate, Escape", false, true}}) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<PortSettingDialog> dialog;
        if (c.comSelect) {
            dialog = std::make_unique<ComSelect>();
        } else {
            dialog = std::make_unique<BaudRate>();
        }
        // Row 2 is COM3 or 19200, unlike the current COM1 and 4800, so there is a real choice for
        // the close to discard.
        dialog->list()->setCurrentIndex(2);
        EXPECT_NE(dialog->chosen(), 0);
        // Notifications from earlier cases stay in window, so only the one added by this close is
        // counted.
        const size_t before = window.sent().size();
        if (c.escape) {
            QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QCoreApplication::sendEvent(dialog.get(), &escape);
        } else {
            dialog->cancelButton()->click();
        }
        const auto sent = window.sent();
        ASSERT_EQ(sent.size(), before + 1);
        EXPECT_EQ(sent.back().id, c.comSelect ? UM_COM_SELECT_CLOSED : UM_BAUD_RATE_CLOSED);
        EXPECT_TRUE(SerialPort().isOpen());
        // The port stays open on COM1 at 4800, just as SetUp left it.
        EXPECT_EQ(SerialPort().portNumber(), 1);
        EXPECT_EQ(SerialPort().bitRate(), 4800);
        EXPECT_FALSE(settingsWritten());
    }
}

// OK with the selection unchanged behaves like CANCEL: each dialog sends only its close
// notification, in the order closed.
TEST_F(PortDialogsTest, OkWithNothingChosenOnlySendsTheCloseNotification) {
    ComSelect com;
    com.okButton()->click();
    BaudRate baud;
    baud.okButton()->click();
    EXPECT_EQ(sentIds(), (std::vector<uint32_t>{UM_COM_SELECT_CLOSED, UM_BAUD_RATE_CLOSED}));
    EXPECT_TRUE(SerialPort().isOpen());
    EXPECT_FALSE(settingsWritten());
}

TEST_F(PortDialogsTest, OkAppliesTheChosenBitRate) {
    BaudRate baud;
    baud.list()->setCurrentIndex(rowOf(baud.list(), 9600));
    EXPECT_EQ(baud.chosen(), 9600);
    // Applying a new rate leaves the port closed, keeps the new rate and writes CommSetting.csv
    // with port number 1 and the rate first.
    baud.okButton()->click();
    EXPECT_EQ(sentIds(), std::vector<uint32_t>{UM_BAUD_RATE_CLOSED});
    EXPECT_TRUE(baud.messages.empty());
    EXPECT_EQ(SerialPort().bitRate(), 9600);
    EXPECT_FALSE(SerialPort().isOpen());
    EXPECT_EQ(dir.read("CommoFiles/CommSetting.csv"), "1,9600,0\n");
}

TEST_F(PortDialogsTest, DoubleClickChoosesTheRowAndActsAsOk) {
    BaudRate baud;
    const QModelIndex row = baud.list()->model()->index(rowOf(baud.list(), 38400), 0);
    // Emitting the view's signal directly skips synthesised mouse clicks; the dialog must make
    // that row current and then act as OK.
    emit baud.list()->view()->doubleClicked(row);
    EXPECT_EQ(baud.chosen(), 38400);
    EXPECT_EQ(sentIds(), std::vector<uint32_t>{UM_BAUD_RATE_CLOSED});
    EXPECT_EQ(SerialPort().bitRate(), 38400);
    EXPECT_EQ(dir.read("CommoFiles/CommSetting.csv"), "1,38400,0\n");
}

TEST_F(PortDialogsTest, ComSelectBindsTheChosenNumberToTheChosenDevice) {
    struct Case {
        const char* name;
        int number;  // 0: keep the number shown and change only the device
    };
    for (const Case& c : {Case{"new number and device", 5}, Case{"device only", 0}}) {
        SCOPED_TRACE(c.name);
        // A second pty, new in each case, whose path is typed in as the device to bind.
        test::Pty other;
        ComSelect com;
        if (c.number != 0) {
            com.list()->setCurrentIndex(rowOf(com.list(), c.number));
            // The device list follows the number: its current device first.
            EXPECT_EQ(com.devicePath(), PortMap::defaultPath(c.number));
        }
        // In the "device only" case the number stays 1, yet chosen gives 1 rather than 0 because
        // the typed device differs from the current one.
        com.deviceList()->setEditText(QString::fromStdString(other.slavePath()));
        const int expected = c.number != 0 ? c.number : 1;
        EXPECT_EQ(com.chosen(), expected);
        const size_t before = window.sent().size();
        com.okButton()->click();

        EXPECT_TRUE(com.messages.empty());
        ASSERT_EQ(window.sent().size(), before + 1);
        EXPECT_EQ(window.sent().back().id, UM_COM_SELECT_CLOSED);
        EXPECT_EQ(SerialPort().portNumber(), expected);
        // The binding is kept in the port map and saved to PortMap.txt as well as CommSetting.csv.
        EXPECT_EQ(portMap().devicePath(expected), other.slavePath());
        EXPECT_FALSE(SerialPort().isOpen());
        EXPECT_EQ(dir.read("CommoFiles/CommSetting.csv"), std::to_string(expected) + ",4800,0\n");
        EXPECT_NE(dir.read("CommoFiles/PortMap.txt").find(other.slavePath()), std::string::npos);

        // Back to the fixture's line on COM1.
        SerialPort().setPortNumber(1);
        // Without restoring COM1 on the fixture's pty and reopening, the next case would start
        // with the port closed on COM5.
        portMap().overrideForRun(1, pty.slavePath());
        ASSERT_TRUE(SerialPort().open());
    }
}

TEST_F(PortDialogsTest, ComSelectTakesARemotePortTypedAsAUrl) {
    test::Pty radio;
    // A Ser2Net server with an RFC 2217 accepter puts the radio pty behind a URL; its error is
    // printed if it cannot start.
    test::Ser2Net server(radio.slavePath(), test::Ser2Net::Accepter::Rfc2217);
    ASSERT_TRUE(server.start()) << server.error();
    ComSelect com;
    com.list()->setCurrentIndex(rowOf(com.list(), 7));
    // The URL is padded with spaces, and the checks below expect it stored trimmed, both in the
    // map and as the "7 <url>" line of PortMap.txt.
    com.deviceList()->setEditText(QString::fromStdString(" " + server.url() + " "));
    com.okButton()->click();

    EXPECT_TRUE(com.messages.empty());
    EXPECT_EQ(SerialPort().portNumber(), 7);
    EXPECT_EQ(portMap().devicePath(7), server.url());
    EXPECT_NE(dir.read("CommoFiles/PortMap.txt").find("7 " + server.url()), std::string::npos);
}

TEST_F(PortDialogsTest, DeviceThatCannotBeOpenedShowsMessage115AndKeepsTheWindow) {
    ComSelect com;
    com.list()->setCurrentIndex(rowOf(com.list(), 2));
    // Two devices that cannot be opened: a path that does not exist and a URL whose port 70000 is
    // above the TCP range.
    com.deviceList()->setEditText("/dev/does-not-exist-zep");
    com.okButton()->click();
    com.deviceList()->setEditText("rfc2217://127.0.0.1:70000");
    com.okButton()->click();

    // Each failed OK records message 115 and leaves the window open; no notification is sent, COM1
    // stays open, COM2 keeps its default path and nothing is written.
    EXPECT_EQ(com.messages, (std::vector<int>{115, 115}));
    EXPECT_STREQ(loadString(115), "Failed to open the port.");
    EXPECT_TRUE(window.sent().empty());
    EXPECT_TRUE(SerialPort().isOpen());
    EXPECT_EQ(SerialPort().portNumber(), 1);
    EXPECT_TRUE(portMap().isDefault(2));
    EXPECT_FALSE(settingsWritten());
}

// Qt's message-bus thread is not instrumented: under ThreadSanitizer its work would be reported
// as races, so the tests that start it are left out of such builds.
}  // namespace
}  // namespace zep
