/*
 * Hosts one group view at a time. ShowGroup tears the old view down, builds one for the group's
 * kind, binds it to its data and then runs its start-up steps in order, while resizing keeps it
 * filling the host.
 */
#include "tools/qelm/qelmview.h"

#include "tools/qelm/core/qelmdata.h"
#include "tools/qelm/qelmapp.h"
#include "tools/qelm/qelmbaseview.h"

#include <QResizeEvent>

namespace qelm {

CQelmView::CQelmView(QWidget* parent) : QWidget(parent) {
    setObjectName(QString::number(IDD));
    setFocusPolicy(Qt::StrongFocus);
}

CQelmView::~CQelmView() {
    DestroyGroupView();
}

void CQelmView::ShowGroup(qelm::CQelmModuleData* module, int groupNumber) {
    if (m_pChildView && m_pChildView->m_pModule == module && m_pChildView->m_nGroupNumber == groupNumber)
        return;
    // Read before the old view goes, since the flag dies with it.
    const bool running = m_pChildView && m_pChildView->m_bRunning;
    DestroyGroupView();
    qelm::CFunGroup* group = module ? module->FindGroup(groupNumber) : nullptr;
    if (group == nullptr)
        return;
    CQelmBaseView* view = CreateGroupView(group->m_nKind, this);
    if (view == nullptr)
        return;
    m_pChildView.reset(view);
    // The view's initial update fills its contents from the group, so these must be set first.
    view->m_pModule = module;
    view->m_pGroup = group;
    view->m_nGroupNumber = groupNumber;
    view->setGeometry(rect());
    setFocusProxy(view);
    view->OnInitialUpdate();
    view->show();
    view->OnGroupOpened();
    view->ActivateView();
    // Restarting comes after OnGroupOpened, so a read of the whole group on opening is over before
    // the cycle begins.
    if (running)
        view->StartCycle();
}

void CQelmView::DestroyGroupView() {
    // Each view stops its cycle before it goes.
    setFocusProxy(nullptr);
    m_pChildView.reset();
}

int CQelmView::GetShownStation() const {
    return m_pChildView && m_pChildView->m_pModule ? m_pChildView->m_pModule->m_nStation : -1;
}

void CQelmView::RebindGroupView(int station) {
    if (!m_pChildView)
        return;
    CQelmApp* app = CQelmApp::Instance();
    qelm::CQelmProjectData* project = app ? app->GetProject() : nullptr;
    qelm::CQelmModuleData* module = project ? project->FindModule(station) : nullptr;
    if (module == nullptr) {
        DestroyGroupView();
        return;
    }
    m_pChildView->m_pModule = module;
}

void CQelmView::resizeEvent(QResizeEvent* event) {
    if (m_pChildView)
        m_pChildView->setGeometry(QRect(QPoint(0, 0), event->size()));
    QWidget::resizeEvent(event);
}

} // namespace qelm
