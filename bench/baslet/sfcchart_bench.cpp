// The SFC chart grid and body: a look-up of all 70,000 cells in the chart's 3,000-bucket map against the
// same map left at the 17-bucket default and against std::unordered_map; and save plus load of a chart of
// 2,000 elements against a ladder diagram of as many elements.

#include "baslet/ladder/lddata.h"
#include "baslet/sfc/sfcdata.h"
#include "baslet/sfc/sfcelemkinds.h"
#include "baslet/sfc/sfcelemmap.h"
#include "modelbench.h"
#include "platform/archive.h"

#include <benchmark/benchmark.h>

#include <unordered_map>

namespace {

constexpr long kRows = 700;
constexpr long kCols = 100;

// Every cell of the grid holds a line.
CSFCElemMap::HashMap FullGrid(unsigned buckets) {
    CSFCElemMap::HashMap map;
    // Zero leaves the map at its default bucket count. Any other size is set while the map is
    // still empty, ahead of the first SetAt.
    if (buckets != 0)
        map.InitHashTable(buckets);
    for (long row = 0; row < kRows; ++row) {
        // The key row * kCols + col gives the cells the numbers 0 to 69,999 without gaps, because
        // col stays below kCols: row 3, column 7 is key 307. LookUpAll counts through that same
        // range, so its look-ups are all for keys that were stored.
        for (long col = 0; col < kCols; ++col)
            map.SetAt(uint32_t(row * kCols + col), CSFCElemPtr(new CSFCLine(tagCoordinate(row, col))));
    }
    return map;
}

// The map travels as a void pointer beside its find function, so the maps under test share one
// loop and one indirect call per key, and what differs in the timings is the look-up. find must
// cast the pointer back to the very type whose address was passed.
void LookUpAll(benchmark::State& state, const CSFCElemPtr* (*find)(const void*, uint32_t), const void* map) {
    for (auto _ : state) {
        int found = 0;
        for (uint32_t key = 0; key < uint32_t(kRows * kCols); ++key)
            found += find(map, key) != nullptr ? 1 : 0;
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(state.iterations() * kRows * kCols);
}

const CSFCElemPtr* FindInCMap(const void* map, uint32_t key) {
    const auto& m = *static_cast<const CSFCElemMap::HashMap*>(map);
    // Lookup hands the element over through an out parameter, so a slot that outlives the call is
    // needed to return a pointer. The next call on the same thread overwrites it; LookUpAll tests
    // the pointer for null and does not keep it.
    static thread_local CSFCElemPtr out;
    return m.Lookup(key, out) ? &out : nullptr;
}

void BM_CellLookupChartBuckets(benchmark::State& state) {
    const auto map = FullGrid(CSFCData::kHashTableSize);
    LookUpAll(state, FindInCMap, &map);
}
BENCHMARK(BM_CellLookupChartBuckets)->Unit(benchmark::kMillisecond);

void BM_CellLookupDefaultBuckets(benchmark::State& state) {
    const auto map = FullGrid(0);
    LookUpAll(state, FindInCMap, &map);
}
BENCHMARK(BM_CellLookupDefaultBuckets)->Unit(benchmark::kMillisecond);

void BM_CellLookupUnorderedMap(benchmark::State& state) {
    std::unordered_map<uint32_t, CSFCElemPtr> map;
    for (long row = 0; row < kRows; ++row) {
        for (long col = 0; col < kCols; ++col)
            map[uint32_t(row * kCols + col)] = CSFCElemPtr(new CSFCLine(tagCoordinate(row, col)));
    }
    LookUpAll(
        state,
        [](const void* m, uint32_t key) -> const CSFCElemPtr* {
            const auto& cells = *static_cast<const std::unordered_map<uint32_t, CSFCElemPtr>*>(m);
            const auto it = cells.find(key);
            // Points at the element inside the map's node, so no element pointer is copied here.
            return it == cells.end() ? nullptr : &it->second;
        },
        &map);
}
BENCHMARK(BM_CellLookupUnorderedMap)->Unit(benchmark::kMillisecond);

// Shared by the chart and the ladder, so their items per second compare directly.
constexpr int kElements = 2000;

// 1,000 steps, each with a transition below it, in 20 columns.
void FillChart(CSFCData& chart) {
    for (int i = 0; i < kElements / 2; ++i) {
        // Steps take the even rows and transitions the odd rows below them, so no cell is used
        // twice: i = 45 puts the step at row 4, column 5 and its transition at row 5, column 5.
        const tagCoordinate stepAt((i / 20) * 2, i % 20);
        const tagCoordinate tranAt(stepAt.nRow + 1, stepAt.nCol);
        const QString address = QStringLiteral("S%1").arg(20 + i);
        chart.GetSFCMap()->AddOneElem(CSFCElemBase::CreateElem(CSFCElemBase::SFC_STEP, &stepAt, &address));
        chart.GetSFCMap()->AddOneElem(CSFCElemBase::CreateElem(CSFCElemBase::SFC_TRAN, &tranAt));
    }
}

void FillLadder(CLDData& data) {
    // Ten elements fill a row, nine contacts and a coil in column 9: i = 57 is a contact at row 5,
    // column 7.
    for (int i = 0; i < kElements; ++i) {
        CLDElementPtr elem =
            CLDData::CreateCorrespondElem(i % 10 == 9 ? CLDElement::Coil : CLDElement::ContactOn);
        elem->m_strText = QStringLiteral("X%1").arg(i % 10);
        data.PlaceElem(elem, i / 10, i % 10);
    }
}

using modelbench::Save;

template <typename Doc> void SaveLoad(benchmark::State& state, Doc& doc) {
    for (auto _ : state) {
        CMemFile file(Save(doc));
        CArchive ar(&file, CArchive::load);
        // A new document for each pass, so its construction and destruction are part of the
        // measured time.
        Doc back;
        back.Serialize(ar);
        benchmark::DoNotOptimize(back.IsEmpty());
    }
    state.SetItemsProcessed(state.iterations() * kElements);
    state.counters["bytes"] = double(Save(doc).size());
}

void BM_SaveLoadChart2000(benchmark::State& state) {
    CSFCData chart;
    FillChart(chart);
    SaveLoad(state, chart);
}
BENCHMARK(BM_SaveLoadChart2000)->Unit(benchmark::kMillisecond);

void BM_SaveLoadLadder2000(benchmark::State& state) {
    CLDData data;
    FillLadder(data);
    SaveLoad(state, data);
}
BENCHMARK(BM_SaveLoadLadder2000)->Unit(benchmark::kMillisecond);

} // namespace
