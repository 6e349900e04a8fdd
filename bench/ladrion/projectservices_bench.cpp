// The project-wide services on a project of 5,000 user variables and 200 closed IL units, in one run:
// the verifier rebuild with no change flag set against the rebuild with one set, and a project-wide
// find over the closed units against plainly opening the same files (the name searched is used in one
// unit of ten, and, as a worst case, one used in every unit).
#include "ladrion/shell/projectsearch.h"
#include "ladrion/shell/tamberlinapp.h"
#include "ladrion/shell/varservices.h"

#include "baslet/elements/customvardata.h"
#include "ilunitproject.h"
#include "ratiotiming.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int kVariables = 5000;
constexpr int kUnits = 200;

struct Project : ILUnitProject {
    Project() : ILUnitProject(true) {
        CCustomVarData vars;
        for (int i = 0; i < kVariables; ++i)
            vars.AddVar(QStringLiteral("Var%1").arg(i))->SetDataTypeByStr(i % 2 ? "INT" : "REAL");
        tagFileProp entry;
        centre.GetFileProp(
            theApp.NewProgramFile(FILE_CATEGORY_NO_POU, FILE_TYPE_USER_VARS, false, 0, "Plant"), entry);
        vars.SaveFile(entry.strPath);
        QString text;
        for (int line = 0; line < 200; ++line)
            text += QStringLiteral("LD M%1\nAND Var%2\nOUT Y%3\n").arg(line).arg(line % 50).arg(line % 64);
        for (int u = 0; u < kUnits; ++u)
            AddUnit(text + (u % 10 == 0 ? QStringLiteral("OUT Motor\n") : QString()));
    }
};

void BM_VerifierRebuildWithoutAgainstWithFlag(benchmark::State& state) {
    Project project;
    const double flagged = benchratio::BestOfThree([] {
        theApp.SetVarsChanged();
        benchmark::DoNotOptimize(RebuildVarVerifierData(false));
    });
    const double unflagged = benchratio::SecondsPerIteration(
        state, [] { benchmark::DoNotOptimize(RebuildVarVerifierData(false)); });
    state.counters["without_vs_with_flag"] = unflagged / flagged;
    state.counters["variables"] = project.hub.GetVarVerifierData()->GetCount();
}

void BM_ProjectFindAgainstOpeningTheFiles(benchmark::State& state) {
    const QString name = state.range(0) ? QStringLiteral("Var7") : QStringLiteral("Motor");
    Project project;
    const double opening = benchratio::BestOfThree([&] {
        for (const QString& path : project.unitPaths) {
            CILData unit;
            benchmark::DoNotOptimize(unit.OpenFile(path));
        }
    });
    const double perFind = benchratio::SecondsPerIteration(state, [&] {
        int hits = 0;
        for (const QString& path : project.unitPaths)
            hits += FindInProgramFile(name, false, false, true, path, false, false, false);
        benchmark::DoNotOptimize(hits);
    });
    state.counters["find_vs_open"] = perFind / opening;
}

} // namespace

BENCHMARK(BM_VerifierRebuildWithoutAgainstWithFlag)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ProjectFindAgainstOpeningTheFiles)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
