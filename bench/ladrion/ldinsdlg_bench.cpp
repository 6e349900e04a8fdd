// The instruction dialog's typing aids. Re-filtering the name list for one keystroke over 1,500 mnemonics
// against filling the unfiltered list once: below 2 means the filter adds little to the list's own work.
// Collecting completion candidates from a 20,000-symbol global table against a 200-symbol one: near 100,
// the cost grows with the table and no faster.
#include "ladrion/ladder/ldinsdlg.h"
#include "ladrion/shell/tamberlinapp.h"
#include "ladrion/shell/varservices.h"

#include "baslet/core/datamanagecenter.h"
#include "baslet/elements/gvtlist.h"

#include "benchapplication.h"
#include "fakedobrin.h"
#include "ratiotiming.h"

#include <QComboBox>

#include <benchmark/benchmark.h>

namespace {

constexpr int kMnemonics = 1500;

using benchapp::Application;

void BM_NameFilterKeystrokeAgainstUnfilteredFill(benchmark::State& state) {
    Application();
    FakeInstructionDobrin instructions;
    FakeGroup group{u"5"_qs, u"Data"_qs, {}};
    for (int i = 0; i < kMnemonics; ++i)
        group.members << u"MOV%1"_qs.arg(i);
    instructions.groups[u"//INSTRUCTION_DESC/INSTRUCTTYPE/instruct"_qs] << group;
    CLDInsDlg dialog(nullptr, &instructions, 0, {});
    dialog.show();
    QComboBox plain;
    plain.setEditable(true);
    double filter = 0;
    double fill = 0;
    for (auto _ : state) {
        // Each keystroke changes the text: "M" and "" in turn, every name matching "M".
        bool typed = false;
        filter = benchratio::BestOfThreeCpu([&] {
            typed = !typed;
            dialog.OnNameEditChange(typed ? u"M"_qs : QString());
        });
        fill = benchratio::BestOfThreeCpu([&] {
            plain.clear();
            plain.addItems(group.members);
        });
    }
    dialog.GetNameBox()->hidePopup();
    state.counters["ms_filter"] = filter * 1e3;
    state.counters["ms_fill"] = fill * 1e3;
    state.counters["filter_vs_fill"] = filter / fill;
}

double CollectFrom(int symbols) {
    CDataManageCenter hub;
    hub.SetProjectPath(u"/nonexistent/bench"_qs);
    for (int i = 0; i < symbols; ++i)
        hub.GetGVTList()->Add(std::make_unique<CGVTItem>(u"Sym%1"_qs.arg(i), u"D%1"_qs.arg(i)));
    theApp.SetDataCenter(&hub);
    QStringList entries;
    const double seconds = benchratio::BestOfThreeCpu([&] {
        for (int pass = 0; pass < 10; ++pass) {
            entries.clear();
            CollectSymbolCompletions(u"motor"_qs, entries);
        }
    });
    theApp.SetDataCenter(nullptr);
    return seconds;
}

void BM_CandidatesOfLargeAgainstSmallTable(benchmark::State& state) {
    Application();
    double large = 0;
    double small = 0;
    for (auto _ : state) {
        large = CollectFrom(20000);
        small = CollectFrom(200);
    }
    state.counters["ms_20000"] = large * 1e3;
    state.counters["ms_200"] = small * 1e3;
    state.counters["large_vs_small"] = large / small;
}

} // namespace

BENCHMARK(BM_NameFilterKeystrokeAgainstUnfilteredFill)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CandidatesOfLargeAgainstSmallTable)->Iterations(1)->Unit(benchmark::kMillisecond);
