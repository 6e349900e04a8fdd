// Translating a 2,000-item menu tree against looking the same 2,000 keys up in the language table alone.
#include "ladrion/shell/menus.h"

#include "baslet/core/csvdatamanager.h"
#include "benchapplication.h"
#include "ratiotiming.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int kPopups = 40;
constexpr int kItemsPerPopup = 49; // 40 popups of 49 items and the 40 popups themselves: 2,000 items
constexpr int kMenu = 9001;

QString Key(int n) {
    return QString::number(300000 + n);
}

// Keys run on from one counter, a popup taking its own before its items: popup 0 has 300000, its
// items 300001 to 300049, popup 1 has 300050.
void Prepare() {
    benchapp::Application();
    std::vector<MenuItem> popups;
    int n = 0;
    for (int p = 0; p < kPopups; ++p) {
        MenuItem popup{Key(n++), 0, false, {}};
        // Braced initialisers run left to right, so the id sees the counter already raised: the
        // first item pairs key 300001 with id 40002.
        for (int i = 0; i < kItemsPerPopup; ++i)
            popup.popup.push_back({Key(n++), 40000 + n, false, {}});
        popups.push_back(std::move(popup));
    }
    // The counter ends at 2,000, so this gives each key used above a text.
    for (int k = 0; k < n; ++k)
        g_language.SetString(Key(k), QStringLiteral("Menu item %1").arg(k));
    SetMenuItems(kMenu, std::move(popups));
}

void BM_TranslateMenuAgainstKeyLookups(benchmark::State& state) {
    Prepare();
    constexpr int kItems = kPopups * (kItemsPerPopup + 1);
    const double lookups = benchratio::BestOfThreeCpu([] {
        for (int k = 0; k < kItems; ++k)
            benchmark::DoNotOptimize(g_language.GetString(Key(k)));
    });
    double translate = 1e9;
    for (auto _ : state) {
        for (int pass = 0; pass < 3; ++pass) {
            // Loaded anew before the clock starts: the load stays untimed, and no pass gets a menu
            // an earlier one translated.
            std::unique_ptr<QMenu> menu = LoadMenu(kMenu);
            const double start = benchratio::ThreadSeconds();
            TranslateMenu(menu.get());
            translate = std::min(translate, benchratio::ThreadSeconds() - start);
        }
    }
    state.counters["translate_vs_lookup"] = translate / lookups;
    state.counters["items"] = kItems;
}

} // namespace

// Three iterations of three passes make the counter's minimum one of nine; the reported time also
// includes the loads.
BENCHMARK(BM_TranslateMenuAgainstKeyLookups)->Iterations(3)->Unit(benchmark::kMillisecond);
