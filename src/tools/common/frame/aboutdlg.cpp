/*
 * Builds an about box in two stages: the constructor lays out empty controls named by id, and
 * OnInitDialog finds them by those ids and fills in the language texts. The names are held by
 * reference, so they must outlive the dialog.
 */
#include "tools/common/frame/aboutdlg.h"

#include "tools/common/frame/dialogparts.h"
#include "tools/common/frame/toolsapp.h"

#include "baslet/core/csvdatamanager.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tools {

CAboutDlg::CAboutDlg(const ToolsNames& names, QWidget* parent) : CScrollDialog(IDD, parent), m_names(names) {
    m_bScroll = false;
    m_nFontInc = 1;
    QWidget* client = GetClient();
    auto* layout = new QVBoxLayout(client);
    layout->setContentsMargins(16, 16, 16, 12);
    layout->addWidget(dialogparts::AddLabel(client, IDC_NAME));
    layout->addWidget(dialogparts::AddLabel(client, IDC_VERSION));
    auto* buttons = new QDialogButtonBox(client);
    QPushButton* ok = buttons->addButton(QString(), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QString::number(IDOK));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &CAboutDlg::accept);
    layout->addWidget(buttons);
}

bool CAboutDlg::OnInitDialog() {
    setWindowTitle(dialogparts::TrimmedText(u"3993001"_qs));
    qobject_cast<QLabel*>(GetDlgItem(IDC_NAME))->setText(dialogparts::TrimmedText(m_names.nameKey));
    qobject_cast<QLabel*>(GetDlgItem(IDC_VERSION))->setText(g_language.GetString(m_names.versionKey));
    qobject_cast<QPushButton*>(GetDlgItem(IDOK))->setText(g_language.GetString(u"62"_qs));
    const bool result = CScrollDialog::OnInitDialog();
    // The size is taken after the texts are set, because the hint depends on them. Only the width
    // has a minimum: a hint of 180 by 90 becomes 260 by 90.
    GetClient()->resize(GetClient()->sizeHint().expandedTo(QSize(260, 0)));
    return result;
}

} // namespace tools
