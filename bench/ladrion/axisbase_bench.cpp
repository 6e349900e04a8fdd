// The axis base pane showing the mapping of a bus axis on a slave with 200 PDO entries (its 21 lists
// filled), 50 times, against keeping that slave in line with its description 50 times: the counter
// "ratio" shows what filling the lists costs over the description lookup the display makes anyway.
#include "ethercatbenchproject.h"
#include "ratiotiming.h"

#include "ladrion/ethercat/ethercatdoc.h"
#include "ladrion/ethercat/ethercatview.h"

#include "baslet/fieldbus/slavedescription.h"
#include "baslet/sysblock/sysblockinfo.h"

#include <QComboBox>

#include <benchmark/benchmark.h>

namespace {

constexpr int kRounds = 50;

// A drive whose 20 receive and 20 transmit PDOs hold 5 entries each.
QByteArray DeviceWith200Entries() {
    QByteArray text =
        "<?xml version=\"1.0\"?>\n<EtherCATInfo><Vendor><Id>#x4C44</Id><Name>Bench</Name></Vendor>"
        "<Descriptions><Devices><Device><Type ProductCode=\"#x78\" RevisionNo=\"1\">D</Type>"
        "<Name>Drive</Name><Sm Type=\"Outputs\">Outputs</Sm><Sm Type=\"Inputs\">Inputs</Sm>";
    for (int p = 0; p < 40; ++p) {
        const bool rx = p < 20;
        text += QByteArray(rx ? "<RxPdo Sm=\"2\">" : "<TxPdo Sm=\"3\">") + "<Index>#x" +
                QByteArray::number((rx ? 0x1600 : 0x1A00) + p % 20, 16) + "</Index><Name>PDO</Name>";
        for (int e = 0; e < 5; ++e)
            text += "<Entry><Index>#x" + QByteArray::number((rx ? 0x6040 : 0x6041) + p * 5 + e, 16) +
                    "</Index><SubIndex>0</SubIndex><BitLen>16</BitLen><Name>Entry</Name><DataType>UINT</"
                    "DataType></Entry>";
        text += rx ? "</RxPdo>" : "</TxPdo>";
    }
    return text + "</Device></Devices></Descriptions></EtherCATInfo>\n";
}

void BM_AxisMappingDisplayAgainstTheDescriptionLookup(benchmark::State& state) {
    EtherCATBenchProject project(DeviceWith200Entries());
    const QString& library = project.Library();
    tagEtherCATSlave slave = project.ReadSlave(0x78);
    for (tagGroupPDO& group : slave.arrRxPdo)
        group.byAssigned = 1;
    for (tagGroupPDO& group : slave.arrTxPdo)
        group.byAssigned = 1;
    slave.bAxisCapable = 1;
    tagEtherCATSetting& setting = project.Setting();
    setting.arrSlaves = {slave};
    tagEtherCATAxis axis;
    axis.wSlave = 0;
    setting.arrAxes = {axis};

    auto* document = new CEtherCATDoc;
    auto* view = new CEtherCATView;
    document->AddView(view);
    document->SetFileId(0xF1000);
    view->OnInitialUpdate();
    document->LoadProjectItem();
    CEtherCATPane* pane = view->GetPaneWnd(ETHERCAT_PANE_AXIS_BASE);
    const auto* control = pane ? pane->GetClient()->findChild<QComboBox*>(QStringLiteral("1790")) : nullptr;

    double displays = 0, lookups = 0;
    for (auto _ : state) {
        const double t0 = benchratio::ThreadSeconds();
        for (int i = 0; i < kRounds; ++i)
            pane->OnUpdate();
        // The description read once, as the pane's own cache holds it.
        tagEtherCATCfg description;
        tagEtherCATSlave first = setting.arrSlaves[0];
        SyncSlaveWithDescription(description, first, 1, library);
        const double t1 = benchratio::ThreadSeconds();
        for (int i = 0; i < kRounds; ++i) {
            tagEtherCATSlave copy = setting.arrSlaves[0];
            benchmark::DoNotOptimize(SyncSlaveWithDescription(description, copy, 0, library));
        }
        lookups += benchratio::ThreadSeconds() - t1;
        displays += t1 - t0;
    }
    state.counters["ratio"] = displays / std::max(lookups, 1e-9);
    state.counters["entries"] = control ? control->count() - 1 : 0;
    delete view;
    delete document;
}
BENCHMARK(BM_AxisMappingDisplayAgainstTheDescriptionLookup)->Iterations(2)->Unit(benchmark::kMillisecond);

} // namespace
