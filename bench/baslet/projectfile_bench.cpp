// The project file of a 2,000-entry project: writing it (XML, zip, block transform, atomic write) against
// building its XML text alone, and reading it against parsing that XML alone, each pair in one run. The
// ratios are of processor time: the write's wait for the disk is not the format's cost.
#include "baslet/core/datamanagecenter.h"
#include "baslet/core/dobrininterfaces.h"
#include "baslet/core/projcenter.h"
#include "ratiotiming.h"
#include "realdobrin.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// Creates a project in a temporary directory, saves it once, and then times saving and loading it
// through CProjCenter. Each time is divided by that of the XML work alone, done directly on a
// project document. The project is built once and shared, so its file already exists when the load
// benchmark runs, whichever benchmark comes first.
constexpr int kEntries = 2000;

// Documents are given back through Release, not delete, so the unique_ptr needs its own deleter.
struct DocumentDeleter {
    void operator()(IProjectDobrin* document) const { document->Release(); }
};
using Document = std::unique_ptr<IProjectDobrin, DocumentDeleter>;

// The order of the members matters: path is initialised from dir, and on destruction centre goes
// before the hub it was given, with the temporary directory last.
struct Project {
    QTemporaryDir dir;
    CDataManageCenter hub;
    CProjCenter centre;
    QString path;

    Project() : path(dir.filePath(QStringLiteral("Plant.kprj"))) {
        hub.SetProjectPath(dir.path());
        centre.SetDataManageCenter(&hub);
        centre.SetProjectFilePath(path);
        centre.SetProjectInfo(QStringLiteral("PX6"), QStringLiteral("Bottling plant"), QString(), 2);
        centre.SetCPUVersion(QStringLiteral("RT2.0"));
        centre.CreateDefaultFiles(true);
        // The loop runs on the size of the list, so files made by CreateDefaultFiles count towards
        // the 2000. The name uses n itself and stays unique, while the numbers repeat: n = 130
        // gives nNumber 2 and a note at 30.
        for (int n = 0; centre.GetFileList().size() < kEntries; ++n) {
            tagFileProp entry;
            entry.dwType = FILE_TYPE_LD;
            entry.dwCategory = FILE_CATEGORY_SUB;
            entry.strName = QStringLiteral("Station%1").arg(n);
            entry.strAuthor = QStringLiteral("Line team");
            entry.strDescription = QStringLiteral("Conveyor section %1 with its interlocks").arg(n);
            entry.nNumber = n % 64;
            entry.lstCurrentNotes = {{n % 50, QStringLiteral("start of section %1").arg(n)}};
            centre.AddFile(entry, CProjCenter::ADD_PLAIN);
        }
        centre.SetModified(true);
        centre.SaveFile();
    }

    // The XML text the project file holds, built the way the save builds it.
    QString XmlText() const {
        // An empty text starts a new document, whereas the load benchmark passes the finished XML
        // here.
        Document document(IDobrinCreater().CreateProjectDobrin(QString(), 0));
        document->AddProcessingInstruction(QStringLiteral("xml"),
                                           QStringLiteral("version='1.0' encoding='UTF-16'"));
        // The project node comes first, since the calls below address it as //project.
        document->SetStringValue(QStringLiteral("project"), QString(), QString());
        document->SetIntValue(QStringLiteral("Version"), kProjectFileVersion, QStringLiteral("//project"));
        document->SetFileList(centre.GetFileList(), QStringLiteral("//project"));
        document->SetFolderData(hub.GetFolderList(), QStringLiteral("//project"));
        QString xml;
        document->GetXmlText(xml);
        return xml;
    }
};

Project& SharedProject() {
    static Project project;
    return project;
}

void BM_SaveFileAgainstBuildingItsXml(benchmark::State& state) {
    // Declared ahead of SharedProject, whose first call builds and saves the whole project.
    const RealDobrin dobrin;
    Project& p = SharedProject();
    const double xmlAlone = benchratio::BestOfThreeCpu([&] { benchmark::DoNotOptimize(p.XmlText()); });
    const double perSave = benchratio::CpuSecondsPerIteration(state, [&] {
        // Set before each save, as in the constructor, so every pass saves a project marked as
        // modified.
        p.centre.SetModified(true);
        benchmark::DoNotOptimize(p.centre.SaveFile());
    });
    state.counters["save_vs_xml"] = perSave / xmlAlone;
}
BENCHMARK(BM_SaveFileAgainstBuildingItsXml)->Unit(benchmark::kMillisecond);

void BM_LoadFileAgainstParsingItsXml(benchmark::State& state) {
    const RealDobrin dobrin;
    Project& p = SharedProject();
    // Built before the timing, so the parse below pays only for reading the text.
    const QString xml = p.XmlText();
    // Parsing includes pulling out the file and folder lists, not just constructing the document.
    const double parseAlone = benchratio::BestOfThreeCpu([&] {
        Document document(IDobrinCreater().CreateProjectDobrin(xml, 0));
        QList<tagFileProp> files;
        QList<tagTreeFolder> folders;
        document->GetFileList(files, QStringLiteral("//project/file"));
        document->GetFolderData(folders, QStringLiteral("//project/Folder"));
        benchmark::DoNotOptimize(files);
    });
    CProjCenter reader;
    reader.SetDataManageCenter(&p.hub);
    int version = 0;
    // An untimed trial load: a failure, or a file count that differs from the saved project, ends
    // the benchmark before a meaningless ratio is reported.
    if (!reader.LoadFile(p.path, version) || reader.GetFileList().size() != p.centre.GetFileList().size()) {
        state.SkipWithError("the project file does not load");
        return;
    }
    reader.Close();
    const double perLoad = benchratio::CpuSecondsPerIteration(state, [&] {
        int version = 0;
        benchmark::DoNotOptimize(reader.LoadFile(p.path, version));
        // Closing is part of the measured time and lets each load start from a closed project, as
        // the Close after the trial load does for the first one.
        reader.Close();
    });
    state.counters["load_vs_parse"] = perLoad / parseAlone;
}
BENCHMARK(BM_LoadFileAgainstParsingItsXml)->Unit(benchmark::kMillisecond);

} // namespace
