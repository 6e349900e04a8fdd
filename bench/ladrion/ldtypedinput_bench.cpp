// The typed input's completion list, recomputed for one keystroke: 500 locals with 20,000 global symbols
// against 500 locals with 200. The candidates grow from 700 to 20,500, so a ratio near 30 is linear in the
// tables; a quadratic list would be some 850.
#include "ladrion/ladder/ldcompletion.h"
#include "ladrion/shell/tamberlinapp.h"

#include "baslet/core/datamanagecenter.h"
#include "baslet/core/lvtlist.h"
#include "baslet/elements/gvtlist.h"

#include "benchapplication.h"
#include "ratiotiming.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int kLocals = 500;

double Keystroke(int globals) {
    CDataManageCenter hub;
    hub.SetProjectPath(u"/nonexistent/bench"_qs);
    for (int i = 0; i < globals; ++i)
        hub.GetGVTList()->Add(std::make_unique<CGVTItem>(u"Sym%1"_qs.arg(i), u"D%1"_qs.arg(i)));
    theApp.SetDataCenter(&hub);
    CLVTList locals;
    locals.m_nPOUType = CLVTList::POU_MAIN;
    for (int i = 0; i < kLocals; ++i)
        locals.Add(std::make_unique<CLVTItem>(u"s%1"_qs.arg(i), PARAM_IO_TEMP, 2, u"V%1"_qs.arg(i)));
    locals.RefreshMap();
    QStringList entries;
    const double seconds = benchratio::BestOfThreeCpu([&] {
        for (int pass = 0; pass < 10; ++pass)
            entries = CollectOperandCompletions(&locals, u"S"_qs);
    });
    theApp.SetDataCenter(nullptr);
    return seconds;
}

void BM_CompletionKeystrokeLargeAgainstSmallTable(benchmark::State& state) {
    benchapp::Application();
    double large = 0;
    double small = 0;
    for (auto _ : state) {
        large = Keystroke(20000);
        small = Keystroke(200);
    }
    state.counters["ms_20000"] = large * 1e3;
    state.counters["ms_200"] = small * 1e3;
    state.counters["large_vs_small"] = large / small;
}

} // namespace

BENCHMARK(BM_CompletionKeystrokeLargeAgainstSmallTable)->Iterations(1)->Unit(benchmark::kMillisecond);
