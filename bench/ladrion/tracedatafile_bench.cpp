// Writing and reading a trace data file of 8 curves of 1,000,000 points, divided by writing and reading
// the same bytes with QFile: the archive's share of a data file's export and import.
#include "ladrion/monitor/tracedatafile.h"

#include "platform/archive.h"
#include "ratiotiming.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

constexpr int kSeries = 8;
constexpr std::size_t kPoints = 1000000;

void BM_TraceDataFileVersusQFile(benchmark::State& state) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("trace.data"));
    tagTraceDataFile file;
    for (int j = 0; j < kSeries; ++j) {
        tagOscilloElem channel;
        channel.strName = QStringLiteral("D%1").arg(j);
        channel.dwDataType = 4;
        // Channels and series are added in step, one of each per curve, so that index j means the
        // same curve in both lists.
        file.channels << channel;
        file.series.push_back({0, 0, 1, 0, true});
    }
    std::vector<double> x(kPoints), y(kPoints);
    for (std::size_t i = 0; i < kPoints; ++i) {
        // The step 0.125 is a power of two, so every x is exact in a double; the last is
        // 124,999.875. The y values run from 0 to 999 and repeat.
        x[i] = 0.125 * double(i);
        y[i] = double(i % 1000);
    }
    const auto writeFile = [&] {
        CFile out;
        out.Open(path, CFile::modeCreate | CFile::modeWrite);
        CArchive ar(&out, CArchive::store, CArchive::kDefaultBufferSize);
        // The callback ignores the curve index and writes the same points for all eight curves:
        // first the count, then x and y in turn. At two doubles a point, the points alone come to
        // 128 MB.
        WriteTraceDataFile(ar, file, [&](CArchive& a, int) {
            a << quint32(kPoints);
            for (std::size_t i = 0; i < kPoints; ++i)
                a << x[i] << y[i];
        });
        // The archive is closed before the file, because data still in its buffer has to go out
        // while the file is open.
        ar.Close();
        out.Close();
    };
    const auto readFile = [&] {
        CFile in;
        in.Open(path, CFile::modeRead);
        CArchive ar(&in, CArchive::load, CArchive::kDefaultBufferSize);
        // A new result for each pass means that the memory for the points is allocated every time
        // and no pass gains from an earlier one.
        tagTraceDataFile read;
        ReadTraceDataFile(ar, kSeries, read);
        benchmark::DoNotOptimize(read.points.size());
    };
    // This untimed write creates the file whose bytes the plain side copies, so both sides move
    // the same amount of data.
    writeFile();
    QFile plainFile(path);
    plainFile.open(QIODevice::ReadOnly);
    const QByteArray bytes = plainFile.readAll();
    plainFile.close();
    const QString plainPath = dir.filePath(QStringLiteral("plain.bin"));
    // The plain side writes and reads in a single call each, to a path of its own, and leaves the
    // archive's file alone.
    const auto plain = [&] {
        QFile out(plainPath);
        out.open(QIODevice::WriteOnly);
        out.write(bytes);
        out.close();
        QFile in(plainPath);
        in.open(QIODevice::ReadOnly);
        benchmark::DoNotOptimize(in.readAll().size());
    };
    for (auto _ : state) {
        // One pass is a write followed by a read, the same pair as in plain, so the ratio covers
        // both directions together.
        const double archive = benchratio::BestOfThree([&] {
            writeFile();
            readFile();
        });
        const double qfile = benchratio::BestOfThree(plain);
        state.counters["ratio"] = archive / qfile;
    }
}
BENCHMARK(BM_TraceDataFileVersusQFile)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
