/*
 * Prompts for one line of text, with m_nMode choosing the title, the opening text and whether OK
 * writes to the controller. The caller sets the mode before DoModal, because OnInitDialog already
 * acts on it. The text travels from m_strText into the edit and back through DoDataExchange, and
 * OnOK closes only after that and any write succeed.
 */
#include "ladrion/maintenance/plcnamedlg.h"

#include "ladrion/shell/commlink.h"
#include "ladrion/shell/dialogregistry.h"
#include "ladrion/shell/tamberlinapp.h"

#include "baslet/core/texthelpers.h"
#include "baslet/widgets/dialogcontrols.h"
#include "platform/messagebox.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

CPlcNameDlg::CPlcNameDlg(QWidget* parent) : CScrollDialog(IDD, parent) {
    QWidget* client = GetClient();
    auto* label = new QLabel(client);
    label->setObjectName(QString::number(IDC_LABEL));
    auto* edit = new QLineEdit(client);
    edit->setObjectName(QString::number(IDC_TEXT));
    edit->setMaxLength(kMaxLength);
    QHBoxLayout* buttons = MakeOkCancelRow(this, GetClient());
    auto* layout = new QVBoxLayout(client);
    layout->addWidget(label);
    layout->addWidget(edit);
    layout->addLayout(buttons);
    // At least 320 wide with the height the layout asks for: a hint of 250 by 90 becomes 320 by
    // 90.
    client->resize(client->sizeHint().expandedTo(QSize(320, 0)));
}

bool CPlcNameDlg::OnInitDialog() {
    if (!CScrollDialog::OnInitDialog())
        return false;
    const auto text = [](const char* key) { return g_language.GetString(QString::fromLatin1(key)); };
    auto* label = static_cast<QLabel*>(GetDlgItem(IDC_LABEL));
    // This mode replaces any text the caller set with D0; MODE_NAME keeps the caller's text and
    // shares the title and label of the controller-name mode.
    if (m_nMode == MODE_START_REGISTER) {
        setWindowTitle(g_StrTrimBracket(text("1160")));
        label->setText(text("777"));
        m_strText = u"D0"_qs;
    } else {
        setWindowTitle(text("400"));
        label->setText(text("401"));
    }
    static_cast<QPushButton*>(GetDlgItem(IDOK))->setText(text("62"));
    static_cast<QPushButton*>(GetDlgItem(IDCANCEL))->setText(text("63"));
    if (m_nMode == MODE_CONTROLLER_NAME) {
        tagPlcName name;
        CommLink().ReadPlcName(name);
        m_strText = name.strName;
    }
    // Comes after the mode has settled m_strText, because it copies that text into the edit.
    DoDataExchange(false);
    auto* edit = static_cast<QLineEdit*>(GetDlgItem(IDC_TEXT));
    edit->setFocus();
    // With everything selected, the first key typed replaces the proposed text.
    edit->selectAll();
    return true;
}

bool CPlcNameDlg::DoDataExchange(bool saveAndValidate) {
    auto* edit = static_cast<QLineEdit*>(GetDlgItem(IDC_TEXT));
    if (!saveAndValidate) {
        // A longer text is cut to its first 24 characters here, while the way back refuses it
        // instead.
        edit->setText(m_strText.left(kMaxLength));
        return true;
    }
    if (edit->text().size() > kMaxLength)
        return false;
    m_strText = edit->text();
    return true;
}

void CPlcNameDlg::OnOK() {
    if (!DoDataExchange(true))
        return;
    // The mode is tested first, so the plain prompts never start a write.
    if (m_nMode == MODE_CONTROLLER_NAME && CommLink().SetPlcName(m_strText) != COMM_RESULT_DONE) {
        // The write failed: the name stays typed for another try.
        platform::MessageBoxByKey(u"210389"_qs, platform::MB_OK | platform::MB_ICONWARNING,
                                  g_language.GetString(u"400"_qs));
        return;
    }
    CScrollDialog::OnOK();
}

void RegisterPlcNameDialog() {
    RegisterDialog(dialogkey::kPlcName, [](DialogArgs& args) {
        CPlcNameDlg dialog(args.parent);
        // Must precede DoModal, or the dialog would open in its default controller-name mode.
        dialog.m_nMode = args.mode;
        const int answer = dialog.DoModal();
        // Handed back whatever the answer, so the caller has to check the answer before using it.
        // After Cancel it is the opening text, or the one taken over by an OK whose write failed.
        args.results[u"text"_qs] = dialog.m_strText;
        return answer;
    });
}
