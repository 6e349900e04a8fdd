// Loading a project of 72 slaves whose device file names are all missing (each slave searched for in a
// library of 100 files) against one catalogue pass over that library; the counter "ratio" is the first over
// the second. Each run starts with every file changed, as after a library update.

#include "baslet/fieldbus/esilibrary.h"
#include "baslet/fieldbus/ethercatslave.h"
#include "ratiotiming.h"
#include "realdobrin.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// Fills a temporary library with one device per file, then times two jobs on it in each iteration:
// loading slaves whose stored file name does not exist there, and reading the device list of each
// file once. Before both, the modification times of the files are moved on, so results remembered
// under the old times no longer fit. The two times are summed over the iterations, and the counter
// is the quotient of the sums.
constexpr int kFiles = 100;
constexpr int kSlaves = 72;

QByteArray DeviceFile(int product) {
    QByteArray text =
        "<?xml version=\"1.0\"?>\n<EtherCATInfo><Vendor><Id>#x4C44</Id><Name>Bench</Name></Vendor>"
        "<Descriptions><Devices><Device><Type ProductCode=\"#x" +
        QByteArray::number(product, 16) + "\" RevisionNo=\"1\">D</Type><Name>Device</Name>";
    text += "<RxPdo Sm=\"2\"><Index>#x1600</Index><Name>Out</Name>";
    for (int k = 0; k < 64; ++k)
        text += "<Entry><Index>#x" + QByteArray::number(0x6000 + k, 16) +
                "</Index><SubIndex>0</SubIndex><BitLen>16</BitLen><Name>Entry</Name><DataType>UINT</"
                "DataType></Entry>";
    return text + "</RxPdo></Device></Devices></Descriptions></EtherCATInfo>\n";
}

void BM_MissingFileNamesAgainstOneCataloguePass(benchmark::State& state) {
    const RealDobrin dobrin;
    QTemporaryDir library;
    for (int i = 0; i < kFiles; ++i) {
        QFile file(library.filePath(QStringLiteral("device%1.xml").arg(i, 3, 10, QLatin1Char('0'))));
        file.open(QIODevice::WriteOnly);
        file.write(DeviceFile(0x100 + i));
    }
    const QStringList names = QDir(library.path()).entryList({QStringLiteral("*.xml")}, QDir::Files);
    qint64 stamp = QDateTime::currentMSecsSinceEpoch();
    const auto touchAll = [&] {
        // A whole second per run, so the change shows even on a file system that keeps times in
        // full seconds.
        stamp += 1000;
        for (const QString& name : names) {
            QFile file(library.filePath(name));
            // ReadWrite leaves the content in place, whereas WriteOnly alone would truncate the
            // file. The file must be open for its time to be set.
            file.open(QIODevice::ReadWrite);
            file.setFileTime(QDateTime::fromMSecsSinceEpoch(stamp), QFileDevice::FileModificationTime);
        }
    };
    double load = 0, catalogue = 0;
    for (auto _ : state) {
        touchAll();
        const double t0 = benchratio::ThreadSeconds();
        for (int k = 0; k < kSlaves; ++k) {
            tagEtherCATSlave slave;
            slave.dwVendorId = 0x4C44;
            // k = 0 asks for 0x11C, the device of device028.xml, and k = 71 for 0x163, that of
            // device099.xml.
            slave.dwProductCode = quint32(0x100 + kFiles - kSlaves + k); // the devices of the last files
            slave.strText4 = QStringLiteral("renamed.xml");
            benchmark::DoNotOptimize(LoadSlaveEsi(slave, 0, library.path()));
        }
        // Ends the first span and starts the second, so no work falls between them. touchAll lies
        // outside both.
        const double t1 = benchratio::ThreadSeconds();
        load += t1 - t0;
        IDobrinCreater creater;
        for (const QString& name : names) {
            IEthercatDobrin* reader = creater.CreateEthercatDobrin(library.filePath(name));
            QList<tagEtherCATSlaveInfo> devices;
            benchmark::DoNotOptimize(reader->GetDeviceList(devices));
            // Each reader created in the loop is released before the next one is made.
            reader->Release();
        }
        catalogue += benchratio::ThreadSeconds() - t1;
    }
    // The lower bound keeps the division defined should the clock show no time for the catalogue
    // pass.
    state.counters["ratio"] = load / std::max(catalogue, 1e-9);
}
BENCHMARK(BM_MissingFileNamesAgainstOneCataloguePass)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace
