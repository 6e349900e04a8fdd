// The monitors' completion list filled with the completions of 20,000 project variables for one typed
// character, against a plain list widget filled with the same names (1.0: no cost beyond the plain fill).
#include "tools/common/findlist.h"

#include "applicationobject.h"
#include "ratiotiming.h"

#include <QApplication>
#include <QListWidget>
#include <QWidget>

#include <benchmark/benchmark.h>

namespace {

constexpr int kVariables = 20000;

void BM_FindListFillAgainstPlainList(benchmark::State& state) {
    benchapp::TheApplication<QApplication>();
    QList<tagOscilloElem> variables;
    for (int i = 0; i < kVariables; ++i)
        variables.append({QStringLiteral("Var%1#%2").arg(i).arg(0x03000000 + i, 8, 16, QChar(u'0'))});
    QWidget owner;
    const std::unique_ptr<CLDFindElemDlg> list = CreateFindList(&owner);
    QListWidget plain;
    const QStringList names = VariableCompletions(variables, QStringLiteral("v"));
    double ratio = 0;
    for (auto _ : state) {
        const auto [fill, baseline] = benchratio::BestInTurn(
            [&] { list->FillList(VariableCompletions(variables, QStringLiteral("v")), false); },
            [&] {
                plain.clear();
                plain.addItems(names);
            });
        ratio = fill / baseline;
    }
    state.counters["entries"] = double(list->GetList()->count());
    state.counters["fill_vs_plain"] = ratio;
}
BENCHMARK(BM_FindListFillAgainstPlainList)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
