// Reading a generated 5 MB ESI file of 200 devices as the EtherCAT configuration does (the reader, the
// catalogue of its devices, the description of one) against a bare parse of the same bytes with the XML
// library; the counter "ratio" is the first over the second (expected: at most 3).

#include "baslet/fieldbus/ethercatdevice.h"
#include "dobrin/ethercatdobrin.h"

#include <QFile>
#include <QTemporaryDir>

#include <pugixml.hpp>

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

constexpr int kDevices = 200;

QByteArray Entries(int first, int count) {
    QByteArray text;
    // The index counts up in hexadecimal from first while the name counts in decimal:
    // Entries(0x6020, 32) runs from #x6020 to #x603f.
    for (int k = 0; k < count; ++k)
        text += QByteArray("<Entry><Index>#x") + QByteArray::number(first + k, 16) +
                "</Index><SubIndex>0</SubIndex><BitLen>16</BitLen><Name>Entry " + QByteArray::number(k) +
                "</Name><DataType>UINT</DataType></Entry>\n";
    return text;
}

QByteArray GeneratedEsi() {
    QByteArray text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<EtherCATInfo><Vendor><Id>#x4C44</Id>"
                      "<Name>Bench</Name></Vendor><Descriptions><Devices>\n";
    for (int d = 0; d < kDevices; ++d) {
        // The product code tells the devices apart, from #x1000 to #x10c7; the revision is the
        // same for all.
        text += "<Device><Type ProductCode=\"#x" + QByteArray::number(0x1000 + d, 16) +
                "\" RevisionNo=\"1\">D</Type><Name>Device " + QByteArray::number(d) +
                "</Name><Profile><ProfileNo>402</ProfileNo><Dictionary><Objects>\n";
        // The objects run from #x6000 to #x6067, which covers the 64 indices that the two PDOs
        // below refer to.
        for (int o = 0; o < 104; ++o)
            text += "<Object><Index>#x" + QByteArray::number(0x6000 + o, 16) + "</Index><Name>Object " +
                    QByteArray::number(o) +
                    "</Name><Type>UINT</Type><BitSize>16</BitSize><Flags><Access>rw</Access>"
                    "<PdoMapping>R</PdoMapping></Flags></Object>\n";
        text += "</Objects></Dictionary></Profile><Sm Type=\"Outputs\">Outputs</Sm>\n";
        text +=
            "<RxPdo Sm=\"2\"><Index>#x1600</Index><Name>Out</Name>\n" + Entries(0x6000, 32) + "</RxPdo>\n";
        text += "<TxPdo Sm=\"3\"><Index>#x1A00</Index><Name>In</Name>\n" + Entries(0x6020, 32) + "</TxPdo>\n";
        text += "<Dc><OpMode><Name>DC</Name><AssignActivate>#x300</AssignActivate></OpMode></Dc></Device>\n";
    }
    return text + "</Devices></Descriptions></EtherCATInfo>\n";
}

void BM_EsiCatalogueAndDescriptionAgainstBareParse(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bench.xml"));
    const QByteArray bytes = GeneratedEsi();
    QFile file(path);
    // A short write is caught as well as a failed open, so neither side is measured on a truncated
    // file.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        state.SkipWithError("cannot write the file");
        return;
    }
    // Flushes the buffered bytes to disk before the file is opened again by its path.
    file.close();
    // Both sides are summed in the same loop, pass by pass, so a slow spell of the machine tends
    // to touch both. The time the library reports per iteration covers the two together.
    Clock::duration reading{}, bare{};
    for (auto _ : state) {
        const auto t0 = Clock::now();
        IEthercatDobrin* reader = dobrin::CEthercatDobrin::Open(path);
        QList<tagEtherCATSlaveInfo> devices;
        reader->GetDeviceList(devices);
        tagEtherCATCfg description;
        // Assigns the catalogue entry to the base part of the configuration, which tells
        // ReadDescription which device is wanted. The last entry is taken, so the list must not be
        // empty.
        static_cast<tagEtherCATSlaveInfo&>(description) = devices.last();
        benchmark::DoNotOptimize(reader->ReadDescription(description));
        // Released before t1 is read, so giving up the reader belongs to the first side's time.
        reader->Release();
        const auto t1 = Clock::now();
        QFile again(path);
        again.open(QIODevice::ReadOnly);
        // The file is read anew inside the timed part, because the first side also starts from a
        // path and not from bytes in memory.
        const QByteArray read = again.readAll();
        pugi::xml_document document;
        benchmark::DoNotOptimize(document.load_buffer(read.constData(), size_t(read.size())));
        bare += Clock::now() - t1;
        reading += t1 - t0;
    }
    state.counters["megabytes"] = double(bytes.size()) / 1e6;
    // At least one tick in the divisor keeps the ratio finite. Sums of 240 ms and 100 ms give 2.4.
    state.counters["ratio"] = double(reading.count()) / double(std::max<Clock::rep>(bare.count(), 1));
}
BENCHMARK(BM_EsiCatalogueAndDescriptionAgainstBareParse)->Iterations(10)->Unit(benchmark::kMillisecond);

} // namespace
