#include "tools/stepwatch/stepwatchdlg.h"

#include "tools/common/commsettingdlg.h"
#include "tools/common/monitorapp.h"

#include "baslet/core/csvdatamanager.h"
#include "trellink/communicater.h"

#include <QAction>
#include <QKeyEvent>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

struct ToolCommand {
    int id;
    const char* key; // the command's prompt: tooltip, line feed, button label
    QStyle::StandardPixmap icon;
};

constexpr ToolCommand kCommands[] = {
    {CStepwatchDlg::ID_LINK, "210056", QStyle::SP_DriveNetIcon},
    {CStepwatchDlg::ID_LANGUAGE, "1039", QStyle::SP_FileDialogDetailedView},
};

} // namespace

QHash<unsigned, QString> CStepwatchDlg::CommandKeys() {
    QHash<unsigned, QString> keys;
    for (const ToolCommand& command : kCommands)
        keys.insert(unsigned(command.id), QString::fromLatin1(command.key));
    return keys;
}

CStepwatchDlg::CStepwatchDlg(QWidget* parent) : CScrollDialog(IDD, parent) {
    m_bScroll = false;
    m_bResizable = true;
    QWidget* client = GetClient();
    auto* layout = new QVBoxLayout(client);
    layout->setContentsMargins(0, 0, 0, 0);
    m_pToolBar = new QToolBar(client);
    m_pToolBar->setObjectName(QString::number(IDC_TOOLBAR));
    m_pToolBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    for (const ToolCommand& command : kCommands) {
        QAction* action = m_pToolBar->addAction(style()->standardIcon(command.icon), QString());
        action->setObjectName(QString::number(command.id));
    }
    layout->addWidget(m_pToolBar);
    layout->addStretch();
    client->resize(1000, 560);
    connect(m_pToolBar->findChild<QAction*>(QString::number(ID_LANGUAGE)), &QAction::triggered, this,
            &CStepwatchDlg::OnLanguage);
    connect(m_pToolBar->findChild<QAction*>(QString::number(ID_LINK)), &QAction::triggered, this,
            [this] { RunLinkSettings(this, m_linkSettings, m_nInterface); });
}

bool CStepwatchDlg::OnInitDialog() {
    CCommunicater::SetProtocal(&m_nProtocol);
    setWindowTitle(u"Orvanel-"_qs + g_language.GetString(QStringLiteral("1011")));
    for (QAction* action : m_pToolBar->actions()) {
        const unsigned id = action->objectName().toUInt();
        action->setText(g_language.LoadToolTip(id, 0));
        action->setToolTip(g_language.LoadToolTip(id, 1));
    }
    return CScrollDialog::OnInitDialog();
}

void CStepwatchDlg::keyPressEvent(QKeyEvent* event) {
    // Escape does not close the monitor.
    if (event->key() == Qt::Key_Escape)
        return;
    CScrollDialog::keyPressEvent(event);
}

void CStepwatchDlg::OnLanguage() {
    RunLanguageCommand(this);
}
