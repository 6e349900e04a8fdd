// Loading a 5,000-line device description file against reading the same file's bytes.
#include "baslet/fieldbus/edscfgdata.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// Generates a device file once in a temporary folder and times two ways of taking it in: a plain
// read of all bytes, and a load into a fresh configuration object. The two are separate benchmarks
// in the same unit, to be compared side by side.
constexpr int kLines = 5000;

const QString& DeviceFile() {
    static QTemporaryDir dir;
    static const QString path = [] {
        const QString file = dir.filePath(QStringLiteral("device.eds"));
        QByteArray text = "[FileInfo]\r\nFileName=device.eds\r\n[DeviceInfo]\r\nProductName=Bench device\r\n";
        // Counts the four header lines just written; the loop adds seven for each object.
        int lines = 4;
        // Stops at the first total that reaches kLines: 714 objects make 4 + 714 * 7 = 5,002
        // lines.
        for (int object = 0x2000; lines < kLines; ++object) {
            text +=
                QStringLiteral("[%1]\r\nParameterName=Parameter %1 ; comment\r\nObjectType=0x7\r\n"
                               "DataType=0x0007\r\nAccessType=rw\r\nDefaultValue=0x%2\r\nPDOMapping=1\r\n")
                    .arg(object, 4, 16)
                    .arg(object * 3, 8, 16, QLatin1Char('0'))
                    .toLatin1();
            lines += 7;
        }
        QFile out(file);
        out.open(QIODevice::WriteOnly);
        out.write(text);
        return file;
    }();
    return path;
}

void BM_EdsReadBytes(benchmark::State& state) {
    DeviceFile(); // written once, outside the timing
    for (auto _ : state) {
        QFile file(DeviceFile());
        file.open(QIODevice::ReadOnly);
        benchmark::DoNotOptimize(file.readAll());
    }
}

void BM_EdsLoad(benchmark::State& state) {
    for (auto _ : state) {
        // Created inside the loop, so each load starts empty; its destruction is timed too.
        CEdsCfgData eds;
        eds.LoadCfgData(DeviceFile());
        benchmark::DoNotOptimize(&eds);
    }
    state.counters["lines"] = kLines;
}

} // namespace

BENCHMARK(BM_EdsReadBytes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EdsLoad)->Unit(benchmark::kMicrosecond);
