// The inverter page's OK with sixty filled rows against building the same inverter list from the row texts
// without the grid, in one run: the ratio is the grid's share of the checks (reading the cells, the cell of
// a refusal).
#include "ladrion/sysblock/mdiconfigpage.h"

#include "baslet/core/datamanagecenter.h"
#include "baslet/widgets/flexgrid.h"
#include "benchapplication.h"
#include "ratiotiming.h"

#include <benchmark/benchmark.h>

namespace {

class TimedPage : public CMDIConfigPage {
public:
    using CMDIConfigPage::CMDIConfigPage;
    bool Ok() { return OnOK(); }
};

std::vector<MDIRowText> SixtyRows() {
    std::vector<MDIRowText> rows;
    for (int i = 0; i < 60; ++i)
        rows.push_back({QString::number(i % 30 + 1), i % 2 ? u"VB190"_qs : u"VF100A"_qs,
                        i < 30 ? u"COM1"_qs : u"COM2"_qs});
    return rows;
}

void BM_InverterPageOkAgainstTheRowChecksAlone(benchmark::State& state) {
    benchapp::Application();
    CDataManageCenter hub;
    CMDIConfigList section;
    TimedPage page(hub, section);
    page.show();
    const std::vector<MDIRowText> rows = SixtyRows();
    CVSFlexGrid* grid = page.GetGrid();
    grid->SetRows(int(rows.size()) + 1);
    for (size_t i = 0; i < rows.size(); ++i) {
        const int row = int(i) + 1;
        grid->SetTextMatrix(row, CMDIConfigPage::ColStation, rows[i].station);
        grid->SetTextMatrix(row, CMDIConfigPage::ColModel, rows[i].model);
        grid->SetTextMatrix(row, CMDIConfigPage::ColPort, rows[i].port);
    }
    const double alone = benchratio::BestOfThree([&] {
        CMDIConfigList list;
        benchmark::DoNotOptimize(BuildMDIConfig(rows, 0, list));
    });
    const double ok = benchratio::SecondsPerIteration(state, [&] { benchmark::DoNotOptimize(page.Ok()); });
    if (section.Items().size() != rows.size())
        state.SkipWithError("the page refused the rows");
    state.counters["page_vs_checks"] = ok / alone;
}

} // namespace

BENCHMARK(BM_InverterPageOkAgainstTheRowChecksAlone)->Unit(benchmark::kMicrosecond);
