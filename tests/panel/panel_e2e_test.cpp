#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QPainter>

#include <memory>

#include "SkinResources.h"
#include "base/ThreadRegistry.h"
#include "panel/FrontPanelWindow.h"
#include "panel/PanelRules.h"
#include "panel/SkinTable.h"
#include "platform/PortMap.h"
#include "protocol/LinkState.h"
#include "sim/SimulatedTransceiver.h"
#include "state/RadioState.h"
#include "support/TempDir.h"

namespace zep {
namespace {

// The whole program with its window, offscreen, against the simulated transceiver.
TEST(PanelE2e, PanelShowsTheTransceiversFrequencyOnceTheLinkRuns) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    int argc = 1;
    char name[] = "zep_panel_tests";
    char* argv[] = {name, nullptr};
    QApplication app(argc, argv);

    test::TempDir dir;
    test::CurrentDirGuard cwd(dir.path());
    dir.write("CommoFiles/CommSetting.csv", "1,38400,0\n");
    sim::SimOptions quiet;
    quiet.liveMotion = false;
    sim::SimulatedTransceiver radio(quiet);
    ASSERT_TRUE(radio.start());
    ASSERT_TRUE(radio.setField("fa", 18120500));
    setLinkState(LinkState::NoLink);

    PanelOptions options;
    options.link.portPath = radio.devicePath();
    options.connect = true;
    {
        FrontPanelWindow panel(options);
        panel.startUp();
        panel.show();
        QElapsedTimer clock;
        clock.start();
        while (linkState() != LinkState::Running && clock.elapsed() < 30000) {
            app.processEvents(QEventLoop::AllEvents, 20);
        }
        ASSERT_EQ(linkState(), LinkState::Running);
        // The readout timers redraw the frequency every 30 ms.
        for (QElapsedTimer settle; !settle.isValid() || settle.elapsed() < 200;) {
            if (!settle.isValid()) settle.start();
            app.processEvents(QEventLoop::AllEvents, 20);
        }
        EXPECT_EQ(radioState().fa.get(), 18120500);

        // Each digit position shows the glyph of the transceiver's frequency over the backdrop.
        const QImage backdrop = loadSkinPicture(kSkinBackdropId);
        const Readout r = frequencyReadout(18120500, 0);
        for (int i = 0; i < 7; ++i) {
            const SkinElement e = SkinTable::element(SkinGroup::MainDigits, i, r.glyph[i]);
            QImage expected =
                backdrop.copy(e.x, e.y, e.width, e.height).convertToFormat(QImage::Format_RGB32);
            QPainter(&expected).drawImage(0, 0, skinKeyToAlpha(loadSkinPicture(e.id)));
            EXPECT_EQ(panel.canvas().copy(e.x, e.y, e.width, e.height), expected) << "digit " << i;
        }
        panel.shutDown();
    }
    radio.stop();
    threads().clear();
}

}  // namespace
}  // namespace zep
