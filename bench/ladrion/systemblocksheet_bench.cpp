// The system block sheet, in one run: opening it at its start page (the sheet built with every page the
// model offers, the start page created and shown) against building and showing the start page alone. Near
// 1 shows that the pages never visited cost nothing.
#include "ladrion/sysblock/saveareapage.h"
#include "ladrion/sysblock/systemblockdlg.h"

#include "baslet/core/datamanagecenter.h"
#include "baslet/sysblock/sysblockinfo.h"
#include "benchapplication.h"
#include "fakedobrin.h"
#include "ratiotiming.h"

#include <benchmark/benchmark.h>

namespace {

void BM_SheetAtItsStartPageAgainstThePageAlone(benchmark::State& state) {
    benchapp::Application();
    FakeHardwareDobrin model;
    model.SetCharacter(QStringLiteral("SaveAreaMode"), 2);
    model.SetCharacter(QStringLiteral("BatterySaveR"), 1);
    CDataManageCenter hub;
    hub.SetHardwareFile(QStringLiteral("FAKE"), &model, 0);
    tagSysBlockInfo& record = *hub.GetSysBlockInfoPtr();
    const double page = benchratio::BestOfThree([&] {
        CSaveAreaPage alone(hub, record.BatteryInfo);
        alone.show();
        QCoreApplication::processEvents();
    });
    const double sheet = benchratio::SecondsPerIteration(state, [&] {
        CSystemBlockDlg dlg(QStringLiteral("System Block"), record, hub, nullptr, 0);
        dlg.show();
        QCoreApplication::processEvents();
    });
    state.counters["sheet_vs_page"] = sheet / page;
}

} // namespace

BENCHMARK(BM_SheetAtItsStartPageAgainstThePageAlone)->Unit(benchmark::kMillisecond);
