// Redrawing an outline of 255 steps with one step current, against a plain polyline of the same points
// into an image of the same size: "ratio" shows what the ramp arithmetic and the pen changes cost, and
// stays flat as long as nothing grows with the square of the steps.
#include "applicationobject.h"
#include "ratiotiming.h"
#include "wizards/pto/outlinedrawing.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPolygonF>

#include <benchmark/benchmark.h>

namespace {

QList<tagPTOStepData> Steps() {
    QList<tagPTOStepData> steps;
    for (int i = 0; i < 255; ++i)
        steps.append({quint32(1000 + (i % 2 ? 7000 : 3000) + 10 * i), quint32(1000 + 3 * i)});
    return steps;
}

void BM_OutlineRedraw(benchmark::State& state) {
    benchapp::TheApplication<QGuiApplication>();
    const QList<tagPTOStepData> steps = Steps();
    const QSize size(354, 195);
    QImage image(size, QImage::Format_RGB32);
    const QPolygonF points = pto::OutlinePoints(500, steps);
    const auto outline = [&] {
        QPainter painter(&image);
        pto::DrawOutline(painter, QRect(QPoint(0, 0), size), 500, steps, 100);
    };
    const auto polyline = [&] {
        QPainter painter(&image);
        painter.fillRect(image.rect(), Qt::white);
        painter.setViewport(image.rect());
        painter.setWindow(-100, 1100, 2200, -1200);
        painter.drawPolyline(points);
    };
    double ratio = 0;
    for (auto _ : state) {
        const auto [drawn, plain] = benchratio::BestInTurn(outline, polyline);
        ratio = drawn / plain;
    }
    state.counters["ratio"] = ratio;
}
BENCHMARK(BM_OutlineRedraw)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace
