#include "tools/common/frame/systemoptiondlg.h"

#include "tools/common/frame/dialogparts.h"
#include "tools/common/frame/toolsapp.h"

#include "baslet/core/csvdatamanager.h"
#include "baslet/core/filehelpers.h"
#include "platform/formatter.h"
#include "platform/settings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

CSystemOptionDlg::CSystemOptionDlg(bool showCheck, QWidget* parent) : CScrollDialog(IDD, parent) {
    m_bScroll = false;
    m_nFontInc = 1;
    QWidget* client = GetClient();
    auto* layout = new QVBoxLayout(client);
    layout->setContentsMargins(12, 12, 12, 12);
    m_pReadOnOpen = dialogparts::AddControl<QCheckBox>(client, IDC_READ_ON_OPEN);
    m_pReadOnOpen->setVisible(showCheck);
    layout->addWidget(m_pReadOnOpen);
    auto* frame = dialogparts::AddControl<QGroupBox>(client, IDC_FRAME);
    auto* inner = new QVBoxLayout(frame);
    m_pLanguage = dialogparts::AddControl<QComboBox>(frame, IDC_LANGUAGE);
    inner->addWidget(m_pLanguage);
    inner->addWidget(dialogparts::AddLabel(frame, IDC_NOTE));
    layout->addWidget(frame);
    layout->addWidget(dialogparts::AddButtons(this));
}

bool CSystemOptionDlg::OnInitDialog() {
    setWindowTitle(g_language.GetString(u"616"_qs));
    dialogparts::SetTexts(this, {{IDC_READ_ON_OPEN, "211217"}, {IDC_FRAME, "620"}, {IDC_NOTE, "629"}});
    const CToolsApp* app = CToolsApp::Instance();
    m_pReadOnOpen->setChecked(app && app->Profile().ReadLong(QString(), u"OpenReadParam"_qs, 0) != 0);
    int selected = 0;
    const QFileInfoList files =
        QDir(g_fGetConfigPath() + u"/lang"_qs).entryInfoList({u"*.lang"_qs}, QDir::Files, QDir::Name);
    for (const QFileInfo& file : files) {
        bool numbered = false;
        const quint32 language = file.completeBaseName().toUInt(&numbered);
        if (!numbered)
            continue;
        const QString key = platform::FormatText(QStringLiteral("LANGUAGE_%u"), language);
        m_pLanguage->addItem(g_language.GetString(key, 1), language);
        if (app && language == app->m_nLanguage)
            selected = m_pLanguage->count() - 1;
    }
    m_pLanguage->setCurrentIndex(selected);
    const bool result = CScrollDialog::OnInitDialog();
    GetClient()->resize(GetClient()->sizeHint().expandedTo(QSize(300, 0)));
    return result;
}

void CSystemOptionDlg::OnOK() {
    CToolsApp* app = CToolsApp::Instance();
    if (app) {
        app->Profile().WriteLong(QString(), u"OpenReadParam"_qs, m_pReadOnOpen->isChecked() ? 1 : 0);
        const quint32 chosen = m_pLanguage->currentData().toUInt();
        if (m_pLanguage->currentIndex() >= 0 && chosen != app->m_nLanguage) {
            app->m_nLanguage = chosen;
            app->Profile().WriteString(QString(), u"ProjectLang"_qs, QString::number(chosen));
            m_bLanguageChanged = true;
        }
        if (chosen == app->m_nStartLanguage)
            m_bLanguageChanged = false;
    }
    CScrollDialog::OnOK();
}
