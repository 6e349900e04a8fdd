// The import dialog's listing of a library folder of 500 files against the least any listing costs:
// enumerating the folder and reading the first 64 bytes of each file. The ratio is what loading every
// file in library mode adds.
#include "ladrion/workspace/libraryunit.h"

#include "baslet/core/ildata.h"
#include "baslet/core/projectrecords.h"
#include "benchapplication.h"
#include "ratiotiming.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

constexpr int kFiles = 500;

// Subroutines of a few dozen IL lines each, as exported units are.
void WriteLibrary(const QString& folder) {
    QString text;
    for (int line = 0; line < 40; ++line)
        text += QStringLiteral("LD X%1\nOUT Y%1\n").arg(line % 8);
    for (int i = 0; i < kFiles; ++i) {
        CILData data;
        data.SetText(text);
        data.m_LVTList.m_nPOUType = FILE_CATEGORY_SUB;
        data.SetLibOprMod(1);
        data.SetLibPrgProp(FILE_CATEGORY_SUB, FILE_TYPE_IL, QStringLiteral("unit %1").arg(i));
        data.SaveFile(folder + QStringLiteral("/Unit_%1.EXP").arg(i));
    }
}

qint64 ReadHeads(const QString& folder) {
    qint64 bytes = 0;
    for (const QFileInfo& file : QDir(folder).entryInfoList({QStringLiteral("*.EXP")}, QDir::Files)) {
        QFile head(file.filePath());
        if (head.open(QIODevice::ReadOnly))
            bytes += head.read(64).size();
    }
    return bytes;
}

void BM_ListingAgainstReadingFileHeads(benchmark::State& state) {
    benchapp::Application();
    QTemporaryDir dir;
    WriteLibrary(dir.path());
    const QString folder = dir.path() + u'/';
    double listing = 0;
    double heads = 0;
    qsizetype listed = 0;
    for (auto _ : state) {
        listing = benchratio::BestOfThreeCpu(
            [&] { listed = libunit::ListLibraryFiles(folder, 0, true, true).size(); });
        heads = benchratio::BestOfThreeCpu([&] { benchmark::DoNotOptimize(ReadHeads(folder)); });
    }
    state.counters["files_listed"] = double(listed);
    state.counters["ms_listing"] = listing * 1e3;
    state.counters["ms_file_heads"] = heads * 1e3;
    state.counters["listing_vs_heads"] = listing / heads;
}

} // namespace

BENCHMARK(BM_ListingAgainstReadingFileHeads)->Iterations(1)->Unit(benchmark::kMillisecond);
