#pragma once
// The MDI child window of one document: a QMdiSubWindow that owns its document and holds its views
// (one, or several in a splitter that a derived frame builds in OnCreateClient). It knows its active
// view, which is where commands go first.

#include "platform/widgets/cmdtarget.h"
#include "platform/widgets/doctemplate.h"

#include <QMdiSubWindow>
#include <QPointer>

class CDocument;
class CView;

class CMDIChildFrame : public QMdiSubWindow, public CCmdTarget {
    Q_OBJECT
public:
    enum ShowCommand { ShowNormal, ShowMaximized, ShowMinimized };

    CMDIChildFrame();
    ~CMDIChildFrame() override;

    // The frame becomes the owner of the document.
    void AttachDocument(CDocument* document);
    CDocument* GetActiveDocument() const;
    CView* GetActiveView() const;
    // Makes view the target of commands and, with focus, gives it the keyboard focus.
    void SetActiveView(CView* view, bool focus = true);

    // Builds the client area; the base puts one view of the context's class into the frame.
    virtual bool OnCreateClient(const CCreateContext& context);
    // Shows the frame and makes it the MDI area's active child.
    virtual void ActivateFrame(ShowCommand showCommand = ShowNormal);

    // A view of the class for the context's document, parented to parent; null when the class is unknown.
    CView* CreateView(const CCreateContext& context, const QString& viewClass, QWidget* parent = nullptr);

    // The frame became the MDI area's active child (activating) or another child did.
    virtual void OnMDIActivate(bool activating);

    // Closes after the document agreed (CanCloseFrame); false when it refused.
    bool CloseFrame();
    // Closes without asking the document (the document is told through OnCloseDocument); the frame
    // and its document are deleted once control returns to the event loop.
    void DestroyFrame();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QPointer<CDocument> m_pDocument;
    QPointer<CView> m_pActiveView;
    bool m_bForceClose = false;
};
