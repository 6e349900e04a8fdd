// The element memory table: building the grid of 32768 R words (3277 data rows of 12 cells) against
// filling a plain item model with the same cells, and the CSV export plus import of every area against
// the CSV manager's save plus load of the same rows, each pair in one run.
#include "ladrion/maintenance/elemmemorydlg.h"

#include "baslet/core/csvdatamanager.h"
#include "baslet/widgets/flexgrid.h"
#include "benchapplication.h"
#include "ratiotiming.h"

#include <QStandardItemModel>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

constexpr int kWords = 32768;

// Gives the areas the same size and fills them with a repeatable pattern. The cast wraps at
// 65,536: element 2000 gives 74,000, stored as 8,464 plus the area number. Since 37 is odd, no
// value repeats within the 32,768 words of one area. The loop relies on the area constants from
// AREA_D to AREA_W being consecutive.
void Fill(CElemMemoryData& data) {
    data.InitData(kWords, kWords, kWords, kWords, 1);
    for (int area = CElemMemoryData::AREA_D; area <= CElemMemoryData::AREA_W; ++area)
        for (int e = 0; e < kWords; ++e)
            data.SetWord(area, e, quint16(e * 37 + area));
}

void BM_GridAgainstItemModel(benchmark::State& state) {
    benchapp::Application();
    CElemMemoryData data;
    Fill(data);
    ElemMemoryView view;
    view.area = CElemMemoryData::AREA_R;
    double gridSeconds = 0;
    double modelSeconds = 0;
    for (auto _ : state) {
        // The clock is the thread's own time, and the inner blocks end before the next reading, so
        // destroying the grid or the model counts towards its own side.
        const double start = benchratio::ThreadSeconds();
        {
            CVSFlexGrid grid;
            grid.SetFixedRows(1);
            grid.SetFixedCols(1);
            elemmemory::FillGrid(grid, view, data, true, u"Text"_qs);
            benchmark::DoNotOptimize(grid.Rows());
        }
        const double middle = benchratio::ThreadSeconds();
        {
            // Ten words to a row, rounded up: (32768 + 9) / 10 = 3277 data rows, the last with 8
            // words, plus the heading row, which the loop below skips.
            const int rows = (kWords + 9) / 10 + 1;
            QStandardItemModel model(rows, view.Columns());
            // CellText is called for every cell, so the model pays for making the texts too. The
            // model takes ownership of each item.
            for (int row = 1; row < rows; ++row)
                for (int col = 0; col < view.Columns(); ++col)
                    model.setItem(row, col, new QStandardItem(elemmemory::CellText(view, data, row, col)));
            benchmark::DoNotOptimize(model.rowCount());
        }
        // Times add up over the iterations and only the totals are divided, which evens out a
        // single slow pass.
        gridSeconds += middle - start;
        modelSeconds += benchratio::ThreadSeconds() - middle;
    }
    state.counters["grid_vs_item_model"] = gridSeconds / modelSeconds;
}

void BM_CsvRoundTripAgainstCsvManager(benchmark::State& state) {
    QTemporaryDir dir;
    CElemMemoryData data;
    Fill(data);
    const QString ours = dir.filePath(u"Element.csv"_qs);
    const QString plain = dir.filePath(u"Plain.csv"_qs);
    // Prepared once, outside the timing: the manager's side only saves and loads, while the
    // table's side makes its rows anew in every pass.
    const QList<tagCsvData> rows = elemmemory::ExportRows(data, 3, u"Element"_qs, u"Value"_qs);
    double tableSeconds = 0;
    double managerSeconds = 0;
    for (auto _ : state) {
        const double start = benchratio::ThreadSeconds();
        {
            CCsvDataManager::SaveData(elemmemory::ExportRows(data, 3, u"Element"_qs, u"Value"_qs), ours, 0);
            QList<tagCsvData> read;
            CCsvDataManager::LoadData(read, ours);
            // Imports into the same data the rows were exported from, so a faithful round trip
            // hands the next iteration the same words.
            benchmark::DoNotOptimize(elemmemory::ImportRows(data, read));
        }
        const double middle = benchratio::ThreadSeconds();
        {
            CCsvDataManager::SaveData(rows, plain, 0);
            QList<tagCsvData> read;
            CCsvDataManager::LoadData(read, plain);
            benchmark::DoNotOptimize(read.size());
        }
        tableSeconds += middle - start;
        managerSeconds += benchratio::ThreadSeconds() - middle;
    }
    // What lies above 1 is the cost of turning words into rows and back.
    state.counters["table_vs_csv_manager"] = tableSeconds / managerSeconds;
}

} // namespace

BENCHMARK(BM_GridAgainstItemModel)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_CsvRoundTripAgainstCsvManager)->Unit(benchmark::kMillisecond)->Iterations(3);
