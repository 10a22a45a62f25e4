// CPU cost of the front panel: one display update drawn onto the canvas, the full redraw, and
// the hit test that every mouse press runs. Offscreen; the canvas is the program's own, at the
// panel's own pixels (scale 1) and at twice the pixels with the 2x pictures (scale 2).

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>

#include <cstdint>

#include "panel/ControlTables.h"
#include "panel/PanelPainter.h"
#include "platform/WindowLink.h"
#include "state/RadioState.h"
#include "state/StateMirror.h"

namespace {

// A window that takes the painter's timer requests and nothing else.
class QuietWindow final : public zep::WindowLink {
  public:
    void post(uint32_t, uintptr_t, intptr_t) override {}
    intptr_t send(uint32_t, uintptr_t, intptr_t) override { return 0; }
    void setTimer(uint32_t, int) override {}
    void killTimer(uint32_t) override {}
};

struct Panel {
    explicit Panel(int scale) : canvas(1024 * scale, 335 * scale, QImage::Format_RGB32) {
        canvas.setDevicePixelRatio(scale);
        zep::radioState().reset();
        zep::stateMirror().reset();
        painter.loadSkin();
        painter.startupPaint();
        changedPixels = 0;
    }
    QImage canvas;
    QuietWindow window;
    int64_t changedPixels = 0;
    zep::PanelPainter painter{
        canvas, window,
        [this](const QRect& r) { changedPixels += static_cast<int64_t>(r.width()) * r.height(); },
        ""};
};

// Each made on first use, so a run of the 1x cases alone never draws the 2x panel.
Panel& panel(int64_t scale) {
    if (scale == 2) {
        static Panel two(2);
        return two;
    }
    static Panel one(1);
    return one;
}

// One display update; the values it reads change every time, as a turning dial's would.
void BM_DisplayUpdate(benchmark::State& state) {
    const auto id = static_cast<uint32_t>(state.range(0));
    Panel& p = panel(state.range(1));
    p.changedPixels = 0;
    int i = 0;
    for (auto _ : state) {
        ++i;
        zep::RadioState& rs = zep::radioState();
        rs.fa.set(7000000 + (i % 1000) * 10);
        rs.sm[0].set((i * 7) % 256);
        rs.rm.set((i * 5) % 256);
        rs.ag[0].set(i % 256);
        rs.md[0].set(1 + i % 12);
        p.painter.handle(id, 0, 0);
        benchmark::DoNotOptimize(p.canvas.constBits());
    }
    state.counters["px_per_update"] =
        benchmark::Counter(static_cast<double>(p.changedPixels) / static_cast<double>(i));
}
BENCHMARK(BM_DisplayUpdate)
    ->ArgNames({"msg", "scale"})
    ->ArgsProduct({{
                       0x8333,  // main frequency readout
                       0x8337,  // S-meter bar
                       0x8321,  // meter face and needle
                       0x832B,  // both AF/RF GAIN knobs
                       0x8345,  // modes, notch marks, shift bar
                       0x8313,  // ATT column
                   },
                   {1, 2}});

void BM_FullRedraw(benchmark::State& state) {
    Panel& p = panel(state.range(0));
    for (auto _ : state) {
        p.painter.fullRedraw();
        benchmark::DoNotOptimize(p.canvas.constBits());
    }
}
BENCHMARK(BM_FullRedraw)->ArgName("scale")->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// Every point of the window once per iteration.
void BM_HitTestWholeWindow(benchmark::State& state) {
    int64_t hits = 0;
    for (auto _ : state) {
        for (int y = 0; y < 335; ++y) {
            for (int x = 0; x < 1024; ++x)
                hits += zep::hitTest(x, y) != 0;
        }
    }
    benchmark::DoNotOptimize(hits);
    state.SetItemsProcessed(state.iterations() * 1024 * 335);
}
BENCHMARK(BM_HitTestWholeWindow)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
