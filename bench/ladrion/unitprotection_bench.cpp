// Protecting 100 units in one batch against protecting one unit, in one run: the batch derives its
// password verifier once, so the ratio stays far below 100.
#include "ladrion/maintenance/unitprotection.h"

#include "baslet/core/crypter.h"
#include "baslet/core/ildata.h"
#include "ratiotiming.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

constexpr int kUnits = 100;

void BM_BatchAgainstOneUnit(benchmark::State& state) {
    QTemporaryDir dir;
    QStringList paths;
    CILData unit;
    // One small unit is saved under 100 names, so all files have the same content and cost the
    // same to protect.
    unit.SetText(u"LD X0\nOUT Y0\n"_qs);
    for (int n = 0; n < kUnits; ++n) {
        paths << dir.filePath(QStringLiteral("SBR_%1.IL").arg(n));
        unit.SaveFile(paths.back());
    }
    // Writes the plain unit over every file, so each timed part starts from unprotected files. It
    // is called only outside the timed spans.
    const auto reset = [&] {
        for (const QString& path : paths)
            unit.SaveFile(path);
    };
    double batchSeconds = 0;
    double oneSeconds = 0;
    for (auto _ : state) {
        reset();
        const double start = benchratio::ThreadSeconds();
        // The protection is made inside the timed span, so the batch pays for one derivation and
        // 100 files.
        const CProtection batch = CProtection::FromPassword(u"Ab 1~"_qs);
        for (const QString& path : paths)
            ProtectUnitFile(path, 0, batch);
        const double middle = benchratio::ThreadSeconds();
        reset();
        const double again = benchratio::ThreadSeconds();
        // The single case pays for a derivation of its own and one file, using the same password.
        ProtectUnitFile(paths[0], 0, CProtection::FromPassword(u"Ab 1~"_qs));
        // Times are added up over the iterations, so the counter is a ratio of totals rather than
        // of one pass.
        batchSeconds += middle - start;
        oneSeconds += benchratio::ThreadSeconds() - again;
    }
    state.counters["batch_of_100_vs_one"] = batchSeconds / oneSeconds;
}

} // namespace

BENCHMARK(BM_BatchAgainstOneUnit)->Unit(benchmark::kMillisecond)->Iterations(3);
