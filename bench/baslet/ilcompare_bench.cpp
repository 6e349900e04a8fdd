// Aligning two 5,000-line IL texts for the compare view with 50 changed lines against the same on two
// identical texts: the changes should cost little beyond walking the lines.
#include "applicationobject.h"
#include "baslet/core/ildata.h"
#include "ratiotiming.h"

#include <QByteArray>
#include <QGuiApplication>

#include <benchmark/benchmark.h>

namespace {

// Generates two texts of equal length that differ in a set number of lines, and times aligning the
// base text with itself and with the changed one. The quotient of the two times is the result; a
// value near 1 means that the differences add little.
constexpr int kLines = 5000;
constexpr int kChanged = 50;

QString Text(bool changed) {
    QString text;
    for (int line = 0; line < kLines; ++line) {
        const bool differs = changed && line % (kLines / kChanged) == 7;
        text += differs ? QStringLiteral("OUT M%1\n").arg(line) : QStringLiteral("LD X%1\n").arg(line);
    }
    return text;
}

double SecondsToAlign(const QString& own, const QString& other) {
    return benchratio::BestOfThreeCpu([&] {
        // New objects in each run, so no earlier alignment is reused. Setting the two texts is
        // therefore timed as well, equally in both cases.
        CILData a;
        CILData b;
        a.SetText(own);
        b.SetText(other);
        QByteArray bytes;
        a.UpdateCompareData(b, bytes);
        benchmark::DoNotOptimize(bytes.size());
    });
}

void BM_AlignTextsWith50ChangesAgainstIdentical(benchmark::State& state) {
    // The first call creates the application object; later calls return the same one.
    benchapp::TheApplication<QGuiApplication>();
    const QString base = Text(false);
    const QString changed = Text(true);
    double same = 0;
    double differing = 0;
    for (auto _ : state) {
        same = SecondsToAlign(base, base);
        differing = SecondsToAlign(base, changed);
    }
    state.counters["ms_identical"] = same * 1e3;
    state.counters["ms_50_changed"] = differing * 1e3;
    state.counters["changed_vs_identical"] = differing / same;
}

} // namespace

BENCHMARK(BM_AlignTextsWith50ChangesAgainstIdentical)->Iterations(1)->Unit(benchmark::kMillisecond);
