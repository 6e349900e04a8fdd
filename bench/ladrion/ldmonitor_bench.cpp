// One poll of a monitored ladder: the values taken back from the monitor buffer and the screen repainted,
// for a screen of 400 monitored contacts against an empty screen. The absolute time per poll is reported
// too: it must stay well under the 150 ms poll period.
#include "ladrion/ladder/lddoc.h"
#include "ladrion/ladder/ldview.h"
#include "ladrion/shell/idesettings.h"

#include "baslet/core/checkresult.h"
#include "baslet/core/gdiitems.h"
#include "baslet/elements/monitelembuffer.h"
#include "baslet/ladder/ldgridmetrics.h"
#include "benchapplication.h"
#include "ratiotiming.h"

#include <benchmark/benchmark.h>

namespace {

constexpr tagLDGridMetrics kGrid{100, 50, 12, 10, 10, 16, 6};
constexpr int kSide = 20; // 20 x 20 cells on a 2000 x 1000 screen

bool EnsureApp() {
    benchapp::Application();
    return true;
}

// A monitored ladder filling the screen with contacts M0, M1, ... (or an empty one), its watch list in the
// buffer.
struct MonitoredLadder {
    bool app = EnsureApp();
    CGDIItems pool;
    CLDDoc doc;
    CLDView* view = new CLDView;
    CMonitElemBuffer buffer;
    CSoftAddrMap values;

    explicit MonitoredLadder(bool filled) {
        ApplyLDGridMetrics(kGrid);
        FillDrawingPool(pool);
        CLDElement::m_pLDGDIItems = &pool;
        CLDData& data = *doc.GetLDData();
        data.IncreaseMaxElemRow(kSide);
        for (int row = 0; filled && row < kSide; ++row) {
            for (int col = 0; col < kSide; ++col) {
                CLDElementPtr elem = CLDData::CreateCorrespondElem(CLDElement::ContactOn);
                elem->m_strText = QStringLiteral("M%1").arg(row * kSide + col);
                data.PlaceElem(elem, row, col);
                tagCheckResult check;
                check.lstOperands = {elem->m_strText};
                check.lstDataTypes = {1};
                check.lstSkipFlags = {0};
                check.lstOperandKinds = {0};
                elem->RecreateAddrList(check, nullptr, nullptr, nullptr);
                elem->SetRecreateFlag(0);
            }
        }
        doc.SetFoldStale();
        doc.AddView(view);
        view->resize(2000, 1000);
        view->OnInitialUpdate();
        view->SetMonitorState(1);
        doc.CollectMonitorElems(&buffer);
        buffer.ReadMonitBuf(values);
        view->grab();
    }
    ~MonitoredLadder() {
        delete view;
        CLDElement::m_pLDGDIItems = nullptr;
    }
    // A poll whose values all changed, taken back and shown.
    void Poll(bool on) {
        for (const auto& [key, entry] : values) {
            entry->m_strValue = QLatin1String(on ? "ON" : "OFF");
            entry->m_bUpdated = 1;
        }
        buffer.WriteMonitBuf(values, 1);
        doc.UpdateMonitorValues(&buffer);
        benchmark::DoNotOptimize(view->grab());
    }
};

void BM_PollFullScreenAgainstEmpty(benchmark::State& state) {
    MonitoredLadder full(true);
    MonitoredLadder empty(false);
    bool on = false;
    const double emptySeconds = benchratio::BestOfThree([&] {
        for (int i = 0; i < 10; ++i)
            empty.Poll(on = !on);
    });
    const double fullSeconds = benchratio::BestOfThree([&] {
        for (int i = 0; i < 10; ++i)
            full.Poll(on = !on);
    });
    for (auto _ : state)
        full.Poll(on = !on);
    state.counters["full_vs_empty"] = fullSeconds / emptySeconds;
    state.counters["full_poll_ms"] = fullSeconds / 10 * 1000;
}

} // namespace

BENCHMARK(BM_PollFullScreenAgainstEmpty)->Unit(benchmark::kMillisecond);
