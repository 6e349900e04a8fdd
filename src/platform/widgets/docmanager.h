#pragma once
// The application's document templates and open documents: templates by index, the MDI area the frames
// live in, and the active frame, view and document. The main window hands over its MDI area at start.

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
    // The frames of new documents go into area; a view that gets the keyboard focus becomes its frame's
    // active view; a frame that becomes the area's active child is told (and the one before it).
    void SetMdiArea(QMdiArea* area);
    QMdiArea* GetMdiArea() const { return m_pMdiArea; }

    // Registers the template under its index; one already registered there is replaced (its open
    // documents keep working but no longer know a template).
    void AddDocTemplate(std::unique_ptr<CDocTemplate> docTemplate);
    void RemoveDocTemplate(int index);
    // The template of the index, or null when none is registered there.
    CDocTemplate* GetTemplate(int index) const;
    // Every template in the order of registration.
    std::vector<CDocTemplate*> GetTemplates() const;

    // The frames of the MDI area, in the order they were created.
    QList<CMDIChildFrame*> GetFrames() const;
    // The MDI area's current frame (also while the application is not active), or null.
    CMDIChildFrame* GetActiveFrame() const;
    CDocument* GetActiveDocument() const;
    CView* GetActiveView() const;

    // Asks every open document to save its changes; false at the first that refuses.
    bool SaveAllModified();
    // Closes every frame without asking.
    void CloseAllDocuments();

private:
    void DetachTemplate(CDocTemplate* docTemplate);

    QPointer<QMdiArea> m_pMdiArea;
    QPointer<CMDIChildFrame> m_pLastActive;
    std::vector<std::unique_ptr<CDocTemplate>> m_templates;
};

CDocManager& GetDocManager();
