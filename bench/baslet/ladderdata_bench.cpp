// The ladder body and the grid look-up against plain baselines: save plus load of a full diagram
// against copying as many bytes, and a look-up of every cell against a std::unordered_map.

#include "baslet/ladder/lddata.h"
#include "modelbench.h"
#include "platform/archive.h"

#include <benchmark/benchmark.h>

#include <unordered_map>

namespace {

// Fills a diagram in which each of the 256 * 64 = 16,384 cells is taken, and runs two pairs of
// measurements on it. One pair saves and reloads the diagram and copies a byte array of the same
// size; the other visits each cell through the diagram's own look-up and through a hash map.
constexpr int kRows = 256;
constexpr int kCols = 64;

void Fill(CLDData& data) {
    for (int row = 0; row < kRows; ++row) {
        for (int col = 0; col < kCols; ++col) {
            // The last column gets a coil and the others contacts, so a row ends in an output.
            CLDElementPtr elem =
                CLDData::CreateCorrespondElem(col == kCols - 1 ? CLDElement::Coil : CLDElement::ContactOn);
            elem->m_strText = QStringLiteral("X%1").arg(col);
            data.PlaceElem(elem, row, col);
        }
    }
}

using modelbench::Save;

void BM_SaveLoadFullDiagram(benchmark::State& state) {
    CLDData data;
    Fill(data);
    for (auto _ : state) {
        QByteArray bytes = Save(data);
        // Moving the bytes into the file spares a copy that would otherwise count as part of the
        // load.
        CMemFile file(std::move(bytes));
        CArchive ar(&file, CArchive::load);
        CLDData back;
        back.Serialize(ar);
        benchmark::DoNotOptimize(back.GetElemMap().GetCount());
    }
    // Saves once more after the loop, just to learn the size. The bytes count once per pass,
    // although each pass both writes and reads them.
    state.SetBytesProcessed(state.iterations() * Save(data).size());
}
BENCHMARK(BM_SaveLoadFullDiagram)->Unit(benchmark::kMillisecond);

void BM_CopySameBytes(benchmark::State& state) {
    CLDData data;
    Fill(data);
    const QByteArray bytes = Save(data);
    for (auto _ : state) {
        QByteArray copy(bytes.constData(), bytes.size()); // a deep copy, as the archive writes
        benchmark::DoNotOptimize(copy.data());
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(BM_CopySameBytes)->Unit(benchmark::kMillisecond);

void BM_GetElemByCoorAllCells(benchmark::State& state) {
    CLDData data;
    Fill(data);
    for (auto _ : state) {
        int found = 0;
        // Declared outside the cell loops, so the same pointer is overwritten by each look-up.
        CLDElementPtr elem;
        for (uint32_t row = 0; row < kRows; ++row) {
            for (uint32_t col = 0; col < kCols; ++col)
                found += data.GetElemByCoor(row, col, elem);
        }
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(BM_GetElemByCoorAllCells)->Unit(benchmark::kMicrosecond);

void BM_UnorderedMapAllCells(benchmark::State& state) {
    std::unordered_map<uint32_t, CLDElementPtr> cells;
    for (uint32_t row = 0; row < kRows; ++row) {
        for (uint32_t col = 0; col < kCols; ++col)
            cells[row * 100 + col] = CLDData::CreateCorrespondElem(CLDElement::ContactOn);
    }
    for (auto _ : state) {
        int found = 0;
        CLDElementPtr elem;
        for (uint32_t row = 0; row < kRows; ++row) {
            for (uint32_t col = 0; col < kCols; ++col) {
                const auto it = cells.find(row * 100 + col);
                // Copies the pointer out, so the map also hands over an element as GetElemByCoor
                // does through its last argument.
                elem = it == cells.end() ? CLDElementPtr() : it->second;
                found += elem ? 1 : 0;
            }
        }
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(BM_UnorderedMapAllCells)->Unit(benchmark::kMicrosecond);

} // namespace
