// Loading a 100,000-row language table against reading the same bytes.
#include "baslet/core/csvdatamanager.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

namespace {

// Writes one large table to a temporary file on first use, then times loading it and reading its
// raw bytes. The loading benchmark takes its own reference from three plain reads before its loop,
// so its ratio does not depend on the other benchmark having run.
constexpr int kRows = 100000;

const QString& LanguageFile() {
    // Declared before path, whose initializer uses it. Being static, it keeps the folder until the
    // program exits, and its destructor then removes it.
    static QTemporaryDir dir;
    static const QString path = [] {
        const QString file = dir.filePath(u"lang.csv"_qs);
        QList<tagCsvData> rows;
        rows.reserve(kRows);
        for (int i = 0; i < kRows; ++i) {
            // The comma and the quotes force the writer to escape the field, and the line break in
            // every tenth row (10,000 in all) makes a record span two lines, so the loader cannot
            // simply split at line ends.
            QString text = u"Text of key %1, with a comma and \"quotes\""_qs.arg(210000 + i);
            if (i % 10 == 0)
                text += u"\nsecond line \u4e2d\u6587"_qs;
            rows.append(tagCsvData{{QString::number(210000 + i), text}});
        }
        CCsvDataManager::SaveData(rows, file, 0);
        return file;
    }();
    return path;
}

QByteArray ReadBytes() {
    QFile file(LanguageFile());
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

void BM_ReadBytes(benchmark::State& state) {
    LanguageFile(); // written once, outside the timing
    for (auto _ : state)
        benchmark::DoNotOptimize(ReadBytes());
}

void BM_LoadStringData(benchmark::State& state) {
    double reference = 1e9; // the best of three plain reads
    for (int pass = 0; pass < 3; ++pass) {
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(ReadBytes());
        reference = std::min(reference,
                             std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    const auto loop = std::chrono::steady_clock::now();
    for (auto _ : state) {
        // A new table for each pass, so no load finds rows from the one before; creating and
        // destroying it is part of the time.
        CCsvDataManager table;
        benchmark::DoNotOptimize(table.LoadStringData(LanguageFile()));
    }
    const double perLoad = std::chrono::duration<double>(std::chrono::steady_clock::now() - loop).count() /
                           double(state.iterations());
    // A load of 30 ms against a best read of 2 ms would show as 15.
    state.counters["ratio_vs_read"] = perLoad / reference;
    state.counters["rows"] = kRows;
}

} // namespace

BENCHMARK(BM_ReadBytes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadStringData)->Unit(benchmark::kMillisecond);
