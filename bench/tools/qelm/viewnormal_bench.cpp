// The parameter table: filling the table of a 200-parameter, 16-channel group (names, describing texts and
// every channel's value text) against a bare QStandardItemModel fill of the same cell count.
#include "tools/qelm/core/qelmdata.h"
#include "tools/qelm/table/viewnormal.h"

#include "applicationobject.h"
#include "ratiotiming.h"

#include <QApplication>
#include <QStandardItemModel>

#include <benchmark/benchmark.h>

using namespace qelm;

namespace {

// Compares one full fill of the parameter table with filling a plain item model of equal rows and
// columns, and reports the ratio of the two times. The module is built in memory, and the view
// gets raw pointers to it and to its first group before it is shown, so the module has to outlive
// the view and its group list must not change meanwhile.
constexpr int kParameters = 200;
constexpr int kChannels = 16;
constexpr int kColumns = CViewNormal::kFirstValueColumn + kChannels;

qelm::CQelmModuleData BenchModule() {
    qelm::CQelmModuleData module;
    module.m_nStation = 1;
    module.m_wChannelCount1 = kChannels;
    qelm::CFunGroup group;
    group.m_nNumber = 1;
    group.m_nKind = 1;
    for (int i = 0; i < kParameters; ++i) {
        qelm::CFunParameter p;
        p.m_nIndex = i + 1;
        // Addresses lie 16 apart, the same number as the channels: parameter 2 gets 0x120.
        p.m_wAddress = std::uint16_t(0x100 + 16 * i);
        p.m_strNameKey = QStringLiteral("parameter %1").arg(i);
        p.m_strCode = QStringLiteral("C%1").arg(i);
        p.m_strUnit = QStringLiteral("0.1 C");
        p.m_nFormat = i % 8;
        p.m_nAccess = i % 3;
        p.m_dwMax = 0xFFFF;
        // Values differ by row and channel and stay below the maximum of 0xFFFF; the last one is
        // 199 * 31 + 15 = 6184.
        for (int k = 0; k < kChannels; ++k)
            p.m_dwValues[k] = std::uint32_t(i * 31 + k);
        group.m_arrParams.append(p);
    }
    module.m_arrGroups.append(group);
    module.NormalizeChannelCounts();
    return module;
}

void BM_TableFillAgainstItemModel(benchmark::State& state) {
    // Qt needs the application object before the first widget is constructed.
    benchapp::TheApplication<QApplication>();
    qelm::CQelmModuleData module = BenchModule();
    CViewNormal view;
    view.m_pModule = &module;
    view.m_pGroup = &module.m_arrGroups[0];
    view.m_nGroupNumber = 1;
    view.resize(1200, 800);
    view.show();
    double table = 0;
    double items = 0;
    for (auto _ : state) {
        std::tie(table, items) = benchratio::BestInTurn(
            [&view] { view.SyncData(false); },
            [] {
                // The model owns its items, so building it, filling it and deleting all items on
                // leaving the lambda are timed together.
                QStandardItemModel model(kParameters, kColumns);
                for (int row = 0; row < kParameters; ++row)
                    for (int col = 0; col < kColumns; ++col)
                        model.setItem(row, col, new QStandardItem(QString::number(row * col)));
            });
    }
    state.counters["table_vs_items"] = table / items;
}

} // namespace

BENCHMARK(BM_TableFillAgainstItemModel)->Unit(benchmark::kMillisecond)->Iterations(1);
