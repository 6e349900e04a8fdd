// Ferrow's totals with all 32 slots filled against the same totals with one slot filled (at most about
// 32: one reader query per filled row and nothing per row beyond it).
#include "tools/ferrow/ferrowdlg.h"

#include "applicationobject.h"
#include "ratiotiming.h"

#include "baslet/widgets/flexgrid.h"

#include <QApplication>
#include <QComboBox>

#include <benchmark/benchmark.h>

#include <memory>

using namespace ferrow;

namespace {

// A PX8 configuration of that many PX-0016ENT modules.
std::unique_ptr<CFerrowDlg> Configuration(int modules) {
    auto dialog = std::make_unique<CFerrowDlg>();
    dialog->OnInitDialog();
    dialog->findChild<QComboBox*>(QString::number(CFerrowDlg::IDC_SERIES))->setCurrentIndex(1);
    dialog->findChild<QComboBox*>(QString::number(CFerrowDlg::IDC_MAIN))->setCurrentIndex(4);
    auto* grid = dialog->findChild<CVSFlexGrid*>(QString::number(CFerrowDlg::IDC_GRID));
    for (int slot = 0; slot < modules; ++slot)
        grid->SetTextMatrix(slot + 1, CFerrowDlg::COL_MODULE, QStringLiteral("PX-0016ENT"));
    return dialog;
}

// A change of the main module between two of the series recomputes the totals.
void Recompute(CFerrowDlg& dialog) {
    auto* main = dialog.findChild<QComboBox*>(QString::number(CFerrowDlg::IDC_MAIN));
    main->setCurrentIndex(main->currentIndex() == 4 ? 5 : 4);
}

void BM_FerrowTotalsFullAgainstOneSlot(benchmark::State& state) {
    benchapp::TheApplication<QApplication>();
    const std::unique_ptr<CFerrowDlg> full = Configuration(CFerrowDlg::kModuleRows);
    const std::unique_ptr<CFerrowDlg> one = Configuration(1);
    double ratio = 0;
    for (auto _ : state) {
        const auto [all, single] =
            benchratio::BestInTurn([&] { Recompute(*full); }, [&] { Recompute(*one); });
        ratio = all / single;
    }
    state.counters["full_vs_one"] = ratio;
}
BENCHMARK(BM_FerrowTotalsFullAgainstOneSlot)->Iterations(1)->Unit(benchmark::kMicrosecond);

} // namespace
