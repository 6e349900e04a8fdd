/*
 * Takes a password and its confirmation and sends it over the communication link. The mode only
 * selects the text key used for the window title and the reported result; the call to the link is
 * the same for both modes. DoDataExchange moves the texts between the edits and the members, and
 * OnOK runs the checks before anything is sent.
 */
#include "ladrion/maintenance/cardpassworddlg.h"

#include "ladrion/maintenance/setpassworddlg.h"
#include "ladrion/shell/commlink.h"
#include "ladrion/shell/mainframe.h"
#include "ladrion/shell/tamberlinapp.h"

#include "baslet/core/languagetext.h"
#include "baslet/widgets/dataexchange.h"
#include "platform/messagebox.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

CSettingCardPswDlg::CSettingCardPswDlg(int mode, QWidget* parent)
    : CScrollDialog(IDD, parent), m_nMode(mode == MODE_PROTECTION ? MODE_PROTECTION : MODE_PASSWORD) {
    MakePasswordClient(this, IDC_GROUP, {{IDC_LABEL, IDC_PASSWORD}, {IDC_CONFIRM_LABEL, IDC_CONFIRM}});
}

QLineEdit* CSettingCardPswDlg::Edit(int id) const {
    return static_cast<QLineEdit*>(GetDlgItem(id));
}

const char* CSettingCardPswDlg::NameKey() const {
    return m_nMode == MODE_PROTECTION ? "210746" : "210747";
}

bool CSettingCardPswDlg::OnInitDialog() {
    if (!CScrollDialog::OnInitDialog())
        return false;
    setWindowTitle(Text(NameKey()));
    static_cast<QGroupBox*>(GetDlgItem(IDC_GROUP))->setTitle(Text("210416"));
    static_cast<QLabel*>(GetDlgItem(IDC_LABEL))->setText(Text("429"));
    static_cast<QLabel*>(GetDlgItem(IDC_CONFIRM_LABEL))->setText(Text("428"));
    static_cast<QPushButton*>(GetDlgItem(IDOK))->setText(Text("62"));
    static_cast<QPushButton*>(GetDlgItem(IDCANCEL))->setText(Text("63"));
    // Loads the members into the edits, so values set before the dialog opens are shown.
    DoDataExchange(false);
    Edit(IDC_PASSWORD)->setFocus();
    return true;
}

bool CSettingCardPswDlg::DoDataExchange(bool saveAndValidate) {
    CDataExchange dx(saveAndValidate);
    dx.Text(Edit(IDC_PASSWORD), m_strCardPsw, CSetPassWordDlg::kMaxLength)
        .Text(Edit(IDC_CONFIRM), m_strCardPswConfirm, CSetPassWordDlg::kMaxLength);
    return dx.Ok();
}

void CSettingCardPswDlg::OnOK() {
    // The exchange has to come first, because it fills the members that the password rule and the
    // comparison read.
    if (!DoDataExchange(true) || !AcceptPasswordRule(m_strCardPsw, Edit(IDC_PASSWORD)))
        return;
    if (m_strCardPsw != m_strCardPswConfirm) {
        platform::MessageBoxByKey(u"210418"_qs, platform::MB_OK | platform::MB_ICONWARNING);
        // Only the confirmation is selected for retyping; the first entry stays.
        CDataExchange::FocusAndSelect(Edit(IDC_CONFIRM));
        return;
    }
    const int result = CommLink().SettingCardPsw(m_strCardPsw);
    CMainFrame::ReportCommResult(result, QString::fromLatin1(NameKey()));
    // The result is reported either way, but any other outcome keeps the dialog open with both
    // entries for another try.
    if (result == COMM_RESULT_DONE)
        CScrollDialog::OnOK();
}
