/*
 * Edits a comment of several lines as plain text and hands it back trimmed. DoDataExchange
 * converts between the CR LF of m_strComment and the LF of the edit, in both directions. OnOK
 * trims the string after the exchange and refills the edit before it calls the base.
 */
#include "ladrion/ladder/ldblockcommdlg.h"

#include "baslet/core/csvdatamanager.h"
#include "baslet/widgets/dialogcontrols.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

CLDBlockCommDlg::CLDBlockCommDlg(QWidget* parent) : CScrollDialog(IDD, parent) {
    QWidget* client = GetClient();
    m_pEdit = new QPlainTextEdit(client);
    m_pEdit->setObjectName(QString::number(IDC_COMMENT));
    m_pEdit->setLineWrapMode(QPlainTextEdit::NoWrap);
    // Tab moves the focus on to the buttons instead of typing a tab character into the comment.
    m_pEdit->setTabChangesFocus(true);
    m_pEdit->installEventFilter(this);
    QHBoxLayout* buttons = MakeOkCancelRow(this, GetClient());
    auto* layout = new QVBoxLayout(client);
    layout->addWidget(m_pEdit);
    layout->addLayout(buttons);
    client->resize(420, 220);
}

bool CLDBlockCommDlg::OnInitDialog() {
    if (!CScrollDialog::OnInitDialog())
        return false;
    setWindowTitle(g_language.GetString(QStringLiteral("460"), 1));
    static_cast<QPushButton*>(GetDlgItem(IDOK))->setText(g_language.GetString(QStringLiteral("62"), 1));
    static_cast<QPushButton*>(GetDlgItem(IDCANCEL))->setText(g_language.GetString(QStringLiteral("63"), 1));
    m_pEdit->setFocus();
    return true;
}

// Loading works on a copy because replace changes the string it is called on, and m_strComment has
// to keep its CR LF.
bool CLDBlockCommDlg::DoDataExchange(bool saveAndValidate) {
    // The ladder keeps comment lines apart with CR LF.
    if (saveAndValidate)
        m_strComment = m_pEdit->toPlainText().replace(u'\n', QStringLiteral("\r\n"));
    else
        m_pEdit->setPlainText(QString(m_strComment).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    return true;
}

void CLDBlockCommDlg::OnOK() {
    if (!UpdateData(true))
        return;
    m_strComment = m_strComment.trimmed();
    // The base exchanges once more: the edit shows the trimmed text it hands back.
    DoDataExchange(false);
    CScrollDialog::OnOK();
}

bool CLDBlockCommDlg::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_pEdit && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Returning true keeps the key from the edit, so the selection is made once, here; other
        // events go on to the base.
        if (key->key() == Qt::Key_A && (key->modifiers() & Qt::ControlModifier)) {
            m_pEdit->selectAll();
            m_pEdit->ensureCursorVisible();
            return true;
        }
    }
    return CScrollDialog::eventFilter(watched, event);
}
