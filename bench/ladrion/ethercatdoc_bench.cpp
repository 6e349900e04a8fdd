// Opening and closing the document of a slave whose device has 64 PDOs, 50 times, against reading its
// description 50 times: the counter "ratio" shows what the view and its panes cost over the reading.
#include "ethercatbenchproject.h"
#include "ratiotiming.h"

#include "ladrion/ethercat/ethercatdoc.h"
#include "ladrion/ethercat/ethercatview.h"

#include "baslet/sysblock/sysblockinfo.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int kRounds = 50;

// Vendor 0x4C44 and product 0x77 have to match what ReadSlave puts into the slave, since those two
// numbers are what the device is looked up by.
QByteArray DeviceWith64Pdos() {
    QByteArray text =
        "<?xml version=\"1.0\"?>\n<EtherCATInfo><Vendor><Id>#x4C44</Id><Name>Bench</Name></Vendor>"
        "<Descriptions><Devices><Device><Type ProductCode=\"#x77\" RevisionNo=\"1\">D</Type>"
        "<Name>Device</Name><Sm Type=\"Outputs\">Outputs</Sm><Sm Type=\"Inputs\">Inputs</Sm>";
    for (int p = 0; p < 64; ++p) {
        // The first 32 PDOs are outputs from 0x1600, the other 32 inputs from 0x1A00. For p = 40
        // the index is 0x1A08 and its entries run from 0x6140 to 0x6147, so no two PDOs share an
        // entry index.
        const bool rx = p < 32;
        text += QByteArray(rx ? "<RxPdo Sm=\"2\">" : "<TxPdo Sm=\"3\">") + "<Index>#x" +
                QByteArray::number((rx ? 0x1600 : 0x1A00) + p % 32, 16) + "</Index><Name>PDO</Name>";
        for (int e = 0; e < 8; ++e)
            text += "<Entry><Index>#x" + QByteArray::number(0x6000 + p * 8 + e, 16) +
                    "</Index><SubIndex>0</SubIndex><BitLen>16</BitLen><Name>E</Name><DataType>UINT</"
                    "DataType></Entry>";
        text += rx ? "</RxPdo>" : "</TxPdo>";
    }
    return text + "<Dc><OpMode><Name>DC</Name><AssignActivate>#x300</AssignActivate></OpMode></Dc>"
                  "</Device></Devices></Descriptions></EtherCATInfo>\n";
}

void BM_SlaveDocumentAgainstItsDescription(benchmark::State& state) {
    EtherCATBenchProject project(DeviceWith64Pdos());
    const QString& library = project.Library();
    const tagEtherCATSlave slave = project.ReadSlave(0x77);
    // The hub's setting then holds just this slave, which makes it the one the document can be
    // opened on.
    project.Setting().arrSlaves = {slave};

    double documents = 0, readings = 0;
    for (auto _ : state) {
        const double t0 = benchratio::ThreadSeconds();
        for (int i = 0; i < kRounds; ++i) {
            auto* document = new CEtherCATDoc;
            auto* view = new CEtherCATView;
            document->AddView(view);
            document->SetFileId(0xF0000);
            view->OnInitialUpdate();
            benchmark::DoNotOptimize(document->LoadProjectItem());
            view->show();
            // Runs the events that show() left queued, so that their cost falls inside the timed
            // span and before the view is deleted.
            QCoreApplication::processEvents();
            // The view goes first, while the document it was added to still exists.
            delete view;
            delete document;
        }
        const double t1 = benchratio::ThreadSeconds();
        for (int i = 0; i < kRounds; ++i) {
            tagEtherCATCfg description;
            // A new copy each round, so nothing the reading may change in the slave carries over
            // to the next. Copying it counts as reading time.
            tagEtherCATSlave copy = slave;
            benchmark::DoNotOptimize(LoadSlaveDescription(description, copy, library));
        }
        readings += benchratio::ThreadSeconds() - t1;
        documents += t1 - t0;
    }
    // Both sides run kRounds times per iteration, so the round count cancels out and the ratio is
    // that of one opening to one reading.
    state.counters["ratio"] = documents / std::max(readings, 1e-9);
}
BENCHMARK(BM_SlaveDocumentAgainstItsDescription)->Iterations(2)->Unit(benchmark::kMillisecond);

} // namespace
