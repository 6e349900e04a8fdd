// Compile of a 200-unit project into the Release images, against reading the same unit files and writing
// as many bytes (the floor any compile pays). The ratio of the two times is what to watch.
#include "baslet/core/datamanagecenter.h"
#include "baslet/core/ildata.h"
#include "compiler/build/projectcompiler.h"
#include "dobrin/dobrintestenv.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

constexpr int kUnits = 200;

// A project of one main program and 199 subroutines of 40 lines each, on a real model.
struct Project {
    Project() {
        model = dobrintest::OpenModel(QStringLiteral("MR410"));
        hub.SetProjectPath(dir.path());
        hub.SetDobrin(model.hardware.get(), model.instruction.get(), nullptr);
        QDir(dir.path()).mkpath(QStringLiteral("POUS"));
        QString text;
        for (int i = 0; i < 10; ++i) // X and Y count in octal: 0 to 7
            text += QStringLiteral("LD X%1\nANI M%2\nOUT Y%1\nMOV K%2 D%2\n").arg(i % 8).arg(i * 7);
        for (int u = 0; u < kUnits; ++u) {
            tagFileProp file;
            file.dwType = FILE_TYPE_IL;
            file.dwCategory = u == 0 ? FILE_CATEGORY_MAIN : FILE_CATEGORY_SUB;
            file.nNumber = u == 0 ? -1 : u;
            file.strName = QStringLiteral("UNIT%1.IL").arg(u);
            file.strPath = dir.filePath(QStringLiteral("POUS/") + file.strName);
            CILData il;
            il.SetText(text);
            il.SaveFile(file.strPath);
            files.append(file);
        }
    }
    QTemporaryDir dir;
    dobrintest::ModelInterfaces model;
    CDataManageCenter hub;
    QList<tagFileProp> files;
};

Project& TheProject() {
    static Project project;
    return project;
}

void BM_CompileProject(benchmark::State& state) {
    Project& p = TheProject();
    for (auto _ : state) {
        const compiler::CompileOutcome outcome = compiler::CompileUnits(p.files, CMP_PROJECT, p.hub);
        if (!outcome.bSuccess) {
            const std::string first =
                outcome.messages.empty() ? std::string() : outcome.messages.front()->strMessage.toStdString();
            state.SkipWithError(("the compile failed: " + first).c_str());
            break;
        }
    }
}
BENCHMARK(BM_CompileProject)->Unit(benchmark::kMillisecond);

void BM_ReadAndWriteSameBytes(benchmark::State& state) {
    Project& p = TheProject();
    const QString out = p.dir.filePath(QStringLiteral("copy.bin"));
    for (auto _ : state) {
        QByteArray all;
        for (const tagFileProp& file : p.files) {
            QFile in(file.strPath);
            in.open(QIODevice::ReadOnly);
            all += in.readAll();
        }
        QFile copy(out);
        copy.open(QIODevice::WriteOnly);
        copy.write(all);
        benchmark::DoNotOptimize(all.size());
    }
}
BENCHMARK(BM_ReadAndWriteSameBytes)->Unit(benchmark::kMillisecond);

} // namespace
