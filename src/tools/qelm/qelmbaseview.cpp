/*
 * Gives the group views neutral defaults: a view without cyclic work inherits empty operations and
 * a disabled start and stop command.
 */
#include "tools/qelm/qelmbaseview.h"

#include <QApplication>

namespace qelm {

CQelmBaseView::CQelmBaseView(int formId, QWidget* parent) : CFontFormView(formId, parent) {
    m_nFontInc = 1;
}

void CQelmBaseView::SyncData(bool) {}

void CQelmBaseView::StartCycle() {}

void CQelmBaseView::StopCycle() {}

bool CQelmBaseView::OnUpdateCycle(bool) const {
    return false;
}

void CQelmBaseView::OnGroupOpened() {}

void CQelmBaseView::ActivateView() {
    if (!window())
        return;
    // Focus already on a child, such as an open cell editor, stays there.
    const QWidget* focus = QApplication::focusWidget();
    if (focus && (focus == this || isAncestorOf(focus)))
        return;
    setFocus(Qt::OtherFocusReason);
}

} // namespace qelm
