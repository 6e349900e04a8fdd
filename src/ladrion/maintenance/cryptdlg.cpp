/*
 * Runs the password dialog that protects one unit file or removes its protection, and registers it
 * together with the project password dialog. The direction is fixed at construction: m_bEncrypt
 * picks the texts, shows or hides the confirm field and selects the file operation. OK copies the
 * edits into the members, checks them and then works on the file. The dialog closes with OK only
 * for the result Done; the other results go to RefusePassword without reaching the base OnOK, so
 * the user can try again.
 */
#include "ladrion/maintenance/cryptdlg.h"

#include "ladrion/maintenance/projcryptdlg.h"
#include "ladrion/maintenance/unitprotection.h"
#include "ladrion/shell/dialogregistry.h"
#include "ladrion/shell/tamberlinapp.h"

#include "baslet/core/crypter.h"
#include "baslet/core/csvdatamanager.h"
#include "baslet/widgets/dialogcontrols.h"
#include "platform/messagebox.h"
#include "platform/widgets/waitcursor.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Used for both fields, so the password and its confirmation are masked and cut at the same
// length.
QLineEdit* PasswordEdit(QWidget* parent, int id) {
    auto* edit = WithControlId(new QLineEdit(parent), id);
    edit->setEchoMode(QLineEdit::Password);
    edit->setMaxLength(kProtectPasswordMaxLength);
    return edit;
}

} // namespace

CCryptDlg::CCryptDlg(const QString& filePath, bool encrypt, QWidget* parent)
    : CScrollDialog(IDD, parent), m_strFilePath(filePath), m_bEncrypt(encrypt) {
    QWidget* client = GetClient();
    auto* group = WithControlId(new QGroupBox(client), IDC_GROUP);
    auto* fields = new QGridLayout(group);
    fields->addWidget(WithControlId(new QLabel(group), IDC_PASSWORD_LABEL), 0, 0);
    fields->addWidget(PasswordEdit(group, IDC_PASSWORD), 0, 1);
    fields->addWidget(WithControlId(new QLabel(group), IDC_CONFIRM_LABEL), 1, 0);
    fields->addWidget(PasswordEdit(group, IDC_CONFIRM), 1, 1);
    auto* info = WithControlId(new QLabel(group), IDC_INFO);
    info->setWordWrap(true);
    fields->addWidget(info, 2, 0, 1, 2);
    auto* layout = new QVBoxLayout(client);
    layout->addWidget(group);
    layout->addLayout(MakeOkCancelRow(this, client));
    // Room for the explanation, which wraps over four lines.
    client->resize(QSize(460, 250));
}

bool CCryptDlg::OnInitDialog() {
    if (!CScrollDialog::OnInitDialog())
        return false;
    const auto text = [](const char* key) { return g_language.GetString(QString::fromLatin1(key)); };
    setWindowTitle(text(m_bEncrypt ? "210414" : "210415"));
    m_strInfo = text(m_bEncrypt ? "210370" : "210371");
    static_cast<QLabel*>(GetDlgItem(IDC_PASSWORD_LABEL))->setText(text("396"));
    static_cast<QLabel*>(GetDlgItem(IDC_CONFIRM_LABEL))->setText(text("397"));
    static_cast<QLabel*>(GetDlgItem(IDC_INFO))->setText(m_strInfo);
    static_cast<QPushButton*>(GetDlgItem(IDOK))->setText(text("62"));
    static_cast<QPushButton*>(GetDlgItem(IDCANCEL))->setText(text("63"));
    // Removing protection needs no confirmation. The hidden edit must still exist, because
    // DoDataExchange passes both ids in either direction.
    GetDlgItem(IDC_CONFIRM)->setVisible(m_bEncrypt);
    GetDlgItem(IDC_CONFIRM_LABEL)->setVisible(m_bEncrypt);
    GetDlgItem(IDC_PASSWORD)->setFocus();
    return true;
}

bool CCryptDlg::DoDataExchange(bool saveAndValidate) {
    ExchangePasswords(this, IDC_PASSWORD, IDC_CONFIRM, m_strPassword, m_strConfirm, saveAndValidate);
    return true;
}

void CCryptDlg::OnOK() {
    DoDataExchange(true);
    // A new password is compared with its confirmation; when removing, the confirm text plays no
    // part.
    if (m_bEncrypt && !AcceptNewPassword(this, m_strPassword, m_strConfirm, IDC_PASSWORD, IDC_CONFIRM))
        return;
    // When removing protection this is the one check made before the file is touched.
    if (m_strPassword.isEmpty())
        return RefusePassword(this, "210416", IDC_PASSWORD);
    // Starts at 0, so the id has a defined value even if the lookup sets nothing.
    std::uint32_t fileId = 0;
    theApp.FindFileIdByPath(m_strFilePath, fileId);
    UnitProtectResult result;
    {
        // The inner block ends the wait cursor before the switch below brings up a message.
        CWaitCursor wait;
        if (m_bEncrypt) {
            result = ProtectUnitFile(m_strFilePath, int(fileId), CProtection::FromPassword(m_strPassword));
        } else {
            CPasswordCheck check(m_strPassword);
            result = UnprotectUnitFile(m_strFilePath, int(fileId), check);
        }
    }
    switch (result) {
    case UnitProtectResult::Done:
        platform::MessageBoxByKey(m_bEncrypt ? u"210421"_qs : u"210424"_qs, platform::MB_OK);
        return CScrollDialog::OnOK();
    case UnitProtectResult::SaveFailed:
        // Failures that do not come from the typed text pass 0 as the control; a wrong password
        // passes the edit's id instead.
        return RefusePassword(this, "210419", 0);
    case UnitProtectResult::RewriteFailed:
        return RefusePassword(this, m_bEncrypt ? "210420" : "210423", 0);
    case UnitProtectResult::Unreadable:
        return RefusePassword(this, "210422", 0);
    case UnitProtectResult::WrongPassword:
        return RefusePassword(this, "210374", IDC_PASSWORD);
    }
}

// The results map carries input as well as output: the unit dialog reads "path" from it, and mode
// 1 means protect while any other mode means unprotect.
void RegisterProtectionDialogs() {
    RegisterDialog(dialogkey::kProtectUnit, [](DialogArgs& args) {
        CCryptDlg dialog(args.results.value(u"path"_qs).toString(), args.mode == 1, args.parent);
        return dialog.DoModal();
    });
    RegisterDialog(dialogkey::kProjectPassword, [](DialogArgs& args) {
        CProjCryptDlg dialog(args.parent);
        const int answer = dialog.DoModal();
        // The password is handed back after OK alone; after a cancel the map stays as the caller
        // filled it.
        if (answer == CScrollDialog::IDOK)
            args.results[u"password"_qs] = dialog.GetPassword();
        return answer;
    });
}
