#include "platform/widgets/view.h"

#include "platform/widgets/document.h"
#include "platform/widgets/mdichildframe.h"

#include <map>

CView::CView(QWidget* parent) : QWidget(parent) {}

CView::~CView() {
    if (m_pDocument)
        m_pDocument->RemoveView(this);
}

CDocument* CView::GetDocument() const {
    return m_pDocument;
}

CMDIChildFrame* CView::GetParentFrame() const {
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

std::map<QString, ViewFactory>& ViewFactories() {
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
    if (view)
        view->m_className = className;
    return view;
}
