// ST completion: the entries of the list for a two-letter prefix built against a project of 5,000 global
// symbols, against a plain QStringList filter of the same names by the same prefix, measured in one run.
#include "ladrion/editors/stview.h"
#include "ladrion/shell/tamberlinapp.h"

#include "baslet/core/datamanagecenter.h"
#include "baslet/elements/gvtlist.h"

#include "benchapplication.h"
#include "ratiotiming.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

constexpr int kSymbols = 5000;

using benchapp::Application;

// Names spread over the two-letter prefixes, as a real table's are: "Pump_12", "Valve_7", ...
QString SymbolName(int i) {
    static const char* const stems[] = {"Pump",   "Valve", "Motor",  "Level", "Speed", "Alarm",
                                        "Timer",  "Count", "Heater", "Fan",   "Door",  "Lamp",
                                        "Sensor", "Belt",  "Gate",   "Tank"};
    return QString::fromLatin1(stems[i % 16]) + QChar(u'A' + (i / 16) % 26) + u'_' + QString::number(i);
}

void BM_CompletionListAgainstPlainFilter(benchmark::State& state) {
    Application();
    QTemporaryDir folder;
    CDataManageCenter hub;
    hub.SetProjectPath(folder.path());
    theApp.SetDataCenter(&hub);
    QStringList names;
    for (int i = 0; i < kSymbols; ++i) {
        names << SymbolName(i);
        hub.GetGVTList()->Add(std::make_unique<CGVTItem>(names.last(), QStringLiteral("D%1").arg(i),
                                                         QStringLiteral("comment %1").arg(i)));
    }
    CSTView view;
    double listed = 0;
    double filtered = 0;
    qsizetype matches = 0;
    QStringList entries;
    for (auto _ : state) {
        listed = benchratio::BestOfThreeCpu([&] { entries = view.BuildCompletionEntries(u"Pu"_qs, false); });
        filtered = benchratio::BestOfThreeCpu([&] {
            QStringList kept;
            for (const QString& name : names) {
                if (name.startsWith(u"Pu", Qt::CaseInsensitive))
                    kept << name;
            }
            matches = kept.size();
        });
    }
    if (entries.size() != matches || matches == 0)
        state.SkipWithError("the list does not hold the matching symbols");
    theApp.SetDataCenter(nullptr);
    state.counters["list_ms"] = listed * 1e3;
    state.counters["filter_ms"] = filtered * 1e3;
    state.counters["list_vs_filter"] = listed / filtered;
}

} // namespace

BENCHMARK(BM_CompletionListAgainstPlainFilter)->Iterations(1)->Unit(benchmark::kMillisecond);
