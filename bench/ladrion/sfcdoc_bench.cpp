// The SFC document on large charts: 1,000 find-next calls on a 5,000-element chart against one find-all
// (each find-next collects the hits anew, so the ratio is about 1,000), and the monitor collection of 50
// visible steps on a 5,000-element chart against the same on a 60-element chart (only the visible area
// is walked, so the ratio is near 1).
#include "ladrion/editors/sfcdoc.h"
#include "ladrion/editors/sfcdocview.h"

#include "baslet/core/keyset.h"
#include "baslet/elements/monitelembuffer.h"
#include "baslet/sfc/sfcdata.h"
#include "baslet/sfc/sfcelemmap.h"
#include "benchapplication.h"
#include "platform/widgets/view.h"
#include "ratiotiming.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int kColumns = 50;
constexpr int kVisibleSteps = 50;

using benchapp::Application;

// The view's visible area: the first kVisibleSteps steps of the chart.
class VisibleArea : public CView, public ISFCDocView {
public:
    void GotoPosition(int, int, int, int) override {}
    void SetCursorCell(int, int) override {}
    void InsertElementByKind(int) override {}
    void DropElementAt(const QPoint&, int) override {}
    bool TrackDropPoint(const QPoint&) override { return false; }
    int GetMonitorMode() const override { return 1; }
    void SetMonitorMode(int) override {}
    void UpdateExtents() override {}
    void ApplyZoomSetting() override {}
    const CSFCElemMap* GetVisibleElements() const override { return &visible; }
    void RedrawChart() override {}
    void PrintPreview() override {}
    void Print() override {}

    CSFCElemMap visible;
};

// Steps in rows of kColumns cells; every tenth step's address holds "S7".
void FillChart(CSFCDoc& doc, VisibleArea& area, int elements) {
    for (int n = 0; n < elements; ++n) {
        const tagCoordinate at(n / kColumns, n % kColumns);
        const QString text = QStringLiteral("S%1").arg(n % 10 == 0 ? 7000 + n : 20 + n);
        CSFCElemPtr step = CSFCElemBase::CreateElem(CSFCElemBase::SFC_STEP, &at, &text);
        doc.GetSFCMap()->SetAt(step->GetItemKey(), step);
        if (n < kVisibleSteps)
            area.visible.SetAt(step->GetItemKey(), step);
    }
}

void BM_FindNextAgainstFindAll(benchmark::State& state) {
    Application();
    CSFCDoc doc;
    VisibleArea area;
    FillChart(doc, area, 5000);
    const QString text = QStringLiteral("S7");
    const double next = benchratio::BestOfThreeCpu([&] {
        uint32_t key = 0;
        for (int n = 0; n < 1000; ++n)
            doc.FindNext(key, key, text, false, false, true, false);
        benchmark::DoNotOptimize(key);
    });
    const double all = benchratio::BestOfThreeCpu([&] {
        CKeySet keys;
        benchmark::DoNotOptimize(doc.FindAll(text, keys, false, false));
    });
    for (auto _ : state) {
        uint32_t key = 0;
        benchmark::DoNotOptimize(doc.FindNext(key, 0, text, false, false, true, false));
    }
    state.counters["next1000_vs_all"] = next / all;
}

void BM_CollectVisibleStepsAgainstSmallChart(benchmark::State& state) {
    Application();
    CSFCDoc large;
    VisibleArea largeArea;
    FillChart(large, largeArea, 5000);
    large.AddView(&largeArea);
    CSFCDoc small;
    VisibleArea smallArea;
    FillChart(small, smallArea, 60);
    small.AddView(&smallArea);
    CMonitElemBuffer buffer;
    const double onLarge = benchratio::BestOfThreeCpu([&] {
        for (int n = 0; n < 100; ++n)
            large.CollectMonitorElems(&buffer);
    });
    const double onSmall = benchratio::BestOfThreeCpu([&] {
        for (int n = 0; n < 100; ++n)
            small.CollectMonitorElems(&buffer);
    });
    for (auto _ : state)
        benchmark::DoNotOptimize(large.CollectMonitorElems(&buffer));
    large.RemoveView(&largeArea);
    small.RemoveView(&smallArea);
    state.counters["large_vs_small"] = onLarge / onSmall;
}

} // namespace

BENCHMARK(BM_FindNextAgainstFindAll)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CollectVisibleStepsAgainstSmallChart)->Unit(benchmark::kMicrosecond);
