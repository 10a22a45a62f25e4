#pragma once

#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QPoint>
#include <QTest>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/ThreadRegistry.h"
#include "panel/ControlTables.h"
#include "panel/FrontPanelWindow.h"
#include "protocol/LinkState.h"
#include "sim/SimulatedTransceiver.h"
#include "support/QtWait.h"
#include "support/TempDir.h"

namespace zep::test {

// Runs the event loop until `done` holds; false after `ms` (a guard against a hang, generous
// for a link that runs in real time).
inline bool runUntil(const std::function<bool()>& done, int ms = 15000) {
    return waitUntil(done, ms);
}
// Lets the event loop run for `ms`.
inline void settle(int ms) {
    runEvents(ms);
}

// The centre of control `id` on the panel at 100 %.
inline QPoint centreOf(int32_t id) {
    const HitRect* r = controlRect(id);
    return {(r->left + r->right) / 2, (r->top + r->bottom) / 2};
}

// A menu command's text without its mnemonic mark and the "…" of a command that opens a window.
inline std::string plainText(const QAction* a) {
    return a->text().remove(QLatin1Char('&')).remove(QChar(0x2026)).toStdString();
}

// The program's window, offscreen, on the simulated transceiver (quiet: no live motion), in a
// fresh current directory with its settings file; not yet connected. What the panel would show
// in error and message boxes is recorded.
class SimulatedPanelTest : public ::testing::Test {
  protected:
    void SetUp() override {
        cwd_ = std::make_unique<CurrentDirGuard>(dir_.path());
        dir_.write("CommoFiles/CommSetting.csv", "1,38400,0\n");
        if (!shortcutKeys_.empty()) dir_.write("CommoFiles/ZEPKSDEF.txt", shortcutKeys_);
        sim::SimOptions quiet;
        quiet.liveMotion = false;
        quiet.optionId = optionId_;
        radio_ = std::make_unique<sim::SimulatedTransceiver>(quiet);
        ASSERT_TRUE(radio_->start());
        setLinkState(LinkState::NoLink);
        PanelOptions options;
        options.link.portPath = radio_->devicePath();
        panel_ = std::make_unique<FrontPanelWindow>(options);
        panel_->setErrorPresenter([this](const char* text) { errors_.push_back(text); });
        panel_->setMessagePresenter([this](int id) { messages_.push_back(id); });
        panel_->startUp();
        panel_->show();
    }
    void TearDown() override {
        if (panel_) panel_->shutDown();
        panel_.reset();
        if (radio_) radio_->stop();
        threads().clear();
    }

    QWidget* view() { return panel_->view(); }

    // Frames the radio received since the last call.
    std::vector<std::string> takeReceived() {
        std::vector<std::string> r = radio_->received();
        radio_->clearReceived();
        return r;
    }
    // Waits until the radio received every frame of `frames`, in that order among the others;
    // the frames that came meanwhile are dropped.
    bool receivedInOrder(const std::vector<std::string>& frames) {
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
    // Waits until the radio received `frame`; the frames that came meanwhile are dropped.
    bool received(const std::string& frame) { return receivedInOrder({frame}); }

    void click(int32_t id) { clickAt(centreOf(id)); }
    void clickAt(QPoint at, Qt::MouseButton button = Qt::LeftButton) {
        QTest::mousePress(view(), button, {}, at);
        QTest::mouseRelease(view(), button, {}, at);
    }

    // The COM key, until the link runs; what the radio received on the way is dropped.
    void connect() {
        radio_->clearReceived();
        click(control::kCom);
        ASSERT_TRUE(runUntil([] { return linkState() == LinkState::Running; }, 30000));
        // The start-up read walk has finished when the link runs; let the last answers in.
        settle(300);
        takeReceived();
    }

    // The command `command` of the menu bar (texts compared without mnemonic mark and "…"), in
    // the menu `menu` or, without one, in any; null when there is none.
    QAction* menuAction(const std::string& command, const char* menu = nullptr) {
        for (QAction* m : panel_->menuBar()->actions()) {
            if (menu != nullptr && plainText(m) != menu) continue;
            for (QAction* a : m->menu()->actions()) {
                if (plainText(a) == command) return a;
            }
        }
        return nullptr;
    }

    int optionId_ = 0;          // the radio's extended identity; 0: none told
    std::string shortcutKeys_;  // the shortcut key file's lines; empty: no file
    TempDir dir_;
    std::unique_ptr<CurrentDirGuard> cwd_;
    std::unique_ptr<sim::SimulatedTransceiver> radio_;
    std::unique_ptr<FrontPanelWindow> panel_;
    std::vector<std::string> errors_;
    std::vector<int> messages_;
};

}  // namespace zep::test
