// Global variable table look-ups by name and by address against a plain hash map of the same keys.
#include "baslet/elements/gvtlist.h"

#include <benchmark/benchmark.h>

#include <string>
#include <unordered_map>

namespace {

// Fills a variable list and two standard hash maps with the same rows once, then looks up all the
// names or all the addresses in each pass. Each list benchmark has a map counterpart that goes
// through the same texts in the same order. The item count is passes times rows, so the reported
// rates are for single look-ups.
constexpr int kRows = 100000;

struct Fixture {
    CGVTList list;
    std::unordered_map<std::u16string, std::u16string> byName;
    std::unordered_map<std::u16string, std::u16string> byAddress;
    QStringList names;
    QStringList addresses;

    Fixture() {
        for (int i = 0; i < kRows; ++i) {
            const QString name = QStringLiteral("Var%1").arg(i);
            const QString address = QStringLiteral("D%1").arg(i);
            // The list takes ownership of the item, while the maps below keep their own copies of
            // the texts.
            list.Add(std::make_unique<CGVTItem>(name, address));
            // Keys are stored in upper case, so "Var5" is filed as "VAR5" and the query "var5" has
            // to be folded before it matches.
            byName.emplace(name.toUpper().toStdU16String(), address.toStdU16String());
            byAddress.emplace(address.toUpper().toStdU16String(), name.toStdU16String());
            // Callers pass texts in any letter case.
            names << name.toLower();
            addresses << address.toLower();
        }
    }
};

Fixture& Table() {
    static Fixture fixture;
    return fixture;
}

void BM_GvtFindAddressByName(benchmark::State& state) {
    Fixture& f = Table();
    QString address;
    for (auto _ : state)
        for (const QString& name : f.names)
            benchmark::DoNotOptimize(f.list.FindAddressByName(name, address));
    state.SetItemsProcessed(state.iterations() * kRows);
}

void BM_GvtFindNameByAddress(benchmark::State& state) {
    Fixture& f = Table();
    QString name;
    for (auto _ : state)
        for (const QString& address : f.addresses)
            benchmark::DoNotOptimize(f.list.FindNameByAddress(address, name));
    state.SetItemsProcessed(state.iterations() * kRows);
}

// The same case-folding look-ups on a standard hash map.
void BM_UnorderedMapByName(benchmark::State& state) {
    Fixture& f = Table();
    for (auto _ : state)
        for (const QString& name : f.names)
            benchmark::DoNotOptimize(f.byName.find(name.trimmed().toUpper().toStdU16String()));
    state.SetItemsProcessed(state.iterations() * kRows);
}

void BM_UnorderedMapByAddress(benchmark::State& state) {
    Fixture& f = Table();
    // Addresses follow the same pattern: "d5" is folded to "D5" before the search.
    for (auto _ : state)
        for (const QString& address : f.addresses)
            benchmark::DoNotOptimize(f.byAddress.find(address.trimmed().toUpper().toStdU16String()));
    state.SetItemsProcessed(state.iterations() * kRows);
}

} // namespace

BENCHMARK(BM_GvtFindAddressByName)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UnorderedMapByName)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GvtFindNameByAddress)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UnorderedMapByAddress)->Unit(benchmark::kMillisecond);
