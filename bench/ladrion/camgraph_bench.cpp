// The cam graph dialog of the eight-cam models, as a ratio of one run: one slave edit in the middle of a
// 360-point table (which redraws the few segments around its row) divided by rebuilding every segment of
// the same table; the edit should cost well under a tenth of the rebuild. The charts' drawing is held for
// both: it is one drawing of the same charts either way, and the segments' work is what differs.
#include "ladrion/cam/camgraphdlg.h"

#include "baslet/widgets/flexgrid.h"
#include "benchapplication.h"
#include "ratiotiming.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

namespace {

void BM_CellEditAgainstRebuild(benchmark::State& state) {
    benchapp::Application();
    CCamSetting5 cam;
    cam.general.dMasterLength = 35900;
    cam.general.lines.clear();
    for (int k = 0; k < CCamGraphDlg::kMaxPoints; ++k)
        cam.general.lines.push_back(tagCamLine{k * 100.0, (k % 7) * 50.0 - 150, 0, 0, quint8(k ? 1 : 0)});
    CCamGraphDlg dialog(cam);
    dialog.resize(1400, 900);
    dialog.show();
    QCoreApplication::processEvents();
    CVSFlexGrid* grid = dialog.Grid();
    const int row = CCamGraphDlg::kMaxPoints / 2;
    int edit = 0;
    const CCamGraphDlg::RefreshHold hold(dialog.AllCharts());
    const double rebuild = benchratio::BestOfThreeCpu([&] { dialog.RebuildSegments(); });
    const double perEdit = benchratio::CpuSecondsPerIteration(state, [&] {
        grid->SetTextMatrix(row, CCamGraphDlg::COL_SLAVE, QString::number(100 + (edit++ % 50)));
        emit grid->AfterEdit(row, CCamGraphDlg::COL_SLAVE);
    });
    state.counters["edit_vs_rebuild"] = perEdit / rebuild;
    state.counters["segments"] = double(dialog.Segments().size());
}

} // namespace

BENCHMARK(BM_CellEditAgainstRebuild)->Unit(benchmark::kMillisecond);
