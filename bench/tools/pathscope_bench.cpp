// Pathscope's track: appending samples to the sample list and the six plane series against pushing the
// same values into plain vectors, and the halving of the history at 7,200,000 samples against a memmove
// of the bytes it moves.
#include "tools/pathscope/pathscopedlg.h"

#include "applicationobject.h"
#include "ratiotiming.h"

#include "platform/widgets/chart/chartctrl.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

using namespace pathscope;

namespace {

constexpr size_t kAppended = 1000000;

std::vector<tagTrackItem> Samples(size_t count, size_t first = 0) {
    std::vector<tagTrackItem> items(count);
    for (size_t i = 0; i < count; ++i) {
        const double t = double(first + i);
        items[i] = {qint32(first + i), {t, -t, t / 2}};
    }
    return items;
}

std::unique_ptr<CPathscopeDlg> Dialog() {
    benchapp::TheApplication<QApplication>();
    auto dialog = std::make_unique<CPathscopeDlg>();
    // New samples are drawn once per block, with the chart's drawing held meanwhile.
    dialog->GetChart()->EnableRefresh(false);
    return dialog;
}

// The same values as the list and the six planes' x and y arrays hold.
struct PlainTrack {
    std::vector<tagTrackItem> items;
    std::vector<double> planes[12];
};

void BM_PathscopeAppendAgainstVectors(benchmark::State& state) {
    const std::unique_ptr<CPathscopeDlg> dialog = Dialog();
    const std::vector<tagTrackItem> samples = Samples(kAppended);
    double ratio = 0;
    for (auto _ : state) {
        const auto [track, plain] = benchratio::BestInTurn(
            [&] {
                dialog->ClearSamples();
                dialog->AddTrackItems(samples.data(), samples.size());
            },
            [&] {
                auto vectors = std::make_unique<PlainTrack>();
                for (const tagTrackItem& item : samples) {
                    vectors->items.push_back(item);
                    for (int plane = 0; plane < kTrackPlaneCount; ++plane) {
                        const tagTrackPlane& axes = TrackPlane(plane);
                        vectors->planes[2 * plane].push_back(item.dValue[axes.nHorizontal]);
                        vectors->planes[2 * plane + 1].push_back(item.dValue[axes.nVertical]);
                    }
                }
                return vectors;
            },
            3);
        ratio = track / plain;
    }
    state.counters["append_vs_vectors"] = ratio;
}
BENCHMARK(BM_PathscopeAppendAgainstVectors)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_PathscopeTrimAgainstMemmove(benchmark::State& state) {
    double ratio = 0;
    for (auto _ : state) {
        double trim = 1e9;
        {
            const std::unique_ptr<CPathscopeDlg> dialog = Dialog();
            const std::vector<tagTrackItem> half = Samples(size_t(kTrackTrimBy));
            const std::vector<tagTrackItem> last = Samples(1, size_t(kTrackTrimAt) - 1);
            dialog->AddTrackItems(half.data(), half.size());
            for (int pass = 0; pass < 3; ++pass) {
                // Up to one sample below the bound; the next one trims.
                const std::vector<tagTrackItem> more =
                    Samples(size_t(kTrackTrimAt - kTrackTrimBy) - 1, half.size());
                dialog->AddTrackItems(more.data(), more.size());
                const double start = benchratio::ThreadSeconds();
                dialog->AddTrackItems(last.data(), 1);
                trim = std::min(trim, benchratio::ThreadSeconds() - start);
            }
        }
        // The bytes the trim moves: the kept half of the list and of the twelve point arrays.
        double moved = 1e9;
        {
            std::vector<tagTrackItem> items = Samples(size_t(kTrackTrimAt));
            std::vector<std::vector<double>> arrays(12, std::vector<double>(size_t(kTrackTrimAt), 1.0));
            moved = benchratio::BestOfThreeCpu([&] {
                std::memmove(items.data(), items.data() + kTrackTrimBy,
                             size_t(kTrackTrimBy) * sizeof(tagTrackItem));
                for (std::vector<double>& array : arrays)
                    std::memmove(array.data(), array.data() + kTrackTrimBy,
                                 size_t(kTrackTrimBy) * sizeof(double));
                benchmark::ClobberMemory();
            });
        }
        ratio = trim / moved;
    }
    state.counters["trim_vs_memmove"] = ratio;
}
BENCHMARK(BM_PathscopeTrimAgainstMemmove)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
