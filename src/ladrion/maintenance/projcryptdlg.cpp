/*
 * Takes a password typed twice and accepts either a matching printable pair or, after a question,
 * an empty one. OnOK copies both fields into the members, tests them in a fixed order and closes
 * only when no test objects. The result is left in m_strPassword; nothing is stored here.
 */
#include "ladrion/maintenance/projcryptdlg.h"

#include "ladrion/maintenance/unitprotection.h"

#include "baslet/core/csvdatamanager.h"
#include "baslet/widgets/dialogcontrols.h"
#include "platform/messagebox.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <tuple>

CProjCryptDlg::CProjCryptDlg(QWidget* parent) : CScrollDialog(IDD, parent) {
    QWidget* client = GetClient();
    auto* group = WithControlId(new QGroupBox(client), IDC_GROUP);
    auto* fields = new QGridLayout(group);
    // Each entry is the grid row, the label's id and the edit's id.
    for (const auto& [row, label, id] :
         {std::tuple{0, IDC_PASSWORD_LABEL, IDC_PASSWORD}, std::tuple{1, IDC_CONFIRM_LABEL, IDC_CONFIRM}}) {
        fields->addWidget(WithControlId(new QLabel(group), label), row, 0);
        auto* edit = WithControlId(new QLineEdit(group), id);
        edit->setEchoMode(QLineEdit::Password);
        // Both fields share one limit, so any password that fits the first can be repeated in the
        // second.
        edit->setMaxLength(kProtectPasswordMaxLength);
        fields->addWidget(edit, row, 1);
    }
    auto* note = WithControlId(new QLabel(group), IDC_NOTE);
    note->setWordWrap(true);
    fields->addWidget(note, 2, 0, 1, 2);
    auto* layout = new QVBoxLayout(client);
    layout->addWidget(group);
    layout->addLayout(MakeOkCancelRow(this, client));
    // Room for the explanation, which wraps over four lines.
    client->resize(QSize(460, 250));
}

bool CProjCryptDlg::OnInitDialog() {
    if (!CScrollDialog::OnInitDialog())
        return false;
    const auto text = [](const char* key) { return g_language.GetString(QString::fromLatin1(key)); };
    setWindowTitle(text("433"));
    static_cast<QLabel*>(GetDlgItem(IDC_PASSWORD_LABEL))->setText(text("429"));
    static_cast<QLabel*>(GetDlgItem(IDC_CONFIRM_LABEL))->setText(text("428"));
    static_cast<QLabel*>(GetDlgItem(IDC_NOTE))->setText(text("434"));
    static_cast<QPushButton*>(GetDlgItem(IDOK))->setText(text("62"));
    static_cast<QPushButton*>(GetDlgItem(IDCANCEL))->setText(text("63"));
    GetDlgItem(IDC_PASSWORD)->setFocus();
    return true;
}

bool CProjCryptDlg::DoDataExchange(bool saveAndValidate) {
    // Only moves the texts in the direction asked for and judges nothing; the tests are in OnOK.
    ExchangePasswords(this, IDC_PASSWORD, IDC_CONFIRM, m_strPassword, m_strConfirm, saveAndValidate);
    return true;
}

void CProjCryptDlg::OnOK() {
    DoDataExchange(true);
    // Two empty fields mean removal, so this case must come before the test for an empty password.
    // Empty and empty asks the question, empty and "abc" is refused at the password, "abc" and
    // "abd" at the confirmation.
    if (m_strPassword.isEmpty() && m_strConfirm.isEmpty()) {
        // Any answer but yes keeps the dialog open and goes back to the first field.
        if (platform::MessageBoxByKey(u"210788"_qs, platform::MB_YESNO | platform::MB_ICONQUESTION) !=
            platform::IDYES) {
            GetDlgItem(IDC_PASSWORD)->setFocus();
            return;
        }
    } else if (m_strPassword.isEmpty()) {
        return RefusePassword(this, "210416", IDC_PASSWORD);
    } else if (!IsPrintablePassword(m_strPassword)) {
        // Tested before the comparison, so an unusable character is reported as such even when the
        // two texts also differ.
        return RefusePassword(this, "210678", IDC_PASSWORD);
    } else if (m_strConfirm != m_strPassword) {
        // The password itself passed its tests, so the refusal points at the confirmation field.
        return RefusePassword(this, "210418", IDC_CONFIRM);
    }
    CScrollDialog::OnOK();
}
