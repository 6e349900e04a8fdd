// The slave pages' two costly steps, each against the least the same work can cost, measured in one run:
// the object entry dialog filling its list in PDO mode for a 2,000-object EDS against one read of the file,
// and the start-up page storing and reloading a 500-entry list against copying the list once. The counters
// "ratio" show what the pages add.
#include "ladrion/canopen/canopenslaveaddsdodlg.h"
#include "ladrion/canopen/startupbands.h"
#include "ladrion/shell/controls/customlistctrl.h"

#include "baslet/core/edsprofile.h"
#include "benchapplication.h"
#include "ratiotiming.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

constexpr int kObjects = 2000;
constexpr int kEntries = 500;
constexpr int kRounds = 20;

// Writes 2000 objects with the indices 0x2000 to 0x27CF: 200 records and 1800 plain objects. The
// file object closes, and so flushes, when the function returns, before the caller opens the path.
QString WriteEds(const QTemporaryDir& folder) {
    const QString path = folder.filePath(u"big.eds"_qs);
    QByteArray text = "[DeviceInfo]\r\nProductName=Big\r\n[ManufacturerObjects]\r\nSupportedObjects=" +
                      QByteArray::number(kObjects) + "\r\n";
    // The list's keys count from 1 while the indices count from 0x2000, so the entries run from
    // 1=0x2000 to 2000=0x27cf.
    for (int i = 0; i < kObjects; ++i)
        text += QByteArray::number(i + 1) + "=0x" + QByteArray::number(0x2000 + i, 16) + "\r\n";
    for (int i = 0; i < kObjects; ++i) {
        // Upper case is applied to the index alone. For i = 10 the sections are [200A] and
        // [200Asub0] to [200Asub4], while the list above writes 0x200a.
        const QByteArray index = QByteArray::number(0x2000 + i, 16).toUpper();
        if (i % 10 == 0) { // every tenth a record of four sub-indices
            text += "[" + index + "]\r\nParameterName=Record\r\nSubNumber=5\r\n";
            for (int sub = 0; sub <= 4; ++sub)
                text += "[" + index + "sub" + QByteArray::number(sub) +
                        "]\r\nParameterName=Part\r\nDataType=0x0006\r\nAccessType=rw\r\nPDOMapping=1\r\n"
                        "DefaultValue=0\r\n";
        } else {
            text += "[" + index +
                    "]\r\nParameterName=Object\r\nDataType=0x0007\r\nAccessType=rw\r\nPDOMapping=1\r\n"
                    "DefaultValue=0\r\n";
        }
    }
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(text);
    return path;
}

void BM_ObjectListAgainstOneRead(benchmark::State& state) {
    benchapp::Application();
    QTemporaryDir folder;
    const QString path = WriteEds(folder);
    double fills = 0, reads = 0;
    for (auto _ : state) {
        const double t0 = benchratio::ThreadSeconds();
        // The dialog is built anew in each iteration, so its construction counts as part of the
        // fill. It is destroyed at the end of the loop body, after both times are taken, and its
        // teardown is in neither sum.
        CCanopenSlaveAddSdoDlg dialog(path, false, true, true);
        dialog.OnInitDialog();
        benchmark::DoNotOptimize(dialog.GetList()->topLevelItemCount());
        const double t1 = benchratio::ThreadSeconds();
        const CEdsProfile eds(path);
        benchmark::DoNotOptimize(eds.IsLoaded());
        reads += benchratio::ThreadSeconds() - t1;
        fills += t1 - t0;
    }
    state.counters["ratio"] = fills / std::max(reads, 1e-9);
}
// The time the benchmark itself reports spans both halves of the loop body; the comparison is in
// the counter alone.
BENCHMARK(BM_ObjectListAgainstOneRead)->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_StartupStoreAndLoadAgainstCopy(benchmark::State& state) {
    std::vector<tagCanSdo> entries(kEntries);
    for (int i = 0; i < kEntries; ++i) {
        entries[size_t(i)].wIndex = quint16(0x2000 + i);
        entries[size_t(i)].strComment = u"Entry %1"_qs.arg(i);
        // The kinds come in blocks of unequal size: 100 entries of kind 0, 20 of kind 7, 180 of
        // kind 2 and 200 of kind 1.
        entries[size_t(i)].byKind = quint8(i < 100 ? 0 : i < 120 ? 7 : i < 300 ? 2 : 1);
    }
    CStartupBands bands;
    // Each timed round stores before it loads, so the bands have to be loaded once beforehand;
    // otherwise the first round would store from bands that were never filled.
    bands.Load(entries, false);
    double work = 0, copies = 0;
    for (auto _ : state) {
        const double t0 = benchratio::ThreadSeconds();
        for (int i = 0; i < kRounds; ++i) {
            bands.Store(entries);
            bands.Load(entries, false);
        }
        const double t1 = benchratio::ThreadSeconds();
        // Same number of rounds as above, so the ratio of the sums is also the ratio per round.
        // The lower bound on the divisor keeps a zero time from dividing.
        for (int i = 0; i < kRounds; ++i) {
            std::vector<tagCanSdo> copy = entries;
            benchmark::DoNotOptimize(copy.data());
        }
        copies += benchratio::ThreadSeconds() - t1;
        work += t1 - t0;
    }
    state.counters["ratio"] = work / std::max(copies, 1e-9);
}
BENCHMARK(BM_StartupStoreAndLoadAgainstCopy)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace
