/*
 * Builds a bar with one centred button and hands it to the owning dialog, which the button closes
 * through accept or reject.
 */
#include "baslet/widgets/buttondlg.h"

#include "baslet/core/csvdatamanager.h"
#include "baslet/widgets/scrolldialog.h"

#include <QHBoxLayout>
#include <QPushButton>

CButtonDlg::CButtonDlg(CScrollDialog* owner, int variant, int commandId)
    : QWidget(owner), m_pButton(new QPushButton(this)), m_nCommand(commandId) {
    setObjectName(QString::number(IDD));
    m_pButton->setObjectName(QString::number(IDC_BUTTON));
    m_pButton->setText(g_language.GetString(QString::fromLatin1(variant == 0 ? "62" : "63"), 1));
    m_pButton->setFont(owner->GetNormalFont());
    auto* row = new QHBoxLayout(this);
    row->addStretch(1);
    row->addWidget(m_pButton);
    row->addStretch(1);
    // The owner deletes the bar while it ends; the button's click guards itself against that.
    connect(m_pButton, &QPushButton::clicked, owner, [owner, commandId] {
        if (commandId == CScrollDialog::IDOK)
            owner->accept();
        else
            owner->reject();
    });
    owner->SetBottomBar(this);
}
