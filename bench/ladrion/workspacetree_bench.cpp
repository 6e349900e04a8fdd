// The project tree's refresh on a project of 2,000 units against the same on 200 units: about 10 means
// the refresh is linear in the number of units.
#include "ladrion/workspace/workspacetree.h"

#include "ladrion/shell/tamberlinapp.h"

#include "baslet/core/datamanagecenter.h"
#include "baslet/core/projcenter.h"
#include "benchapplication.h"
#include "ratiotiming.h"

#include <benchmark/benchmark.h>

namespace {

using benchapp::Application;

// Processor seconds of one refresh of a built tree over units subroutines spread over ten folders.
double SecondsPerRefresh(int units) {
    CProjCenter centre;
    CDataManageCenter hub;
    centre.SetProjectFilePath(QStringLiteral("/tmp/bench/Line.kprj"));
    QList<quint32> folders;
    for (int f = 0; f < 10; ++f)
        folders << hub.AddFolder(0x20000, QStringLiteral("Folder%1").arg(f))->dwFolderId;
    for (int i = 0; i < units; ++i) {
        tagFileProp entry;
        entry.dwType = i == 0 ? FILE_TYPE_LD : FILE_TYPE_IL;
        entry.dwCategory = i == 0 ? FILE_CATEGORY_MAIN : FILE_CATEGORY_SUB;
        entry.strName = QStringLiteral("SBR_%1").arg((i * 7919) % units);
        entry.dwFolderId = i % 3 == 0 ? 0 : folders[i % folders.size()];
        entry.lstCurrentNotes = {{1, QStringLiteral("note")}};
        centre.AddFile(entry, CProjCenter::ADD_PLAIN);
    }
    theApp.SetProjCenter(&centre);
    theApp.SetDataCenter(&hub);
    double seconds = 0;
    {
        CWorkSpaceTreeCtrl tree(nullptr);
        tree.BuildTree();
        tree.RefreshProjectItems();
        seconds = benchratio::BestOfThreeCpu([&] { tree.RefreshProjectItems(); });
    }
    theApp.SetProjCenter(nullptr);
    theApp.SetDataCenter(nullptr);
    return seconds;
}

void BM_RefreshOf2000Against200Units(benchmark::State& state) {
    Application();
    double small = 0;
    double large = 0;
    for (auto _ : state) {
        small = SecondsPerRefresh(200);
        large = SecondsPerRefresh(2000);
    }
    state.counters["ms_refresh_200"] = small * 1e3;
    state.counters["ms_refresh_2000"] = large * 1e3;
    state.counters["2000_vs_200"] = large / small;
}

} // namespace

BENCHMARK(BM_RefreshOf2000Against200Units)->Iterations(1)->Unit(benchmark::kMillisecond);
