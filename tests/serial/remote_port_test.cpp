#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/ThreadRegistry.h"
#include "serial/SerialPort.h"
#include "serial/SerialReceiver.h"
#include "support/PortFixture.h"
#include "support/QueueDrain.h"
#include "support/Ser2Net.h"
#include "support/Wait.h"

namespace zep {
namespace {

using test::Ser2Net;

// The port bound to a radio behind ser2net reads and frames exactly as the local line does.
class RemotePortTest : public test::PortFixture {
  protected:
    enum class Via { Local, Rfc2217, RawTcp };

    // Binds COM1 to the pseudo-terminal itself or to ser2net in front of it, and opens it.
    void openVia(Via via) {
        server_.reset();
        if (via == Via::Local) {
            portMap().overrideForRun(1, pty.slavePath());
        } else {
            server_ = std::make_unique<Ser2Net>(pty.slavePath(), via == Via::Rfc2217
                                                                     ? Ser2Net::Accepter::Rfc2217
                                                                     : Ser2Net::Accepter::RawTcp);
            ASSERT_TRUE(server_->start()) << server_->error();
            portMap().overrideForRun(1, server_->url());
        }
        ASSERT_TRUE(SerialPort().open()) << SerialPort().lastOpenError();
        ASSERT_EQ(pty.read(4), "AI0;");
    }
    void closePort() {
        SerialPort().close();
        server_.reset();
    }

    // The frames one look at the line delivers once all of `bytes` are waiting, then what a
    // second look adds ("-" for nothing).
    std::vector<std::string> frameAtOnce(const std::string& bytes) {
        pty.write(bytes);
        EXPECT_TRUE(test::waitFor([&] {
            return SerialPort().checkStatus().inQueue == bytes.size();
        })) << SerialPort().checkStatus().inQueue;
        SerialReceiver receiver;
        EXPECT_EQ(receiver.readAndFrame(), bytes.size());
        std::vector<std::string> frames = test::drainQueue(receiveQueue());
        receiver.readAndFrame();
        const auto after = test::drainQueue(receiveQueue());
        frames.push_back(after.empty() ? "-" : after.front());
        return frames;
    }

  private:
    std::unique_ptr<Ser2Net> server_;
};

TEST_F(RemotePortTest, AnswersWithJunkBytesAreFramedAsOnTheLocalLine) {
    // 0xFF inside a frame and as junk between frames, next to other bytes no frame starts with.
    const std::string stream = std::string(
                                   "FA007\xff"
                                   "0000;") +
                               "\xff\xff" + "SM0123;" + "\xff" + "RT1;" + "\x01\xff\xfe" + "XT0;";
    const std::vector<std::string> expected = {
        "FA007\xff"
        "0000",
        "SM0123", "RT1", "XT0", "-"};
    for (Via via : {Via::Local, Via::Rfc2217, Via::RawTcp}) {
        SCOPED_TRACE(static_cast<int>(via));
        openVia(via);
        EXPECT_EQ(frameAtOnce(stream), expected);
        closePort();
    }
}

// A reconnect closes and opens the same remote port at once while the receiver thread is still
// waiting on the old connection; the server takes one connection at a time.
TEST_F(RemotePortTest, TheSamePortReopensAtOnceWhileTheReceiverWaits) {
    threads().start(ThreadId::SerialReceiver, std::make_unique<SerialReceiver>());
    for (Via via : {Via::Rfc2217, Via::RawTcp}) {
        SCOPED_TRACE(static_cast<int>(via));
        openVia(via);
        for (int round = 0; round < 3; ++round) {
            pty.write("RT1;");
            ASSERT_TRUE(test::waitFor([] { return receiveQueue().size() > 0; }));
            test::drainQueue(receiveQueue());
            ASSERT_TRUE(SerialPort().close());
            ASSERT_TRUE(SerialPort().open()) << round << ": " << SerialPort().lastOpenError();
            ASSERT_EQ(pty.read(4), "AI0;") << round;
        }
        closePort();
    }
}

}  // namespace
}  // namespace zep
