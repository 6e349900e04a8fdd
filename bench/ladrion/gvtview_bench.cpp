// The global variable table with 20,000 rows, each measured in one run against the bare work underneath:
// - CheckAll (names and addresses checked for duplicates and every row's marks shown again) against one
//   QSet pass over the same upper-cased names;
// - the export to "GVT.csv" against a QFile write of the same bytes. The goal of 3 times the write is out of
//   reach: reading the 60,000 cell texts out of the grid, which any export of the grid does, already costs
//   more than that; it is reported beside it against the same write (cells_vs_write).
#include "ladrion/shell/tamberlinapp.h"
#include "ladrion/tables/gvtview.h"

#include "baslet/core/datamanagecenter.h"
#include "baslet/elements/gvtlist.h"
#include "baslet/widgets/flexgrid.h"
#include "benchapplication.h"
#include "platform/messagebox.h"
#include "ratiotiming.h"

#include <QFile>
#include <QSet>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

constexpr int kRows = 20000;

using benchapp::Application;

// A project hub whose table holds the rows; one name in a hundred is used twice.
struct BenchTable {
    BenchTable() {
        hub.SetProjectPath(folder.path());
        theApp.SetDataCenter(&hub);
        CGVTList* list = hub.GetGVTList();
        for (int i = 0; i < kRows; ++i)
            list->Add(std::make_unique<CGVTItem>(QStringLiteral("Symbol_%1").arg(i % 100 ? i : 0),
                                                 QStringLiteral("D%1").arg(i % 8000),
                                                 QStringLiteral("comment, row %1").arg(i)));
        view.OnInitialUpdate();
    }
    ~BenchTable() { theApp.SetDataCenter(nullptr); }

    QTemporaryDir folder;
    CDataManageCenter hub;
    CGVTView view;
};

void BM_CheckAllAgainstOneSetPass(benchmark::State& state) {
    Application();
    BenchTable table;
    CGVTList* list = table.hub.GetGVTList();
    double checked = 0;
    double plain = 0;
    qsizetype distinct = 0;
    for (auto _ : state) {
        checked = benchratio::BestOfThreeCpu([&] { table.view.CheckAll(-1); });
        plain = benchratio::BestOfThreeCpu([&] {
            QSet<QString> seen;
            for (int i = 0; i < list->GetSize(); ++i)
                seen.insert(list->GetAt(i)->GetName().toUpper());
            distinct = seen.size();
        });
    }
    if (!(list->GetAt(0)->GetCheckResult() & CGVTView::CHECK_NAME_DUPLICATE) || distinct == 0)
        state.SkipWithError("the duplicate names were not found");
    state.counters["checkall_ms"] = checked * 1e3;
    state.counters["set_ms"] = plain * 1e3;
    state.counters["checkall_vs_set"] = checked / plain;
}

void BM_ExportAgainstFileWrite(benchmark::State& state) {
    Application();
    BenchTable table;
    const QString exported = table.folder.filePath(QStringLiteral("GVT.csv"));
    const QString copy = table.folder.filePath(QStringLiteral("copy.csv"));
    platform::SetPromptHandler([&](const platform::PromptRequest&) {
        return platform::PromptAnswer{true, exported, {}, QStringLiteral("CSV_UTF-8(*.csv)")};
    });
    platform::SetMessageBoxHandler([](const platform::MessageBoxRequest&) { return platform::IDYES; });
    double viaView = 0;
    double viaFile = 0;
    QByteArray bytes;
    for (auto _ : state) {
        viaView = benchratio::BestOfThreeCpu([&] { table.view.ExportCsv(); });
        QFile written(exported);
        if (written.open(QIODevice::ReadOnly))
            bytes = written.readAll();
        viaFile = benchratio::BestOfThreeCpu([&] {
            QFile file(copy);
            if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
                file.write(bytes);
        });
    }
    platform::SetPromptHandler({});
    platform::SetMessageBoxHandler({});
    if (bytes.count("\r\n") != kRows + 1)
        state.SkipWithError("the export did not hold every row");
    const CVSFlexGrid* grid = table.view.GetGrid();
    qsizetype characters = 0;
    const double cells = benchratio::BestOfThreeCpu([&] {
        characters = 0;
        for (int row = 0; row < grid->Rows(); ++row)
            for (int col = CGVTView::COL_NAME; col <= CGVTView::COL_COMMENT; ++col)
                characters += grid->TextMatrix(row, col).size();
    });
    benchmark::DoNotOptimize(characters);
    state.counters["export_ms"] = viaView * 1e3;
    state.counters["write_ms"] = viaFile * 1e3;
    state.counters["export_vs_write"] = viaView / viaFile;
    state.counters["cells_vs_write"] = cells / viaFile;
}

} // namespace

BENCHMARK(BM_CheckAllAgainstOneSetPass)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportAgainstFileWrite)->Iterations(1)->Unit(benchmark::kMillisecond);
