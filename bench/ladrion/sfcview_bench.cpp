// The chart view on a full chart: a paint of the viewport scrolled to the middle of a 700 x 100 chart full
// of elements against the same viewport on an empty chart (only the visible cells are walked, so the ratio
// stays small), and the pagination of the full chart against a 10-row chart per page produced (each tile's
// cells are walked once, so the cost per page stays within the few times that a full tile costs more).
#include "ladrion/editors/sfcdoc.h"
#include "ladrion/editors/sfcprint.h"
#include "ladrion/editors/sfcview.h"

#include "baslet/core/gdiitems.h"
#include "baslet/sfc/sfcelemmap.h"
#include "benchapplication.h"
#include "ratiotiming.h"

#include <QImage>

#include <benchmark/benchmark.h>

namespace {

constexpr int kRows = 700;
constexpr int kCols = 100;

using benchapp::Application;

void FillChart(CSFCElemMap& map, int rows) {
    for (int row = 0; row < rows; ++row) {
        for (int col = 0; col < kCols; ++col) {
            const tagCoordinate at(row, col);
            CSFCElemPtr elem = CSFCElemBase::CreateElem(CSFCElemBase::SFC_TRAN, &at);
            map.SetAt(elem->GetItemKey(), elem);
        }
    }
}

// A view of the document, sized and scrolled to the middle of its grid.
void ShowMiddle(CSFCDoc& doc, CSFCView& view) {
    doc.AddView(&view);
    view.resize(800, 600);
    view.OnInitialUpdate();
    view.ScrollToPosition(QPoint(view.GetTotalSize().width() / 2, view.GetTotalSize().height() / 2));
}

void BM_PaintFullChartAgainstEmpty(benchmark::State& state) {
    Application();
    CGDIItems pool;
    CSFCElemBase::SetGDIItems(&pool);
    CSFCDoc full;
    FillChart(*full.GetSFCMap(), kRows);
    CSFCDoc empty;
    CSFCView fullView;
    CSFCView emptyView;
    ShowMiddle(full, fullView);
    ShowMiddle(empty, emptyView);
    QImage image(800, 600, QImage::Format_ARGB32_Premultiplied);
    fullView.render(&image); // shapes are built on the first paint
    const double onFull = benchratio::BestOfThreeCpu([&] {
        for (int n = 0; n < 20; ++n)
            fullView.render(&image);
    });
    const double onEmpty = benchratio::BestOfThreeCpu([&] {
        for (int n = 0; n < 20; ++n)
            emptyView.render(&image);
    });
    for (auto _ : state)
        fullView.render(&image);
    full.RemoveView(&fullView);
    empty.RemoveView(&emptyView);
    CSFCElemBase::SetGDIItems(nullptr);
    state.counters["full_vs_empty"] = onFull / onEmpty;
}

void BM_PaginateFullChartPerPage(benchmark::State& state) {
    CSFCElemMap full;
    FillChart(full, kRows);
    CSFCElemMap small;
    FillChart(small, 10);
    const QRect page(0, 0, 750, 1000);
    const QSize cell(100, 25);
    const auto paginate = [&](const CSFCElemMap& chart, int rows) {
        return PaginateSFC(30, 14, page, cell, QSize(kCols * 100 + 10, (rows + 2) * 25 + 10), chart);
    };
    const int fullPages = paginate(full, kRows).lastPage;
    const int smallPages = paginate(small, 10).lastPage;
    const double onFull =
        benchratio::BestOfThreeCpu([&] { benchmark::DoNotOptimize(paginate(full, kRows)); });
    const double onSmall = benchratio::BestOfThreeCpu([&] {
        for (int n = 0; n < 10; ++n)
            benchmark::DoNotOptimize(paginate(small, 10));
    });
    for (auto _ : state)
        benchmark::DoNotOptimize(paginate(full, kRows));
    state.counters["per_page_full_vs_small"] = (onFull / fullPages) / (onSmall / 10 / smallPages);
}

} // namespace

BENCHMARK(BM_PaintFullChartAgainstEmpty)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaginateFullChartPerPage)->Unit(benchmark::kMillisecond);
