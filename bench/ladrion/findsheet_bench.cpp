// The find sheet's project-wide work on closed IL units, in one run: find all over 200 units against
// loading the same files without searching (near 1: the search adds little to the reading), and a batch
// of 255 rows of count 1 over 50 units against one replace all over them (about 255; more would show a
// cost that grows faster than the rows).
#include "ladrion/workspace/batchreplace.h"
#include "ladrion/workspace/findrequest.h"

#include "baslet/core/errorcenter.h"
#include "ilunitproject.h"
#include "ratiotiming.h"

#include <benchmark/benchmark.h>

namespace {

struct Project : ILUnitProject {
    explicit Project(int units) {
        QString text;
        for (int line = 0; line < 200; ++line)
            text += QStringLiteral("LD M%1\nAND D%2\nOUT Y%3\n").arg(line).arg(line % 50).arg(line % 64);
        for (int u = 0; u < units; ++u)
            AddUnit(text);
    }
    ~Project() { CErrorCenter::Instance()->ClearMessage(ERROR_PAGE_FIND); }
};

FindSheetRequest Request(const QString& find, const QString& replace) {
    FindSheetRequest request;
    request.find = find;
    request.replace = replace;
    request.wholeWord = true;
    return request;
}

void BM_FindAllAgainstLoadingTheFiles(benchmark::State& state) {
    Project project(200);
    const double loading = benchratio::BestOfThree([&] {
        for (const QString& path : project.unitPaths) {
            CILData unit;
            benchmark::DoNotOptimize(unit.OpenFile(path));
        }
    });
    const FindSheetRequest request = Request(QStringLiteral("D7"), {});
    const double finding = benchratio::SecondsPerIteration(state, [&] { FindAll(request, FIND_SCOPE_ALL); });
    state.counters["find_all_vs_load"] = finding / loading;
}

void BM_BatchReplaceAgainstOneReplaceAll(benchmark::State& state) {
    Project project(50);
    const auto none = [](bool) {};
    const double once = benchratio::BestOfThree([&] {
        RunFindRequest(FindSheetRequest::REPLACE_ALL, FIND_SCOPE_ALL,
                       Request(QStringLiteral("X0"), QStringLiteral("X1")), none);
    });
    const double batch = benchratio::SecondsPerIteration(state, [&] {
        // The pairs a batch of rows X<n> -> X<n + 256>, count 1, stands for.
        for (int row = 0; row < kBatchRows; ++row) {
            const BatchAddress source{QStringLiteral("X"), row, -1};
            const BatchAddress destination{QStringLiteral("X"), row + 256, -1};
            RunFindRequest(FindSheetRequest::REPLACE_ALL, FIND_SCOPE_ALL,
                           Request(source.Text(), destination.Text()), none);
        }
    });
    state.counters["batch_vs_one"] = batch / once;
}

} // namespace

BENCHMARK(BM_FindAllAgainstLoadingTheFiles)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BatchReplaceAgainstOneReplaceAll)->Unit(benchmark::kMillisecond);
