/*
 * Loads and saves a document through an archive in memory and keeps its views linked to it.
 * Opening reads the whole file, empties the document and runs Serialize; saving runs Serialize
 * into memory first and hands the bytes to the file only when that succeeded. A close request runs
 * CanCloseFrame, SaveModified, DoFileSave, DoSave and OnSaveDocument in turn, and a false from the
 * save travels back up as a refusal to close.
 */
#include "platform/widgets/document.h"

#include "platform/archive.h"
#include "platform/exceptions.h"
#include "platform/file.h"
#include "platform/fileutil.h"
#include "platform/messagebox.h"
#include "platform/widgets/doctemplate.h"
#include "platform/widgets/mdichildframe.h"
#include "platform/widgets/view.h"

#include <QFile>
#include <QFileInfo>

CDocument::CDocument() = default;

CDocument::~CDocument() {
    // Views that outlive the document lose their link here, so their destructors no longer call
    // RemoveView on it.
    for (const QPointer<CView>& view : m_views) {
        if (view)
            view->m_pDocument = nullptr;
    }
}

CMDIChildFrame* CDocument::GetFrame() const {
    return qobject_cast<CMDIChildFrame*>(parent());
}

void CDocument::SetTitle(const QString& title) {
    if (title == m_title)
        return;
    m_title = title;
    emit titleChanged(m_title);
}

void CDocument::SetPathName(const QString& path, bool) {
    m_path = path;
    // Only an empty title is filled from the path: /a/x.ld gives x.ld, and a later save as /a/y.ld
    // changes the path but keeps that title.
    if (m_title.isEmpty())
        SetTitle(QFileInfo(path).fileName());
}

void CDocument::SetModifiedFlag(bool modified) {
    if (modified == m_bModified)
        return;
    m_bModified = modified;
    emit modifiedChanged(modified);
}

bool CDocument::OnNewDocument() {
    DeleteContents();
    m_path.clear();
    SetModifiedFlag(false);
    return true;
}

bool CDocument::OnOpenDocument(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    CMemFile memory(file.readAll());
    DeleteContents();
    try {
        CArchive ar(&memory, CArchive::load);
        Serialize(ar);
        ar.Close();
    } catch (const CException&) {
        DeleteContents();
        return false;
    }
    // Cleared after Serialize, because loading may itself have set the flag.
    SetModifiedFlag(false);
    return true;
}

bool CDocument::OnSaveDocument(const QString& path) {
    CMemFile memory;
    try {
        CArchive ar(&memory, CArchive::store);
        Serialize(ar);
        ar.Close();
    } catch (const CException&) {
        return false;
    }
    // An exception in Serialize has already returned, so a half-written body does not reach the
    // file; on failure the modified flag stays as it was.
    if (!platform::SaveFileAtomic(path, memory.Detach()))
        return false;
    SetModifiedFlag(false);
    return true;
}

void CDocument::OnCloseDocument() {
    DeleteContents();
}

void CDocument::Serialize(CArchive&) {}

bool CDocument::SaveModified() {
    return !IsModified() || DoFileSave();
}

bool CDocument::CanCloseFrame(CMDIChildFrame*) {
    return SaveModified();
}

bool CDocument::DoFileSave() {
    return DoSave(m_path);
}

bool CDocument::DoSave(const QString& path, bool replace) {
    QString target = path;
    if (target.isEmpty()) {
        const QString filter = m_pTemplate ? m_pTemplate->GetDocString(CDocTemplate::filterName) : QString();
        std::optional<QString> chosen = platform::PromptSaveFile({}, m_title, filter);
        // A cancelled prompt and an empty name both count as not saved, which also stops a close
        // that asked for the save.
        if (!chosen || chosen->isEmpty())
            return false;
        target = *chosen;
    }
    if (!OnSaveDocument(target))
        return false;
    if (replace)
        SetPathName(target, true);
    return true;
}

QList<CView*> CDocument::GetViews() const {
    QList<CView*> views;
    for (const QPointer<CView>& view : m_views) {
        if (view)
            views.append(view);
    }
    return views;
}

void CDocument::AddView(CView* view) {
    if (!view || m_views.contains(view))
        return;
    // A view belongs to one document at a time, so the old one drops it before the link is
    // overwritten.
    if (view->m_pDocument)
        view->m_pDocument->RemoveView(view);
    m_views.append(view);
    view->m_pDocument = this;
}

void CDocument::RemoveView(CView* view) {
    m_views.removeAll(view);
    if (view && view->m_pDocument == this)
        view->m_pDocument = nullptr;
}

void CDocument::UpdateAllViews(CView* sender, qint64 hint, QObject* hintObject) {
    // GetViews returns a copy, so an OnUpdate that adds or removes views does not disturb this
    // loop.
    for (CView* view : GetViews()) {
        if (view != sender)
            view->OnUpdate(sender, hint, hintObject);
    }
}
