/*
 * Builds the wizard's closing page with empty controls, which OnShowWindow finds by id and fills
 * when the page is shown or hidden, so names changed on an earlier page appear here.
 */
#include "wizards/common/endpage.h"

#include "baslet/widgets/dialogcontrols.h"
#include "wizards/common/guidetext.h"
#include "wizards/common/pagelayout.h"

#include <QGridLayout>
#include <QLabel>
#include <QListWidget>

CEndPage::CEndPage(const QString& guideName, QWidget* parent)
    : CPageBase(IDD, parent), m_strGuideName(guideName) {
    QWidget* client = GetClient();
    // Without a group box the grid lies directly in client, which is therefore the parent of both
    // controls.
    const wizard::PageFrame frame = wizard::MakePageFrame(client, 0);
    auto* summary = WithControlId(new QLabel(client), 17086);
    summary->setWordWrap(true);
    frame.rows->addWidget(summary, 0, 0, 1, 3);
    frame.rows->addWidget(WithControlId(new QListWidget(client), IDC_LIST), 1, 0, 1, 3);
}

void CEndPage::OnShowWindow(bool) {
    static_cast<QLabel*>(GetDlgItem(17085))->setText(wizard::Text(u"303"_qs, m_strGuideName));
    static_cast<QLabel*>(GetDlgItem(17086))->setText(wizard::Text(u"304"_qs, m_strGuideName, m_strGuideName));
    auto* list = static_cast<QListWidget*>(GetDlgItem(IDC_LIST));
    // The lines are added anew on every call and would otherwise pile up.
    list->clear();
    if (m_pRecord) {
        list->addItem(wizard::Text(u"211149"_qs, m_pRecord->strParamName));
        list->addItem(wizard::Text(u"211150"_qs, m_pRecord->strExecName));
    }
}
