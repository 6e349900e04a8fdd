// The local variable pane of a function block with 1,000 variables, measured in one run against the bare
// work underneath: the pane's reload (texts, colours, numbering and alignment of every row) against
// writing the same 1,000 x 7 texts into the grid alone.
#include "ladrion/tables/lvtview.h"

#include "baslet/core/lvtlist.h"
#include "baslet/elements/customvardata.h"
#include "baslet/elements/varitem.h"
#include "baslet/widgets/flexgrid.h"
#include "benchapplication.h"
#include "ratiotiming.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int kVars = 1000;

using benchapp::Application;

void BM_ReloadAgainstPlainFill(benchmark::State& state) {
    Application();
    CLVTList list;
    list.m_nPOUType = CLVTList::POU_FB;
    list.SetVarData(std::make_unique<CCustomVarData>());
    for (int i = 0; i < kVars; ++i) {
        CVarItem* var = list.GetVarData()->AddVar(QStringLiteral("Var_%1").arg(i));
        var->SetDataTypeByText(i % 3 ? QStringLiteral("INT") : QStringLiteral("REAL"));
        var->SetRemark(QStringLiteral("comment %1").arg(i));
    }
    CLVTView view;
    view.SetLVTList(&list);
    view.SetPOUType(CLVTList::POU_FB);
    view.OnInitialUpdate();
    QStringList texts;
    for (int row = 1; row <= kVars; ++row)
        for (int col = 0; col < CLVTView::COL_CHECK; ++col)
            texts << view.GetGrid()->TextMatrix(row, col);
    CVSFlexGrid plainGrid;
    plainGrid.SetCols(CLVTView::COL_COUNT);
    double reload = 0;
    double plain = 0;
    for (auto _ : state) {
        reload = benchratio::BestOfThreeCpu([&] { view.LoadTable(); });
        plain = benchratio::BestOfThreeCpu([&] {
            plainGrid.SetRows(1);
            plainGrid.SetRows(kVars + 1);
            int index = 0;
            for (int row = 1; row <= kVars; ++row)
                for (int col = 0; col < CLVTView::COL_CHECK; ++col)
                    plainGrid.SetTextMatrix(row, col, texts[index++]);
        });
    }
    if (view.GetGrid()->Rows() != kVars + 2)
        state.SkipWithError("the pane did not show every variable");
    state.counters["reload_ms"] = reload * 1e3;
    state.counters["fill_ms"] = plain * 1e3;
    state.counters["reload_vs_fill"] = reload / plain;
}

} // namespace

BENCHMARK(BM_ReloadAgainstPlainFill)->Iterations(1)->Unit(benchmark::kMillisecond);
