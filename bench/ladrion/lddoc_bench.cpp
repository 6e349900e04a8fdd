// The ladder document's row walks on a 20,000-row ladder: monitor collection of one screen against the
// same screen of a 40-row ladder, and the row at a y near the bottom from the kept row positions against
// the same search with the positions computed again each time.
#include "ladrion/ladder/lddoc.h"

#include "baslet/elements/monitelembuffer.h"
#include "baslet/ladder/ldgridmetrics.h"
#include "benchapplication.h"
#include "platform/widgets/view.h"
#include "ratiotiming.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int kRowsOnScreen = 40;
constexpr tagLDGridMetrics kGrid{100, 50, 12, 10, 10, 16, 6};

class ScreenView : public CView, public ILDDocView {
public:
    QRect GetVisibleDocRect() const override { return visible; }
    void RefreshView(bool) override {}
    bool GetCallParamKinds(const QString&, QList<uint32_t>&) override { return false; }
    void SetZoom(int) override {}
    void SetMonitorMode(bool) override {}
    bool CanDropInstruction(const QString&, int, int) override { return false; }
    void DropInstruction(const QString&, int, int) override {}
    void InsertInstruction(const QString&) override {}
    void PrintPreview() override {}
    void Print() override {}
    QRect visible;
};

// Views are widgets.
bool EnsureApp() {
    benchapp::Application();
    return true;
}

// A ladder of rows rows, each a contact and a coil, shown from its last screen.
struct Ladder {
    bool app = EnsureApp();
    CLDDoc doc;
    ScreenView view;

    explicit Ladder(int rows) {
        ApplyLDGridMetrics(kGrid);
        CLDData& data = *doc.GetLDData();
        data.IncreaseMaxElemRow(static_cast<uint32_t>(rows));
        for (int row = 0; row < rows; ++row) {
            CLDElementPtr contact = CLDData::CreateCorrespondElem(CLDElement::ContactOn);
            contact->m_strText = QStringLiteral("M%1").arg(row);
            data.PlaceElem(contact, row, 0);
            CLDElementPtr coil = CLDData::CreateCorrespondElem(CLDElement::Coil);
            coil->m_strText = QStringLiteral("Y0");
            data.PlaceElem(coil, row, 1);
        }
        doc.AddView(&view);
        doc.SetLeftMargin(40);
        const int first = rows - kRowsOnScreen;
        const int height = static_cast<int>(kGrid.nHeight);
        view.visible =
            QRect(0, first * height, 40 + 8 * static_cast<int>(kGrid.nWidth), kRowsOnScreen * height);
        // As after painting that screen.
        doc.GetRowTop(first);
    }
};

void BM_CollectOneScreenLargeAgainstSmall(benchmark::State& state) {
    Ladder large(20000);
    Ladder small(kRowsOnScreen);
    CMonitElemBuffer buffer;
    const double smallSeconds = benchratio::BestOfThreeCpu([&] {
        for (int i = 0; i < 100; ++i)
            benchmark::DoNotOptimize(small.doc.CollectMonitorElems(&buffer));
    });
    const double largeSeconds = benchratio::BestOfThreeCpu([&] {
        for (int i = 0; i < 100; ++i)
            benchmark::DoNotOptimize(large.doc.CollectMonitorElems(&buffer));
    });
    for (auto _ : state)
        benchmark::DoNotOptimize(large.doc.CollectMonitorElems(&buffer));
    state.counters["large_vs_small"] = largeSeconds / smallSeconds;
}

void BM_RowAtYCachedAgainstCold(benchmark::State& state) {
    Ladder large(20000);
    const int y = large.view.visible.bottom() - 10;
    const double cached = benchratio::BestOfThreeCpu([&] {
        for (int i = 0; i < 100; ++i)
            benchmark::DoNotOptimize(large.doc.GetRowAtY(y));
    });
    const double cold = benchratio::BestOfThreeCpu([&] {
        for (int i = 0; i < 100; ++i) {
            large.doc.ResetRowCache();
            benchmark::DoNotOptimize(large.doc.GetRowAtY(y));
        }
    });
    for (auto _ : state)
        benchmark::DoNotOptimize(large.doc.GetRowAtY(y));
    state.counters["cached_vs_cold"] = cached / cold;
}

} // namespace

BENCHMARK(BM_CollectOneScreenLargeAgainstSmall)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RowAtYCachedAgainstCold)->Unit(benchmark::kMicrosecond);
