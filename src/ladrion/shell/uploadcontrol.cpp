// Upload into a project: the controller's program parts are read into the project's UpLoad folder, the
// compiler rebuilds sources from them in Temp, and the rebuilt files become the project's units and tables.
// Names that come from the controller become file names only when they are plain unit names that stay
// inside their folder; a refused one is reported and its file left in Temp.

#include "ladrion/maintenance/uploaddlg.h"
#include "ladrion/shell/controllercommands.h"
#include "ladrion/shell/mainframe.h"
#include "ladrion/shell/progressdlg.h"
#include "ladrion/shell/projecthooks.h"
#include "ladrion/shell/recentfilelist.h"
#include "ladrion/shell/shellglobals.h"
#include "ladrion/shell/tamberlinapp.h"

#include "baslet/core/base64coder.h"
#include "baslet/core/datamanagecenter.h"
#include "baslet/core/dobrininterfaces.h"
#include "baslet/core/errorcenter.h"
#include "baslet/core/filehelpers.h"
#include "baslet/core/ildata.h"
#include "baslet/core/modelrecords.h"
#include "baslet/core/poutable.h"
#include "baslet/core/projcenter.h"
#include "baslet/core/ucodecrypt.h"
#include "baslet/elements/customvardata.h"
#include "baslet/elements/varstructdata.h"
#include "baslet/sysblock/sysblockdata.h"
#include "compiler/compilerinterfaces.h"
#include "platform/messagebox.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

constexpr int kMaxUnitName = 32;

// Adds a record with the text of the key (and the name, when given) to the compile page.
void AddUploadMessage(const QString& key, const QString& name = {}) {
    // The error center takes over the record through the move, so it must be filled in completely
    // before AddMessage.
    auto record = std::make_unique<tagErrorMessage>();
    record->strMessage = g_language.GetString(key);
    if (!name.isEmpty())
        record->strMessage += u' ' + name;
    record->nPage = ERROR_PAGE_COMPILE;
    CErrorCenter::AddMessage(std::move(record));
}

// A name from the controller that may become a file name in folder: a plain name of bounded length whose
// file stays inside the folder.
bool IsSafeUploadName(const QString& name, const QString& folder) {
    // These tests look at the text alone and refuse ".." anywhere, so "a..b" is turned down too.
    // The path test below then confirms that the resulting file lies directly in the folder, not
    // in a subfolder.
    if (name.isEmpty() || name.size() > kMaxUnitName || name.contains(u'/') || name.contains(u'\\') ||
        name.contains(u"..") || name.startsWith(u'.'))
        return false;
    const QString root = QDir(folder).absolutePath();
    const QString target = QDir::cleanPath(QDir(root).absoluteFilePath(name));
    return QFileInfo(target).absolutePath() == root;
}

bool MoveFile(const QString& from, const QString& to) {
    // QFile::copy does not overwrite, so an old target has to go first. The result is also false
    // when the copy worked but the source could not be removed.
    QFile::remove(to);
    return QFile::copy(from, to) && QFile::remove(from);
}

QString Now() {
    return QDateTime::currentDateTime().toString(u"yyyy-MM-dd HH:mm:ss"_qs);
}

// Registers the file under its name: the record of that name is updated, else a new one added.
void RegisterFile(CProjCenter& project, tagFileProp record) {
    // Both times start as now; for a known name the creation time is put back below.
    record.strCreateTime = record.strModifyTime = Now();
    tagFileProp existing;
    if (project.FindFileByName(record.strName, existing)) {
        // The old file id is kept, so the existing record is replaced in its place instead of a
        // second one appearing under the same name.
        record.dwFileId = existing.dwFileId;
        record.strCreateTime = existing.strCreateTime;
        project.SetFileProp(existing.dwFileId, record, true);
        return;
    }
    project.AddFile(record, CProjCenter::ADD_PLAIN);
}

// The rebuilt tables of the Temp folder and where each goes.
struct RebuiltTable {
    const char16_t* file;
    // The text of this key becomes the name in the project; file is only the name on disk.
    const char16_t* labelKey;
    // A folder directly under the project folder. MoveFile does not create it.
    const char16_t* folder;
    std::uint32_t type;
};
// A new row is enough for a table that only has to be moved and registered. System block and data
// block rows also get steps by type in RestoreProjectFromUpload.
constexpr RebuiltTable kRebuiltTables[] = {
    {u"GlobalVarTbl.GVT", u"210053", u"POUS", FILE_TYPE_GVT},
    {u"AnyDrvTbl.adt", u"210351", u"POUS", FILE_TYPE_LINKED},
    {u"SysCfgInfo.SSC", u"210050", u"DATA", FILE_TYPE_SYSBLOCK},
    {u"DatBlock.DB", u"210055", u"DATA", FILE_TYPE_DB},
};

// Languages other than ST and IL get ".LD". The Temp source and the file in POUS both take their
// extension from here, so they match as long as the unit's language does not change in between.
QString SourceExtension(int language) {
    if (language == FILE_TYPE_ST)
        return u".ST"_qs;
    return language == FILE_TYPE_IL ? u".IL"_qs : u".LD"_qs;
}

// The model capability of a model library, read through interfaces made for it alone.
bool ReadModelCharacter(const QString& libraryPath, tagModCharacter& character, bool& known) {
    IHardwareDobrin* hardware = nullptr;
    IInstructionDobrin* instruction = nullptr;
    IDobrinCreater creater;
    // Only the base name of the given path is used: "x/abc.dll" leads to "abc.so" in the model
    // folder.
    const QString library = g_fGetModelPath() + u'/' + QFileInfo(libraryPath).completeBaseName() + u".so"_qs;
    const bool made = creater.CreateZQMDobrin(library, &hardware, &instruction) && hardware && instruction;
    // Two answers go back: the return value says whether the interfaces could be made, known
    // whether the model described itself. known is not touched when the creation failed.
    if (made)
        known = hardware->GetModCharacter(character) != 0;
    // Each interface is released on its own, since a failed creation may have delivered just one
    // of them.
    if (hardware)
        hardware->Release();
    if (instruction)
        instruction->Release();
    return made;
}

// A function block whose structure definition carries its text is restored as an IL unit of that text,
// with the structure's members as its variables and the unit's password; the unit's language becomes IL.
void RewriteFunctionBlockAsIL(tagPOUInfo& pou, const CVarStructData* structures, const QString& temp) {
    const CVarItem* structure = structures ? structures->FindStructByName(pou.strName) : nullptr;
    // Without a structure or its text the unit keeps its language and the source the compiler
    // rebuilt.
    if (!structure || structure->m_strSource.isEmpty())
        return;
    CILData unit;
    // The password arrives Base64 coded and has to be decoded before the unit gets it; an empty
    // one is not set at all.
    if (!pou.strPassword.isEmpty()) {
        CBase64Coder coder;
        coder.Decode(pou.strPassword);
        unit.SetPassword(coder.DecodedMessage());
    }
    unit.SetText(structure->m_strSource);
    unit.m_LVTList.m_nPOUType = CLVTList::POU_FB;
    auto variables = std::make_unique<CCustomVarData>();
    variables->SetLvtDataByStruct(*structure);
    unit.m_LVTList.SetVarData(std::move(variables));
    // The language changes only after the IL file is written. If saving fails, the caller goes on
    // with the rebuilt source in the old language. temp must end with a slash, as the name is
    // appended directly.
    if (unit.SaveFile(temp + pou.strName + SourceExtension(FILE_TYPE_IL)))
        pou.nLanguage = FILE_TYPE_IL;
}

} // namespace

// Identifies the controller, settles which project receives the upload, asks for the parts,
// transfers them and starts the rebuilding compiler. The units and tables enter the project later,
// in RestoreProjectFromUpload.
void CMainFrame::OnUpload() {
    if (g_bTraceRunning) {
        platform::MessageBoxByKey(u"1156"_qs, platform::MB_OK | platform::MB_ICONWARNING);
        return;
    }
    tagZQMInfo info;
    if (!IdentifyPLCModel(info))
        return;
    bool createAfter = false;
    if (theApp.IsProjectOpen()) {
        const int answer =
            platform::MessageBoxByKey(u"1133"_qs, platform::MB_YESNOCANCEL | platform::MB_ICONQUESTION);
        if (answer == platform::IDCANCEL)
            return;
        // Yes keeps the open project until the transfer has succeeded and makes the new one then.
        // After No, or with no project open, the new project is made at once, before anything is
        // transferred.
        createAfter = answer == platform::IDYES;
    }
    if (!createAfter && !theApp.NewProject(CTamberlinApp::NEW_FOR_UPLOAD, info.strText1, 0, false))
        return;
    CDataManageCenter* hub = theApp.GetDataCenter();
    // Kept as a copy because dropNewProject still needs the path after the project is closed.
    const QString project = hub->GetProjectPath();
    // A project made for this upload is removed again when the upload does not happen.
    const auto dropNewProject = [&] {
        // With createAfter the open project was there before the upload, so it must not be
        // deleted.
        if (createAfter)
            return;
        theApp.SaveModifiedProject();
        theApp.CloseProject(false, true);
        g_fDelDirTree(project, 1);
    };
    // The restore goes by which files exist in Temp, so leftovers of an earlier transfer must be
    // gone before this one starts.
    ClearTransferFolders(true);

    CUpLoadDlg options(this);
    options.m_bSupportElemMemory = info.HasFlag(kZQMFlagElemMemory) ? 1 : 0;
    int memoryType = hub->GetElemMemoryType();
    bool customVars = hub->IsSupportCustomVar() != 0;
    // The hub still describes the project that was open before, which may be for another model, so
    // the capabilities are read from the library of the identified controller.
    if (createAfter) {
        tagModCharacter character;
        bool known = false;
        if (!ReadModelCharacter(info.strText2, character, known)) {
            platform::MessageBoxByKey(u"210300"_qs, platform::MB_OK | platform::MB_ICONERROR);
            return;
        }
        if (known) {
            memoryType = character.ElemMemoryType;
            customVars = character.SupportCustomVar != 0;
        } else {
            // A model that does not describe itself is not offered the variable part.
            customVars = false;
        }
    }
    options.m_nElemMemoryType = memoryType;
    // Both sides have to agree: the model must support custom variables and the controller must
    // report the flag.
    options.m_bSupportVar = customVars && info.HasFlag(kZQMFlagVarsAndName) ? 1 : 0;
    if (options.DoModal() != CScrollDialog::IDOK) {
        dropNewProject();
        return;
    }

    // Kept in a member because RestoreProjectFromUpload needs it after this function and its
    // dialog are gone.
    m_bUserCodeUploaded = options.m_bApplication;
    m_nOperation = OPERATION_UPLOAD;
    CProgressDlg::Parts parts;
    parts.program = options.m_bApplication != 0;
    parts.globalVars = options.m_bApplication != 0; // the global variables come with the program
    parts.sysBlock = options.m_bSysBlock != 0;
    parts.dataBlock = options.m_bUserData != 0;
    parts.varPart = options.m_bSupportVar != 0;
    tagElemMemoryFlag elemMemory = options.m_ElemMemoryFlag;
    CProgressDlg progress(CProgressDlg::MODE_UPLOAD, parts, 2, project, info.HasFlag(kZQMFlagLongFrames),
                          &info, elemMemory.strFilePath.isEmpty() ? nullptr : &elemMemory, 2, this);
    progress.DoModal();
    if (!progress.AllSucceeded()) {
        // Each failure after the operation was set must return it to idle; on success it still
        // reads OPERATION_UPLOAD when this function ends.
        m_nOperation = OPERATION_IDLE;
        dropNewProject();
        return;
    }
    if (createAfter && !theApp.NewProject(CTamberlinApp::NEW_FOR_UPLOAD, info.strText1, 0, true)) {
        m_nOperation = OPERATION_IDLE;
        return;
    }
    ShowOutputBar(true);
    if (CErrorCenter* store = CErrorCenter::Instance())
        store->ClearMessage(ERROR_PAGE_COMPILE);
    AddUploadMessage(u"211002"_qs);
    // The hub is fetched again because NewProject may have replaced the one used so far. It needs
    // the current interfaces before it is handed to the compiler.
    hub = theApp.GetDataCenter();
    hub->SetDobrin(theApp.GetHardwareDobrin(), theApp.GetInstructionDobrin(), theApp.GetCommLinkedDobrin());
    ICompileExecuter* compiler = ICompilerCreater().CreateCompiler(nullptr, this, CMP_REBUILD, hub);
    compiler->Run();
    compiler->Release();
}

// Takes over what the rebuild left in Temp: tables and element memory first, then units, variable
// files and program code. The project information is written last, and only then is the unit table
// released, since names, notes and description are read from it.
void CMainFrame::RestoreProjectFromUpload() {
    AddUploadMessage(u"211003"_qs);
    // Open windows hold data of files that are about to be replaced, so they close first.
    CloseDocumentWindows(false);
    CDataManageCenter* hub = theApp.GetDataCenter();
    CProjCenter* project = theApp.GetProjCenter();
    if (!hub || !project)
        return;
    const QString folder = hub->GetProjectPath();
    const QString temp = folder + u"/Temp/"_qs;
    const QString upload = folder + u"/UpLoad/"_qs;
    const QString release = folder + u"/Release/"_qs;

    for (const RebuiltTable& table : kRebuiltTables) {
        const QString name = QString::fromUtf16(table.file);
        // A missing file means this part was not rebuilt; the project's own table then stays.
        if (!QFileInfo::exists(temp + name))
            continue;
        tagFileProp record;
        record.strName = g_language.GetString(QString::fromUtf16(table.labelKey));
        record.strPath = folder + u'/' + QString::fromUtf16(table.folder) + u'/' + name;
        record.dwType = table.type;
        record.dwCategory = FILE_CATEGORY_NO_POU;
        // Without the file no record is made, so no entry points to a table that did not arrive.
        if (!MoveFile(temp + name, record.strPath))
            continue;
        RegisterFile(*project, record);
        if (table.type == FILE_TYPE_SYSBLOCK) {
            // The system block in memory is reloaded to match the new file.
            if (CSysBlockData* sysBlock = hub->GetSysBlock())
                sysBlock->LoadFile(record.strPath);
            QFile::remove(release + u"PLCAPP.SSC"_qs);
            QFile::copy(upload + u"PLCAPP.SSC"_qs, release + u"PLCAPP.SSC"_qs);
        } else if (table.type == FILE_TYPE_DB) {
            // Only the Release copy of PLCAPP.DB is encrypted; the one in UpLoad stays as
            // received. DatBlock.DB is copied unchanged.
            QFile::remove(release + u"PLCAPP.DB"_qs);
            if (QFile::copy(upload + u"PLCAPP.DB"_qs, release + u"PLCAPP.DB"_qs))
                CUCodeCrypt::UCodeFileEncrypt(release + u"PLCAPP.DB"_qs);
            QFile::remove(release + u"DatBlock.DB"_qs);
            QFile::copy(upload + u"DatBlock.DB"_qs, release + u"DatBlock.DB"_qs);
        }
    }
    if (QFileInfo::exists(temp + u"PLCELEM.elem"_qs)) {
        // The project chooses the path of the element memory file, so the entry is created first
        // and the rebuilt file is then moved to the path found by its id.
        const std::uint32_t id =
            theApp.NewProgramFile(FILE_CATEGORY_NO_POU, FILE_TYPE_ELEM_MEMORY, false, 0, {});
        QString path;
        if (id && theApp.GetFileDataPathById(id, path))
            MoveFile(temp + u"PLCELEM.elem"_qs, path);
    }

    CPOUTable* pous = hub->GetPOUTable();
    // Each entry is a copy, so a change of language below does not reach the unit table.
    for (tagPOUInfo pou : pous->GetPOUInfoList()) {
        if (!IsSafeUploadName(pou.strName, folder + u"/POUS"_qs)) {
            AddUploadMessage(u"219011"_qs, pou.strName);
            continue;
        }
        // This must come before the source path is built: a block rewritten as IL is then picked
        // up as ".IL" instead of its old file.
        if (pou.nSubType == FILE_CATEGORY_FB)
            RewriteFunctionBlockAsIL(pou, hub->GetStructData(), temp);
        const QString source = temp + pou.strName + SourceExtension(pou.nLanguage);
        // A library unit goes to the public folder, not into the project, and gets no record. An
        // export already there is kept, and the Temp source is removed either way.
        if (pou.bLibrary) {
            const QString exported = CTamberlinApp::GetPublicPath() + u'/' + pou.strName + u".EXP"_qs;
            if (!QFileInfo::exists(exported))
                QFile::copy(source, exported);
            QFile::remove(source);
            continue;
        }
        const QString target = folder + u"/POUS/"_qs + pou.strName + SourceExtension(pou.nLanguage);
        if (!MoveFile(source, target))
            continue;
        tagFileProp record;
        record.strName = pou.strName;
        record.strPath = target;
        record.dwType = std::uint32_t(pou.nLanguage);
        record.dwCategory = std::uint32_t(pou.nSubType);
        record.nNumber = pou.nSubType == FILE_CATEGORY_FC ? 0 : pou.nSubId;
        record.dwProtect = std::uint32_t(pou.nEncrypted);
        if (pou.nLanguage == FILE_TYPE_LD)
            record.lstSavedNotes = record.lstCurrentNotes = pou.notes;
        // The main program is found by the fixed name "MAIN" and its record is changed in place,
        // which keeps its file id. Without such a record it is registered like the other units.
        if (pou.nSubType == FILE_CATEGORY_MAIN) {
            tagFileProp main;
            if (project->FindFileByName(u"MAIN"_qs, main)) {
                // An old MAIN.LD is removed when MAIN.ST arrives. With equal paths the file is the
                // one just moved here, and removing it would lose the program.
                if (!main.strPath.isEmpty() && main.strPath != target)
                    QFile::remove(main.strPath);
                main.strPath = target;
                main.strName = pou.strName;
                main.dwType = record.dwType;
                main.strModifyTime = main.strCreateTime = Now();
                main.lstSavedNotes = main.lstCurrentNotes = record.lstSavedNotes;
                project->SetFileProp(main.dwFileId, main, true);
                continue;
            }
        }
        RegisterFile(*project, record);
    }
    for (const QString& name : pous->GetVarNameArray()) {
        // The suffix counts towards the limit of 32, so a variable table name may have at most 28
        // characters.
        if (!IsSafeUploadName(name + u".var"_qs, folder + u"/DATA"_qs)) {
            AddUploadMessage(u"219011"_qs, name);
            continue;
        }
        tagFileProp record;
        record.strName = name;
        record.strPath = folder + u"/DATA/"_qs + name + u".var"_qs;
        record.dwType = FILE_TYPE_USER_VARS;
        record.dwCategory = FILE_CATEGORY_NO_POU;
        // A table whose file cannot be moved gets an empty one, so that the record below has a
        // file to point to.
        if (!MoveFile(temp + name + u".var"_qs, record.strPath))
            CCustomVarData().SaveFile(record.strPath);
        RegisterFile(*project, record);
    }
    if (m_bUserCodeUploaded) {
        QFile::remove(release + u"PLCAPP.UCD"_qs);
        if (MoveFile(upload + u"PLCAPP.UCD"_qs, release + u"PLCAPP.UCD"_qs))
            CUCodeCrypt::UCodeFileEncrypt(release + u"PLCAPP.UCD"_qs);
        // Cleared so that a later restore without a program does not look for this file again.
        m_bUserCodeUploaded = 0;
    }

    // Only the description comes from the controller; the other values are written back as they
    // were.
    project->SetProjectInfo(project->GetModel(), pous->GetProjectDescription(), project->GetHardwareFile(),
                            project->GetDefaultEditor());
    // The entries of pous must not be used after this point.
    pous->ReleasePOUTbl();
    theApp.AfterProjectLoad(true, false);
    if (const auto& refresh = theApp.GetProjectHooks().refreshWorkspace)
        refresh();
    theApp.GetRecentFiles().Add(project->GetProjectFilePath());
    theApp.GetRecentFiles().Save();
    theApp.SaveAll();
    theApp.OpenFirstProgram();
    AddUploadMessage(u"211004"_qs);
}
