/*
 * Loads and saves the project's unit documents through memory: opening decrypts the file and runs
 * Serialize over the plain bytes, saving serializes first and then encrypts to the path. The
 * protection read on opening is kept in the document and handed back to the encrypter on saving.
 * The file id links the document to its project entry, which supplies its display name, category
 * and number. Monitoring, online edit and lock states are passed on to the CLVTPane among the
 * views, if there is one, and checker results are turned into message texts according to the
 * unit's category.
 */
#include "ladrion/shell/mdidocbase.h"

#include "ladrion/shell/lvtpane.h"
#include "ladrion/shell/mainframe.h"
#include "ladrion/shell/tamberlinapp.h"

#include "baslet/core/checkresult.h"
#include "baslet/core/crypter.h"
#include "baslet/core/csvdatamanager.h"
#include "baslet/core/errorcenter.h"
#include "baslet/core/lvtlist.h"
#include "baslet/core/projcenter.h"
#include "baslet/ladder/ldelement.h"
#include "platform/archive.h"
#include "platform/exceptions.h"
#include "platform/file.h"
#include "platform/messagebox.h"
#include "platform/widgets/view.h"
#include "platform/widgets/waitcursor.h"

#include <QApplication>
#include <QFileInfo>

namespace {

// The title buffer holds 516 UTF-16 units with its terminating zero.
constexpr int kTitleLimit = 515;
const QString kModifiedMark = QStringLiteral(" *");
// The highest provisional subroutine number; numbers above it are final ones not yet given.
constexpr int kLastFinalNumber = 256;

// One writer shared by all documents, created on first use; DoFileSave skips it while it is empty.
CMDIDocBase::ProjectFileWriter& FileWriter() {
    static CMDIDocBase::ProjectFileWriter writer;
    return writer;
}

// The framework's report of a failed load or save: the text of the key with the file's name.
void ReportSaveLoadFailure(const QString& key, const QString& path) {
    platform::MessageBoxByKey(key, platform::MB_OK | platform::MB_ICONERROR, QFileInfo(path).fileName());
}

const CMainFrame* Frame() {
    return theApp.GetMainFrame();
}

} // namespace

void CMDIDocBase::SetProjectFileWriter(ProjectFileWriter writer) {
    FileWriter() = std::move(writer);
}

CMDIDocBase::CMDIDocBase() {
    OnCommand(
        ID_FILE_SAVE, [this](int) { DoFileSave(); }, [this](CCmdUI& ui) { ui.Enable(NeedsSave()); });
    connect(this, &CDocument::modifiedChanged, this, [this] { UpdateTitle(); });
}

CMDIDocBase::~CMDIDocBase() = default;

// The project's display name wins over the title passed in. The result is remembered without the
// modified mark, and UpdateTitle builds on it.
void CMDIDocBase::SetTitle(const QString& title) {
    const QString name = theApp.GetFileDisplayName(m_nFileId);
    CDocument::SetTitle(name.isEmpty() ? title : name);
    m_strDisplayName = GetTitle();
}

void CMDIDocBase::SetPathName(const QString& path, bool) {
    // Only a null path is turned away; an empty string that is not null still goes through.
    if (path.isNull())
        return;
    // No unit file ever enters the recent-file list.
    CDocument::SetPathName(path, false);
}

// Decryption comes before DeleteContents, so when DecryptProg returns false the present contents
// stay. An exception at any stage empties the document instead.
bool CMDIDocBase::OnOpenDocument(const QString& path) {
    CMemFile memory;
    CProtection protection;
    try {
        if (!CCrypter::DecryptProg(path, memory, kDocHeaderLength, kDocCryptFlagPos, 0, &protection,
                                   CCrypter::CallToken()))
            return false;
    } catch (const CException&) {
        DeleteContents();
        ReportSaveLoadFailure(QStringLiteral("219001"), path);
        return false;
    }
    memory.SeekToBegin();
    DeleteContents();
    // The flag is set for the duration of loading and cleared below only after Serialize and Close
    // have both succeeded.
    SetModifiedFlag(true);
    try {
        CWaitCursor wait;
        CArchive ar(&memory, CArchive::load, 4096);
        ar.m_strFileName = path;
        // A file with no decrypted bytes opens as an empty document, since Serialize would have
        // nothing to read.
        if (memory.GetLength() > 0)
            Serialize(ar);
        ar.Close();
    } catch (const CFileException& e) {
        DeleteContents();
        // This cause has a text of its own, shown without the file name. CFileException has to be
        // caught ahead of its base CException, or this branch would never run.
        if (e.m_cause == CFileException::Cause(2))
            platform::MessageBoxByKey(QStringLiteral("210174"), platform::MB_OK);
        else
            ReportSaveLoadFailure(QStringLiteral("219001"), path);
        return false;
    } catch (const CException&) {
        DeleteContents();
        ReportSaveLoadFailure(QStringLiteral("219001"), path);
        return false;
    }
    SetModifiedFlag(false);
    // Applied last, so that ApplyProtection runs on a fully loaded document.
    SetProtection(protection);
    return true;
}

void CMDIDocBase::SetProtection(const CProtection& protection) {
    m_Protection = protection;
    ApplyProtection(protection);
}

// The whole document is serialized to memory before the encrypter is given the path, so an
// exception from Serialize is reported before anything is encrypted.
bool CMDIDocBase::OnSaveDocument(const QString& path) {
    CMemFile memory;
    try {
        CWaitCursor wait;
        CArchive ar(&memory, CArchive::store, 32768);
        ar.m_strFileName = path;
        Serialize(ar);
        ar.Close();
    } catch (const CException&) {
        ReportSaveLoadFailure(QStringLiteral("219002"), path);
        return false;
    }
    memory.SeekToBegin();
    // No message is shown here on failure; the modified flag stays set, so the document still
    // counts as unsaved.
    if (!CCrypter::EncryptProg(memory, path, m_Protection, kDocHeaderLength, kDocCryptFlagPos, 0))
        return false;
    SetModifiedFlag(false);
    return true;
}

// True means the caller may go on. Cancel and a failed save both return false, so edits are given
// up only when the person declines to save.
bool CMDIDocBase::SaveModified() {
    if (!IsModified())
        return true;
    QString name = GetDocName();
    if (name.isEmpty())
        name = g_language.GetString(QStringLiteral("211113"));
    switch (platform::MessageBoxByKey(QStringLiteral("211115"),
                                      platform::MB_YESNOCANCEL | platform::MB_ICONQUESTION, name)) {
    case platform::IDCANCEL:
        return false;
    case platform::IDYES:
        return DoFileSave();
    default:
        // Discarded edits may have changed the block's interface.
        if (CLVTList* list = GetLVTList();
            list && (list->m_nPOUType == CLVTList::POU_FB || list->m_nPOUType == CLVTList::POU_FC))
            theApp.SetFbListChanged();
        return true;
    }
}

QString CMDIDocBase::GetDocName() const {
    return theApp.GetFileDisplayName(m_nFileId);
}

bool CMDIDocBase::DoFileSave() {
    const QFileInfo file(GetPathName());
    // Saving only overwrites: a file that has been removed or made read-only is reported, not
    // created anew.
    if (!file.exists() || !file.isWritable()) {
        platform::MessageBoxByKey(QStringLiteral("210587"), platform::MB_OK, GetPathName());
        return false;
    }
    if (!DoSave(GetPathName(), true))
        return false;
    CProjCenter* centre = theApp.GetProjCenter();
    tagFileProp entry;
    if (centre && m_nFileId >= 0 && centre->GetFileProp(std::uint32_t(m_nFileId), entry) &&
        entry.nNumber > kLastFinalNumber) {
        // Numbers are given only after a successful save, so a failed one uses none up. An entry
        // numbered 257 gets a new number here, one numbered 256 keeps its own.
        entry.nNumber = centre->AllocSubId(CProjCenter::SUB_RANGE_LOW);
        centre->SetFileProp(entry.dwFileId, entry, true);
        // Called after SetFileProp, so that the writer finds the new number in the project entry.
        if (FileWriter())
            FileWriter()();
    }
    return true;
}

int CMDIDocBase::GetFileCategory() const {
    tagFileProp entry;
    CProjCenter* centre = theApp.GetProjCenter();
    // The test for a negative id comes before the cast, which would otherwise turn -1 into a huge
    // valid-looking id.
    if (centre && m_nFileId >= 0 && centre->GetFileProp(std::uint32_t(m_nFileId), entry))
        return int(entry.dwCategory);
    return FILE_CATEGORY_NO_POU;
}

void CMDIDocBase::SetFileId(int fileId) {
    // The id is stored first because GetFileCategory looks the entry up by it.
    m_nFileId = fileId;
    const int kind = GetFileCategory();
    if (CLVTPane* pane = FindLVTView(); pane && kind != FILE_CATEGORY_NO_POU)
        pane->SetPOUType(kind);
}

void CMDIDocBase::UpdateTitle() {
    if (m_strDisplayName.isEmpty())
        m_strDisplayName = GetTitle();
    if (m_strDisplayName.isEmpty())
        return;
    const QString mark = IsModified() ? kModifiedMark : QString();
    // The name is shortened, never the mark: with the two-character mark 513 units of the name
    // remain, without it 515.
    const QString title = m_strDisplayName.left(kTitleLimit - mark.size()) + mark;
    // The base class is called directly; this class's own SetTitle would store the marked text as
    // the display name. An unchanged title is not set again.
    if (title != GetTitle())
        CDocument::SetTitle(title);
}

void CMDIDocBase::SetZoom(int) {
    // The zoom value is not used here; the views are only told to update.
    UpdateAllViews(nullptr, 0);
}

bool CMDIDocBase::SetMonitorMode(int state) {
    if (CLVTPane* pane = FindLVTView())
        pane->SetMonitorMode(state == 1);
    return true;
}

bool CMDIDocBase::SetOnlineEditMode(int state) {
    if (CLVTPane* pane = FindLVTView())
        pane->SetOnlineEditMode(state);
    return true;
}

// A busy frame locks editing in every mode; monitoring locks it unless online edit is on. Without
// a main frame nothing is locked.
bool CMDIDocBase::IsEditLocked() const {
    const CMainFrame* frame = Frame();
    if (!frame)
        return false;
    if (frame->IsBusy())
        return true;
    return frame->IsMonitoring() && !frame->IsOnlineEdit();
}

bool CMDIDocBase::NeedsSave() const {
    const CMainFrame* frame = Frame();
    return !(frame && frame->IsBusy()) && IsModified();
}

void CMDIDocBase::SetUnlocked(bool unlocked) {
    m_bUnlocked = unlocked;
    if (unlocked)
        ApplyLockToLVTView();
}

// The first matching view is taken, and null is a normal result that callers check. FindEditView
// is the counterpart, returning the first view of another type.
CLVTPane* CMDIDocBase::FindLVTView() const {
    for (CView* view : GetViews()) {
        if (auto* pane = dynamic_cast<CLVTPane*>(view))
            return pane;
    }
    return nullptr;
}

CView* CMDIDocBase::FindEditView() const {
    for (CView* view : GetViews()) {
        if (!dynamic_cast<CLVTPane*>(view))
            return view;
    }
    return nullptr;
}

void CMDIDocBase::ApplyLockToLVTView() {
    if (CLVTPane* pane = FindLVTView())
        pane->SetLocked(IsLocked());
}

void CMDIDocBase::ReloadViews() {
    UpdateAllViews(nullptr);
    RefreshLVTView();
}

void CMDIDocBase::RefreshLVTView() {
    if (CLVTPane* pane = FindLVTView())
        pane->RefreshRows();
}

// True means there is nothing to report, and outText is then left as it was. False means the check
// code is not allowed in this unit: code 1 in a main unit gives E1113, in a subroutine nothing.
bool CMDIDocBase::ReportCheckResult(const tagCheckResult* result, bool show, int context,
                                    QString& outText) const {
    if (!result)
        return true;
    const int category = GetFileCategory();
    const QString name = CLDElement::GetInsByCheckRet(*result, 0);
    QString code;
    QString argument = name;
    switch (result->nCheckCode) {
    case 0:
        // In context 0 only STL and RET are refused, whatever the category; in other contexts the
        // instruction is refused outside the main unit.
        if (context == 0 ? (result->strInstruction == u"STL" || result->strInstruction == u"RET")
                         : category != FILE_CATEGORY_MAIN)
            code = QStringLiteral("E1112");
        break;
    case 1:
        if (category != FILE_CATEGORY_SUB)
            code = QStringLiteral("E1113");
        break;
    case 2:
        if (category != FILE_CATEGORY_INTERRUPT)
            code = QStringLiteral("E1114");
        break;
    case 3:
        if ((result->wInsClass == 5 || result->wInsClass == 6) && context == 2)
            code = QStringLiteral("E1117");
        break;
    case 4:
        if (context != 2)
            code = QStringLiteral("E1119");
        break;
    case 5:
        if (category == FILE_CATEGORY_INTERRUPT || category == FILE_CATEGORY_FB ||
            category == FILE_CATEGORY_FC)
            code = QStringLiteral("E1118");
        // Clearing makes the string null, which later selects the message text without formatting
        // an argument into it.
        argument.clear();
        break;
    case 6:
        if (category == FILE_CATEGORY_FC)
            code = QStringLiteral("E1145");
        argument.clear();
        break;
    case 7:
        if (category == FILE_CATEGORY_FB)
            code = QStringLiteral("E0021");
        argument = result->strInstruction;
        break;
    case 65535:
        code = QStringLiteral("E0001");
        break;
    default:
        break;
    }
    if (code.isEmpty())
        return true;
    tagErrorMessage message;
    message.strCode = code;
    CErrorCenter::GetMessageText(&message);
    outText = argument.isNull() ? message.strMessage : platform::FormatText(message.strMessage, argument);
    if (show)
        platform::ShowMessageBox(outText, platform::MB_OK);
    return false;
}
