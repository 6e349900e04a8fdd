// The project life cycle of the application: create, open, save, save as, convert an old project and open
// a second project for comparison. One project is open at a time.

#include "ladrion/shell/tamberlinapp.h"

#include "ladrion/shell/configtables.h"
#include "ladrion/shell/customsavedlg.h"
#include "ladrion/shell/frameids.h"
#include "ladrion/shell/mainframe.h"
#include "ladrion/shell/projproperty.h"
#include "ladrion/shell/shellconstants.h"

#include "baslet/core/csvdatamanager.h"
#include "baslet/core/datamanagecenter.h"
#include "baslet/core/filehelpers.h"
#include "baslet/core/languagetext.h"
#include "baslet/core/modelrecords.h"
#include "baslet/core/projcenter.h"
#include "baslet/sfc/sfcelembase.h"
#include "baslet/widgets/filedialogs.h"
#include "platform/messagebox.h"
#include "platform/widgets/docmanager.h"
#include "platform/widgets/waitcursor.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

// What the project dialog hands back.
struct ProjectDialogResult {
    QString name;
    QString folder;
    QString model;
    // The path of the model library. Its base name creates the model interfaces, and the model
    // code is looked up by the path.
    QString hardwareFile;
    QString description;
    int defaultEditor = 0;
    // Makes NewProject clear the old project out of the folder before it writes the new one.
    bool overwrite = false;
};

namespace {

// The template of the comparison document.
constexpr int kCompareTemplate = 19;
// Holds the dot, because it is appended to bare names and compared with the ends of file names.
const QString kProjectExtension = u".kprj"_qs;

// The project file chosen in the open dialog; empty when cancelled.
QString ChooseProjectFile() {
    QString path;
    if (!g_fGetFileNameByExt(path, kProjectExtension, Text("30"), Text("211112"), Text("211116")))
        return {};
    return path;
}

QString ProjectFolderOf(const QString& projectFile) {
    return QFileInfo(projectFile).absolutePath();
}

// The model library's name as the model interfaces are created from it.
QString LibraryName(const QString& hardwareFile) {
    // Only the last suffix is cut off, so a library "Lib/A.2.dll" gives "A.2".
    return QFileInfo(hardwareFile).completeBaseName();
}

// Whether the file can be read as a project; otherwise one message names it and what is wrong with it.
bool IsReadableProject(const QString& path) {
    // Each failing state has its own message key; only the unreadable file also shows the error
    // text. NotProject leaves the switch for the message after it.
    const CProjCenter::FileCheck check = CProjCenter::CheckFile(path);
    const unsigned type = platform::MB_OK | platform::MB_ICONERROR;
    switch (check.state) {
    case CProjCenter::FileState::Valid:
        return true;
    case CProjCenter::FileState::Unreadable:
        platform::MessageBoxByKey(u"3962002"_qs, type, path, check.error);
        return false;
    case CProjCenter::FileState::UnknownVersion:
        platform::MessageBoxByKey(u"3962001"_qs, type, path);
        return false;
    case CProjCenter::FileState::NotProject:
        break;
    }
    platform::MessageBoxByKey(u"3962000"_qs, type, path);
    return false;
}

// The project's own items in its folder: what a new project over an old one deletes.
bool IsProjectItem(const QFileInfo& entry) {
    // Compared without case, so "Upload" on disk matches "UpLoad" here. Outside these folders, any
    // file with the project extension counts, whatever its base name.
    static const QStringList folders = {u"POUS"_qs, u"DATA"_qs,   u"Release"_qs,
                                        u"Temp"_qs, u"UpLoad"_qs, u"Config"_qs};
    if (entry.isDir())
        return folders.contains(entry.fileName(), Qt::CaseInsensitive);
    return entry.fileName().endsWith(kProjectExtension, Qt::CaseInsensitive);
}

} // namespace

// Builds an empty centre and hub and makes them the open project; LoadFile or CreateDefaultFiles
// fills them afterwards. Callers close the open project first, and drop the pair again with
// DeleteProject when a later step fails.
bool CTamberlinApp::CreateProjectPair(const QString& path) {
    m_pProjectCentre = std::make_unique<CProjCenter>();
    SetProjCenter(m_pProjectCentre.get());
    m_pProjectHub = std::make_unique<CDataManageCenter>();
    m_pDataCenter = m_pProjectHub.get();
    m_pProjCenter->SetDataManageCenter(m_pDataCenter);
    // The centre gets these answers as callbacks, asked when it needs them. The second is how
    // changes in open documents come to count as changes of the project.
    m_pProjCenter->SetSupportedModelsQuery([] { return TheConfigTables().GetSupportedModels(); });
    m_pProjCenter->SetDocumentsModifiedQuery([] { return GetDocManager().AnyModified(); });
    m_pProjCenter->SetProjectFilePath(path);
    // The setter is static, so it has to be pointed at the new hub's list each time a pair is
    // made.
    CSFCElemBase::SetGVTList(m_pDataCenter->GetGVTList());
    m_pDataCenter->SetProjectPath(ProjectFolderOf(path));
    return true;
}

void CTamberlinApp::AddRecentFile(const QString& path) {
    m_recentFiles.Add(path);
    m_recentFiles.Save();
}

// The steps that opening and creating share. OpenProject has the project data loaded and the
// library imported; NewProject loads no data, and skips the import when the project is made for an
// upload.
bool CTamberlinApp::AfterProjectLoad(bool loadData, bool skipLibrary) {
    if (!m_pDataCenter)
        return true;
    TheConfigTables().LoadSystemElementComments(*m_pDataCenter);
    if (TheConfigTables().LoadSystemVars(*m_pDataCenter)) {
        SetVarsChanged();
        SetFbListChanged();
    }
    if (!skipLibrary)
        RunHook(m_projectHooks.importLibraryUnits);
    if (loadData && m_pProjCenter)
        m_pProjCenter->LoadProjectData();
    return true;
}

// Checks the file, gives up the open project, builds a new pair, loads it and then brings up the
// model. Until CloseProject runs, a failure leaves the old project open; after it, a failure in
// loading or in the model interfaces leaves no project open.
bool CTamberlinApp::OpenProject(const QString& path) {
    const CWaitCursor wait;
    // The project that is already open is not closed and read again; the caller gets false.
    if (m_pProjCenter && m_pProjCenter->GetProjectFilePath() == path)
        return false;
    // A file that is no project is found out before the open project is given up for it.
    if (!IsReadableProject(path))
        return false;
    if (m_pProjCenter) {
        if (!SaveModifiedProject())
            return false;
        CloseProject(false, true);
    }
    SetVarsChanged();
    SetFbListChanged();
    CreateProjectPair(path);
    // LoadFile takes this by reference, and the steps for older files below go by the value it
    // leaves here.
    int version = kProjectFileVersion;
    if (!m_pProjCenter->LoadFile(path, version)) {
        platform::MessageBoxByKey(u"210175"_qs, platform::MB_OK | platform::MB_ICONERROR);
        DeleteProject();
        return false;
    }
    m_pDataCenter->strModelName = m_pProjCenter->GetModel();

    // Older files gain the entries later versions have, and are written back at once.
    if (version == 10)
        m_pProjCenter->CreateFileProp(FILE_TYPE_LINKED, FILE_CATEGORY_NO_POU, CProjCenter::SUB_RANGE_LOW, {},
                                      0);
    // Version 10 passes both tests and gains two entries, while version 20 gains only this one.
    // The cross-reference paths are trimmed here because the file table has been loaded by now.
    if (version == 10 || version == 20) {
        m_pProjCenter->CreateFileProp(FILE_TYPE_ELEM_USAGE, FILE_CATEGORY_NO_POU, CProjCenter::SUB_RANGE_LOW,
                                      {}, 0);
        TrimCrossRefPaths();
    }
    // These two versions gain no entry here. They are only marked modified, so that the test below
    // writes them back.
    if (version == 23 || version == 236)
        m_pProjCenter->SetModified(true);
    if (m_pProjCenter->IsModified())
        m_pProjCenter->SaveFile();

    // Must come before SetHardwareFile, which is handed the hardware interface. No document has
    // been opened yet, so DeleteProject is enough to undo the work so far.
    if (!CreateModelDobrins(LibraryName(m_pProjCenter->GetHardwareFile()))) {
        platform::MessageBoxByKey(u"210300"_qs, platform::MB_OK | platform::MB_ICONERROR);
        DeleteProject();
        return false;
    }
    m_pDataCenter->SetHardwareFile(m_pProjCenter->GetHardwareFile(), m_pHardwareDobrin, 0);
    m_pDataCenter->SetModuleIdentifier(TheConfigTables().GetModelCode(m_pProjCenter->GetHardwareFile()));
    // Device files the Public folder lacks are copied there from the project before its data is
    // loaded. The source folder comes from the hub's project path, set in CreateProjectPair.
    LoadConfigFiles();
    AfterProjectLoad(true, false);
    RunHook(m_projectHooks.refreshWorkspace);
    AddRecentFile(path);
    if (m_pMainFrame)
        m_pMainFrame->UpdateFrameTitle(path);
    // The project stays open whatever the last steps give.
    if (!RunHook(m_projectHooks.loadInstructionLists))
        return true;
    // Reached only when the instruction lists were read; otherwise neither the first program nor
    // the instruction bar is touched.
    if (m_pMainFrame)
        m_pMainFrame->SetNeedsRecompile();
    OpenFirstProgram();
    if (m_pMainFrame)
        m_pMainFrame->UpdateInstructionBar(true);
    return true;
}

void CTamberlinApp::OnFileOpenProject() {
    const QString path = ChooseProjectFile();
    if (!path.isEmpty())
        OpenProject(path);
}

// False only while the frame is busy or monitoring; an entry that fails to open still counts as
// handled.
bool CTamberlinApp::OnRecentProject(int command) {
    if (m_pMainFrame && (m_pMainFrame->IsBusy() || m_pMainFrame->IsMonitoring()))
        return false;
    // The command's distance from the first id is the place in the list: first id plus 2 gives the
    // third entry. A place outside the list gives an empty path, which the next test ignores.
    const QString path = m_recentFiles.Files().value(command - frameid::kRecentFileFirst);
    if (path.isEmpty() || (m_pProjCenter && m_pProjCenter->GetProjectFilePath() == path))
        return true;
    // An entry goes when its file no longer opens, not when the person kept the open project.
    if (!OpenProject(path) &&
        (!m_pProjCenter || CProjCenter::CheckFile(path).state != CProjCenter::FileState::Valid)) {
        // Reached when no project is open after the failure, or when the file itself fails the
        // check. If the person cancelled the save question, the old project is still open and the
        // file is valid, so the entry stays.
        m_recentFiles.Remove(path);
        m_recentFiles.Save();
    }
    return true;
}

// On cancel the result keeps what the caller put into it; the fields are written only after the
// dialog was accepted.
bool CTamberlinApp::ShowProjectDialog(int mode, int defaultEditor, const QString& model,
                                      ProjectDialogResult& result) {
    CProjProperty dialog(mode, defaultEditor, model, {}, {}, m_pMainFrame.get());
    if (dialog.DoModal() != QDialog::Accepted)
        return false;
    result.name = dialog.GetProjectName();
    result.folder = dialog.GetSavePath();
    result.model = dialog.GetModelName();
    result.hardwareFile = dialog.GetModelIdentifier();
    result.description = dialog.GetDescription();
    result.defaultEditor = dialog.GetDefaultEditor();
    result.overwrite = dialog.IsOverwrite();
    return true;
}

bool CTamberlinApp::ClearProjectFolder(const QString& projectFile, bool inPlace) {
    // The project file goes first, and if it cannot be deleted nothing else in the folder has been
    // touched.
    if (QFileInfo::exists(projectFile) && !g_fSafeDelFile(projectFile)) {
        platform::MessageBoxByKey(u"210924"_qs, platform::MB_OK | platform::MB_ICONERROR, projectFile);
        return false;
    }
    // Only the old project's own items go; files of the user beside them stay. After an upload the
    // uploaded files wait in Upload and Temp.
    const QDir folder(ProjectFolderOf(projectFile));
    for (const QFileInfo& entry :
         folder.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)) {
        if (!IsProjectItem(entry))
            continue;
        if (entry.isDir()) {
            // Compared without case, as the folder is created under the name "UpLoad". In place,
            // POUS, DATA, Release and Config go while UpLoad and Temp stay; otherwise all six go.
            const bool kept = inPlace && (entry.fileName().compare(u"Upload"_qs, Qt::CaseInsensitive) == 0 ||
                                          entry.fileName().compare(u"Temp"_qs, Qt::CaseInsensitive) == 0);
            if (!kept)
                g_fDelDirTree(entry.absoluteFilePath(), 1);
        } else {
            g_fSafeDelFile(entry.absoluteFilePath());
        }
    }
    return true;
}

// Creates a project either from the dialog or, in place, over the open one with the same folder
// and name. The open project is closed before the new one is built, so a later failure can leave
// no project open.
bool CTamberlinApp::NewProject(int mode, const QString& model, int defaultEditor, bool inPlace) {
    if (mode != NEW_PROJECT && mode != NEW_FOR_UPLOAD)
        return false;
    ProjectDialogResult chosen;
    chosen.model = model;
    chosen.defaultEditor = defaultEditor;
    if (inPlace) {
        if (!m_pProjCenter || !m_pDataCenter)
            return false;
        // Folder and name are copied now, because CloseProject below destroys the centre and the
        // hub they come from.
        chosen.folder = m_pDataCenter->GetProjectPath();
        chosen.name = QFileInfo(m_pProjCenter->GetProjectFilePath()).completeBaseName();
        // In place no dialog supplies the library path, so it is looked up by the model's display
        // name. If several entries share the name, the last one counts.
        for (const tagZqmLib& lib : TheConfigTables().GetSupportedModels())
            if (lib.strDisplayName == model)
                chosen.hardwareFile = lib.strLibPath;
        chosen.overwrite = true;
    } else if (!ShowProjectDialog(mode, defaultEditor, model, chosen)) {
        return false;
    }
    if (m_pProjCenter) {
        // The question comes before anything is deleted, so cancelling it leaves the project and
        // its folder untouched.
        if (!SaveModifiedProject())
            return false;
        // A project made for an upload keeps the serial port open; a plain new project closes it.
        CloseProject(mode == NEW_FOR_UPLOAD, true);
    }
    // Folder "D:/Work/Press" and name "Press" give "D:/Work/Press/Press.kprj". In place this is
    // the file of the project just closed, which is why the folder is cleared only after the
    // close.
    const QString path = chosen.folder + u'/' + chosen.name + kProjectExtension;
    if (chosen.overwrite && !ClearProjectFolder(path, inPlace))
        return false;
    // Done before the pair exists, so a failure here has no new project to delete. The interfaces
    // of the previous project were released by CloseProject.
    if (!CreateModelDobrins(LibraryName(chosen.hardwareFile))) {
        platform::MessageBoxByKey(u"210300"_qs, platform::MB_OK | platform::MB_ICONERROR);
        return false;
    }
    SetVarsChanged();
    SetFbListChanged();
    CreateProjectPair(path);
    m_pDataCenter->strModelName = chosen.model;
    m_pDataCenter->SetHardwareFile(chosen.hardwareFile, m_pHardwareDobrin, 0);
    m_pDataCenter->SetModuleIdentifier(TheConfigTables().GetModelCode(chosen.hardwareFile));
    m_pProjCenter->SetProjectInfo(chosen.model, chosen.description, chosen.hardwareFile,
                                  chosen.defaultEditor);
    // The argument is true for a plain new project and false for one that an upload will fill.
    if (!m_pProjCenter->CreateDefaultFiles(mode == NEW_PROJECT)) {
        DeleteProject();
        return false;
    }
    // The subfolders are made with mkdir, which creates one level only, so the project folder
    // itself has to exist by now.
    CreateProjectFolders(chosen.folder);
    CreateInitialDataFiles();
    if (!m_pProjCenter->SaveFile()) {
        DeleteProject();
        return false;
    }
    AfterProjectLoad(false, mode == NEW_FOR_UPLOAD);
    if (m_pMainFrame) {
        m_pMainFrame->UpdateFrameTitle(path);
        m_pMainFrame->SetNeedsRecompile();
    }
    // A project for an upload stops here: it does not enter the recent files, the tree is not
    // refreshed and no program is opened.
    if (mode == NEW_FOR_UPLOAD)
        return true;
    AddRecentFile(path);
    RunHook(m_projectHooks.refreshWorkspace);
    // Unlike in OpenProject, unread instruction lists make the answer false, although the project
    // is already saved and stays open.
    if (!RunHook(m_projectHooks.loadInstructionLists))
        return false;
    OpenFirstProgram();
    if (m_pMainFrame)
        m_pMainFrame->UpdateInstructionBar(true);
    return true;
}

// True means the caller may go on and close the project, false that it must stop and leave the
// project open.
bool CTamberlinApp::SaveModifiedProject() {
    if (!m_pProjCenter)
        return true;
    // The project counts its open documents' changes, so that one question covers them all: closing the
    // project then closes them without a question of their own. What is still being typed counts too.
    if (m_pMainFrame)
        m_pMainFrame->CommitActiveEdit();
    if (!m_pProjCenter->IsModified())
        return true;
    const QString name = QFileInfo(m_pProjCenter->GetProjectFilePath()).completeBaseName();
    // Yes passes on the result of the save, so a failed save also stops the caller. No gives up
    // the changes, and any other answer counts as cancel.
    switch (
        platform::MessageBoxByKey(u"210047"_qs, platform::MB_YESNOCANCEL | platform::MB_ICONQUESTION, name)) {
    case platform::IDYES:
        return SaveAll();
    case platform::IDNO:
        return true;
    default:
        return false;
    }
}

bool CTamberlinApp::SaveAll() {
    return m_pProjCenter && SaveProject(false);
}

// The order matters: MoveProjectTo takes this list before and after the path change and pairs the
// entries by position. The hub must exist when this is called.
QStringList CTamberlinApp::HubDataFiles() const {
    return {GetFastMonitorPath(),
            m_pDataCenter->GetStructDataFileName(),
            m_pDataCenter->GetVarCompileDataFileName(),
            m_pDataCenter->GetFbVarFileName(),
            m_pDataCenter->GetSimulatorHoldFileName(),
            m_pDataCenter->GetInsIndexFileName()};
}

// Copies the project to the chosen place and points the centre, the hub and the open documents
// there; the files in the old folder stay. Only SaveProject calls it, after checking that centre
// and hub exist.
bool CTamberlinApp::MoveProjectTo(const QString& chosen) {
    const QString oldFile = m_pProjCenter->GetProjectFilePath();
    const QString oldFolder = m_pDataCenter->GetProjectPath();
    const QStringList oldHubFiles = HubDataFiles();
    QString newFile = QDir::fromNativeSeparators(chosen);
    // A choice without the extension is taken as a folder: "D:/Work/Press" becomes
    // "D:/Work/Press/Press.kprj". A choice with it, such as "D:/Work/A.kprj", puts the project
    // straight into "D:/Work".
    if (!newFile.endsWith(kProjectExtension, Qt::CaseInsensitive)) {
        QDir().mkpath(newFile);
        newFile = newFile + u'/' + QFileInfo(newFile).fileName() + kProjectExtension;
    }
    const QString newFolder = ProjectFolderOf(newFile);
    CreateProjectFolders(newFolder);

    // The centre lists its files once under the old path and once under the new one. The table
    // does not change in between, so entry n of one list belongs to entry n of the other.
    QStringList oldPaths;
    m_pProjCenter->CollectFilePaths(oldPaths);
    m_pProjCenter->SetProjectFilePath(newFile);
    m_pDataCenter->SetProjectPath(newFolder);
    QStringList newPaths;
    m_pProjCenter->CollectFilePaths(newPaths);
    QStringList copied;
    for (qsizetype n = 0; n < oldPaths.size() && n < newPaths.size(); ++n) {
        // Must stand before the remove below: where both paths are equal, the remove would delete
        // the source itself. Entries with no file on disk have nothing to copy.
        if (oldPaths[n] == newPaths[n] || !QFileInfo(oldPaths[n]).isFile())
            continue;
        // QFile::copy does not overwrite, so a file already at the target has to go first.
        QFile::remove(newPaths[n]);
        QFile source(oldPaths[n]);
        if (!source.copy(newPaths[n])) {
            // Nothing of the half-made copy stays, and the project keeps its old place.
            for (const QString& made : copied)
                QFile::remove(made);
            // Centre and hub go back together, so that both name the same folder again.
            m_pProjCenter->SetProjectFilePath(oldFile);
            m_pDataCenter->SetProjectPath(oldFolder);
            platform::MessageBoxByKey(u"210412"_qs, platform::MB_OK | platform::MB_ICONERROR,
                                      source.errorString());
            return false;
        }
        copied.append(newPaths[n]);
    }
    // The hub's own files follow only after every file of the table has arrived, so the way back
    // above never has to deal with them.
    const QStringList newHubFiles = HubDataFiles();
    for (qsizetype n = 0; n < oldHubFiles.size(); ++n)
        if (oldHubFiles[n] != newHubFiles[n] && QFileInfo(oldHubFiles[n]).isFile())
            g_CmdCopy(oldHubFiles[n], newHubFiles[n]);
    // Last, when both paths are final. The document save that follows in SaveProject then writes
    // into the new folder.
    RunHook(m_projectHooks.repathDocuments);
    return true;
}

// Writes the documents, the device files, the hub's data and the project file in this order, and
// then rebuilds what depends on them. With saveAs the project is moved first, so all of this lands
// in the new folder.
bool CTamberlinApp::SaveProject(bool saveAs) {
    if (!m_pProjCenter || !m_pDataCenter)
        return false;
    const CWaitCursor wait;
    if (saveAs) {
        // The dialog starts in the folder that holds the project's folder.
        const QString start = QFileInfo(ProjectFolderOf(m_pProjCenter->GetProjectFilePath())).absolutePath();
        CCustomSaveDlg dialog(start, Text("30") + u" (*.kprj);;"_qs + Text("211112") + u" (*)"_qs,
                              m_pMainFrame.get());
        // Lays an arrow over the wait cursor while the dialog is up. Override cursors form a
        // stack, so the restore must match this call to bring the wait cursor back.
        QApplication::setOverrideCursor(Qt::ArrowCursor);
        const bool chosen = dialog.exec() == QDialog::Accepted;
        QApplication::restoreOverrideCursor();
        if (!chosen || !MoveProjectTo(dialog.GetPathName()))
            return false;
    }
    if (!RunHook(m_projectHooks.saveAllDocuments)) {
        platform::MessageBoxByKey(u"210171"_qs, platform::MB_OK | platform::MB_ICONERROR);
        return false;
    }
    // The device files first: finding a CANopen slave's file may relink the slave, which the system block
    // then stores.
    CopyConfigFiles();
    m_pDataCenter->SaveAll(m_pProjCenter->GetFilePathByType(FILE_TYPE_SYSBLOCK));
    if (!SaveProjectFile()) {
        platform::MessageBoxByKey(u"210171"_qs, platform::MB_OK | platform::MB_ICONERROR);
        return false;
    }
    if (saveAs) {
        AddRecentFile(m_pProjCenter->GetProjectFilePath());
        if (m_pMainFrame)
            m_pMainFrame->UpdateFrameTitle(m_pProjCenter->GetProjectFilePath());
    }
    // The project file is written by now. A false from here on does not undo that, but callers
    // such as OpenProject still take it as a failed save and stop.
    SetVarsChanged();
    if (!RunHook(m_projectHooks.rebuildVarVerifierData))
        return false;
    return m_pDataCenter->SaveStructData() && RunHook(m_projectHooks.loadInstructionLists);
}

// Loads the old file into a centre of its own, copies the documents and writes that centre out
// under the new path. The old folder is only read from.
bool CTamberlinApp::ConvertOldProject() {
    const QString oldPath = ChooseProjectFile();
    if (oldPath.isEmpty())
        return false;
    // A local centre, separate from the open project, so cancelling the dialog below leaves the
    // open project as it was.
    CProjCenter old;
    old.SetProjectFilePath(oldPath);
    int version = 0;
    if (!old.LoadOldFormatFile(oldPath, version))
        return false;
    ProjectDialogResult chosen;
    if (!ShowProjectDialog(CProjProperty::MODE_CONVERT, old.GetDefaultEditor(), old.GetModel(), chosen))
        return false;
    if (m_pProjCenter) {
        if (!SaveModifiedProject())
            return false;
        CloseProject(false, true);
    }
    // CopyFolder refuses a target that does not exist, so the folders come first. While copying,
    // it replaces the old header of document files with the current one.
    CreateProjectFolders(chosen.folder);
    const QString oldFolder = ProjectFolderOf(oldPath);
    CopyFolder(oldFolder + u"/DATA"_qs, chosen.folder + u"/DATA"_qs);
    CopyFolder(oldFolder + u"/POUS"_qs, chosen.folder + u"/POUS"_qs);
    old.SetProjectInfo(chosen.model, chosen.description, chosen.hardwareFile, chosen.defaultEditor);
    const QString newPath = chosen.folder + u'/' + chosen.name + kProjectExtension;
    // Set before SaveFile, so that the converted project goes to the new place and not over the
    // old file.
    old.SetProjectFilePath(newPath);
    const bool written = old.SaveFile();
    old.Close();
    if (!written) {
        platform::MessageBoxByKey(u"210171"_qs, platform::MB_OK | platform::MB_ICONERROR);
        return false;
    }
    // Declining still counts as a finished conversion. The project that was open before has been
    // closed by then, so none is open.
    if (platform::MessageBoxByKey(u"210804"_qs, platform::MB_YESNO | platform::MB_ICONQUESTION) !=
        platform::IDYES)
        return true;
    return OpenProject(newPath);
}

// Saving comes first, so the open project's files are up to date for the comparison. SaveAll also
// fails without a project, so the centre used below is known to exist.
void CTamberlinApp::CompareWithProject() {
    if (!SaveAll())
        return;
    const QString path = ChooseProjectFile();
    if (path.isEmpty() || !IsReadableProject(path))
        return;
    // An earlier comparison is given up only now, when a readable project has been chosen.
    CloseCompareProject();
    // Set up by hand and not with CreateProjectPair, which would make this pair the open project.
    m_pCompareCenter = std::make_unique<CProjCenter>();
    m_pCompareHub = std::make_unique<CDataManageCenter>();
    m_pCompareCenter->SetDataManageCenter(m_pCompareHub.get());
    m_pCompareCenter->SetSupportedModelsQuery([] { return TheConfigTables().GetSupportedModels(); });
    m_pCompareCenter->SetProjectFilePath(path);
    m_pCompareHub->SetProjectPath(ProjectFolderOf(path));
    int version = kProjectFileVersion;
    if (!m_pCompareCenter->LoadFile(path, version)) {
        CloseCompareProject();
        platform::MessageBoxByKey(u"210175"_qs, platform::MB_OK | platform::MB_ICONERROR);
        return;
    }
    // The compared hub works with the open project's model interfaces, so both models must be the
    // same. The names are copied first because CloseCompareProject destroys the centre before the
    // message shows them.
    const QString ownModel = m_pProjCenter->GetModel();
    const QString otherModel = m_pCompareCenter->GetModel();
    if (ownModel != otherModel) {
        CloseCompareProject();
        platform::MessageBoxByKey(u"1134"_qs, platform::MB_OK | platform::MB_ICONWARNING, ownModel,
                                  otherModel);
        return;
    }
    m_pCompareHub->strModelName = otherModel;
    // The hardware interface is lent by the open project, not created anew; CloseCompareProject
    // therefore gives the interfaces back to the open project's hub.
    m_pCompareHub->SetHardwareFile(m_pProjCenter->GetHardwareFile(), m_pHardwareDobrin, 0);
    m_pCompareCenter->LoadProjectData();
    OpenProjectFile(kProjectCompareId, kCompareTemplate);
    // The file is released once its data is loaded and the comparison document opened; the centre
    // and the hub stay until CloseCompareProject.
    m_pCompareCenter->UnlockProjectFile();
}
