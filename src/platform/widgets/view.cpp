/*
 * Creates views by class name from a registry, ties them to their document and frame, and decides
 * whether their commands may run. CreateViewByName looks up the factory and stamps the name on the
 * new view; the document link is set later by CDocument::AddView. RunCommand asks IsCommandEnabled
 * first, so a command its rule forbids does not reach its handler.
 */
#include "platform/widgets/view.h"

#include "platform/widgets/document.h"
#include "platform/widgets/mdichildframe.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>

#include <map>

CView::CView(QWidget* parent) : QWidget(parent) {}

CView::~CView() {
    // Null when the document went first or the view never had one.
    if (m_pDocument)
        m_pDocument->RemoveView(this);
}

CDocument* CView::GetDocument() const {
    return m_pDocument;
}

CMDIChildFrame* CView::GetParentFrame() const {
    // Walks all ancestors, since a splitter may stand between the view and its frame.
    for (QWidget* w = parentWidget(); w; w = w->parentWidget()) {
        if (auto* frame = qobject_cast<CMDIChildFrame*>(w))
            return frame;
    }
    return nullptr;
}

void CView::OnInitialUpdate() {
    OnUpdate(nullptr, 0, nullptr);
}

void CView::OnUpdate(CView*, qint64, QObject*) {
    update();
}

void CView::OnActivateView(bool) {}

namespace {

// A table's editing state, which Qt keeps to the table and its subclasses.
struct TableState : QAbstractItemView {
    static bool IsEditing(const QAbstractItemView& table) {
        // The state function is protected in Qt; naming it through the derived struct yields a
        // pointer to the base member, which can be called on a table of another class.
        return (table.*&TableState::state)() == EditingState;
    }
};

} // namespace

void CView::CommitEdit() {
    for (QAbstractItemView* table : findChildren<QAbstractItemView*>()) {
        if (!TableState::IsEditing(*table))
            continue;
        // The table's delegate commits and closes its editor on Enter, in a call it posts to itself: that
        // call runs now, before the command that needs the data.
        const QModelIndex cell = table->currentIndex();
        if (QWidget* editor = table->indexWidget(cell)) {
            QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
            QApplication::sendEvent(editor, &enter);
            QCoreApplication::sendPostedEvents(table->itemDelegateForIndex(cell), QEvent::MetaCall);
        }
    }
}

namespace {

std::map<QString, ViewFactory>& ViewFactories() {
    // Built on first use, so a registration during static initialisation finds the map ready.
    static std::map<QString, ViewFactory> factories;
    return factories;
}

} // namespace

void RegisterViewClass(const QString& className, ViewFactory factory) {
    ViewFactories()[className] = std::move(factory);
}

void UnregisterViewClass(const QString& className) {
    ViewFactories().erase(className);
}

bool IsViewClassRegistered(const QString& className) {
    return ViewFactories().contains(className);
}

CView* CreateViewByName(const QString& className) {
    auto it = ViewFactories().find(className);
    if (it == ViewFactories().end() || !it->second)
        return nullptr;
    CView* view = it->second();
    // Set after construction, so a view's constructor still sees an empty class name.
    if (view)
        view->m_className = className;
    return view;
}

bool CView::IsCommandEnabled(int id) const {
    CCmdUI ui(id);
    if (!UpdateCommand(ui))
        return HasHandler(id);
    // A rule alone is not enough: a command it enables but the view has no handler for stays
    // disabled.
    return ui.IsEnabled() && ui.IsVisible() && HasHandler(id);
}

bool CView::RunCommand(int id) {
    if (!IsCommandEnabled(id))
        return false;
    ExecuteCommand(id);
    return true;
}
