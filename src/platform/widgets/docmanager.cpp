/*
 * Owns the document templates and follows which frame is active across the known MDI areas. An
 * area's activation signal goes to FrameActivated, which tells the old and the new frame, and then
 * the command actions are refreshed. Frames are not stored in a list but gathered from the areas
 * at each request, so the result follows what is open. Areas and the last active frame are held by
 * QPointer and turn null when they are deleted.
 */
#include "platform/widgets/docmanager.h"

#include "platform/widgets/commandmanager.h"
#include "platform/widgets/doctemplate.h"
#include "platform/widgets/document.h"
#include "platform/widgets/mdichildframe.h"
#include "platform/widgets/view.h"

#include <QApplication>
#include <QMdiArea>

#include <algorithm>

namespace {

// The view that holds widget, inside a child frame; null elsewhere.
CView* ViewOf(QWidget* widget) {
    // The nearest view above the widget, or the widget itself, decides the result: if it has no
    // parent frame, the search ends with null.
    for (QWidget* w = widget; w; w = w->parentWidget()) {
        if (auto* view = qobject_cast<CView*>(w))
            return view->GetParentFrame() ? view : nullptr;
    }
    return nullptr;
}

} // namespace

void CDocManager::SetMdiArea(QMdiArea* area) {
    m_pMdiArea = area;
    m_pActiveArea = area;
    // A known area already has its connection; a second one would report each activation twice. It
    // has still become the active area above.
    if (!area || m_areas.contains(area))
        return;
    m_areas.removeAll(nullptr);
    m_areas.append(area);
    // Focus changes are reported for the whole application, so a single connection serves every
    // area.
    static bool focusFollowed = false;
    if (!focusFollowed) {
        focusFollowed = true;
        QObject::connect(qApp, &QApplication::focusChanged, qApp, [](QWidget*, QWidget* now) {
            if (CView* view = ViewOf(now))
                view->GetParentFrame()->SetActiveView(view, false);
        });
    }
    QObject::connect(area, &QMdiArea::subWindowActivated, area, [this](QMdiSubWindow* window) {
        // Null comes when the application loses activation or the last child closes: no child changed.
        if (auto* frame = qobject_cast<CMDIChildFrame*>(window))
            FrameActivated(frame);
        GetCommandManager().UpdateActions();
    });
}

void CDocManager::FrameActivated(CMDIChildFrame* frame) {
    // This comes before the check for the same frame, because a frame that is already the last
    // active one may now be in another area.
    if (frame->mdiArea())
        m_pActiveArea = frame->mdiArea();
    if (frame == m_pLastActive)
        return;
    if (m_pLastActive)
        m_pLastActive->OnMDIActivate(false);
    // Set before the call, so that a report of the same frame from within OnMDIActivate ends at
    // the check above.
    m_pLastActive = frame;
    frame->OnMDIActivate(true);
}

void CDocManager::AddDocTemplate(std::unique_ptr<CDocTemplate> docTemplate) {
    if (!docTemplate)
        return;
    // Replacing goes through the removal, so documents of the old template are detached first. The
    // new one then goes to the end of the order.
    RemoveDocTemplate(docTemplate->GetIndex());
    m_templates.push_back(std::move(docTemplate));
}

void CDocManager::RemoveDocTemplate(int index) {
    auto it = std::find_if(m_templates.begin(), m_templates.end(),
                           [index](const auto& t) { return t->GetIndex() == index; });
    if (it == m_templates.end())
        return;
    // Must come before the erase, which deletes the template: the documents hold a plain pointer
    // to it.
    DetachTemplate(it->get());
    m_templates.erase(it);
}

void CDocManager::DetachTemplate(CDocTemplate* docTemplate) {
    for (CMDIChildFrame* frame : GetFrames()) {
        CDocument* document = frame->GetActiveDocument();
        if (document && document->GetDocTemplate() == docTemplate)
            document->m_pTemplate = nullptr;
    }
}

CDocTemplate* CDocManager::GetTemplate(int index) const {
    for (const auto& t : m_templates) {
        if (t->GetIndex() == index)
            return t.get();
    }
    return nullptr;
}

std::vector<CDocTemplate*> CDocManager::GetTemplates() const {
    std::vector<CDocTemplate*> templates;
    for (const auto& t : m_templates)
        templates.push_back(t.get());
    return templates;
}

QList<QMdiArea*> CDocManager::GetMdiAreas() const {
    QList<QMdiArea*> areas;
    // The entry of a deleted area stays in the list as null until another area is handed over, so
    // it is skipped here.
    for (const QPointer<QMdiArea>& area : m_areas) {
        if (area)
            areas.append(area);
    }
    return areas;
}

QList<CMDIChildFrame*> CDocManager::GetFrames() const {
    QList<CMDIChildFrame*> frames;
    for (QMdiArea* area : GetMdiAreas()) {
        for (QMdiSubWindow* window : area->subWindowList(QMdiArea::CreationOrder)) {
            if (auto* frame = qobject_cast<CMDIChildFrame*>(window))
                frames.append(frame);
        }
    }
    return frames;
}

CMDIChildFrame* CDocManager::GetActiveFrame() const {
    // If the last active area was deleted, the area for new documents takes its place.
    QMdiArea* area = m_pActiveArea ? m_pActiveArea.data() : m_pMdiArea.data();
    return area ? qobject_cast<CMDIChildFrame*>(area->currentSubWindow()) : nullptr;
}

CDocument* CDocManager::GetActiveDocument() const {
    CMDIChildFrame* frame = GetActiveFrame();
    return frame ? frame->GetActiveDocument() : nullptr;
}

CView* CDocManager::GetActiveView() const {
    CMDIChildFrame* frame = GetActiveFrame();
    return frame ? frame->GetActiveView() : nullptr;
}

bool CDocManager::AnyModified() const {
    const QList<CMDIChildFrame*> frames = GetFrames();
    return std::any_of(frames.begin(), frames.end(), [](const CMDIChildFrame* frame) {
        const CDocument* document = frame->GetActiveDocument();
        return document && document->IsModified();
    });
}

bool CDocManager::SaveAllModified() {
    for (CMDIChildFrame* frame : GetFrames()) {
        CDocument* document = frame->GetActiveDocument();
        // With three documents of which the second refuses, the first has already been dealt with
        // and the third is not asked.
        if (document && !document->SaveModified())
            return false;
    }
    return true;
}

void CDocManager::CloseAllDocuments() {
    // The loop runs over a list made beforehand, so closing a frame does not change what it walks
    // through.
    for (CMDIChildFrame* frame : GetFrames())
        frame->DestroyFrame();
}

CDocManager& GetDocManager() {
    static CDocManager manager;
    return manager;
}
