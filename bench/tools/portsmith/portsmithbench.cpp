// Portsmith's project file against raw file output and input: saving and reading back a project of 16
// modules with full tables (the archive, the CRC and the atomic save) divided by a raw write and read of the
// same bytes.
#include "filevsraw.h"
#include "tools/portsmith/core/portsmithdata.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace portsmith;

namespace {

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
    TimeAgainstRawFile(state, bytes, rawPath, [&] {
        CPortsmithProjectData loaded;
        return project.SaveFile(path) && loaded.OpenFile(path);
    });
}

} // namespace

BENCHMARK(BM_ProjectSaveLoad16FullModules)->Unit(benchmark::kMillisecond);
