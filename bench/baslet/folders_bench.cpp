// Adding a program folder to a project that already holds many, and to a full id range.
#include "baslet/core/datamanagecenter.h"

#include <benchmark/benchmark.h>

namespace {

constexpr quint32 kRoot = 0x40000;

// A hub whose root holds folders 1..count.
void Fill(CDataManageCenter& hub, int count) {
    QList<tagTreeFolder> folders;
    for (int low = 1; low <= count; ++low)
        folders.append({kRoot, kRoot | quint32(low), QStringLiteral("F%1").arg(low)});
    hub.SetFolderList(folders);
}

void BM_AddFolderAmongMany(benchmark::State& state) {
    CDataManageCenter hub;
    Fill(hub, int(state.range(0)));
    for (auto _ : state) {
        tagTreeFolder* folder = hub.AddFolder(kRoot, QStringLiteral("x"));
        benchmark::DoNotOptimize(folder);
        hub.DeleteFolder(folder->dwFolderId);
    }
}
BENCHMARK(BM_AddFolderAmongMany)->Arg(1000)->Arg(20000)->Unit(benchmark::kMicrosecond);

void BM_AddFolderFullRange(benchmark::State& state) {
    CDataManageCenter hub;
    Fill(hub, 0xFFFF);
    for (auto _ : state)
        benchmark::DoNotOptimize(hub.AddFolder(kRoot, QStringLiteral("x")));
}
BENCHMARK(BM_AddFolderFullRange)->Unit(benchmark::kMicrosecond);

} // namespace
