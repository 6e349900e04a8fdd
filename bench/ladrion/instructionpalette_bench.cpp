// The palette rebuilt for one filter keystroke over 1,500 instructions against filling a plain tree with
// 1,500 items: below 2 means the palette's own work is small beside the items it shows.
#include "ladrion/workspace/instructionbar.h"
#include "ladrion/workspace/instructiontree.h"

#include "ladrion/shell/tamberlinapp.h"

#include "benchapplication.h"
#include "fakedobrin.h"
#include "ratiotiming.h"

#include <QLineEdit>
#include <QTreeWidget>

#include <benchmark/benchmark.h>

namespace {

constexpr int kGroups = 15;
constexpr int kPerGroup = 100;

using benchapp::Application;

void BM_FilterKeystrokeAgainstPlainFill(benchmark::State& state) {
    Application();
    FakeDobrinFactory factory;
    QList<FakeGroup>& groups = factory.instruction.groups[u"//INSTRUCTION_DESC/INSTRUCTTYPE/instruct"_qs];
    QStringList all;
    for (int g = 1; g <= kGroups; ++g) {
        FakeGroup group{QString::number(g), u"Group %1"_qs.arg(g), {}};
        for (int i = 0; i < kPerGroup; ++i)
            group.members << u"MOV%1 (Move %2)"_qs.arg(g * kPerGroup + i).arg(i);
        all << group.members;
        groups << group;
    }
    theApp.CreateModelDobrins(u"FAKE"_qs);
    CInstructionBar bar(nullptr);
    bar.SetPaletteKind(CInstructionTreeCtrl::KIND_IL);
    QTreeWidget plain;
    double palette = 0;
    double fill = 0;
    for (auto _ : state) {
        // Each keystroke changes the text: "M" and "" in turn, every entry matching "M".
        bool typed = false;
        palette = benchratio::BestOfThreeCpu([&] {
            typed = !typed;
            bar.GetFilterBox()->setText(typed ? u"M"_qs : QString());
        });
        fill = benchratio::BestOfThreeCpu([&] {
            plain.clear();
            for (const QString& text : all)
                new QTreeWidgetItem(&plain, {text});
        });
    }
    theApp.ReleaseModelDobrins();
    state.counters["ms_palette"] = palette * 1e3;
    state.counters["ms_plain_fill"] = fill * 1e3;
    state.counters["palette_vs_fill"] = palette / fill;
}

} // namespace

BENCHMARK(BM_FilterKeystrokeAgainstPlainFill)->Iterations(1)->Unit(benchmark::kMillisecond);
