// Build tool: writes the program's manual (HTML) from the README and the instruction descriptions of the
// model libraries in the Config folder.
//
//   manualgen <README.md> <language table> <Config folder> <output folder>

#include "ladrion/manual/manualpages.h"

#include "baslet/core/csvdatamanager.h"
#include "dobrin/dobrinfactory.h"
#include "simulator/instructions/instructiontable.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>

#include <cstdio>

namespace {

// English descriptions, as the README is written in English.
constexpr int kManualLanguage = 1033;

// Returns false every time, so a caller can report and fail in one statement.
bool Fail(const QString& message) {
    std::fprintf(stderr, "manualgen: %s\n", qPrintable(message));
    return false;
}

bool WritePage(const QDir& folder, const ManualPage& page) {
    QFile file(folder.filePath(page.fileName));
    // Only a negative result is an error; an empty page writes 0 bytes and passes.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(page.html.toUtf8()) < 0)
        return Fail(u"cannot write "_qs + file.fileName());
    return true;
}

bool LoadCatalogue(const QString& configFolder, InstructionCatalogue& catalogue) {
    dobrin::CDobrinFactory::SetLanguage(kManualLanguage);
    dobrin::CDobrinFactory& factory = dobrin::CDobrinFactory::Instance();
    QList<tagZqmLib> libraries;
    // An empty list also counts as a failure, so a wrong folder stops the run instead of giving a
    // manual without instructions.
    if (!factory.SupportedQuery(configFolder, libraries) || libraries.isEmpty())
        return Fail(u"no model library in "_qs + configFolder);
    for (const tagZqmLib& library : std::as_const(libraries)) {
        IHardwareDobrin* hardware = nullptr;
        IInstructionDobrin* instructions = nullptr;
        // Only the instruction interface is required here; the hardware interface may be null and
        // is merely released.
        if (!factory.CreateZQMDobrin(library.strLibPath, &hardware, &instructions) || !instructions)
            return Fail(u"cannot read the instructions of "_qs + library.strLibPath);
        AddModelInstructions(catalogue, g_language.GetString(library.strNameKey, 1), *instructions);
        instructions->Release();
        if (hardware)
            hardware->Release();
    }
    return true;
}

bool Generate(const QStringList& arguments) {
    const QString readmePath = arguments[1];
    QDir output(arguments[4]);
    QFile readme(readmePath);
    // Every input is read before anything in the output folder is removed, so a missing README,
    // language table or library leaves the earlier manual as it was.
    if (!readme.open(QIODevice::ReadOnly))
        return Fail(u"cannot read "_qs + readmePath);
    // Has to come before LoadCatalogue, which takes the model names from this table.
    if (!g_language.LoadStringData(arguments[2]))
        return Fail(u"cannot read the language table "_qs + arguments[2]);
    InstructionCatalogue catalogue;
    if (!LoadCatalogue(arguments[3], catalogue))
        return false;
    // Runs on the filled catalogue; a name the simulator does not know gets an empty text.
    AddSimulatorTexts(catalogue, [](const QString& name) {
        const Sim::InstructionDef* def = Sim::FindInstruction(name.toStdString());
        return def ? QString::fromStdString(def->text) : QString();
    });
    const QDir readmeFolder = QFileInfo(readmePath).dir();
    const ManualGuide guide = GuideFromMarkdown(QString::fromUtf8(readme.readAll()), readmeFolder);
    const std::vector<ManualPage> instructionPages = InstructionPages(catalogue);

    // Pages of an earlier README must not answer topics any more.
    QDir(output.filePath(u"images"_qs)).removeRecursively();
    // Only pages directly in the output folder go, while the images folder is removed with
    // everything in it.
    for (const QString& name : output.entryList({u"*.html"_qs}, QDir::Files))
        output.remove(name);
    // Also creates the output folder itself if it does not exist yet.
    if (!QDir().mkpath(output.filePath(u"images"_qs)))
        return Fail(u"cannot make "_qs + output.path());
    for (const QString& picture : guide.pictures) {
        // QFile::copy does not overwrite, which is why the images folder is emptied first.
        // Pictures lose their folders here, so two with the same file name end the run with an
        // error.
        if (!QFile::copy(readmeFolder.filePath(picture),
                         output.filePath(u"images/"_qs + QFileInfo(picture).fileName())))
            return Fail(u"cannot copy the picture "_qs + picture);
    }
    // After the first page that fails, the && skips the rest, so just one message is printed.
    bool written = WritePage(output, ContentsPage(guide, instructionPages));
    for (const ManualPage& page : guide.pages)
        written = written && WritePage(output, page);
    for (const ManualPage& page : instructionPages)
        written = written && WritePage(output, page);
    return written;
}

} // namespace

int main(int argc, char** argv) {
    // Documents lay out text with fonts, which need a platform; none is shown.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The platform is chosen during construction, so the variable must be set before this line.
    QGuiApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    // Five counts the program name and the four paths that Generate indexes unchecked. The exit
    // code is 2 for wrong usage, 1 for a failed run and 0 for success.
    if (arguments.size() != 5) {
        std::fprintf(stderr,
                     "usage: manualgen <README.md> <language table> <Config folder> <output folder>\n");
        return 2;
    }
    return Generate(arguments) ? 0 : 1;
}
