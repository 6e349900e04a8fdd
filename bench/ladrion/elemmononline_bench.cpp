// The monitor table online, each in one run:
// - one poll cycle of 60 visible rows (collect them into the buffer, then show the values read) divided by
//   the 150 ms poll period: the share of the period the table takes (expect well below 0.05);
// - read once of 2,000 rows (10 batches) through the recording link, divided by building the same maps
//   alone: what committing, reading back and showing add to the maps.
// The IDE runs headless with the tests' harness on a new project with one monitor table.
#include "idefixture.h"
#include "projectdriver.h"

#include "ladrion/monitor/elemmondoc.h"
#include "ladrion/monitor/elemmonview.h"
#include "ladrion/shell/doctemplates.h"
#include "ladrion/shell/tamberlinapp.h"

#include "baslet/core/datamanagecenter.h"
#include "baslet/core/projectrecords.h"
#include "baslet/elements/elemmonitem.h"
#include "baslet/elements/monitelembuffer.h"
#include "baslet/elements/softaddrmap.h"
#include "baslet/widgets/flexgrid.h"
#include "benchapplication.h"
#include "platform/widgets/docmanager.h"
#include "ratiotiming.h"

#include <QApplication>

#include <benchmark/benchmark.h>

namespace {

using C = CElemMonViewNew;

constexpr double kPollSeconds = 0.150;

class Harness : public IdeFixture {
public:
    explicit Harness(int rows) {
        benchapp::Application();
        SetUp();
        RegisterElemMonEditor();
        RegisterDocTemplates();
        StartIde();
        NewProjectByMenu(Dialogs(), QStringLiteral("Bench"), QStringLiteral("MR935"),
                         Folder().SubFolder(QStringLiteral("projects")));
        const std::uint32_t id = theApp.NewProgramFile(FILE_CATEGORY_NO_POU, FILE_TYPE_MONITOR, false, 0, {});
        doc = qobject_cast<CElemMonDoc*>(theApp.OpenProjectFile(id));
        view = doc->GetElemMonView();
        grid = view->GetGrid();
        while (grid->Rows() <= rows)
            view->ExecuteCommand(C::ID_APPEND_ROW);
        for (int row = 1; row <= rows; ++row) {
            grid->SetTextMatrix(row, C::COL_ELEM, QStringLiteral("D%1").arg(row));
            view->AfterCellChange(row, C::COL_ELEM);
            Link().readValues[MakeSoftAddrKey(ZQM_DATA_INT, QStringLiteral("D%1").arg(row))] =
                QString::number(row);
        }
    }
    ~Harness() override {
        GetDocManager().CloseAllDocuments();
        Dialogs().ExpectBox(platform::IDNO);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        TearDown();
    }
    void TestBody() override {}
    using IdeFixture::Dialogs;
    using IdeFixture::Link;

    CElemMonDoc* doc = nullptr;
    C* view = nullptr;
    CVSFlexGrid* grid = nullptr;
};

void BM_PollCycleOf60RowsPerPeriod(benchmark::State& state) {
    Harness ide(60);
    // Tall enough that every row is visible.
    ide.view->window()->resize(1280, 3000);
    QApplication::processEvents();
    ide.grid->SetTopRow(1);
    const int visible = ide.grid->BottomRow() - ide.grid->TopRow() + 1;
    CMonitElemBuffer buffer;
    ide.doc->CollectMonitorElems(&buffer);
    // The poller's answer: every entry updated.
    CSoftAddrMap answer;
    buffer.ReadMonitBuf(answer);
    for (const auto& [key, entry] : answer) {
        entry->m_strValue = QStringLiteral("123");
        entry->m_bUpdated = 1;
    }
    buffer.WriteMonitBuf(answer, 1);
    constexpr int kCycles = 100;
    for (auto _ : state) {
        const double cycle = benchratio::BestOfThreeCpu([&] {
                                 for (int i = 0; i < kCycles; ++i) {
                                     buffer.ClearBuffer();
                                     ide.doc->CollectMonitorElems(&buffer);
                                     buffer.WriteMonitBuf(answer, 1);
                                     ide.doc->UpdateMonitorValues(&buffer);
                                 }
                             }) /
                             kCycles;
        state.counters["ratio"] = cycle / kPollSeconds;
        state.counters["visible"] = visible;
    }
}
BENCHMARK(BM_PollCycleOf60RowsPerPeriod)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_ReadOnceOf2000RowsVersusMaps(benchmark::State& state) {
    Harness ide(2000);
    CDataManageCenter* hub = theApp.GetDataCenter();
    for (auto _ : state) {
        const double readOnce = benchratio::BestOfThreeCpu([&] {
            ide.Dialogs().ExpectBox(platform::IDNO);
            ide.view->ExecuteCommand(C::ID_READ_ONCE);
        });
        const double maps = benchratio::BestOfThreeCpu([&] {
            CSoftAddrMap map;
            for (int row = 1; row < ide.grid->Rows(); ++row) {
                ide.view->GetItem(row)->PutIntoBuffer(map, hub->GetGVTList(), 0, 1,
                                                      hub->GetVarVerifierData());
                if (map.GetCount() > 200)
                    map.FreeAllElements();
            }
        });
        state.counters["ratio"] = readOnce / maps;
        state.counters["batches"] = double(ide.Link().calls.count(QStringLiteral("WriteWatchElemWait"))) / 3;
    }
}
BENCHMARK(BM_ReadOnceOf2000RowsVersusMaps)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
