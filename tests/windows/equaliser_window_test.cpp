#include <gtest/gtest.h>

#include <algorithm>

#include <QApplication>
#include <QMouseEvent>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "base/Messages.h"
#include "state/MenuDefinitions.h"
#include "state/RadioState.h"
#include "support/QtWait.h"
#include "support/TempDir.h"
#include "windows/equaliser/EqualiserGraph.h"
#include "windows/equaliser/EqualiserWindow.h"

namespace zep {
namespace {

// Records what the window asks of its host.
class RecordingHost final : public WindowHost {
  public:
    bool windowKey(const QKeyEvent&) override { return false; }
    void windowClosed(uint32_t notification, uintptr_t) override { closed.push_back(notification); }
    void postCommand(uint32_t message, uintptr_t, intptr_t) override { posted.push_back(message); }
    bool queueCommand(const char* text, int32_t length) override {
        sent.emplace_back(text, static_cast<size_t>(length));
        return true;
    }

    std::vector<uint32_t> closed;
    std::vector<uint32_t> posted;
    std::vector<std::string> sent;
};

void press(PressButton* b, bool down) {
    const QPointF at(b->width() / 2.0, b->height() / 2.0);
    QMouseEvent e(down ? QEvent::MouseButtonPress : QEvent::MouseButtonRelease, at,
                  b->mapToGlobal(at), Qt::LeftButton, down ? Qt::LeftButton : Qt::NoButton,
                  Qt::NoModifier);
    QApplication::sendEvent(b, &e);
}
void click(PressButton* b) {
    press(b, true);
    press(b, false);
}

std::string text(const QLabel* l) {
    return l->text().toStdString();
}

class EqualiserWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        radioState().reset();
        storeMenuDefinitions();
        // Set 0: band 1 at 300 Hz +5 dB BWTH 4; band 2 off; band 3 at 2000 Hz -6 dB BWTH 8.
        const int32_t values[3][3] = {{3, 5, 4}, {0, 0, 1}, {6, -6, 8}};
        for (int b = 0; b < 3; ++b)
            for (int p = 0; p < 3; ++p)
                radioState().pe[0][b][p].set(values[b][p]);
    }
    void TearDown() override { window.reset(); }

    EqualiserWindow& open(int set, bool pe, bool linked) {
        radioState().id_option.set(pe ? 1 : 0);
        radioState().ai.set(linked ? 1 : 0);
        window = std::make_unique<EqualiserWindow>(host, set);
        window->show();
        return *window;
    }
    // Everything the window sends within the paced queue's time.
    std::vector<std::string> sentAfter(size_t count) {
        EXPECT_TRUE(test::waitUntil([&] { return host.sent.size() >= count; }));
        std::vector<std::string> s = host.sent;
        host.sent.clear();
        return s;
    }
    // The transceiver's answer to a "PE" read, as the analysis would leave it.
    void answerPe(int set, int k, int32_t value) {
        radioState().pe[set][eq::bandOf(k)][eq::partOf(k)].set(value);
        window->hostMessage(0x834F, 0, 0);
    }

    RecordingHost host;
    std::unique_ptr<EqualiserWindow> window;
};

TEST_F(EqualiserWindowTest, UnlinkedStepsChangeValuesLabelsAndCurveLocally) {
    EqualiserWindow& w = open(0, true, false);
    EXPECT_EQ(w.windowTitle().toStdString(), "Prmtrc");
    EXPECT_EQ(w.pending(), 0);
    EXPECT_EQ(w.values(), (eq::Values{3, 5, 4, 0, 0, 1, 6, -6, 8}));
    EXPECT_EQ(text(w.valueLabel(0)), "300 Hz");
    EXPECT_EQ(text(w.valueLabel(1)), "5 dB");
    EXPECT_EQ(text(w.valueLabel(3)), "OFF");
    EXPECT_EQ(text(w.valueLabel(6)), "2000 Hz");
    EXPECT_EQ(text(w.valueLabel(8)), "8");

    const QImage before = w.graph()->surface().copy();
    click(w.button(14));  // band 3 LEVEL + 1
    EXPECT_EQ(w.values()[7], -5);
    EXPECT_EQ(text(w.valueLabel(7)), "-5 dB");
    EXPECT_EQ(w.selectedBand(), 2);
    EXPECT_NE(w.graph()->surface(), before);
    // The green curve's deepest dot, at the sweep point 1990 Hz, moved up by 8 pixels per dB:
    // -5.98 dB there was y 223.9, -4.99 dB is y 215.9.
    const int x = static_cast<int>(eq::graphX(2000));
    const QRgb green = qRgb(0, 255, 0);
    auto greenAt = [&](int y) {
        for (int dx = -2; dx <= 2; ++dx)
            if (w.graph()->surface().pixel(x + dx, y) == green) return true;
        return false;
    };
    EXPECT_TRUE(greenAt(215));
    EXPECT_FALSE(greenAt(223));

    click(w.button(4));  // band 1 FREQ up, until 700 Hz and no further
    for (int i = 0; i < 6; ++i)
        click(w.button(4));
    EXPECT_EQ(w.values()[0], 7);
    EXPECT_EQ(text(w.valueLabel(0)), "700 Hz");
    EXPECT_TRUE(host.sent.empty());

    // CANCEL returns to the values the window opened with; APPLI makes new ones the baseline.
    click(w.button(EqualiserWindow::kCancel));
    EXPECT_EQ(w.values(), (eq::Values{3, 5, 4, 0, 0, 1, 6, -6, 8}));
    EXPECT_EQ(text(w.valueLabel(0)), "300 Hz");
    ASSERT_TRUE(test::waitUntil([&] { return !w.button(19)->held(); }));
    test::runEvents(EqualiserWindow::kCancelSettleMs + 100);  // CANCEL takes a breath
    click(w.button(19));                                      // band 2 BWTH - 1: already 1, nothing
    click(w.button(18));                                      // band 2 BWTH + 1
    click(w.button(EqualiserWindow::kAppli));
    click(w.button(18));
    click(w.button(EqualiserWindow::kCancel));
    EXPECT_EQ(w.values()[5], 2);
    EXPECT_EQ(w.baseline()[5], 2);
    EXPECT_TRUE(host.sent.empty());

    click(w.button(EqualiserWindow::kExit));
    EXPECT_EQ(host.closed, std::vector<uint32_t>{UM_EQUALISER_CLOSED});
}

TEST_F(EqualiserWindowTest, HoldingAStepButtonRepeatsUpToTheEndOfTheRange) {
    EqualiserWindow& w = open(0, true, false);
    ASSERT_EQ(w.values()[2], 4);
    press(w.button(17), true);  // band 1 BWTH - 1, held
    EXPECT_EQ(w.values()[2], 3);
    ASSERT_TRUE(test::waitUntil([&] { return w.values()[2] == 1; }));
    EXPECT_TRUE(w.button(17)->repeating());
    press(w.button(17), false);
    EXPECT_FALSE(w.button(17)->repeating());
    EXPECT_EQ(w.values()[2], 1);
    EXPECT_EQ(text(w.valueLabel(2)), "1");
}

TEST_F(EqualiserWindowTest, AButtonHeldWhenTheWindowGoesReportsNothingToIt) {
    EqualiserWindow& w = open(0, true, false);
    press(w.button(16), true);
    window.reset();  // the dialog hides the held button as it goes
    EXPECT_TRUE(host.sent.empty());
}

TEST_F(EqualiserWindowTest, LinkedPeModeReadsSendsAndFollowsTheAnswers) {
    EqualiserWindow& w = open(1, true, true);
    EXPECT_EQ(w.windowTitle().toStdString(), "P-Prmtrc");
    EXPECT_EQ(w.pending(), 9);
    const std::vector<std::string> reads = {"PE200;", "PE201;", "PE202;", "PE210;", "PE211;",
                                            "PE212;", "PE220;", "PE221;", "PE222;"};
    std::vector<std::string> sent = sentAfter(9);
    sent.resize(9);
    EXPECT_EQ(sent, reads);
    // Steps wait for the answers.
    click(w.button(10));
    const eq::Values answers = {2, -12, 3, 5, 0, 10, 18, 10, 1};
    for (int k = 0; k < 9; ++k)
        answerPe(1, k, answers[static_cast<size_t>(k)]);
    EXPECT_EQ(w.pending(), 0);
    EXPECT_EQ(w.values(), answers);
    EXPECT_EQ(w.baseline(), answers);
    EXPECT_EQ(text(w.valueLabel(1)), "-12 dB");

    // A step sends the set and the read; the value shows when the answer comes.
    test::runEvents(60);
    host.sent.clear();
    click(w.button(10));  // band 1 LEVEL + 1
    sent = sentAfter(2);
    ASSERT_GE(sent.size(), 2u);
    EXPECT_EQ(sent[0], "PE201-11;");
    EXPECT_EQ(sent[1], "PE201;");
    EXPECT_EQ(w.values()[1], -12);
    answerPe(1, 1, -11);
    EXPECT_EQ(text(w.valueLabel(1)), "-11 dB");
    click(w.button(8));   // band 3 FREQ at its top: nothing goes out
    click(w.button(13));  // band 2 LEVEL - 1 from 0
    sent = sentAfter(2);
    EXPECT_EQ(sent[0], "PE211-01;");

    // CANCEL sends the changed value back, then reads the menu items so the menu table follows.
    answerPe(1, 4, -1);
    host.sent.clear();
    click(w.button(EqualiserWindow::kCancel));
    // A poll of a value still waiting may leave just before CANCEL's own commands.
    const auto cancelStart = [&] {
        return std::find(host.sent.begin(), host.sent.end(), "PE201-12;");
    };
    ASSERT_TRUE(test::waitUntil([&] { return cancelStart() != host.sent.end(); }));
    host.sent.erase(host.sent.begin(), cancelStart());
    sent = sentAfter(13);
    const std::vector<std::string> expected = {
        "PE201-12;", "PE201;", "PE211000;", "PE211;", "EX134;", "EX135;", "EX136;",
        "EX137;",    "EX138;", "EX139;",    "EX140;", "EX141;", "EX142;"};
    sent.resize(expected.size());
    EXPECT_EQ(sent, expected);
    EXPECT_EQ(w.pending(), 2);
    answerPe(1, 1, -12);
    EXPECT_EQ(w.baseline(), answers);  // half-way back, the baseline holds
    answerPe(1, 4, 0);
    EXPECT_EQ(w.pending(), 0);
    EXPECT_EQ(w.values(), answers);

    // The link goes: the window works locally from then on.
    radioState().ai.set(0);
    w.hostMessage(0x833A, 0, 0);
    EXPECT_FALSE(w.linked());
    radioState().ai.set(1);
    w.hostMessage(0x833A, 0, 0);
    EXPECT_EQ(host.posted, std::vector<uint32_t>{0x8501});
}

TEST_F(EqualiserWindowTest, LinkedExModeSendsTheMenuItems) {
    EqualiserWindow& w = open(0, false, true);
    EXPECT_EQ(w.pending(), 0);
    // The menu items' initial values: band 1 off +5 dB BWTH 10 and so on.
    EXPECT_EQ(w.values(), (eq::Values{0, 5, 10, 0, 5, 10, 0, 5, 10}));
    test::runEvents(60);
    host.sent.clear();
    click(w.button(11));  // band 1 LEVEL - 1
    click(w.button(4));   // band 1 FREQ + 1
    click(w.button(21));  // band 3 BWTH - 1
    std::vector<std::string> sent = sentAfter(6);
    sent.erase(std::remove_if(sent.begin(), sent.end(),
                              [](const std::string& s) { return s.size() == 6; }),
               sent.end());
    EXPECT_EQ(sent, (std::vector<std::string>{"EX126+04;", "EX1251;", "EX13309;"}));
}

TEST_F(EqualiserWindowTest, SavedFileLoadsBackAndBadFilesChangeNothing) {
    test::TempDir dir;
    EqualiserWindow& w = open(0, true, false);
    std::vector<std::string> messages;
    w.setMessagePresenter([&](const QString& t) { messages.push_back(t.toStdString()); });
    QString chosen;
    QString proposed;
    w.setFileChooser([&](bool, const QString& p) {
        proposed = p;
        return chosen;
    });

    chosen = QString::fromStdString((dir.path() / "mine.pef").string());
    click(w.button(EqualiserWindow::kFileSave));
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(proposed.size(), 18);  // fourteen digits and ".pef"
    std::ifstream in(dir.path() / "mine.pef");
    std::stringstream saved;
    saved << in.rdbuf();
    EXPECT_EQ(saved.str(), "300,5,4\n0,0,1\n2000,-6,8\n");

    const eq::Values opened = w.values();
    for (int i = 0; i < 3; ++i)
        click(w.button(7 + 2 * i));  // some steps away
    click(w.button(EqualiserWindow::kAppli));
    ASSERT_NE(w.values(), opened);
    click(w.button(EqualiserWindow::kFileLoad));
    EXPECT_EQ(w.values(), opened);
    EXPECT_EQ(w.baseline(), opened);
    EXPECT_EQ(text(w.valueLabel(6)), "2000 Hz");

    // A file the checks refuse: string 104, nothing changes.
    dir.write("bad.pef", "0,0,1\n100,-20,10\n0,0,1\n");
    click(w.button(16));
    const eq::Values before = w.values();
    chosen = QString::fromStdString((dir.path() / "bad.pef").string());
    click(w.button(EqualiserWindow::kFileLoad));
    EXPECT_EQ(messages, std::vector<std::string>{"The input range is incorrect."});
    EXPECT_EQ(w.values(), before);
    EXPECT_NE(w.baseline(), before);

    // A save that fails says so and names the file.
    messages.clear();
    chosen = QString::fromStdString((dir.path() / "bad.pef" / "x.pef").string());
    click(w.button(EqualiserWindow::kFileSave));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("x.pef"), std::string::npos);
    EXPECT_TRUE(host.sent.empty());
}

}  // namespace
}  // namespace zep
