// Portsmith's project file against raw file output and input: saving and reading back a project of 16
// modules with full tables (the archive, the CRC and the atomic save) divided by a raw write and read of the
// same bytes.
#include "tools/portsmith/core/portsmithdata.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>

using namespace portsmith;

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

CPortsmithProjectData FullProject() {
    CPortsmithProjectData project;
    for (int slot = 0; slot < kMaxModules; ++slot) {
        CPortsmithModuleData module;
        module.m_nSlot = slot;
        for (int i = 0; i < kMaxEntries; ++i) {
            CComTable entry;
            entry.m_byStation = std::uint8_t(1 + i);
            entry.m_byFunction = std::uint8_t(i % 2 ? 16 : 3);
            entry.m_wCount = std::uint16_t(1 + i % 3);
            module.m_arrTable.append(entry);
        }
        project.m_arrModules.append(module);
    }
    return project;
}

void BM_ProjectSaveLoad16FullModules(benchmark::State& state) {
    QTemporaryDir dir;
    CPortsmithProjectData project = FullProject();
    const QString path = dir.filePath(QStringLiteral("p.psmcfg"));
    const QString rawPath = dir.filePath(QStringLiteral("raw.bin"));
    const QByteArray bytes = project.Image();
    Clock::duration projectTime{}, rawTime{};
    for (auto _ : state) {
        auto start = Clock::now();
        CPortsmithProjectData loaded;
        if (!project.SaveFile(path) || !loaded.OpenFile(path))
            state.SkipWithError("save or load failed");
        projectTime += Clock::now() - start;
        start = Clock::now();
        QFile out(rawPath);
        out.open(QIODevice::WriteOnly | QIODevice::Truncate);
        out.write(bytes);
        out.close();
        QFile in(rawPath);
        in.open(QIODevice::ReadOnly);
        benchmark::DoNotOptimize(in.readAll());
        rawTime += Clock::now() - start;
    }
    state.counters["bytes"] = double(bytes.size());
    state.counters["x_raw"] = Ms(projectTime) / Ms(rawTime);
}

} // namespace

BENCHMARK(BM_ProjectSaveLoad16FullModules)->Unit(benchmark::kMillisecond);
