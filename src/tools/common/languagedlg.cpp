/*
 * The constructor builds the controls without texts and names each by its id; OnInitDialog then
 * finds them by the same ids and fills in the texts and the language list. OnOK writes the choice
 * to the file and only then passes it to the application object. The changed flag stays set only
 * if the file was written and the choice differs from the running language.
 */
#include "tools/common/languagedlg.h"

#include "tools/common/monitorapp.h"

#include "baslet/core/csvdatamanager.h"
#include "baslet/core/filehelpers.h"
#include "baslet/core/texthelpers.h"
#include "baslet/widgets/dialogfont.h"
#include "baslet/widgets/languagelist.h"
#include "platform/messagebox.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kLanguageLabel = 2388;
constexpr int kRestartNote = 2389;

// The label takes its parent from the layout, so the layout must already belong to a widget.
QLabel* AddLabel(QVBoxLayout* layout, int id) {
    auto* label = new QLabel(layout->parentWidget());
    label->setObjectName(QString::number(id));
    label->setWordWrap(true);
    layout->addWidget(label);
    return label;
}

} // namespace

CLanguageDlg::CLanguageDlg(QWidget* parent) : CScrollDialog(IDD, parent) {
    m_bScroll = false;
    QWidget* client = GetClient();
    auto* layout = new QVBoxLayout(client);
    layout->setContentsMargins(12, 12, 12, 12);
    AddLabel(layout, kLanguageLabel);
    m_pCombo = new QComboBox(client);
    m_pCombo->setObjectName(QString::number(IDC_LANGUAGE));
    layout->addWidget(m_pCombo);
    AddLabel(layout, kRestartNote);
    auto* buttons = new QDialogButtonBox(client);
    QPushButton* ok = buttons->addButton(QString(), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QString::number(IDOK));
    ok->setDefault(true);
    QPushButton* cancel = buttons->addButton(QString(), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QString::number(IDCANCEL));
    layout->addWidget(buttons);
    connect(ok, &QPushButton::clicked, this, &CLanguageDlg::accept);
    connect(cancel, &QPushButton::clicked, this, &CLanguageDlg::reject);
}

bool CLanguageDlg::OnInitDialog() {
    setWindowTitle(g_StrTrimBracket(g_language.GetString(QStringLiteral("863"))));
    // Serves labels and buttons alike; an id that is neither is passed over.
    const auto set = [this](int id, const QString& key) {
        if (auto* label = qobject_cast<QLabel*>(GetDlgItem(id)))
            label->setText(g_language.GetString(key));
        else if (auto* button = qobject_cast<QPushButton*>(GetDlgItem(id)))
            button->setText(g_language.GetString(key));
    };
    set(kLanguageLabel, QStringLiteral("620"));
    set(kRestartNote, QStringLiteral("629"));
    set(IDOK, QStringLiteral("62"));
    set(IDCANCEL, QStringLiteral("63"));

    const CMonitorApp* app = CMonitorApp::Instance();
    const quint32 chosen = app ? app->GetChosenLanguage() : 0;
    FillLanguageList(m_pCombo, chosen);
    // The size hint depends on the texts and the font, so both must be set before it is read; 280
    // is the least width.
    CDialogFont().ApplyTo(GetClient());
    GetClient()->resize(GetClient()->sizeHint().expandedTo(QSize(280, 0)));
    return CScrollDialog::OnInitDialog();
}

void CLanguageDlg::OnOK() {
    CMonitorApp* app = CMonitorApp::Instance();
    const quint32 chosen = m_pCombo->currentData().toUInt();
    // The comparison is with the last choice, not the running language. With 1033 running and 1031
    // already chosen, going back to 1033 must still rewrite the file, though the test below then
    // finds no restart needed.
    m_bChanged = app != nullptr && chosen != app->GetChosenLanguage();
    if (m_bChanged) {
        const QString path = CMonitorApp::LanguageFilePath();
        g_fCreateAllDir(QFileInfo(path).path());
        QFile file(path);
        // A write may only reach the buffer, so the flush belongs to the test: a full disk can
        // show up there first.
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text) &&
            file.write(QByteArray::number(chosen)) > 0 && file.flush()) {
            // Set only once the file holds the number; after a failure the old choice stays, and
            // the next OK tries to write again.
            app->SetChosenLanguage(chosen);
        } else {
            m_bChanged = false;
            platform::MessageBoxByKey(QStringLiteral("1021"), platform::MB_OK | platform::MB_ICONWARNING);
        }
    }
    // The language already running needs no restart, though the file was written.
    if (app != nullptr && chosen == app->GetRunningLanguage())
        m_bChanged = false;
    CScrollDialog::OnOK();
}
