// The extension scan's comparison, in one run: 16 reported against 16 configured modules, set against the
// 16 description look-ups and fills it makes. Near 1 shows that the rows and copies cost little beyond
// the look-ups.
#include "ladrion/sysblock/scanextensiondlg.h"

#include "baslet/sysblock/extmodule.h"
#include "fakedobrin.h"
#include "ratiotiming.h"
#include "trellink/commtypes.h"

#include <benchmark/benchmark.h>

namespace {

// Sets up 16 slots in which the description, the configuration and the reported words all agree,
// then times the comparison against the bare look-ups.
void BM_ScanComparisonAgainstLookups(benchmark::State& state) {
    FakeSpecModalDobrin description;
    description.nLoadResult = 1;
    CSpecModalsMap configured;
    tagZQMInfo info;
    for (int i = 0; i < 16; ++i) {
        // The same id goes to all three places: slot 3 has id 103 and name MOD-3 in the
        // description and the configuration, and word 3 reports 103.
        const auto id = quint16(100 + i);
        description.modules.push_back(FakeModule::Make(QStringLiteral("MOD-%1").arg(i), id, 24, 14, 0));
        auto module = std::make_unique<SpecModal>(QStringLiteral("MOD-%1").arg(i));
        module->wId = id;
        // The id is set before this line because the move leaves the local pointer empty.
        configured.SetAt(quint16(i), std::move(module));
        info.name.words[size_t(i)] = id;
    }
    info.name.nWordCount = 16;
    const auto lookups = [&description] {
        for (int i = 0; i < 16; ++i) {
            QString name;
            int type = 0, picture = 0, count = 0;
            // The look-up by id comes first, as it supplies the name from which the module to be
            // filled is made.
            description.FindModule(quint16(100 + i), name, type, picture, count, 0);
            SpecModal module(name);
            description.LoadSpecModal(&module, 0);
            benchmark::DoNotOptimize(module.nKind);
        }
    };
    const double bare = benchratio::BestOfThree(lookups);
    const double full = benchratio::SecondsPerIteration(state, [&] {
        tagExtensionScan scan = CompareExtensionScan(info, configured, nullptr, false, &description);
        benchmark::DoNotOptimize(scan.scanned.size());
    });
    // A result of 1.2 would mean that the comparison costs a fifth more than its look-ups.
    state.counters["scan_vs_lookups"] = full / bare;
}

} // namespace

BENCHMARK(BM_ScanComparisonAgainstLookups)->Unit(benchmark::kMicrosecond);
