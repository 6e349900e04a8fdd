// The user variable table, each measured in one run against a reference:
// - loading 500 structure variables of 40 members unfolded against the same folded: the ratio follows the
//   row count (41 rows against 1 per variable); far more means a per-row cost that grows with the table;
// - writing 2,000 values (10 batches) to the simulator over loopback against building the same maps alone:
//   the link's share of the command.
#include "simulatorprocess.h"

#include "ladrion/shell/commlink.h"
#include "ladrion/shell/tamberlinapp.h"
#include "ladrion/tables/customvardoc.h"
#include "ladrion/tables/customvarview.h"
#include "ladrion/tables/varvalues.h"

#include "baslet/core/datamanagecenter.h"
#include "baslet/core/resourcecenter.h"
#include "baslet/elements/customvardata.h"
#include "baslet/elements/softaddrmap.h"
#include "baslet/elements/varitem.h"
#include "baslet/elements/varstructdata.h"
#include "baslet/widgets/flexgrid.h"
#include "benchapplication.h"
#include "ratiotiming.h"
#include "trellink/communicater.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

constexpr int kVariables = 500;
constexpr int kMembers = 40;
constexpr int kValues = 2000;

using benchapp::Application;

// A project hub and a variable file shown in the table.
struct BenchTable {
    // The hub must be known to the application before the view joins the document, since the table
    // works on the application's current project.
    BenchTable() {
        hub.SetProjectPath(folder.path());
        theApp.SetDataCenter(&hub);
        doc.AddView(&view);
    }
    // Undoes the constructor in reverse while all members still exist; afterwards theApp holds no
    // pointer to the hub that is about to be destroyed.
    ~BenchTable() {
        doc.RemoveView(&view);
        theApp.SetDataCenter(nullptr);
    }
    CCustomVarData& Set() { return *doc.GetVarData(); }
    // Fold 0 shows each structure variable with its members, 1 shows only its own row. The setting
    // is global and outlives this table, so a caller that folds has to put it back.
    void Reload(int fold) {
        CResourceCenter::m_pSimpleDatas->SetValue(QStringLiteral("VarTableFold"), fold);
        view.Reload();
    }

    // The view is declared last and so destroyed first, before the document and hub it shows; the
    // folder goes last.
    QTemporaryDir folder;
    CDataManageCenter hub;
    CCustomVarDoc doc;
    CCustomVarView view;
};

void BM_LoadUnfoldedAgainstFolded(benchmark::State& state) {
    Application();
    BenchTable table;
    CVarStructData& structs = *table.hub.GetStructData();
    // AddStruct hands out a counted reference. It is given back right after the renaming, and the
    // later uses of big rely on the structure table keeping the structure alive.
    CVarItem* big = structs.AddStruct();
    structs.RenameStruct(big->m_strName, QStringLiteral("Big"), 0);
    big->Release();
    for (int i = 0; i < kMembers; ++i)
        big->InsertMember(
            -1, big->CreateMemberByStr({{}, QStringLiteral("part%1").arg(i), QStringLiteral("INT"), {}, {}},
                                       VAR_ROW_STRUCT_MEMBER, &structs));
    // Sizes are worked out once, after the last member is in and before any variable takes the
    // type.
    structs.UpdateAllStructSize();
    for (int i = 0; i < kVariables; ++i)
        table.Set().AddVar(QStringLiteral("v%1").arg(i))->SetDataTypeByStr(QStringLiteral("Big"));
    table.view.OnInitialUpdate();
    double unfolded = 0;
    double folded = 0;
    int unfoldedRows = 0;
    int foldedRows = 0;
    for (auto _ : state) {
        // The row count is read after the timing, from the grid the last reload left, so the check
        // below covers the state that was measured.
        unfolded = benchratio::BestOfThreeCpu([&] { table.Reload(0); });
        unfoldedRows = table.view.GetGrid()->Rows();
        folded = benchratio::BestOfThreeCpu([&] { table.Reload(1); });
        foldedRows = table.view.GetGrid()->Rows();
    }
    // Back to unfolded, or the benchmark that runs next in this process would start with a folded
    // table.
    CResourceCenter::m_pSimpleDatas->SetValue(QStringLiteral("VarTableFold"), 0);
    // Unfolded, 500 * (40 + 1) + 2 = 20,502 rows; folded, 502. The 2 are grid rows beyond those of
    // the variables. With other counts the two times would not stand for the row ratio that the
    // benchmark is about.
    if (unfoldedRows != kVariables * (kMembers + 1) + 2 || foldedRows != kVariables + 2)
        state.SkipWithError("the table did not show every row");
    state.counters["unfolded_ms"] = unfolded * 1e3;
    state.counters["folded_ms"] = folded * 1e3;
    state.counters["unfolded_vs_folded"] = unfolded / folded;
}

void BM_WriteToSimulatorAgainstBuildingTheMaps(benchmark::State& state) {
    Application();
    BenchTable table;
    // Each variable gets its own register and a value below 1000, which fits an INT: w1500 sits at
    // D1500 with the new value 500.
    for (int i = 0; i < kValues; ++i) {
        CVarItem* var = table.Set().AddVar(QStringLiteral("w%1").arg(i));
        var->SetDataTypeByStr(QStringLiteral("INT"));
        var->m_strAddress = QStringLiteral("D%1").arg(i);
        var->SetNewVal(QString::number(i % 1000));
    }
    // Comes after the variables are added, so that the view has a row for each when the rows are
    // collected below.
    table.view.OnInitialUpdate();
    // Port 0 leaves the choice of a free port to the simulator's side; the number actually in use
    // is asked for below.
    SimulatorProcess simulator({QStringLiteral("--tcp"), QStringLiteral("0")});
    if (!simulator.Ready()) {
        state.SkipWithError("the simulator did not start");
        return;
    }
    tagSerialInfo serial;
    serial.dwIPAddr = MakeNetOrderIPv4(127, 0, 0, 1);
    serial.nTcpPort = simulator.Port();
    CommLink().SetInterface(INTERFACE_TCP);
    CommLink().SetCommunicatCPPCfg(serial, nullptr);
    // The pointers are borrowed from the variable set, which must not change while they are in
    // use. Grid row 0 holds no item, so rows count from 1. Collecting them here keeps the lookup
    // out of both timings.
    std::vector<const CVarItem*> items;
    for (int row = 1; row <= table.view.GetItemRowCount(); ++row)
        items.push_back(table.view.RowItem(row));
    double written = 0;
    double built = 0;
    bool ok = false;
    for (auto _ : state) {
        // Not the processor-time variant used for loading: a write spends part of its time waiting
        // for the simulator, and that wait belongs to the link's share.
        written = benchratio::BestOfThree([&] { ok = WriteVarValues(items, &table.Set()); });
        built = benchratio::BestOfThree([&] {
            CSoftAddrMap batch;
            for (const CVarItem* item : items) {
                std::unique_ptr<tagSoftAddr> record = MakeVarValueRecord(*item, &table.Set(), true);
                // The key is copied out first. Within a single call the order of GetKey and
                // release would be unspecified, and release leaves the pointer null.
                const QString key = record->GetKey();
                batch.SetAt(key, record.release());
                // The test follows the insertion, so a batch is emptied once it holds one record
                // more than the limit. Freeing is part of the measured work.
                if (batch.GetCount() > kValueBatchLimit)
                    batch.FreeAllElements();
            }
        });
    }
    // The link is shared by the whole process, so it is closed here while the simulator, destroyed
    // at the end of the function, is still running.
    CCommunicater::ClosePort();
    if (!ok)
        state.SkipWithError("the simulator did not take the values");
    state.counters["write_ms"] = written * 1e3;
    state.counters["build_ms"] = built * 1e3;
    state.counters["write_vs_build"] = written / built;
}

} // namespace

BENCHMARK(BM_LoadUnfoldedAgainstFolded)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteToSimulatorAgainstBuildingTheMaps)->Iterations(1)->Unit(benchmark::kMillisecond);
