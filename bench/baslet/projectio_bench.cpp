// Open and save of a project of 200 program units through the document classes, against a raw read and
// write of the same files' bytes. Compare the two pairs for the cost of the document layer.
#include "baslet/core/ildata.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

// Writes a set of instruction list files into a temporary directory and keeps each one in three
// forms: the document object, its path and its bytes on disk. Four benchmarks then go over all
// units per iteration, saving or opening them either as CILData or as plain bytes. They share one
// project, and the raw write puts back the bytes read at setup, so the files stay readable for the
// open benchmarks in any order.
constexpr int kUnits = 200;

// The three lists run in parallel: index u names the same unit in units, paths and bytes.
struct Project {
    QTemporaryDir dir;
    std::vector<std::unique_ptr<CILData>> units;
    QStringList paths;
    std::vector<QByteArray> bytes;

    Project() {
        // Opening a file for writing does not create missing directories, so the folder is made
        // first.
        QDir(dir.path()).mkpath(QStringLiteral("POUS"));
        for (int u = 0; u < kUnits; ++u) {
            auto il = std::make_unique<CILData>();
            for (int i = 0; i < 60; ++i)
                il->AddNewLine(QStringLiteral("LD X%1 // step %2").arg(i % 8).arg(i), 0);
            for (int v = 0; v < 12; ++v)
                il->m_LVTList.Add(std::make_unique<CLVTItem>(QStringLiteral("v%1").arg(v), PARAM_IO_TEMP, 4,
                                                             QStringLiteral("V%1").arg(v),
                                                             QStringLiteral("local %1").arg(v)));
            paths << QDir(dir.path()).filePath(QStringLiteral("POUS/Unit%1.il").arg(u));
            il->SaveFile(paths.back());
            // Read back after the save, so the raw benchmarks handle exactly the bytes that the
            // document class wrote.
            QFile f(paths.back());
            f.open(QIODevice::ReadOnly);
            bytes.push_back(f.readAll());
            units.push_back(std::move(il));
        }
    }
};

// The first caller pays for creating all the files, before its timed loop begins.
Project& SharedProject() {
    static Project project;
    return project;
}

void BM_SaveProjectDocuments(benchmark::State& state) {
    Project& p = SharedProject();
    for (auto _ : state)
        for (int u = 0; u < kUnits; ++u)
            benchmark::DoNotOptimize(p.units[size_t(u)]->SaveFile(p.paths[u]));
}
BENCHMARK(BM_SaveProjectDocuments)->Unit(benchmark::kMillisecond);

void BM_SaveProjectRawBytes(benchmark::State& state) {
    Project& p = SharedProject();
    for (auto _ : state)
        for (int u = 0; u < kUnits; ++u) {
            // The file object lives for one unit, so its destructor closes the file, and writes
            // out what is buffered, inside the timing.
            QFile f(p.paths[u]);
            f.open(QIODevice::WriteOnly);
            benchmark::DoNotOptimize(f.write(p.bytes[size_t(u)]));
        }
}
BENCHMARK(BM_SaveProjectRawBytes)->Unit(benchmark::kMillisecond);

void BM_OpenProjectDocuments(benchmark::State& state) {
    Project& p = SharedProject();
    for (auto _ : state)
        for (int u = 0; u < kUnits; ++u) {
            // A new document for every file, so its construction and destruction count towards the
            // open time and nothing carries over from the previous unit.
            CILData il;
            benchmark::DoNotOptimize(il.OpenFile(p.paths[u], 0));
        }
}
BENCHMARK(BM_OpenProjectDocuments)->Unit(benchmark::kMillisecond);

void BM_OpenProjectRawBytes(benchmark::State& state) {
    Project& p = SharedProject();
    for (auto _ : state)
        for (int u = 0; u < kUnits; ++u) {
            QFile f(p.paths[u]);
            f.open(QIODevice::ReadOnly);
            benchmark::DoNotOptimize(f.readAll());
        }
}
BENCHMARK(BM_OpenProjectRawBytes)->Unit(benchmark::kMillisecond);

} // namespace
