/*
 * Tests the rotator window through a recording WindowHost. A held FAST button posts its command at
 * the press and on each repeat, until the port-open callback returns false. The compass rose draws
 * its needle and overlap mark in the heading's colour. RecordingHost declines every key, accepts
 * every queued command, and keeps posted commands and close notifications for the checks.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QPixmap>
#include <QTest>

#include <cmath>
#include <vector>

#include "protocol/CommandBuilders.h"
#include "state/RadioState.h"
#include "support/QtWait.h"
#include "windows/rotator/RotatorWindow.h"

namespace zep {
namespace {

class RecordingHost final : public WindowHost {
  public:
    bool windowKey(const QKeyEvent&) override { return false; }
    void windowClosed(uint32_t notification, uintptr_t) override { closed.push_back(notification); }
    void postCommand(uint32_t message, uintptr_t, intptr_t lParam) override {
        posted.push_back({message, lParam});
    }
    bool queueCommand(const char*, int32_t) override { return true; }

    struct Posted {
        uint32_t message;
        intptr_t lParam;
    };
    std::vector<uint32_t> closed;
    std::vector<Posted> posted;
};

// Counts the posts whose message equals the CommandMessageTable entry at index.
int count(const std::vector<RecordingHost::Posted>& posted, int index) {
    int n = 0;
    for (const auto& p : posted)
        n += p.message == CommandMessageTable[static_cast<size_t>(index)] ? 1 : 0;
    return n;
}

TEST(RotatorWindowTest, HeldFastRepeatsUntilThePortCannotSend) {
    radioState().reset();
    RecordingHost host;
    bool portOpen = true;
    // The third argument reports whether the port can send; it reads portOpen, so the test can
    // change that after the window is built.
    RotatorWindow w(host, nullptr, [&] { return portOpen; });
    w.show();
    QTest::mousePress(w.fastButton(), Qt::LeftButton);
    // The press itself posts once, before any repeat tick.
    EXPECT_EQ(count(host.posted, rotator_command::kFast), 1);
    ASSERT_TRUE(test::waitUntil([&] { return count(host.posted, rotator_command::kFast) >= 3; }));
    portOpen = false;
    // Once the port reports closed, the repeat stops itself without a release.
    ASSERT_TRUE(test::waitUntil([&] { return !w.fastButton()->repeating(); }));
    const int sent = count(host.posted, rotator_command::kFast);
    // Running events for 300 ms more shows that no further posts arrive.
    test::runEvents(300);
    EXPECT_EQ(count(host.posted, rotator_command::kFast), sent);
    QTest::mouseRelease(w.fastButton(), Qt::LeftButton);
    EXPECT_EQ(count(host.posted, rotator_command::kFast), sent);  // a release sends nothing
    // Each post, from the press or a repeat, carries lParam 1.
    for (const auto& p : host.posted)
        EXPECT_EQ(p.lParam, 1);
    w.reject();
    // Closing with reject gives the host exactly one close notification.
    EXPECT_EQ(host.closed, std::vector<uint32_t>{0x85D9});
}

// The needle and the overlap mark, drawn on the rose: orange below 360, red past it. Named with
// the drawing suites the thread sanitizer run leaves out.
TEST(CompassRosePainterTest, NeedleAndOverlapMarkInTheHeadingsColour) {
    CompassRose rose;
    rose.resize(150, 150);
    // The rose is grabbed afresh on every call, so each pixel reflects the latest setDirection;
    // the point is the 150-pixel widget's centre (75, 75) plus the rounded compass offset.
    auto pixel = [&](double degrees, double radius) {
        const QImage image = rose.grab().toImage();
        const CompassOffset o = compassOffset(degrees, radius);
        return image.pixelColor(75 + static_cast<int>(std::lround(o.x)),
                                75 + static_cast<int>(std::lround(o.y)));
    };
    const QColor orange(255, 128, 0), red(255, 0, 0), white(Qt::white);
    rose.setDirection(90);
    EXPECT_EQ(pixel(90, 30), orange);
    // Radius 30 lands on the needle and radius 57 on the ring where the overlap mark is drawn.
    EXPECT_EQ(pixel(45, 57), white);  // no overlap mark
    rose.setDirection(400);           // 40 past north
    EXPECT_EQ(pixel(40, 30), red);
    EXPECT_EQ(pixel(90, 30), white);
    EXPECT_EQ(pixel(20, 57), red);  // the mark from north to the needle
    EXPECT_EQ(pixel(75, 57), white);
    // 500 is beyond the valid range, so no needle is drawn, not even at north.
    rose.setDirection(500);  // not a direction: no needle
    EXPECT_EQ(pixel(0, 30), white);
}

}  // namespace
}  // namespace zep
