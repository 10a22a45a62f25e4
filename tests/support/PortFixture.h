#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "base/Flags.h"
#include "base/ThreadRegistry.h"
#include "platform/PortMap.h"
#include "platform/WindowLink.h"
#include "serial/RingQueue.h"
#include "serial/SerialPort.h"
#include "state/RadioState.h"
#include "state/StateMirror.h"
#include "support/Pty.h"
#include "support/RecordingWindow.h"
#include "support/TempDir.h"

namespace zep::test {

// A fresh process state around a pseudo-terminal bound to COM1, in a temporary current
// directory, with a recording main window.
class PortFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        cwd_ = std::make_unique<CurrentDirGuard>(dir.path());
        setMainWindow(&window);
        flags::messageBoxBusy = false;
        flags::menuReady = true;
        flags::aiRequested = false;
        flags::linkWanted = false;
        flags::writtenSinceCheck = false;
        radioState().reset();
        stateMirror().reset();
        SerialPort().resetToDefaults();
        portMap().load();
        portMap().overrideForRun(1, pty.slavePath());
        sendQueue().reset();
        receiveQueue().reset();
    }
    void TearDown() override {
        SerialPort().close();
        setMainWindow(nullptr);
        threads().clear();
        // Leaves no binding or run-only override behind for the next test.
        for (int n = PortMap::kFirstPort; n <= PortMap::kLastPort; ++n)
            portMap().unbind(n);
    }

    TempDir dir;
    Pty pty;
    RecordingWindow window;

  private:
    std::unique_ptr<CurrentDirGuard> cwd_;
};

}  // namespace zep::test
