// Building the connector graph on N and 2N rows (the ratio catches quadratic list work), and the
// comparison alignment of two 1000-row diagrams against the line difference alone.

#include "baslet/core/myersdiff.h"
#include "baslet/ladder/lddata.h"
#include "modelbench.h"

#include <benchmark/benchmark.h>

namespace {

using modelbench::Put;

// Dense rows: contacts over the row, every other one linked down to the next row, a coil at the end.
void FillDense(CLDData& data, int rows) {
    data.IncreaseMaxElemRow(static_cast<uint32_t>(rows));
    for (int row = 0; row < rows; ++row) {
        for (int col = 0; col < 40; ++col) {
            CLDElementPtr contact =
                Put(data, CLDElement::ContactOn, row, col, QStringLiteral("X%1").arg(col));
            contact->m_bVLine = (row + 1 < rows && col % 2 == 1) ? 1 : 0;
        }
        Put(data, CLDElement::Coil, row, 40, QStringLiteral("Y%1").arg(row));
    }
}

void BM_GenConnList(benchmark::State& state) {
    CLDData data;
    FillDense(data, static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(data.GenConnList());
    data.BranchElemConn();
}
BENCHMARK(BM_GenConnList)->Arg(100)->Arg(200)->Arg(400)->Unit(benchmark::kMillisecond);

constexpr int kCompareRows = 1000;

// Rungs with a few operands changed and a few rungs missing on one side.
void FillRungs(CLDData& data, int variant) {
    data.IncreaseMaxElemRow(kCompareRows + 10);
    int row = 0;
    for (int i = 0; i < kCompareRows; ++i) {
        if (variant == 1 && i % 50 == 7)
            continue;
        Put(data, CLDElement::ContactOn, row, 0,
            QStringLiteral("X%1").arg(variant == 1 && i % 37 == 0 ? i + 1 : i));
        Put(data, CLDElement::ContactOff, row, 1, QStringLiteral("M%1").arg(i));
        Put(data, CLDElement::Coil, row, 2, QStringLiteral("Y%1").arg(i));
        ++row;
    }
}

void BM_UpdateCompareData(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        CLDData mine, theirs;
        FillRungs(mine, 0);
        FillRungs(theirs, 1);
        state.ResumeTiming();
        benchmark::DoNotOptimize(mine.UpdateCompareData(&theirs));
    }
}
BENCHMARK(BM_UpdateCompareData)->Unit(benchmark::kMillisecond);

void BM_MyersDiffOnRowLines(benchmark::State& state) {
    CLDData mine, theirs;
    FillRungs(mine, 0);
    FillRungs(theirs, 1);
    QStringList mineLines, theirLines;
    mine.GetAllName(mineLines);
    theirs.GetAllName(theirLines);
    for (auto _ : state) {
        CMyersDiff diff;
        benchmark::DoNotOptimize(diff.SetStringArr(theirLines, mineLines));
    }
}
BENCHMARK(BM_MyersDiffOnRowLines)->Unit(benchmark::kMillisecond);

} // namespace
