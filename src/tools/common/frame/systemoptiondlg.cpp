/*
 * The constructor builds the controls, OnInitDialog fills them from the profile and OnOK stores
 * them again. All of it goes through the running CToolsApp: a newly chosen language is put into
 * m_nLanguage and the profile, while m_nStartLanguage is left alone. The caller reads
 * IsLanguageChanged after the dialog closes to decide whether to offer ending the program.
 */
#include "tools/common/frame/systemoptiondlg.h"

#include "tools/common/frame/dialogparts.h"
#include "tools/common/frame/toolsapp.h"

#include "baslet/core/csvdatamanager.h"
#include "baslet/widgets/languagelist.h"
#include "platform/settings.h"

#include <QCheckBox>
#include <QComboBox>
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
    // Without an application object the box starts unchecked and the list is filled for language
    // 0.
    m_pReadOnOpen->setChecked(app && app->Profile().ReadLong(QString(), u"OpenReadParam"_qs, 0) != 0);
    FillLanguageList(m_pLanguage, app ? app->m_nLanguage : 0);
    const bool result = CScrollDialog::OnInitDialog();
    GetClient()->resize(GetClient()->sizeHint().expandedTo(QSize(300, 0)));
    return result;
}

void CSystemOptionDlg::OnOK() {
    CToolsApp* app = CToolsApp::Instance();
    if (app) {
        app->Profile().WriteLong(QString(), u"OpenReadParam"_qs, m_pReadOnOpen->isChecked() ? 1 : 0);
        const quint32 chosen = m_pLanguage->currentData().toUInt();
        // An empty list has index -1 and yields chosen 0, which must not be stored as a language.
        if (m_pLanguage->currentIndex() >= 0 && chosen != app->m_nLanguage) {
            app->m_nLanguage = chosen;
            app->Profile().WriteString(QString(), u"ProjectLang"_qs, QString::number(chosen));
            m_bLanguageChanged = true;
        }
        // Started with 2052, switched to 1033 earlier and now back to 2052: the choice is stored
        // above, but it equals the running language, so the flag is cleared again.
        if (chosen == app->m_nStartLanguage)
            m_bLanguageChanged = false;
    }
    CScrollDialog::OnOK();
}
