// The main frame's services over its documents and the window commands that act on all of them.

#include "ladrion/shell/mainframedocs.h"

#include "ladrion/shell/childframe.h"
#include "ladrion/shell/frameids.h"
#include "ladrion/shell/mainframe.h"
#include "ladrion/shell/mdidocbase.h"
#include "ladrion/shell/tabgroups.h"
#include "ladrion/shell/tamberlinapp.h"
#include "ladrion/shell/toolbars.h"

#include "baslet/core/resourcecenter.h"
#include "platform/widgets/docmanager.h"
#include "platform/widgets/document.h"
#include "platform/widgets/mdichildframe.h"
#include "platform/widgets/view.h"
#include "platform/widgets/waitcursor.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QScreen>
#include <QWidget>

namespace {

// How near an edge a stored position may come before the sheet is moved inside.
constexpr int kEdgeMargin = 10;

} // namespace

// Turns a stored position into one on the screen. If either coordinate is kUnplacedSheet it
// returns false and leaves position untouched. Just the right and bottom edges are corrected.
bool FindSheetPosition(long x, long y, const QSize& sheet, const QRect& screen, QPoint& position) {
    if (x == kUnplacedSheet || y == kUnplacedSheet)
        return false;
    int left = int(x);
    int top = int(y);
    // QRect::right() is left + width - 1, hence the + 1. On a screen from 0 to 1919 with a sheet
    // 400 wide, x = 1909 stays, while x = 1910 moves to 1520.
    if (left >= screen.right() + 1 - kEdgeMargin)
        left = screen.right() + 1 - sheet.width();
    if (top >= screen.bottom() + 1 - kEdgeMargin)
        top = screen.bottom() + 1 - sheet.height();
    position = QPoint(left, top);
    return true;
}

// Returns a list of its own, so callers may destroy frames while they walk it. Subwindows of
// another class are left out.
QList<CMDIChildFrame*> CMainFrame::GetMDIChildFrames() const {
    QList<CMDIChildFrame*> frames;
    for (QMdiSubWindow* window : m_pTabGroups->SubWindows()) {
        if (auto* frame = qobject_cast<CMDIChildFrame*>(window))
            frames.append(frame);
    }
    return frames;
}

// Asks each document to save and closes its frame. A frame whose document refuses stays open, and
// the result is true in that case too.
bool CMainFrame::CloseDocumentWindows(bool exceptActive) {
    CMDIChildFrame* active = GetDocManager().GetActiveFrame();
    QList<CMDIChildFrame*> first;
    QList<CMDIChildFrame*> rest;
    for (CMDIChildFrame* frame : GetMDIChildFrames()) {
        if (exceptActive && frame == active)
            continue;
        // Without a query, or without a document, the frame lands in rest, and the order of the
        // windows is kept.
        CDocument* document = frame->GetActiveDocument();
        (document && m_closeFirstQuery && m_closeFirstQuery(document) ? first : rest).append(frame);
    }
    // Documents that live inside another one (the ladder blocks of a chart) are asked before it.
    for (CMDIChildFrame* frame : first + rest) {
        CDocument* document = frame->GetActiveDocument();
        // A false SaveModified() keeps this window open, but the loop goes on with the others.
        if (!document || document->SaveModified())
            frame->DestroyFrame();
    }
    return true;
}

// Stops at the first document that cannot be saved; those before it are saved already. Project
// saving reaches this through the saveAllDocuments hook.
bool CMainFrame::AllDocumentsSaved() {
    for (CMDIChildFrame* frame : GetMDIChildFrames()) {
        CDocument* document = frame->GetActiveDocument();
        if (document && document->IsModified() && !document->DoFileSave())
            return false;
    }
    return true;
}

void CMainFrame::CommitActiveEdit() {
    if (CView* view = GetDocManager().GetActiveView())
        view->CommitEdit();
}

void CMainFrame::RefreshAllDcPanes() {
    // The cast picks the documents that offer the interface and passes over the others, including
    // frames without a document.
    for (CMDIChildFrame* frame : GetMDIChildFrames()) {
        if (auto* document = dynamic_cast<IDcPaneDocument*>(frame->GetActiveDocument()))
            document->RefreshDcPane();
    }
}

CChildFrame* CMainFrame::FindFileFrame(int fileId) const {
    // The leading :: selects the free function; without it the method would call itself without
    // end.
    return ::FindFileFrame(fileId);
}

CMDIDocBase* CMainFrame::FindFileDocument(int fileId) const {
    CChildFrame* frame = FindFileFrame(fileId);
    return frame ? frame->GetDocument() : nullptr;
}

CLVTList* CMainFrame::FindFileLVTList(int fileId) const {
    CChildFrame* frame = FindFileFrame(fileId);
    return frame ? frame->GetLVTList() : nullptr;
}

// A file that is not open has nothing to save and counts as success.
bool CMainFrame::SaveFileIfOpen(int fileId) {
    CChildFrame* frame = FindFileFrame(fileId);
    return !frame || frame->SaveIfModified();
}

// An empty path changes just the title and keeps the document's path. UpdateTitle() comes last,
// once both values are set.
void CMainFrame::SetFileTitle(int fileId, const QString& path) {
    CMDIDocBase* document = FindFileDocument(fileId);
    if (!document)
        return;
    document->SetTitle(document->GetDisplayName());
    if (!path.isEmpty())
        document->SetPathName(path);
    document->UpdateTitle();
}

// Destroys the frame without calling SaveModified() first, unlike CloseDocumentWindows(). A caller
// that wants the changes kept uses SaveFileIfOpen() beforehand.
void CMainFrame::CloseFileWindow(int fileId) {
    if (CChildFrame* frame = FindFileFrame(fileId))
        frame->DestroyFrame();
}

// Follows the move of one entry in the file list, where the entries in between shift by one place.
// Moving 5 to 2 turns 5 into 2 and 2, 3, 4 into 3, 4, 5. Moving 2 to 5 turns 2 into 5 and 3, 4, 5
// into 2, 3, 4.
void CMainFrame::RenumberFileIds(int from, int to) {
    if (from == to)
        return;
    // Every document is looked at once, by its id before the move.
    for (CMDIChildFrame* frame : GetMDIChildFrames()) {
        auto* document = qobject_cast<CMDIDocBase*>(frame->GetActiveDocument());
        if (!document)
            continue;
        const int id = document->GetFileId();
        int renumbered = id;
        if (id == from)
            renumbered = to;
        else if (to < from && id >= to && id < from)
            renumbered = id + 1;
        else if (to > from && id > from && id <= to)
            renumbered = id - 1;
        // Ids outside the moved range stay the same, and their titles are not touched.
        if (renumbered == id)
            continue;
        document->SetFileId(renumbered);
        document->UpdateTitle();
    }
}

// Lists the paths of open IL, LD, SFC and ST programs, the active window's first.
QStringList CMainFrame::CollectOpenProgramNames(bool activeOnly) const {
    QList<CMDIChildFrame*> frames = GetMDIChildFrames();
    CMDIChildFrame* active = GetDocManager().GetActiveFrame();
    if (frames.removeOne(active))
        frames.prepend(active);
    QStringList names;
    for (CMDIChildFrame* frame : frames) {
        auto* document = qobject_cast<CMDIDocBase*>(frame->GetActiveDocument());
        tagFileProp entry;
        // A negative id must be ruled out before the cast, which would turn -1 into 4294967295.
        if (document && document->GetFileId() >= 0 &&
            theApp.GetFileProp(std::uint32_t(document->GetFileId()), entry)) {
            const std::uint32_t type = entry.dwType;
            if (type == FILE_TYPE_IL || type == FILE_TYPE_LD || type == FILE_TYPE_SFC || type == FILE_TYPE_ST)
                names << entry.strPath;
        }
        // The break lies outside the check above, so with activeOnly a first window that holds no
        // program gives an empty list.
        if (activeOnly)
            break;
    }
    return names;
}

void CMainFrame::MarkAllChangedInLD(bool rebuild) {
    for (CMDIChildFrame* frame : GetMDIChildFrames()) {
        auto* child = qobject_cast<CChildFrame*>(frame);
        // The cast yields null for other frame classes, and the kind check limits the call to
        // ladder documents.
        if (child && child->GetDocumentKind() == kLadderDocumentKind)
            child->GetDocument()->MarkAllChanged(rebuild);
    }
}

void CMainFrame::UpdateLadderCommentLines() {
    for (CMDIChildFrame* frame : GetMDIChildFrames()) {
        if (auto* document = qobject_cast<CMDIDocBase*>(frame->GetActiveDocument()))
            document->RebuildView();
    }
}

// Gives open documents their new paths after the project has moved. Documents without a file id or
// path are left out.
void CMainFrame::RepathDocuments() {
    const QString projectFolder = QFileInfo(theApp.GetProjectFilePath()).absolutePath();
    for (CMDIChildFrame* frame : GetMDIChildFrames()) {
        auto* document = qobject_cast<CMDIDocBase*>(frame->GetActiveDocument());
        if (!document || document->GetFileId() < 0 || document->GetPathName().isEmpty())
            continue;
        // A unit's file lies two levels below the project's folder (<project>/POUS/<file>).
        QDir folder = QFileInfo(document->GetPathName()).absoluteDir();
        // From /old/POUS/a this leads to /old. If the project now lies in /new, the folders differ
        // and the path is looked up again by id; if they match, it is kept.
        folder.cdUp();
        if (QDir::cleanPath(folder.absolutePath()) == QDir::cleanPath(projectFolder))
            continue;
        QString path;
        if (theApp.GetFileDataPathById(std::uint32_t(document->GetFileId()), path))
            document->SetPathName(path);
    }
}

void CMainFrame::ApplyEditorSettings() {
    // The wait cursor lasts until this object goes out of scope at the end of the function.
    const CWaitCursor wait;
    for (CMDIChildFrame* frame : GetMDIChildFrames()) {
        if (auto* document = dynamic_cast<IStyledTextDocument*>(frame->GetActiveDocument()))
            document->ApplyEditorSettings();
    }
}

// Decides whether the find commands are enabled. Without an active child frame the answer is
// false.
bool CMainFrame::IsActiveFileUnlocked() const {
    const auto* active = qobject_cast<CChildFrame*>(GetDocManager().GetActiveFrame());
    if (!active)
        return false;
    const int fileId = active->GetFileId();
    // The two variable tables are accepted by their fixed ids, before the lookup of file
    // properties that other files have to pass.
    if (fileId == int(CTamberlinApp::kFbVarTableId) || fileId == int(CTamberlinApp::kSysVarTableId))
        return true;
    tagFileProp entry;
    return fileId >= 0 && theApp.GetFileProp(std::uint32_t(fileId), entry) &&
           entry.dwProtect == FILE_PROTECT_NONE;
}

void CMainFrame::ShowFindReplace(int page, const QString& text) {
    CMDIChildFrame* active = GetDocManager().GetActiveFrame();
    auto* sheet = dynamic_cast<IFindReplaceSheet*>(m_pFindReplaceDlg);
    if (!sheet || !active || !active->GetActiveView())
        return;
    // The stored position is applied on the first showing only. Later calls leave the sheet where
    // the user has put it.
    if (!m_bFindSheetPlaced) {
        m_bFindSheetPlaced = true;
        long x = kUnplacedSheet;
        long y = kUnplacedSheet;
        CResourceCenter::GetData(u"FindDlgPos_X"_qs, x);
        CResourceCenter::GetData(u"FindDlgPos_Y"_qs, y);
        const QScreen* screen = this->screen() ? this->screen() : QApplication::primaryScreen();
        QPoint position;
        if (screen &&
            FindSheetPosition(x, y, m_pFindReplaceDlg->frameSize(), screen->availableGeometry(), position))
            m_pFindReplaceDlg->move(position);
    }
    m_pFindReplaceDlg->show();
    // The sheet learns its target before the page is chosen, so replace permission and target kind
    // are already set when ShowPage() runs.
    TellFindSheetTarget(*sheet, qobject_cast<CMDIDocBase*>(active->GetActiveDocument()),
                        GetActiveDocumentKind());
    sheet->ShowPage(page);
    if (!text.isEmpty())
        sheet->SetFindText(text);
    m_pFindReplaceDlg->raise();
    m_pFindReplaceDlg->activateWindow();
}

// Shared by ShowFindReplace() and UpdateFindReplaceTarget(), so both apply the same rules. Without
// a document, replacing is allowed.
void CMainFrame::TellFindSheetTarget(IFindReplaceSheet& sheet, const CMDIDocBase* document, int kind) {
    sheet.AllowReplace(!document || !document->IsEditLocked());
    const bool programText = kind == 0 || kind == 1 || kind == 2 || kind == 11 || kind == 18;
    sheet.SetTargetKind(programText ? 1 : 0);
}

// Keeps the sheet in step with the active window. With no active child frame it stays as it is; a
// child frame without a document closes it.
void CMainFrame::UpdateFindReplaceTarget() {
    auto* active = dynamic_cast<CChildFrame*>(GetDocManager().GetActiveFrame());
    if (!m_pFindReplaceDlg || !active)
        return;
    const CMDIDocBase* document = active->GetDocument();
    if (!document) {
        m_pFindReplaceDlg->close();
        return;
    }
    if (auto* sheet = dynamic_cast<IFindReplaceSheet*>(m_pFindReplaceDlg))
        TellFindSheetTarget(*sheet, document, active->GetDocumentKind());
}

QString CMainFrame::GetMessageString(int commandId) {
    return CMyToolBar::DescriptionText(commandId);
}

void CMainFrame::RegisterDocumentCommands() {
    using namespace frameid;
    ProjectHooks& hooks = theApp.GetProjectHooks();
    // The hooks capture this frame, so they must not be run after it is destroyed.
    hooks.saveAllDocuments = [this] { return AllDocumentsSaved(); };
    hooks.repathDocuments = [this] { RepathDocuments(); };
    const auto anyFrame = [this] { return !GetMDIChildFrames().isEmpty(); };
    AddCommand(
        kCloseAllWindows, [this] { CloseDocumentWindows(false); }, anyFrame);
    // Needs at least two windows, since with one there is no other to close.
    AddCommand(
        kCloseOtherWindows, [this] { CloseDocumentWindows(true); },
        [this] { return GetMDIChildFrames().size() > 1; });
    AddCommand(
        kSaveAllDocuments, [this] { AllDocumentsSaved(); }, anyFrame);
    // The find commands are offered once the sheet is there.
    for (const auto& [id, page] : {std::pair{kFind, 0}, {kReplace, 1}, {kGoTo, 3}}) {
        // The page number is captured by value and goes to the sheet's ShowPage(): 0 for find, 1
        // for replace, 3 for go to.
        AddCommand(
            id, [this, page] { ShowFindReplace(page, {}); }, [this] { return IsActiveFileUnlocked(); }, {},
            [this] { return m_pFindReplaceDlg != nullptr; });
    }
}
