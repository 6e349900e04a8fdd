/*
 * Finds guide plug-ins in one folder, calls their exported functions and turns the routines they
 * hand back into IL program units of the open project. A run goes from a guide name through
 * GuidePath and LoadGuide to the exported entry point, which fills a tagGuideResult with the help
 * of the context from BuildContext; StoreGuideResult then passes the routines on to SaveRoutine.
 * The mode members choose there between a new unit and an existing file, so they have to be set
 * before the result is stored. A result must be used up while its plug-in is still loaded.
 */
#include "ladrion/workspace/buildinstruction.h"

#include "ladrion/workspace/execimageversion.h"
#include "ladrion/workspace/instructiondlg.h"
#include "ladrion/workspace/readil.h"
#include "ladrion/workspace/treedialogs.h"

#include "ladrion/shell/frameids.h"
#include "ladrion/shell/mainframe.h"
#include "ladrion/shell/operandcheck.h"
#include "ladrion/shell/projectuses.h"
#include "ladrion/shell/tamberlinapp.h"

#include "baslet/core/datamanagecenter.h"
#include "baslet/core/dobrininterfaces.h"
#include "baslet/core/filehelpers.h"
#include "baslet/core/ildata.h"
#include "baslet/core/projcenter.h"
#include "baslet/elements/crossrefdata.h"
#include "platform/messagebox.h"
#include "platform/widgets/commandmanager.h"
#include "platform/widgets/waitcursor.h"

#include <QDir>
#include <QFileInfo>
#include <QLibrary>

namespace {

const QString kGuideComment = u"Instruction Guide"_qs;
const QString kPositioningGuide = u"POS"_qs;
const QString kGuideSuffix = u".so"_qs;

// The library stays loaded for the object's life; the result record must go first.
struct LoadedLibrary {
    QLibrary library;
    // QLibrary does not unload in its own destructor, so it is done here. Locals are destroyed in
    // reverse order, so an instance declared first outlives the context, program and result
    // declared after it.
    ~LoadedLibrary() {
        if (library.isLoaded())
            library.unload();
    }
};

// Building from pointer and length allocates new characters, where a plain QString copy would go
// on sharing the source's buffer.
QString OwnCopy(const QString& text) {
    return QString(text.constData(), text.size());
}

// Leaves first and last untouched without hardware data or when the range query fails, so the
// defaults of the caller's record stand.
void ReadRange(IHardwareDobrin* hardware, const char* letters, int base, qint32& first, qint32& last) {
    int from = 0;
    int to = 0;
    int ownBase = 0;
    if (hardware && hardware->GetSoftElementRange(QString::fromLatin1(letters), base, from, to, ownBase)) {
        first = from;
        last = to;
    }
}

} // namespace

CBuildInstruction::CBuildInstruction(const QString& folder, CMainFrame* frame)
    : m_strFolder(folder), m_pFrame(frame) {}

int CBuildInstruction::ListGuides(QStringList& guides) const {
    const QFileInfoList files =
        QDir(m_strFolder).entryInfoList({u"*"_qs + kGuideSuffix}, QDir::Files, QDir::Name | QDir::IgnoreCase);
    // A library that fails its check is passed over and the search goes on, so the return value
    // does not tell whether a guide was found.
    for (const QFileInfo& file : files) {
        if (file.fileName().endsWith(kGuideSuffix, Qt::CaseInsensitive))
            CheckGuideDll(file.fileName(), guides);
    }
    return 1;
}

bool CBuildInstruction::LoadGuide(const QString& path, QLibrary& library) const {
    // The comment text is tested before the load because loading a library already runs its
    // initialisers; an ordinary .so lying in the folder is not loaded at all.
    if (path.isEmpty() || CExecImageVersion(path).GetComments() != kGuideComment)
        return false;
    library.setFileName(path);
    return library.load();
}

int CBuildInstruction::CheckGuideDll(const QString& fileName, QStringList& guides) const {
    // completeBaseName drops only the last suffix: "A.B.so" gives "A.B", to which GuidePath adds
    // the suffix again.
    const QString path = GuidePath(QFileInfo(fileName).completeBaseName());
    const CExecImageVersion version(path);
    if (path.isEmpty() || version.GetComments() != kGuideComment)
        return 1;
    LoadedLibrary loaded;
    if (!LoadGuide(path, loaded.library))
        return 0;
    const auto guideId = reinterpret_cast<GuideIdFunc>(loaded.library.resolve("GetGuideID"));
    if (!guideId)
        return 0;
    const CDataManageCenter* hub = theApp.GetDataCenter();
    // Guide id and supported value are bit masks: id 4 against support 6 shares a bit and is
    // listed, id 1 is not. A listed name goes back through GuidePath when the guide is run, so the
    // internal name has to equal the library's base name.
    if (hub && (guideId() & hub->GetSupportedGuide()) != 0)
        guides.append(version.GetInternalName());
    return 1;
}

QString CBuildInstruction::GuidePath(const QString& name) const {
    // With the folder /cfg, "POS" becomes /cfg/POS.so, while "../POS" is turned away here;
    // comparing the parent folders below checks the finished path once more. The empty result is
    // refused by LoadGuide, so callers need no test of their own.
    if (name.isEmpty() || name.contains(u'/') || name.contains(u'\\') || name.contains(u".."))
        return {};
    const QString path = QDir(m_strFolder).absoluteFilePath(name + kGuideSuffix);
    return QFileInfo(path).absolutePath() == QDir(m_strFolder).absolutePath() ? path : QString();
}

tagGuideContext CBuildInstruction::BuildContext() {
    tagGuideContext context;
    if (const CProjCenter* centre = theApp.GetProjCenter())
        centre->CollectFileNames(context.names);
    // The open project's model: the hub holds its interfaces.
    const CDataManageCenter* hub = theApp.GetDataCenter();
    IHardwareDobrin* hardware = hub ? hub->GetHardwareDobrin() : nullptr;
    // The second number is the base the element numbers are written in: decimal for D and M, octal
    // for Y.
    ReadRange(hardware, "D", 10, context.nDFirst, context.nDLast);
    ReadRange(hardware, "M", 10, context.nMFirst, context.nMLast);
    ReadRange(hardware, "Y", 8, context.nYFirst, context.nYLast);
    theApp.GetProjectModel(context.strModel);
    if (hub)
        context.dwModelId = hub->GetModuleIdentifier();
    context.usedRanges = CollectProjectUses();
    return context;
}

int CBuildInstruction::RunGuideCommand() {
    QStringList guides;
    ListGuides(guides);
    CInstructionDlg chooser(m_pFrame);
    chooser.SetGuideList(guides);
    // Leaving the chooser, like answering no to the question further down, counts as handled and
    // returns 1; 0 stands for an empty choice, too few free units or a step that failed.
    if (chooser.DoModal() != CScrollDialog::IDOK)
        return 1;
    const QString name = chooser.GetSelectedGuide();
    if (name.isEmpty())
        return 0;
    int used = 0;
    int limit = 0;
    theApp.CountProgramUnits(used, limit, FILE_CATEGORY_SUB);
    // A positioning guide needs one free subroutine, the others two. With a limit of 64 and 63 in
    // use, a POS guide goes on (63 > 63 is false) and another one is refused (63 > 62).
    const int needed = name.toUpper().contains(kPositioningGuide) ? 1 : 2;
    if (used > limit - needed) {
        platform::MessageBoxByKey(u"210659"_qs, platform::MB_OK | platform::MB_ICONWARNING, needed, limit);
        return 0;
    }
    if (platform::MessageBoxByKey(u"210297"_qs, platform::MB_YESNO | platform::MB_ICONQUESTION) !=
        platform::IDYES)
        return 1;
    // Saving comes before the plug-in runs, so a project that cannot be saved gets no generated
    // units.
    if (!theApp.SaveAll())
        return 0;
    // RunGuide does not touch this flag, and with it set SaveRoutine would rewrite an existing
    // file instead of creating units.
    m_bModifyMode = 0;
    if (!RunGuide(name))
        return 0;
    theApp.SetVarsChanged();
    if (CProjCenter* centre = theApp.GetProjCenter())
        centre->SetModified(true);
    return 1;
}

int CBuildInstruction::RunGuide(const QString& name) {
    const QString path = GuidePath(name);
    LoadedLibrary loaded;
    if (!LoadGuide(path, loaded.library)) {
        platform::MessageBoxByKey(u"210656"_qs, platform::MB_OK | platform::MB_ICONERROR);
        return 0;
    }
    // The upper-cased path is searched for "POS.SO", so a base name that ends in POS matches in
    // either case. SaveRoutine hands the flag to CreateFileProp for each new unit.
    m_bPositioning = path.toUpper().indexOf((kPositioningGuide + kGuideSuffix).toUpper()) > 0 ? 1 : 0;
    tagGuideContext context = BuildContext();
    const auto instruction = reinterpret_cast<GuideInstructionFunc>(loaded.library.resolve("Instruction"));
    if (!instruction)
        return 0;
    tagGuideResult result;
    return instruction(&context, 0, &result) != 0 && StoreGuideResult(result) == 1 ? 1 : 0;
}

int CBuildInstruction::RunPosGuide(const QString& name, const QString& path, std::uint32_t fileId) {
    LoadedLibrary loaded;
    if (!LoadGuide(GuidePath(kPositioningGuide), loaded.library)) {
        platform::MessageBoxByKey(u"210656"_qs, platform::MB_OK | platform::MB_ICONERROR);
        return 0;
    }
    tagGuideContext context = BuildContext();
    const auto modify = reinterpret_cast<GuideModifyPOSFunc>(loaded.library.resolve("ModifyPOS"));
    if (!modify)
        return 0;
    tagGuideResult result;
    std::unique_ptr<tagPOSProgramData> program;
    {
        // The inner block ends the wait cursor before a message box or the plug-in's function can
        // come up. The program stays null when the file does not open.
        const CWaitCursor wait;
        CReadIL reader;
        if (reader.OpenProgram(path, name))
            program = reader.TakeRecord();
    }
    if (!program) {
        platform::MessageBoxByKey(u"210719"_qs, platform::MB_OK | platform::MB_ICONERROR, name);
        return 0;
    }
    if (!modify(&context, program.get(), &result))
        return 0;
    // Set only once the plug-in has succeeded: SaveRoutine reads the id to find the file it
    // rewrites.
    m_dwExistingFileId = fileId;
    m_bModifyMode = 1;
    m_bPositioning = 1;
    return StoreGuideResult(result);
}

// Subroutines go first, and the && leaves the interrupt routines unstored when that step fails.
int CBuildInstruction::StoreGuideResult(const tagGuideResult& result) {
    // The reserved lists carry nothing to store.
    return SaveSubroutines(result) && SaveInterruptRoutines(result) ? 1 : 0;
}

int CBuildInstruction::SaveSubroutines(const tagGuideResult& result) {
    for (const auto& [name, routine] : result.subroutines) {
        if (!SaveSubroutine(name, routine))
            return 0;
    }
    RefreshTree(!result.subroutines.IsEmpty());
    return 1;
}

int CBuildInstruction::SaveInterruptRoutines(const tagGuideResult& result) {
    // A routine that cannot be stored does not stop the others.
    for (const auto& [name, routine] : result.interrupts)
        SaveInterruptRoutine(name, routine);
    RefreshTree(!result.interrupts.IsEmpty());
    return 1;
}

int CBuildInstruction::SaveSubroutine(const QString& name, const tagChildProgramData& routine) {
    return SaveRoutine(name, routine.lines, FILE_CATEGORY_SUB);
}

int CBuildInstruction::SaveInterruptRoutine(const QString& name, const tagIntermitData& routine) {
    return SaveRoutine(name, routine.lines, FILE_CATEGORY_INTERRUPT);
}

int CBuildInstruction::SaveRoutine(const QString& name, const QList<tagBaseData>& lines,
                                   std::uint32_t category) {
    CProjCenter* centre = theApp.GetProjCenter();
    if (!centre)
        return 0;
    // Modify mode rewrites the positioning program itself; interrupt routines are always new units.
    const bool overwrite = m_bModifyMode && category == FILE_CATEGORY_SUB;
    QString path;
    if (overwrite) {
        // The path comes from the project's own record of the file id, not from the name the
        // plug-in returned; an id the project does not know ends the store.
        tagFileProp entry;
        if (!centre->GetFileProp(m_dwExistingFileId, entry))
            return 0;
        path = entry.strPath;
    } else {
        // The plug-in's name becomes a unit name and a file name: only a valid, free unit name does.
        // Its text may live in the plug-in's memory, which goes when the plug-in is unloaded.
        const QString unitName = OwnCopy(name.trimmed());
        if (!CheckProgramUnitName(unitName, int(category)) || centre->CheckFileName(unitName) != 0)
            return 0;
        // The record exists before its name and path are settled, so a path that is not directly
        // in the project's POUS folder means taking the record out again with DeleteFile.
        const std::uint32_t fileId = centre->CreateFileProp(FILE_TYPE_IL, category, m_bPositioning, {}, 0);
        path = centre->RenameFile(fileId, unitName);
        if (QFileInfo(path).absolutePath() != QDir(centre->GetProjectFolder()).absoluteFilePath(u"POUS"_qs)) {
            centre->DeleteFile(fileId);
            return 0;
        }
    }
    // The text starts empty, so in modify mode the old program is replaced as a whole, not
    // extended.
    CILData program;
    for (const tagBaseData& line : lines)
        program.AddNewLine(line.strText, 0);
    program.SaveFile(path);
    // Whatever the cross-reference table holds under this file name described the text before this
    // save.
    if (CDataManageCenter* hub = theApp.GetDataCenter())
        hub->GetCrossRefData()->DelFromCrossRefTbl(QFileInfo(path).fileName());
    return 1;
}

void CBuildInstruction::RefreshTree(bool stored) const {
    // An empty result changes no units and a host without a frame has no tree, so neither triggers
    // the hook.
    if (stored && m_pFrame)
        RunHook(theApp.GetProjectHooks().refreshWorkspace);
}

void RegisterGuideHost() {
    SetGuideLister([](const QString& folder) {
        QStringList guides;
        CBuildInstruction(folder, nullptr).ListGuides(guides);
        return guides;
    });
    RegisterTreeDialog(TreeDialog::RunGuide, [](TreeDialogRequest& request) {
        // The request's title carries the guide folder. Each request gets a fresh host, which
        // starts with modify mode off.
        CBuildInstruction host(request.title, theApp.GetMainFrame());
        return host.RunGuide(request.name) ? platform::IDOK : platform::IDCANCEL;
    });
    RegisterTreeDialog(TreeDialog::RunPosGuide, [](TreeDialogRequest& request) {
        CBuildInstruction host(request.title, theApp.GetMainFrame());
        return host.RunPosGuide(request.name, request.path, request.fileId) ? platform::IDOK
                                                                            : platform::IDCANCEL;
    });
    // The folder is asked for when the command runs, not at registration, and the command's status
    // is dropped.
    GetCommandManager().OnCommand(frameid::kInstructionGuides, [](int) {
        CBuildInstruction(g_fGetModelPath(), theApp.GetMainFrame()).RunGuideCommand();
    });
}
