/*
 * Replaces one of the controller's passwords, and supplies the password rule, the masked-edit
 * layout and the result box as free functions outside the class. The kind index picks a row of one
 * table that holds the commands, the message keys and the remembered slot, so a single sequence
 * serves every kind. OK moves the edits into the members, validates them locally, checks the old
 * password over the link, sets the new one and closes. A step that fails ends the sequence with
 * the dialog still open.
 */
#include "ladrion/maintenance/setpassworddlg.h"

#include "ladrion/shell/commlink.h"
#include "ladrion/shell/shellglobals.h"
#include "ladrion/shell/tamberlinapp.h"

#include "baslet/core/errorcenter.h"
#include "baslet/core/languagetext.h"
#include "baslet/widgets/dataexchange.h"
#include "baslet/widgets/dialogcontrols.h"
#include "platform/messagebox.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <optional>

namespace {

// captionKey is both the window title and the name given to the result of the set command, while
// checkFailedKey names a failed check. An empty remembered means that no slot exists, and OnOK
// then stores nothing.
struct PasswordKind {
    const char* captionKey;
    int checkCommand;
    int setCommand;
    const char* checkFailedKey;
    std::optional<RememberedPasswordKind> remembered;
};
// Indexed by CSetPassWordDlg::Kind, so the rows must stay in the order of that enum. The command
// numbers do not follow it: download (0) uses the PASSWORD2 pair and upload (1) the PASSWORD1
// pair.
constexpr PasswordKind kKinds[] = {
    {"210623", CMD_CHECK_PASSWORD2, CMD_SET_PASSWORD2, "210432", PASSWORD_DOWNLOAD},
    {"210624", CMD_CHECK_PASSWORD1, CMD_SET_PASSWORD1, "210628", PASSWORD_UPLOAD},
    {"210625", CMD_CHECK_PASSWORD3, CMD_SET_PASSWORD3, "210531", PASSWORD_CONTROLLER},
    {"210626", CMD_CHECK_PASSWORD4, CMD_SET_PASSWORD4, "210822", std::nullopt},
};

// A kind outside the table yields the download row, matching the constructor's fallback. The check
// still matters after construction because m_nPswKind is public and can be changed before
// OnInitDialog or OnOK reads it.
const PasswordKind& KindOf(int kind) {
    return kind >= 0 && kind < int(std::size(kKinds)) ? kKinds[kind] : kKinds[0];
}

} // namespace

// Length is tested first, so nine characters with a bad one among them give TooLong. "ab 12" is
// Valid and "ab-12" is BadCharacter; an empty password is Valid because the loop never runs, so a
// caller that minds emptiness must test for it.
PasswordRule CheckPasswordRule(const QString& password) {
    if (password.size() > CSetPassWordDlg::kMaxLength)
        return PasswordRule::TooLong;
    for (const QChar c : password) {
        const char16_t u = c.unicode();
        // The ranges are written out because QChar's own letter and digit tests would also admit
        // characters beyond basic Latin.
        const bool allowed =
            (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z') || (u >= u'0' && u <= u'9') || u == u' ';
        if (!allowed)
            return PasswordRule::BadCharacter;
    }
    return PasswordRule::Valid;
}

bool AcceptPasswordRule(const QString& password, QLineEdit* edit) {
    const PasswordRule rule = CheckPasswordRule(password);
    if (rule == PasswordRule::Valid)
        return true;
    platform::MessageBoxByKey(rule == PasswordRule::TooLong ? u"210265"_qs : u"210264"_qs,
                              platform::MB_OK | platform::MB_ICONWARNING);
    CDataExchange::FocusAndSelect(edit);
    return false;
}

void MakePasswordClient(CScrollDialog* dialog, int groupId, std::initializer_list<std::pair<int, int>> rows) {
    QWidget* client = dialog->GetClient();
    auto* group = WithControlId(new QGroupBox(client), groupId);
    auto* grid = new QGridLayout(group);
    int row = 0;
    for (const auto& [labelId, editId] : rows) {
        grid->addWidget(WithControlId(new QLabel(group), labelId), row, 0);
        auto* edit = WithControlId(new QLineEdit(group), editId);
        edit->setEchoMode(QLineEdit::Password);
        edit->setMaxLength(CSetPassWordDlg::kMaxLength);
        // The row advances only here, after the label has used the same number, so that label and
        // edit stay side by side.
        grid->addWidget(edit, row++, 1);
    }
    auto* layout = new QVBoxLayout(client);
    layout->addWidget(group);
    layout->addLayout(MakeOkCancelRow(dialog, client));
    // expandedTo takes the larger value per dimension: the width is at least 300, and the 0 leaves
    // the height at the layout's hint.
    client->resize(client->sizeHint().expandedTo(QSize(300, 0)));
}

// Only COMM_RESULT_DONE is shown as information; any other result becomes a warning. The record is
// handed over to the error center and must not be used after the call.
void ShowCommResultBox(int result, const QString& nameKey) {
    auto record = std::make_unique<tagErrorMessage>();
    record->strCode = CErrorCenter::GetCommMsg(result);
    record->nDisplayMode = ERROR_DISPLAY_MESSAGEBOX;
    record->nType = result == COMM_RESULT_DONE ? ERROR_TYPE_INFO : ERROR_TYPE_WARNING;
    CErrorCenter::AddMessage(std::move(record), g_language.GetString(nameKey));
}

CSetPassWordDlg::CSetPassWordDlg(int kind, QWidget* parent)
    : CScrollDialog(IDD, parent),
      m_nPswKind(kind >= KIND_DOWNLOAD && kind <= KIND_UPGRADE ? kind : KIND_DOWNLOAD) {
    MakePasswordClient(
        this, IDC_GROUP,
        {{IDC_OLD_LABEL, IDC_OLD}, {IDC_NEW_LABEL, IDC_NEW}, {IDC_CONFIRM_LABEL, IDC_CONFIRM}});
}

QLineEdit* CSetPassWordDlg::Edit(int id) const {
    return static_cast<QLineEdit*>(GetDlgItem(id));
}

bool CSetPassWordDlg::OnInitDialog() {
    if (!CScrollDialog::OnInitDialog())
        return false;
    setWindowTitle(Text(KindOf(m_nPswKind).captionKey));
    static_cast<QGroupBox*>(GetDlgItem(IDC_GROUP))->setTitle(Text("210416"));
    const std::pair<int, const char*> labels[] = {
        {IDC_OLD_LABEL, "426"}, {IDC_NEW_LABEL, "427"}, {IDC_CONFIRM_LABEL, "428"}};
    for (const auto& [id, key] : labels)
        static_cast<QLabel*>(GetDlgItem(id))->setText(Text(key));
    static_cast<QPushButton*>(GetDlgItem(IDOK))->setText(Text("62"));
    static_cast<QPushButton*>(GetDlgItem(IDCANCEL))->setText(Text("63"));
    // Runs after the base class has initialised, and fills the edits from the members, so strings
    // set before the dialog opens appear in it.
    DoDataExchange(false);
    Edit(IDC_OLD)->setFocus();
    return true;
}

bool CSetPassWordDlg::DoDataExchange(bool saveAndValidate) {
    CDataExchange dx(saveAndValidate);
    dx.Text(Edit(IDC_OLD), m_strOldPsw, kMaxLength)
        .Text(Edit(IDC_NEW), m_strNewPsw, kMaxLength)
        .Text(Edit(IDC_CONFIRM), m_strConfirmPsw, kMaxLength);
    return dx.Ok();
}

bool CSetPassWordDlg::ValidateInput() {
    // An empty new password is allowed, but only after the user confirms it. The question is asked
    // first; the empty text then passes the character rule and still has to equal the
    // confirmation.
    if (m_strNewPsw.isEmpty() &&
        platform::MessageBoxByKey(u"210266"_qs, platform::MB_OKCANCEL | platform::MB_ICONQUESTION) !=
            platform::IDOK)
        return false;
    if (!AcceptPasswordRule(m_strNewPsw, Edit(IDC_NEW)))
        return false;
    if (m_strNewPsw != m_strConfirmPsw) {
        platform::MessageBoxByKey(u"210263"_qs, platform::MB_OK | platform::MB_ICONWARNING);
        CDataExchange::FocusAndSelect(Edit(IDC_CONFIRM));
        return false;
    }
    return true;
}

void CSetPassWordDlg::OnOK() {
    // Local checks come first, so nothing goes to the controller while the input is refused.
    if (!DoDataExchange(true) || !ValidateInput())
        return;
    const PasswordKind& kind = KindOf(m_nPswKind);
    // A controller without this password accepts only the empty one, whatever the user typed as the old.
    QString oldPassword = m_strOldPsw;
    int result = CommLink().CheckPassword(kind.checkCommand, oldPassword);
    // With an empty old password the second attempt would repeat the first, so it is skipped. The
    // retry changes the local copy, not m_strOldPsw, and whichever text passed the check is the
    // one sent with the set command.
    if (result != COMM_RESULT_DONE && !oldPassword.isEmpty()) {
        oldPassword.clear();
        result = CommLink().CheckPassword(kind.checkCommand, oldPassword);
    }
    if (result != COMM_RESULT_DONE) {
        ShowCommResultBox(result, QString::fromLatin1(kind.checkFailedKey));
        return;
    }
    result = CommLink().SettingPassword(kind.setCommand, oldPassword, m_strNewPsw);
    ShowCommResultBox(result, QString::fromLatin1(kind.captionKey));
    if (result != COMM_RESULT_DONE)
        return;
    // Stored only after the controller has taken the new password, so a failed change leaves the
    // remembered one as it was.
    if (kind.remembered)
        g_rememberedPasswords[size_t(*kind.remembered)] = {m_strNewPsw, false};
    CScrollDialog::OnOK();
}
