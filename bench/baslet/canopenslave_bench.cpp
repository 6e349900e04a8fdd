// CANopen slaves from device files, each measured against reading the files it needs once: adding a slave
// (the fill and a start-up list taking every writable object) from a 2,000-object file against one profile
// read of that file, and relinking 62 slaves against a 500-file library against listing it and reading
// every file once. A reader that opened the file per key would be hundreds of times slower.
#include "ratiotiming.h"

#include "baslet/core/edsprofile.h"
#include "baslet/fieldbus/canopendata.h"
#include "baslet/fieldbus/canopeneds.h"
#include "baslet/fieldbus/canopenstartup.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// Generates device files in a temporary folder, then times a piece of slave handling and a plain
// reading of the same files in turn, and reports both times and their ratio as counters. The first
// benchmark fills a slave from one large file and builds its start-up list. The second gives
// slaves a file name that the library lacks and has them linked again by their identity. Both keep
// the work in lambdas, so that the timing helper can run it repeatedly from the same starting
// state.
constexpr int kObjects = 2000;
constexpr int kLibraryFiles = 500;
constexpr int kSlaves = 62;

// The file is flushed and closed when out goes out of scope, so a reader started after the return
// finds all the bytes.
void WriteFile(const QString& path, const QByteArray& bytes) {
    QFile out(path);
    out.open(QIODevice::WriteOnly);
    out.write(bytes);
}

// A device with four PDOs of each direction and kObjects writable application objects, half of them with
// two sub-indices.
QByteArray LargeDevice(quint32 product) {
    QByteArray text =
        "[DeviceInfo]\r\nVendorName=Bench\r\nProductName=Bench device\r\n[1000]\r\nDefaultValue=0x191\r\n"
        "[1018sub1]\r\nParameterName=Vendor\r\nDefaultValue=0x1234\r\n[1018sub2]\r\nDefaultValue=" +
        QByteArray::number(product) + "\r\n[OptionalObjects]\r\nSupportedObjects=8\r\n";
    // Entries 1 to 4 list 0x1400 to 0x1403 and entries 5 to 8 list 0x1800 to 0x1803, which makes
    // the eight announced in SupportedObjects. The two numbers must change together.
    for (int i = 0; i < 4; ++i)
        text += QByteArray::number(i + 1) + "=0x" + QByteArray::number(0x1400 + i, 16) + "\r\n" +
                QByteArray::number(i + 5) + "=0x" + QByteArray::number(0x1800 + i, 16) + "\r\n";
    text += "[ManufacturerObjects]\r\nSupportedObjects=" + QByteArray::number(kObjects) + "\r\n";
    for (int i = 0; i < kObjects; ++i)
        text += QByteArray::number(i + 1) + "=0x" + QByteArray::number(0x2000 + i, 16) + "\r\n";
    // Gives each of the eight PDOs a mapping object with two entries. They point into the range
    // from 0x2000 that the loop below describes, so kObjects must stay large enough to hold them.
    for (int base : {0x1600, 0x1A00})
        for (int i = 0; i < 4; ++i)
            text += "[" + QByteArray::number(base + i, 16) + "sub0]\r\nDefaultValue=2\r\n[" +
                    QByteArray::number(base + i, 16) + "sub1]\r\nDefaultValue=0x20000010\r\n[" +
                    QByteArray::number(base + i, 16) + "sub2]\r\nDefaultValue=0x20020020\r\n";
    for (int i = 0; i < kObjects; ++i) {
        const QByteArray index = QByteArray::number(0x2000 + i, 16).toUpper();
        // Odd objects are records: a read-only sub0 holding the count 2, then two writable parts.
        // Object 3 becomes [2003] with the defaults 3 and 6. Even objects are one writable value
        // each, so 2,000 objects give 1,000 + 2 * 1,000 = 3,000 writable values.
        if (i % 2) {
            text += "[" + index + "]\r\nParameterName=Record " + index + "\r\nSubNumber=3\r\n[" + index +
                    "sub0]\r\nDataType=5\r\nAccessType=ro\r\nDefaultValue=2\r\n";
            for (int sub = 1; sub <= 2; ++sub)
                text += "[" + index + "sub" + QByteArray::number(sub) + "]\r\nParameterName=Part " +
                        QByteArray::number(sub) +
                        "\r\nDataType=7\r\nAccessType=rw\r\nDefaultValue=" + QByteArray::number(i * sub) +
                        "\r\n";
        } else {
            text += "[" + index + "]\r\nParameterName=Value " + index +
                    "\r\nDataType=6\r\nAccessType=rw\r\nDefaultValue=" + QByteArray::number(i) + "\r\n";
        }
    }
    return text;
}

void BM_CanopenAddSlaveAgainstOneRead(benchmark::State& state) {
    QTemporaryDir dir;
    WriteFile(dir.filePath(QStringLiteral("large.eds")), LargeDevice(1));
    const CanopenData network;
    // The baseline: one profile opened on the file and one question put to it.
    const auto read = [&] {
        return CEdsProfile(dir.filePath(QStringLiteral("large.eds"))).KeyCount(u"DeviceInfo"_qs);
    };
    const auto add = [&] {
        tagCanSlave slave;
        slave.byNodeId = 2;
        slave.strEdsFile = QStringLiteral("large.eds");
        const CEdsProfile eds(dir.filePath(slave.strEdsFile));
        InitSlaveFromEds(slave, eds, network);
        // Must be set before BuildStartupSdos runs, for the list to take in all the writable
        // objects.
        slave.bCreateAllSdos = 1;
        BuildStartupSdos(slave, eds, true);
        return slave.arrSdo.size();
    };
    double ratio = 0;
    for (auto _ : state) {
        // The pair comes back in the order of the arguments, in seconds; the factor 1e3 below
        // turns them into milliseconds.
        const auto [adding, reading] = benchratio::BestInTurn(add, read, 3);
        ratio = adding / reading;
        state.counters["ms_add"] = adding * 1e3;
        state.counters["ms_read"] = reading * 1e3;
    }
    state.counters["add_vs_read"] = ratio;
}

void BM_CanopenRelinkAgainstListingAndReads(benchmark::State& state) {
    QTemporaryDir dir;
    // Zero padding makes name order equal number order: device007.eds comes before device010.eds.
    // The file number is also the product code.
    for (int i = 0; i < kLibraryFiles; ++i)
        WriteFile(dir.filePath(QStringLiteral("device%1.eds").arg(i, 3, 10, QLatin1Char('0'))),
                  "[DeviceInfo]\r\nProductName=Device\r\n[1018sub1]\r\nDefaultValue=0x1234\r\n[1018sub2]\r\n"
                  "DefaultValue=" +
                      QByteArray::number(i) + "\r\n[1018sub3]\r\nDefaultValue=1\r\n");
    CanopenData lost;
    for (int i = 0; i < kSlaves; ++i) {
        tagCanSlave slave;
        slave.dwVendorId = 0x1234;
        // Runs from 499 down to 438, so a search that stops at the first match still has to pass
        // at least 438 files for each slave.
        slave.dwProductCode = quint32(kLibraryFiles - 1 - i); // the last files of the listing
        slave.nRevision = -1;
        // No file of the library has this name, so the slaves can be matched by their identity
        // alone.
        slave.strEdsFile = QStringLiteral("gone.eds");
        lost.lstSlaves.push_back(slave);
    }
    const auto relink = [&] {
        // Starts from a fresh copy each time; otherwise a second run would find the slaves already
        // linked and have less to do.
        CanopenData network = lost;
        return RelinkEdsFiles(network, dir.path());
    };
    const auto listAndRead = [&] {
        int keys = 0;
        const QDir folder(dir.path());
        // Lists the folder anew on each run, since the listing is part of the cost being compared.
        for (const QString& name : folder.entryList({QStringLiteral("*.eds")}, QDir::Files, QDir::Name))
            keys += CEdsProfile(folder.filePath(name)).KeyCount(u"DeviceInfo"_qs);
        return keys;
    };
    double ratio = 0;
    for (auto _ : state) {
        const auto [relinking, reading] = benchratio::BestInTurn(relink, listAndRead, 3);
        ratio = relinking / reading;
        state.counters["ms_relink"] = relinking * 1e3;
        state.counters["ms_list_and_read"] = reading * 1e3;
    }
    state.counters["relink_vs_list_and_read"] = ratio;
}

} // namespace

// One iteration is enough because BestInTurn repeats the work itself. The framework's own time
// covers that whole call, so the result is in the counters.
BENCHMARK(BM_CanopenAddSlaveAgainstOneRead)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CanopenRelinkAgainstListingAndReads)->Iterations(1)->Unit(benchmark::kMillisecond);
