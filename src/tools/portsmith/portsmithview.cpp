/*
 * Keeps at most one table view as a child and swaps it when another module is opened. The outgoing
 * view can veto the swap through its check.
 */
#include "tools/portsmith/portsmithview.h"

#include "tools/portsmith/core/portsmithdata.h"
#include "tools/portsmith/viewnormal.h"

#include <QVBoxLayout>

namespace portsmith {

CPortsmithView::CPortsmithView(QWidget* parent) : CFontFormView(IDD, parent) {
    m_nFontInc = 1;
    auto* layout = new QVBoxLayout(GetClient());
    layout->setContentsMargins(0, 0, 0, 0);
}

void CPortsmithView::ShowModule(int slot, CPortsmithModuleData* module) {
    if (m_pChildView) {
        // The slot is compared too: after a module moves from slot 3 to 5 its address is the same,
        // but the view is rebuilt.
        if (m_pChildView->m_pModule == module && m_nSlot == slot)
            return;
        if (!CloseTableView(true))
            return;
    }
    auto* view = new CViewNormal(module, m_nLanguage, GetClient());
    view->m_nFontInc = 1;
    view->m_onModified = m_onModified;
    GetClient()->layout()->addWidget(view);
    m_pChildView = view;
    m_nSlot = slot;
    view->show();
    view->setFocus();
}

bool CPortsmithView::CloseTableView(bool validate) {
    if (!m_pChildView)
        return true;
    if (validate && !m_pChildView->ValidateData())
        return false;
    // Deleted at once, so no view still points at a module the caller is about to remove. The
    // QPointer turns null by itself.
    delete m_pChildView.data();
    m_nSlot = -1;
    return true;
}

} // namespace portsmith
