#include "tools/pathscope/pathscopedlg.h"

#include "tools/common/commsettingdlg.h"
#include "tools/common/monitorapp.h"

#include "baslet/core/csvdatamanager.h"
#include "baslet/core/texthelpers.h"
#include "trellink/communicater.h"

#include <QAction>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

CPathscopeDlg::CPathscopeDlg(QWidget* parent) : CScrollDialog(IDD, parent) {
    m_bScroll = false;
    m_bResizable = true;
    QWidget* client = GetClient();
    auto* layout = new QHBoxLayout(client);
    layout->addStretch();
    auto* column = new QVBoxLayout;
    auto* link = new QPushButton(client);
    link->setObjectName(QString::number(IDC_LINK));
    column->addWidget(link);
    connect(link, &QPushButton::clicked, this,
            [this] { RunLinkSettings(this, m_linkSettings, m_nInterface); });
    column->addStretch();
    layout->addLayout(column);
    client->resize(1000, 560);

    // The entries the original put in the system menu, which window managers here do not offer.
    auto* language = new QAction(this);
    language->setObjectName(QString::number(ID_LANGUAGE));
    addAction(language);
    setContextMenuPolicy(Qt::ActionsContextMenu);
    connect(language, &QAction::triggered, this, [this] { RunLanguageCommand(this); });
}

bool CPathscopeDlg::OnInitDialog() {
    CCommunicater::SetProtocal(&m_nProtocol);
    setWindowTitle(u"Orvanel-"_qs + g_language.GetString(QStringLiteral("1045")));
    if (auto* link = qobject_cast<QPushButton*>(GetDlgItem(IDC_LINK)))
        link->setText(g_language.GetString(QStringLiteral("1051")));
    const QString language = g_StrTrimBracket(g_language.GetString(QStringLiteral("863")));
    if (auto* action = findChild<QAction*>(QString::number(ID_LANGUAGE))) {
        action->setText(language);
        action->setVisible(!language.isEmpty());
    }
    return CScrollDialog::OnInitDialog();
}

void CPathscopeDlg::keyPressEvent(QKeyEvent* event) {
    // Escape does not close the monitor.
    if (event->key() == Qt::Key_Escape)
        return;
    CScrollDialog::keyPressEvent(event);
}
