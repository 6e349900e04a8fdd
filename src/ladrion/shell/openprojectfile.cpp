// Opening project entries in their editors, adding units, and the names and counts of entries.

#include "ladrion/shell/childframe.h"
#include "ladrion/shell/lvtpane.h"
#include "ladrion/shell/mdidocbase.h"
#include "ladrion/shell/mdiupdatelock.h"
#include "ladrion/shell/passworddlg.h"
#include "ladrion/shell/positionview.h"
#include "ladrion/shell/tamberlinapp.h"

#include "baslet/core/basedata.h"
#include "baslet/core/crypter.h"
#include "baslet/core/csvdatamanager.h"
#include "baslet/core/datamanagecenter.h"
#include "baslet/core/ildata.h"
#include "baslet/core/lvtlist.h"
#include "baslet/core/projcenter.h"
#include "baslet/core/texthelpers.h"
#include "baslet/elements/customvardata.h"
#include "baslet/ladder/lddata.h"
#include "baslet/sysblock/sysblockinfo.h"
#include "platform/messagebox.h"
#include "platform/widgets/docmanager.h"
#include "platform/widgets/doctemplate.h"
#include "platform/widgets/view.h"
#include "platform/widgets/waitcursor.h"

#include <QApplication>
#include <QFile>
#include <QIcon>
#include <QMdiArea>

#include <map>

namespace {

// OpenFileAtPosition accepts this bare name as well as the file name the data centre reports, so a
// caller may point at the FB variable table without knowing its full path.
const QString kFbVarFileName = QStringLiteral("FbVarData.data");

// Sets the flag for the time of one call.
class FlagScope {
public:
    // m_old takes the flag's value before the body overwrites it, and the destructor puts that
    // value back instead of zero. Nested scopes on one flag therefore unwind correctly. Copying is
    // deleted because a copy would restore the flag a second time.
    FlagScope(int& flag, int value) : m_flag(flag), m_old(flag) { m_flag = value; }
    ~FlagScope() { m_flag = m_old; }
    FlagScope(const FlagScope&) = delete;
    FlagScope& operator=(const FlagScope&) = delete;

private:
    int& m_flag;
    int m_old;
};

// The main program counts as a unit here too; only FILE_CATEGORY_NO_POU entries, such as tables,
// are left out.
bool IsProgramUnit(const tagFileProp& entry) {
    return entry.dwCategory != FILE_CATEGORY_NO_POU;
}

// The entries a project operation visits: not removed.
template <typename Visit> void ForEachEntry(const CProjCenter* centre, Visit visit) {
    // Without a project nothing is visited, so callers keep their starting result: a count of 0 or
    // a flag of false. The visitor can't stop the loop, so one that wants the first match has to
    // guard itself, as FindFileIdByPath does with its found flag.
    if (!centre)
        return;
    for (const tagFileProp& entry : centre->GetFileList()) {
        if (!entry.bRemoved)
            visit(entry);
    }
}

// True when the password opens the unit's file in either of its stored forms.
bool PasswordMatches(const QString& path, const QString& password) {
    // Nothing passed in tells which stored form the file has, so both are tried. The call must
    // succeed and also report a match; match starts at 0 in each round so that no result carries
    // over.
    for (int form : {0, 1}) {
        int match = 0;
        if (CCrypter::VerifyPSW(path, password, kDocHeaderLength, match, form) && match)
            return true;
    }
    return false;
}

// The title of a new document of a fixed template, empty for none.
QString FixedTitle(int index, std::uint32_t fileId) {
    switch (index) {
    case 7:
        return g_language.GetString(QStringLiteral("210051"));
    case 10:
        return g_language.GetString(QStringLiteral("210369"));
    case 12:
        return g_language.GetString(QStringLiteral("210835"));
    case 14:
        return g_language.GetString(QStringLiteral("210772"));
    // Two tables share template 17 and are told apart by the file id alone. Another id yields an
    // empty title, which OpenProjectFile takes as "leave the title as it is".
    case 17:
        if (fileId == CTamberlinApp::kFbVarTableId)
            return g_language.GetString(QStringLiteral("211033"));
        if (fileId == CTamberlinApp::kSysVarTableId)
            return g_language.GetString(QStringLiteral("211032"));
        return {};
    case 19:
        return g_StrTrimBracket(g_language.GetString(QStringLiteral("200267")));
    default:
        return {};
    }
}

// Closes the frame of a document that cannot show its item, so that no empty window stays behind.
void DropDocument(CDocument* document) {
    // A document without a frame has no window to remove and is left alone.
    if (CMDIChildFrame* frame = document->GetFrame())
        delete frame;
}

// The window icon of a program unit by its category: main program, subroutine, interrupt routine, function
// block or function; none for other entries.
QIcon CategoryIcon(std::uint32_t category) {
    // Built once, on the first call. FILE_CATEGORY_SUB, for example, gives
    // ":/shell/bitmaps/360.xpm". A category outside the map gives a null icon, which
    // OpenProjectFile tests for before it touches the frame.
    static const std::map<std::uint32_t, int> kIcons = {{FILE_CATEGORY_MAIN, 359},
                                                        {FILE_CATEGORY_SUB, 360},
                                                        {FILE_CATEGORY_INTERRUPT, 361},
                                                        {FILE_CATEGORY_FB, 601},
                                                        {FILE_CATEGORY_FC, 601}};
    const auto found = kIcons.find(category);
    return found == kIcons.end() ? QIcon()
                                 : QIcon(QStringLiteral(":/shell/bitmaps/%1.xpm").arg(found->second));
}

} // namespace

// The unlocked ids belong to the project being replaced. File ids can recur in the next project,
// so keeping the set would make a different unit count as unlocked. The former centre is not
// deleted here.
void CTamberlinApp::SetProjCenter(CProjCenter* centre) {
    m_pProjCenter = centre;
    m_unlockedUnits.clear();
}

CDocTemplate* CTamberlinApp::GetTemplate(int index) const {
    return GetDocManager().GetTemplate(index);
}

// Works in two ways. With kByFileType the entry's own type selects the template, and the entry's
// file is checked and loaded; with a fixed index the entry is never looked up and the template
// opens a document without a path. A frame already open for the id is activated and reused, so its
// password is not asked for again. Returns null when a check, the password or the opening fails.
CMDIDocBase* CTamberlinApp::OpenProjectFile(std::uint32_t fileId, int templateIndex) {
    if (CChildFrame* frame = FindFileFrame(int(fileId))) {
        frame->ActivateFrame();
        return frame->GetDocument();
    }
    const bool byType = templateIndex == kByFileType;
    CDocTemplate* docTemplate = nullptr;
    tagFileProp entry;
    bool unlocked = false;
    if (!byType) {
        docTemplate = GetTemplate(templateIndex);
        if (!docTemplate)
            return nullptr;
    } else {
        if (!m_pProjCenter || !m_pProjCenter->GetFileProp(fileId, entry)) {
            platform::MessageBoxByKey(QStringLiteral("210172"), platform::MB_OK);
            return nullptr;
        }
        // Library units have no editor to open, so the request ends without a message, unlike the
        // missing entries and files around it.
        if (entry.dwLibrary || entry.dwProtect == FILE_PROTECT_LIBRARY)
            return nullptr;
        docTemplate = GetTemplate(int(entry.dwType));
        if (!docTemplate || entry.strPath.isEmpty()) {
            platform::MessageBoxByKey(QStringLiteral("210172"), platform::MB_OK);
            return nullptr;
        }
        if (!QFile::exists(entry.strPath)) {
            platform::MessageBoxByKey(QStringLiteral("210350"), platform::MB_OK, entry.strPath);
            return nullptr;
        }
        // The file is read before anything is asked of it: a damaged file is no protected unit, and only a
        // file in the protected form has a password to ask for.
        const CCrypter::DocumentForm form = IsProgramUnit(entry) || entry.dwProtect != FILE_PROTECT_NONE
                                                ? CCrypter::FormOf(entry.strPath, kDocHeaderLength)
                                                : CCrypter::DocumentForm::Plain;
        if (form == CCrypter::DocumentForm::Unreadable) {
            platform::MessageBoxByKey(QStringLiteral("3962003"), platform::MB_OK | platform::MB_ICONERROR,
                                      GetFileDisplayName(int(fileId)), entry.strPath);
            return nullptr;
        }
        // Both conditions must hold before a password is asked for. In all other cases unlocked
        // stays false and the document is told so further down.
        if (entry.dwProtect != FILE_PROTECT_NONE && form == CCrypter::DocumentForm::Protected) {
            const std::optional<QString> password = platform::PromptPassword(
                g_language.GetString(QStringLiteral("398")), QString(), CPassWordDlg::kMaxLength);
            // No value means the prompt gave no password, and the call ends quietly. An empty
            // string is still a value and goes through PasswordMatches like any other.
            if (!password)
                return nullptr;
            if (!PasswordMatches(entry.strPath, *password)) {
                platform::MessageBoxByKey(QStringLiteral("210374"), platform::MB_OK);
                return nullptr;
            }
            unlocked = true;
            m_unlockedUnits.insert(fileId);
        }
    }

    // Taken only after the message boxes and the password prompt are done, and held until the
    // function returns, so it also covers the title, the icon and a document that is dropped
    // again.
    CMdiUpdateLock lock;
    CDocument* opened = nullptr;
    if (byType) {
        // The flag is raised only while the main program loads. For any other entry it is set to
        // the value it already has, so an opening nested inside that of the main program leaves
        // the flag at 1.
        FlagScope opening(m_bOpeningMainProgram,
                          entry.dwCategory == FILE_CATEGORY_MAIN ? 1 : m_bOpeningMainProgram);
        opened = docTemplate->OpenDocumentFile(entry.strPath, true);
    } else {
        opened = docTemplate->OpenDocumentFile(QString(), true);
    }
    // The cast gives null for a failed opening and also for a document of another class. The
    // second case has already created a window, which has to be closed here.
    auto* document = qobject_cast<CMDIDocBase*>(opened);
    if (!document) {
        if (opened)
            DropDocument(opened);
        return nullptr;
    }
    document->SetFileId(int(fileId));
    document->SetUnlocked(unlocked);
    QIcon icon;
    GetFileIcon(fileId, &icon);
    // Entries that are no program unit have a null icon, and their frame keeps the one it came
    // with.
    if (CMDIChildFrame* frame = document->GetFrame(); frame && !icon.isNull())
        frame->setWindowIcon(icon);

    if (byType) {
        document->SetTitle(QString());
        if (entry.dwType == FILE_TYPE_ST && entry.dwCategory == FILE_CATEGORY_FC)
            document->MarkAllChanged(true);
    } else {
        const QString title = FixedTitle(templateIndex, fileId);
        // Template 13 is of no use without its item, so a failed load closes the window and
        // returns null. For templates 14 and 17 below, the result of the load is ignored and the
        // document stays open.
        if (templateIndex == 13 && !document->LoadProjectItem()) {
            DropDocument(document);
            return nullptr;
        }
        if (!title.isEmpty())
            document->SetTitle(title);
        if (templateIndex == 14 || templateIndex == 17)
            document->LoadProjectItem();
        // Set a second time after LoadProjectItem, so that the fixed title stands whatever the
        // load did to it.
        if (templateIndex == 17 && !title.isEmpty())
            document->SetTitle(title);
    }
    document->UpdateTitle();
    return document;
}

// Also true when the file was open already, since OpenProjectFile then returns the existing
// document.
bool CTamberlinApp::OpenProjectFileByPath(const QString& path) {
    std::uint32_t fileId = 0;
    return FindFileIdByPath(path, fileId) && OpenProjectFile(fileId) != nullptr;
}

// Opens the entry with id 1, but only if it is unprotected. The test comes before OpenProjectFile
// because that call could put up a password prompt.
CMDIDocBase* CTamberlinApp::OpenFirstProgram() {
    tagFileProp entry;
    if (!m_pProjCenter || !m_pProjCenter->GetFileProp(1, entry) || entry.dwProtect != FILE_PROTECT_NONE)
        return nullptr;
    return OpenProjectFile(1);
}

// True means that the document could be opened, not that the position was reached: a view that is
// no CPositionView, or a missing table pane, is passed over without an error. The FB variable
// table and the local table use p1 only, as their row.
bool CTamberlinApp::OpenFileAtPosition(const QString& path, int p1, int p2, int p3, int p4, int lvt) {
    CMDIDocBase* document = nullptr;
    // Tested before the lookup by path because this table is opened by its fixed id and template,
    // not through a project entry.
    if (path == kFbVarFileName || (m_pDataCenter && path == m_pDataCenter->GetFbVarFileName())) {
        document = OpenProjectFile(kFbVarTableId, 17);
        if (!document)
            return false;
        if (auto* view = dynamic_cast<CPositionView*>(document->FindEditView()))
            view->GotoPosition(p1, 0, -1, -1);
        return true;
    }
    std::uint32_t fileId = 0;
    if (!FindFileIdByPath(path, fileId))
        return false;
    document = OpenProjectFile(fileId);
    if (!document)
        return false;
    if (lvt) {
        if (CLVTPane* pane = document->FindLVTView())
            pane->GotoRow(p1);
    } else if (auto* view = dynamic_cast<CPositionView*>(GetDocManager().GetActiveView())) {
        // The position goes to the active view, not to one asked of the document, so this relies
        // on OpenProjectFile having just made the document's window the active one.
        view->GotoPosition(p1, p2, p3, p4);
    }
    return true;
}

// Finds the source position of a step of the compiled program and opens it. A step inside an FB
// instance belongs to the file of the instance's type; any other step is tried on each remaining
// program unit in list order until one of them resolves it and opens.
void CTamberlinApp::GotoProgramStep(int step) {
    CWaitCursor wait;
    CCustomVarData* compiled = m_pDataCenter ? m_pDataCenter->GetVarCompileData() : nullptr;
    const CVarItem* instance = compiled ? compiled->FindVarByStep(step) : nullptr;
    // Inside an instance, steps count from the start of that instance: step 130 in one that starts
    // at 100 is step 30 of the FB's own file. Without an instance the step is used unchanged.
    const int unitStep = instance ? step - instance->m_nStepStart : step;
    if (!m_pProjCenter)
        return;
    for (const tagFileProp& listed : m_pProjCenter->GetFileList()) {
        if (listed.bRemoved || listed.dwLibrary || listed.dwProtect == FILE_PROTECT_LIBRARY)
            continue;
        if (instance) {
            if (listed.dwCategory != FILE_CATEGORY_FB ||
                listed.strName.compare(instance->m_strTypeName, Qt::CaseInsensitive) != 0)
                continue;
        } else if (listed.dwCategory == FILE_CATEGORY_NO_POU || listed.dwCategory == FILE_CATEGORY_FB) {
            // FBs are skipped because their steps are reached only through an instance.
            continue;
        }
        const QString& path = listed.strPath;
        if (listed.dwType == FILE_TYPE_IL || listed.dwType == FILE_TYPE_ST) {
            CILData data;
            // A file that can't be read and a step it doesn't hold both end as a negative line,
            // and the search moves on.
            const int line = data.OpenFile(path, 0) ? data.GetLineByStep(unitStep) : -1;
            if (line >= 0 && OpenFileAtPosition(path, line, 0, -1, -1, 0))
                return;
        } else if (listed.dwType == FILE_TYPE_LD) {
            CLDData data;
            long row = 0;
            long col = 0;
            if (data.OpenFile(path, 0) && data.GetElemCoorByStep(row, col, unitStep) &&
                OpenFileAtPosition(path, int(row), int(col), -1, -1, 0))
                return;
        }
        // Reached only for the unit whose name matches the instance's type. No other unit can hold
        // the step, so the search ends even though this one did not resolve it.
        if (instance)
            return;
    }
}

// Creates the entry, writes its first file and opens it on request. Returns the new id, or 0
// without a project. kDefaultEditorType is resolved only for subroutines, interrupt routines, FBs
// and FCs: project setting 1 gives IL, 3 gives ST and everything else LD. For other categories the
// type is passed on as given.
std::uint32_t CTamberlinApp::NewProgramFile(std::uint32_t category, std::uint32_t type, bool open,
                                            std::uint32_t folderId, const QString& name) {
    if (!m_pProjCenter)
        return 0;
    if (category == FILE_CATEGORY_SUB || category == FILE_CATEGORY_INTERRUPT ||
        category == FILE_CATEGORY_FB || category == FILE_CATEGORY_FC) {
        if (type == kDefaultEditorType) {
            switch (m_pProjCenter->GetDefaultEditor()) {
            case 1:
                type = FILE_TYPE_IL;
                break;
            case 3:
                type = FILE_TYPE_ST;
                break;
            default:
                type = FILE_TYPE_LD;
                break;
            }
        }
        // Subroutines, interrupt routines, FBs and FCs are not written in SFC.
        if (type == FILE_TYPE_SFC)
            type = FILE_TYPE_LD;
    }
    const std::uint32_t fileId = m_pProjCenter->CreateFileProp(type, category, 0, name, folderId);
    tagFileProp entry;
    // The entry is read back because its path is needed for writing. The file has to be written
    // before OpenProjectFile runs, which refuses an entry whose file does not exist.
    if (m_pProjCenter->GetFileProp(fileId, entry))
        WriteInitialDataFile(entry);
    if (open)
        OpenProjectFile(fileId);
    return fileId;
}

// False for an entry without a path, a type without a data object or a failed save.
bool CTamberlinApp::WriteInitialDataFile(const tagFileProp& entry) {
    const QString& path = entry.strPath;
    if (path.isEmpty())
        return false;
    if (entry.dwType == FILE_TYPE_USER_VARS)
        return CCustomVarData().SaveFile(path) != 0;
    std::unique_ptr<CBaseData> data = GetProjectData(int(entry.dwType));
    if (!data)
        return false;
    // A fresh data object does not know its category, so it is set before the save.
    data->m_LVTList.m_nPOUType = int(entry.dwCategory);
    return data->SaveFile(path) != 0;
}

// Writes each file whether or not one is already there, so call it only while the files hold
// nothing worth keeping. A failed save does not stop the others.
void CTamberlinApp::CreateInitialDataFiles() {
    ForEachEntry(m_pProjCenter, [this](const tagFileProp& entry) { WriteInitialDataFile(entry); });
}

// The comparison is exact, including case, and the first match wins. fileId is left untouched when
// nothing matches.
bool CTamberlinApp::FindFileIdByPath(const QString& path, std::uint32_t& fileId) const {
    bool found = false;
    ForEachEntry(m_pProjCenter, [&](const tagFileProp& entry) {
        if (!found && entry.strPath == path) {
            fileId = entry.dwFileId;
            found = true;
        }
    });
    return found;
}

bool CTamberlinApp::GetFileDataPathById(std::uint32_t fileId, QString& path) const {
    tagFileProp entry;
    if (!m_pProjCenter || !m_pProjCenter->GetFileProp(fileId, entry))
        return false;
    path = entry.strPath;
    return true;
}

// The id is signed so that a negative one can be refused before the cast to unsigned, which would
// turn it into a huge id. Tables with a fixed role get a translated name; all other entries show
// the name stored in the project.
QString CTamberlinApp::GetFileDisplayName(int fileId) const {
    tagFileProp entry;
    if (fileId < 0 || !m_pProjCenter || !m_pProjCenter->GetFileProp(std::uint32_t(fileId), entry))
        return {};
    switch (entry.dwType) {
    case FILE_TYPE_GVT:
        return g_language.GetString(m_pDataCenter && m_pDataCenter->IsSupportCustomVar()
                                        ? QStringLiteral("211029")
                                        : QStringLiteral("210053"));
    case FILE_TYPE_DB:
        return g_language.GetString(QStringLiteral("210055"));
    case FILE_TYPE_CROSSREF:
        return g_language.GetString(QStringLiteral("210051"));
    case FILE_TYPE_LINKED:
        return g_language.GetString(QStringLiteral("210351"));
    case FILE_TYPE_ELEM_USAGE:
        return g_language.GetString(QStringLiteral("210369"));
    default:
        return entry.strName;
    }
}

// Returns the category and fills the icon only when a pointer is given. For an unknown id the icon
// stays as the caller set it.
int CTamberlinApp::GetFileIcon(std::uint32_t fileId, QIcon* icon) const {
    tagFileProp entry;
    if (!m_pProjCenter || !m_pProjCenter->GetFileProp(fileId, entry))
        return FILE_CATEGORY_NO_POU;
    if (icon)
        *icon = CategoryIcon(entry.dwCategory);
    return int(entry.dwCategory);
}

// The kind of a cam, or -1 when there is no such cam. Negative indexes are refused first because
// the casts to size_t below would wrap them.
int CTamberlinApp::GetCamKind(int camIndex) const {
    const tagSysBlockInfo* info = m_pDataCenter ? m_pDataCenter->GetSysBlockInfoPtr() : nullptr;
    if (!info || camIndex < 0)
        return -1;
    if (m_pDataCenter->IsCamModelSupportNew() != 0)
        return size_t(camIndex) < info->CamList.size() ? info->CamList[size_t(camIndex)].wType : -1;
    // The older models: four records that carry their kind, or eight cam tables.
    switch (m_pDataCenter->GetCamCout()) {
    case 4:
        return size_t(camIndex) < info->CamSetting.size() ? info->CamSetting[size_t(camIndex)].wType : -1;
    // The eight tables carry no kind of their own, so an index inside the list reports 0 and one
    // past its end -1.
    case 8:
        return size_t(camIndex) < info->CamSetting5.size() ? 0 : -1;
    default:
        return -1;
    }
}

// Library entries are counted too, unlike in the two checks below.
int CTamberlinApp::CountFilesOfType(std::uint32_t type) const {
    int count = 0;
    ForEachEntry(m_pProjCenter, [&](const tagFileProp& entry) { count += entry.dwType == type ? 1 : 0; });
    return count;
}

// Protected library units don't count; a protected main program does.
bool CTamberlinApp::HasProtectedProgramUnits() const {
    bool found = false;
    ForEachEntry(m_pProjCenter, [&](const tagFileProp& entry) {
        found = found || (IsProgramUnit(entry) && !entry.dwLibrary && entry.dwProtect != FILE_PROTECT_NONE);
    });
    return found;
}

bool CTamberlinApp::HasSTPrograms() const {
    bool found = false;
    ForEachEntry(m_pProjCenter, [&](const tagFileProp& entry) {
        found = found || (entry.dwType == FILE_TYPE_ST && !entry.dwLibrary);
    });
    return found;
}
