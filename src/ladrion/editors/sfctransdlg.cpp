/*
 * Edits the short comment of a transition in a plain text box with OK and Cancel. The constructor
 * builds the controls and OnInitDialog fills in the texts from the language table. DoDataExchange
 * copies m_strComment into the box, or the box back into m_strComment when saving.
 */
#include "ladrion/editors/sfctransdlg.h"

#include "ladrion/editors/sfceditctrl.h"

#include "baslet/core/csvdatamanager.h"
#include "baslet/widgets/dialogcontrols.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

CSFCTransDlg::CSFCTransDlg(QWidget* parent) : CScrollDialog(IDD, parent) {
    QWidget* client = GetClient();
    m_pComment = new QPlainTextEdit(client);
    m_pComment->setObjectName(QString::number(IDC_COMMENT));
    // Tab moves on to the buttons instead of typing a tab character into the comment.
    m_pComment->setTabChangesFocus(true);
    LimitPlainTextLength(m_pComment, kMaxComment);
    QHBoxLayout* buttons = MakeOkCancelRow(this, GetClient());
    auto* layout = new QVBoxLayout(client);
    layout->addWidget(m_pComment);
    layout->addLayout(buttons);
    client->resize(QSize(280, 140));
}

bool CSFCTransDlg::OnInitDialog() {
    if (!CScrollDialog::OnInitDialog())
        return false;
    setWindowTitle(g_language.GetString(QStringLiteral("423"), 1));
    qobject_cast<QPushButton*>(GetDlgItem(IDOK))->setText(g_language.GetString(QStringLiteral("62"), 1));
    qobject_cast<QPushButton*>(GetDlgItem(IDCANCEL))->setText(g_language.GetString(QStringLiteral("63"), 1));
    m_pComment->setFocus();
    return true;
}

bool CSFCTransDlg::DoDataExchange(bool saveAndValidate) {
    if (saveAndValidate) {
        const QString text = m_pComment->toPlainText();
        // 64 characters pass; 65 are refused and m_strComment keeps its old value.
        if (text.size() > kMaxComment)
            return false;
        m_strComment = text;
    } else {
        m_pComment->setPlainText(m_strComment.left(kMaxComment));
    }
    return true;
}
