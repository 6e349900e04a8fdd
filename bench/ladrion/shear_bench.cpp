// The shear preview's costs, each a ratio of one run:
// - a preview redraw (generation of the flying-shear table, its sampling and drawing into an 800 x 600
//   image), divided by the generation alone: what a Preview press costs beyond the arithmetic;
// - the hover read-out of one mouse move over the curve (pixel colour read from the kept image and the
//   law evaluated), divided by one CamQuinticSegment call: a move must not copy or redraw the image.
#include "ladrion/cam/shearflycut.h"
#include "ladrion/cam/shearpreview.h"

#include "benchapplication.h"
#include "ratiotiming.h"

#include <QImage>

#include <benchmark/benchmark.h>

namespace {

FlyCutParams Defaults() {
    tagCamFlyCut record;
    return FlyCutFromRecord(record);
}

void BM_PreviewRedrawAgainstGeneration(benchmark::State& state) {
    benchapp::Application();
    const FlyCutParams params = Defaults();
    CShearPreview preview;
    QImage image(800, 600, QImage::Format_RGB32);
    const double generation = benchratio::BestOfThreeCpu([&] {
        ShearTable table;
        FlyCutGenerate(params, 0, table, nullptr);
        benchmark::DoNotOptimize(table.points.data());
    });
    const double perRedraw = benchratio::CpuSecondsPerIteration(state, [&] {
        FlyCutGenerate(params, 0, preview.table, nullptr);
        preview.Draw(image);
        benchmark::DoNotOptimize(image.constBits());
    });
    state.counters["redraw_vs_generation"] = perRedraw / generation;
    state.counters["redraw_ms"] = perRedraw * 1000;
}

void BM_HoverAgainstOneQuintic(benchmark::State& state) {
    benchapp::Application();
    CShearPreview preview;
    FlyCutGenerate(Defaults(), 0, preview.table, nullptr);
    QImage image(800, 600, QImage::Format_RGB32);
    preview.Draw(image);
    const auto& points = preview.table.points;
    const double xm = (points[0].dMaster + points[1].dMaster) / 2;
    const QPoint at(int(preview.MasterToPixel(xm)),
                    int(preview.ValueToPixel(0, CamQuinticSegment(points[0], points[1], xm).dSlave)));
    const double quintic = benchratio::BestOfThreeCpu(
        [&] { benchmark::DoNotOptimize(CamQuinticSegment(points[0], points[1], xm)); });
    const double perMove = benchratio::CpuSecondsPerIteration(
        state, [&] { benchmark::DoNotOptimize(preview.Hover(at, image.pixelColor(at))); });
    state.counters["hover_vs_quintic"] = perMove / quintic;
}

} // namespace

BENCHMARK(BM_PreviewRedrawAgainstGeneration)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HoverAgainstOneQuintic)->Unit(benchmark::kMicrosecond);
