// CPU cost of the equaliser graph: what one step of a step button redraws (background, grid,
// sum and three band curves plotted dot by dot), at 1x and at a 2x pixel ratio. Offscreen.

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>

#include "windows/equaliser/EqualiserGraph.h"
#include "windows/equaliser/EqualiserRules.h"

namespace {

void BM_EqualiserRedrawAfterStep(benchmark::State& state) {
    const qreal ratio = static_cast<qreal>(state.range(0));
    QImage surface(static_cast<int>(zep::eq::kGraphWidth * ratio),
                   static_cast<int>(zep::eq::kGraphHeight * ratio), QImage::Format_RGB32);
    surface.setDevicePixelRatio(ratio);
    // All three bands on, as a user would have them.
    zep::eq::Values values = {3, 5, 4, 4, -6, 2, 10, 8, 7};
    int direction = 1;
    for (auto _ : state) {
        // One step of band 2 LEVEL up or down, then the redraw it causes.
        const int code = direction > 0 ? 12 : 13;
        if (const auto v = zep::eq::steppedValue(values, code)) {
            values[4] = *v;
        } else {
            direction = -direction;
        }
        zep::drawEqualiserGraph(surface, values, 1, true);
        benchmark::DoNotOptimize(surface.constBits());
    }
}
BENCHMARK(BM_EqualiserRedrawAfterStep)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
