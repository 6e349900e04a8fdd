#pragma once
// A view shows and edits its document inside a child frame. Views are created by class name from one
// registry that each editor fills at start-up:
//
//   RegisterViewClass(u"CLDView"_s, [] { return new CLDView; });
//
// A view that shows a control of its own puts it into a layout of the view widget.

#include "platform/widgets/cmdtarget.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class CDocument;
class CMDIChildFrame;

class CView : public QWidget, public CCmdTarget {
    Q_OBJECT
public:
    explicit CView(QWidget* parent = nullptr);
    ~CView() override;

    CDocument* GetDocument() const;
    // The registered class name the view was created under (empty for a view made directly).
    const QString& GetViewClassName() const { return m_className; }
    // The child frame that holds the view, or null.
    CMDIChildFrame* GetParentFrame() const;

    // Once, after the document was loaded and before the frame is shown; the base calls OnUpdate.
    virtual void OnInitialUpdate();
    // The document changed: sender is the view that caused it (or null), hint and hintObject say what.
    virtual void OnUpdate(CView* sender, qint64 hint, QObject* hintObject);
    // The view became the frame's active view (activated) or stopped being it.
    virtual void OnActivateView(bool activated);
    // Ends an edit in progress so that a command sees the data: a table of the view with an open cell
    // editor takes its text as Enter does and leaves its editing state. Views with edit boxes of their
    // own commit them here.
    virtual void CommitEdit();

    // Whether the view's update rule of the command allows it now (a command without a rule: whether the
    // view handles it).
    bool IsCommandEnabled(int id) const;
    // Runs the view's handler of the command when its rule allows it; false otherwise.
    bool RunCommand(int id);

private:
    friend class CDocument;
    friend CView* CreateViewByName(const QString& className);

    QPointer<CDocument> m_pDocument;
    QString m_className;
};

using ViewFactory = std::function<CView*()>;

// Registers the factory under the class name; a second registration of the name replaces the first.
void RegisterViewClass(const QString& className, ViewFactory factory);
void UnregisterViewClass(const QString& className);
bool IsViewClassRegistered(const QString& className);
// A new view of that class (unparented, without a document), or null when the name is not registered.
CView* CreateViewByName(const QString& className);
