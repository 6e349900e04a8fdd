/*
 * Asks for a password in a modal dialog and puts that dialog behind the platform's password
 * prompts. The constructor builds the controls, OnInitDialog sets the texts and the focus, and
 * DoDataExchange moves the password between the edit and m_strPassword. The installed handler
 * creates a dialog for each password request and reads that member after OK.
 */
#include "ladrion/shell/passworddlg.h"

#include "baslet/core/csvdatamanager.h"
#include "baslet/widgets/dialogcontrols.h"
#include "platform/formatter.h"
#include "platform/messagebox.h"

#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The prompt names what the password is for; without a name it asks for the password alone, so that no
// gap is left where the name would stand.
QString PromptText(const QString& name) {
    if (name.isEmpty())
        return g_language.GetString(QStringLiteral("3962004"));
    return platform::FormatText(g_language.GetString(QStringLiteral("210597")), name);
}

} // namespace

CPassWordDlg::CPassWordDlg(const QString& name, QWidget* parent)
    : CScrollDialog(IDD, parent), m_strPrompt(PromptText(name)) {
    QWidget* client = GetClient();
    auto* group = new QGroupBox(m_strPrompt, client);
    // The control id serves as object name, by which GetDlgItem finds the control later.
    group->setObjectName(QString::number(IDC_PROMPT));
    auto* edit = new QLineEdit(group);
    edit->setObjectName(QString::number(IDC_PASSWORD));
    edit->setEchoMode(QLineEdit::Password);
    edit->setMaxLength(kMaxLength);
    edit->setMinimumWidth(240);
    auto* groupLayout = new QVBoxLayout(group);
    groupLayout->addWidget(edit);

    QHBoxLayout* buttons = MakeOkCancelRow(this, GetClient());
    auto* layout = new QVBoxLayout(client);
    layout->addWidget(group);
    layout->addLayout(buttons);
    // Sized with its prompt in place, so that the prompt's line leaves the field its height.
    client->resize(client->sizeHint().expandedTo(QSize(280, 0)));
}

bool CPassWordDlg::OnInitDialog() {
    if (!CScrollDialog::OnInitDialog())
        return false;
    setWindowTitle(g_language.GetString(QStringLiteral("398")));
    if (auto* group = qobject_cast<QGroupBox*>(GetDlgItem(IDC_PROMPT)))
        group->setTitle(m_strPrompt);
    if (auto* ok = qobject_cast<QPushButton*>(GetDlgItem(IDOK)))
        ok->setText(g_language.GetString(QStringLiteral("62")));
    if (auto* cancel = qobject_cast<QPushButton*>(GetDlgItem(IDCANCEL)))
        cancel->setText(g_language.GetString(QStringLiteral("63")));
    if (QWidget* edit = GetDlgItem(IDC_PASSWORD))
        edit->setFocus();
    return true;
}

// True copies the edit into the member, false the member into the edit. Both directions cut to
// kMaxLength, so a preset text of 20 characters shows its first 16.
bool CPassWordDlg::DoDataExchange(bool saveAndValidate) {
    auto* edit = qobject_cast<QLineEdit*>(GetDlgItem(IDC_PASSWORD));
    if (!edit)
        return false;
    if (saveAndValidate)
        m_strPassword = edit->text().left(kMaxLength);
    else
        edit->setText(m_strPassword.left(kMaxLength));
    return true;
}

void InstallPasswordPrompt() {
    // Setting an empty handler is the way to get hold of the current one, which the new handler
    // then captures.
    const platform::PromptHandler previous = platform::SetPromptHandler({});
    platform::SetPromptHandler([previous](const platform::PromptRequest& request) {
        // Other kinds go to the earlier handler; if there was none, they get a default answer.
        if (request.kind != platform::PromptKind::Password)
            return previous ? previous(request) : platform::PromptAnswer{};
        CPassWordDlg dialog(request.label, QApplication::activeWindow());
        platform::PromptAnswer answer;
        answer.accepted = dialog.DoModal() == CScrollDialog::IDOK;
        // The text is handed over only after OK; a cancelled prompt leaves it as constructed.
        if (answer.accepted)
            answer.text = dialog.m_strPassword;
        return answer;
    });
}
