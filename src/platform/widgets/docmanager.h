#pragma once
// The application's document templates and open documents: templates by index, the MDI areas the frames
// live in (one per tab group), and the active frame, view and document. The main window hands over its
// MDI area at start.

#include <QList>
#include <QMdiArea>
#include <QPointer>

#include <memory>
#include <vector>

class CDocTemplate;
class CDocument;
class CMDIChildFrame;
class CView;

class CDocManager {
public:
    // The frames of new documents go into area from now on. Every area handed over here stays known
    // until it is deleted: a view that gets the keyboard focus becomes its frame's active view, and a
    // frame that becomes an area's active child is told (and the one active before it).
    void SetMdiArea(QMdiArea* area);
    QMdiArea* GetMdiArea() const { return m_pMdiArea; }
    // Every known area, in the order they were handed over.
    QList<QMdiArea*> GetMdiAreas() const;

    // Registers the template under its index; one already registered there is replaced (its open
    // documents keep working but no longer know a template).
    void AddDocTemplate(std::unique_ptr<CDocTemplate> docTemplate);
    void RemoveDocTemplate(int index);
    // The template of the index, or null when none is registered there.
    CDocTemplate* GetTemplate(int index) const;
    // Every template in the order of registration.
    std::vector<CDocTemplate*> GetTemplates() const;

    // The frames of every area, area by area, each in the order they were created.
    QList<CMDIChildFrame*> GetFrames() const;
    // The current frame of the area whose child was activated last (also while the application is not
    // active), or null.
    CMDIChildFrame* GetActiveFrame() const;
    CDocument* GetActiveDocument() const;
    CView* GetActiveView() const;

    // A frame became the active child of its area (the areas and ActivateFrame report it).
    void FrameActivated(CMDIChildFrame* frame);

    // Whether an open document holds changes that are not saved.
    bool AnyModified() const;
    // Asks every open document to save its changes; false at the first that refuses.
    bool SaveAllModified();
    // Closes every frame without asking.
    void CloseAllDocuments();

private:
    void DetachTemplate(CDocTemplate* docTemplate);

    QPointer<QMdiArea> m_pMdiArea;
    QList<QPointer<QMdiArea>> m_areas;
    QPointer<QMdiArea> m_pActiveArea;
    QPointer<CMDIChildFrame> m_pLastActive;
    std::vector<std::unique_ptr<CDocTemplate>> m_templates;
};

CDocManager& GetDocManager();
