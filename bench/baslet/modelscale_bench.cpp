// The ladder and SFC models at scale: each benchmark times the same work on a small and a large model
// in one run, in processor time of the thread, and reports both times and their ratio ("ratio"). A cost per
// edit that does not grow with the model keeps the edit ratio near 1; linear work keeps the ratio near the
// size ratio.
//   ElemEdit        one element put and removed, 10,000 rows against 100 (goal <= 2)
//   Build, Load     a diagram of 10,000 rows against 1,000 (goal <= 12)
//   InsertLine      a row opened at row 0 and the empty rows removed, 10,000 rows against 1,000 (<= 12)
//   GenConnList     the connector graph on 2N rows against N (<= 2.3)
//   UpdateCompare   the alignment of two 1,000-row diagrams, 10% of the rows changed, against the line
//                   difference of their row lines alone (<= 20)
//   ChartBuild, ChartEdit   an SFC chart of 2,000 elements against 200 (<= 12, <= 2)
//   WalkFloor       one pass that marks every element, 10,000 rows against 1,000: the ratio that any
//                   linear work shows on this machine, its caches taken into account

#include "baslet/core/myersdiff.h"
#include "baslet/ladder/lddata.h"
#include "baslet/sfc/sfcdata.h"
#include "baslet/sfc/sfcelemmap.h"
#include "modelbench.h"
#include "platform/archive.h"
#include "ratiotiming.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <utility>

namespace {

using modelbench::Put;
using modelbench::Save;

constexpr int kRowElems = 10;

// Rungs of nine contacts and a coil; every third contact links down into the next rung.
void FillRows(CLDData& data, int rows) {
    data.IncreaseMaxElemRow(static_cast<uint32_t>(rows));
    for (int row = 0; row < rows; ++row) {
        for (int col = 0; col < kRowElems - 1; ++col) {
            CLDElementPtr contact =
                Put(data, CLDElement::ContactOn, row, col, QStringLiteral("X%1").arg(col));
            contact->m_bVLine = (row + 1 < rows && col % 3 == 1) ? 1 : 0;
        }
        Put(data, CLDElement::Coil, row, kRowElems - 1, QStringLiteral("Y%1").arg(row));
    }
}

std::unique_ptr<CLDData> Diagram(int rows) {
    auto data = std::make_unique<CLDData>();
    FillRows(*data, rows);
    return data;
}

template <typename Doc> std::unique_ptr<Doc> Load(const QByteArray& bytes) {
    CMemFile file(bytes);
    CArchive ar(&file, CArchive::load);
    auto doc = std::make_unique<Doc>();
    doc->Serialize(ar);
    return doc;
}

// Times of the small and the large model, timed in turn (benchratio::BestInTurn).
void Report(benchmark::State& state, std::pair<double, double> times, double perTime = 1) {
    const auto [small, large] = times;
    state.counters["small_us"] = small / perTime * 1e6;
    state.counters["large_us"] = large / perTime * 1e6;
    state.counters["ratio"] = large / small;
}

constexpr int kEditsTimed = 2000;

// Puts and removes an element kEditsTimed times.
auto Edits(CLDData& data) {
    return [&data] {
        const int row = static_cast<int>(data.GetEndRow() / 2);
        for (int i = 0; i < kEditsTimed; ++i) {
            Put(data, CLDElement::ContactOff, row, 30, QStringLiteral("M0"));
            data.RemoveElem(tagCoordinate(row, 30));
        }
    };
}

void BM_ElemEdit(benchmark::State& state) {
    auto small = Diagram(100);
    auto large = Diagram(10000);
    for (auto _ : state)
        Report(state, benchratio::BestInTurn(Edits(*small), Edits(*large)), kEditsTimed);
}
BENCHMARK(BM_ElemEdit)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_Build(benchmark::State& state) {
    for (auto _ : state)
        Report(state, benchratio::BestInTurn([] { return Diagram(1000); }, [] { return Diagram(10000); }));
}
BENCHMARK(BM_Build)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_Load(benchmark::State& state) {
    const QByteArray small = Save(*Diagram(1000));
    const QByteArray large = Save(*Diagram(10000));
    for (auto _ : state) {
        Report(state, benchratio::BestInTurn([&] { return Load<CLDData>(small); },
                                             [&] { return Load<CLDData>(large); }));
    }
}
BENCHMARK(BM_Load)->Iterations(1)->Unit(benchmark::kMillisecond);

// Times fn on a diagram of smallRows and one of largeRows.
template <typename Fn> void TimeOnTwo(benchmark::State& state, int smallRows, int largeRows, Fn fn) {
    auto small = Diagram(smallRows);
    auto large = Diagram(largeRows);
    for (auto _ : state) {
        Report(state, benchratio::BestInTurn([&] { fn(*small); }, [&] { fn(*large); }));
    }
}

void BM_InsertLine(benchmark::State& state) {
    TimeOnTwo(state, 1000, 10000, [](CLDData& data) {
        data.InsertLine(0, 1, 0, 0);
        data.RemoveEmptyLines();
    });
}
BENCHMARK(BM_InsertLine)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_GenConnList(benchmark::State& state) {
    TimeOnTwo(state, 2000, 4000, [](CLDData& data) { data.GenConnList(); });
}
BENCHMARK(BM_GenConnList)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_WalkFloor(benchmark::State& state) {
    TimeOnTwo(state, 1000, 10000, [](CLDData& data) { data.ClearElemModify(); });
}
BENCHMARK(BM_WalkFloor)->Iterations(1)->Unit(benchmark::kMillisecond);

constexpr int kCompareRows = 1000;

// One of every ten rungs differs: an operand changed, a rung only in this version, or a rung only in
// the other one, in turn.
void FillCompareRungs(CLDData& data, bool other) {
    data.IncreaseMaxElemRow(kCompareRows + 10);
    int row = 0;
    for (int i = 0; i < kCompareRows; ++i) {
        const int change = i % 10 == 5 ? (i / 10) % 3 : -1;
        if ((change == 1 && other) || (change == 2 && !other))
            continue;
        const bool renamed = change == 0 && other;
        Put(data, CLDElement::ContactOn, row, 0, QStringLiteral("X%1").arg(renamed ? i + 1 : i));
        Put(data, CLDElement::ContactOff, row, 1, QStringLiteral("M%1").arg(i));
        Put(data, CLDElement::Coil, row, 2, QStringLiteral("Y%1").arg(i));
        ++row;
    }
}

void BM_UpdateCompare(benchmark::State& state) {
    for (auto _ : state) {
        // Each alignment needs two diagrams not aligned yet: made outside its timing.
        std::pair<double, double> best{1e9, 1e9};
        for (int pass = 0; pass < 7; ++pass) {
            CLDData mine, theirs;
            FillCompareRungs(mine, false);
            FillCompareRungs(theirs, true);
            QStringList mineLines, theirLines;
            mine.GetAllName(mineLines);
            theirs.GetAllName(theirLines);
            best.first = std::min(best.first, benchratio::BestOfThreeCpu([&] {
                                      CMyersDiff myers;
                                      benchmark::DoNotOptimize(myers.SetStringArr(theirLines, mineLines));
                                  }));
            const double start = benchratio::ThreadSeconds();
            benchmark::DoNotOptimize(mine.UpdateCompareData(&theirs));
            best.second = std::min(best.second, benchratio::ThreadSeconds() - start);
        }
        Report(state, best);
    }
}
BENCHMARK(BM_UpdateCompare)->Iterations(1)->Unit(benchmark::kMillisecond);

// Steps with a transition below each, twenty to a row of the grid.
void FillChart(CSFCData& chart, int elements) {
    for (int i = 0; i < elements / 2; ++i) {
        const tagCoordinate stepAt((i / 20) * 2, i % 20);
        const tagCoordinate tranAt(stepAt.nRow + 1, stepAt.nCol);
        const QString address = QStringLiteral("S%1").arg(20 + i % 900);
        chart.GetSFCMap()->AddOneElem(CSFCElemBase::CreateElem(CSFCElemBase::SFC_STEP, &stepAt, &address));
        chart.GetSFCMap()->AddOneElem(CSFCElemBase::CreateElem(CSFCElemBase::SFC_TRAN, &tranAt));
    }
}

std::unique_ptr<CSFCData> Chart(int elements) {
    auto chart = std::make_unique<CSFCData>();
    FillChart(*chart, elements);
    return chart;
}

void BM_ChartBuild(benchmark::State& state) {
    for (auto _ : state)
        Report(state, benchratio::BestInTurn([] { return Chart(200); }, [] { return Chart(2000); }));
}
BENCHMARK(BM_ChartBuild)->Iterations(1)->Unit(benchmark::kMillisecond);

// Puts and removes a line element kEditsTimed times.
auto ChartEdits(CSFCElemMap& map) {
    return [&map] {
        const tagCoordinate at(1, 60);
        const uint32_t key = CSFCElemBase::GetItemKeyByCoordinate(at, CSFCElemBase::m_lMaxCols);
        for (int i = 0; i < kEditsTimed; ++i) {
            map.SetAt(key, CSFCElemBase::CreateElem(CSFCElemBase::SFC_LINE, &at));
            map.RemoveKey(key);
        }
    };
}

void BM_ChartEdit(benchmark::State& state) {
    CSFCData small, large;
    FillChart(small, 200);
    FillChart(large, 2000);
    for (auto _ : state)
        Report(state, benchratio::BestInTurn(ChartEdits(*small.GetSFCMap()), ChartEdits(*large.GetSFCMap())),
               kEditsTimed);
}
BENCHMARK(BM_ChartEdit)->Iterations(1)->Unit(benchmark::kMillisecond);

// A bare element map keeps the default buckets: the same edit on 2,000 elements against 200.
void BM_BareChartMapEdit(benchmark::State& state) {
    CSFCData small, large;
    FillChart(small, 200);
    FillChart(large, 2000);
    CSFCElemMap smallMap, largeMap;
    CSFCElemMap::SFCMapCpy(&smallMap, small.GetSFCMap());
    CSFCElemMap::SFCMapCpy(&largeMap, large.GetSFCMap());
    for (auto _ : state)
        Report(state, benchratio::BestInTurn(ChartEdits(smallMap), ChartEdits(largeMap)), kEditsTimed);
}
BENCHMARK(BM_BareChartMapEdit)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
