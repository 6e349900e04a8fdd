/*
 * Asks a question with three answers and keeps the one chosen. The constructor builds the label
 * and buttons under their control ids, and OnInitDialog fetches them by the same ids to fill in
 * the texts. Every button goes through Answer, which stores the result and then closes the dialog
 * by accept or reject.
 */
#include "ladrion/ladder/querydlg.h"

#include "baslet/core/csvdatamanager.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

CQueryDlg::CQueryDlg(QString title, QString message, QWidget* parent)
    : CScrollDialog(IDD, parent), m_strTitle(std::move(title)), m_strMessage(std::move(message)) {
    QWidget* client = GetClient();
    auto* text = new QLabel(client);
    text->setObjectName(QString::number(IDC_MESSAGE));
    text->setWordWrap(true);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    const struct {
        int id;
        int answer;
    } answers[] = {{IDOK, AnswerYes}, {IDCANCEL, AnswerNo}, {IDC_YES_TO_ALL, AnswerYesToAll}};
    for (const auto& a : answers) {
        auto* button = new QPushButton(client);
        button->setObjectName(QString::number(a.id));
        // Yes is the default button, so Enter chooses it.
        button->setDefault(a.id == IDOK);
        buttons->addWidget(button);
        connect(button, &QPushButton::clicked, this, [this, answer = a.answer] { Answer(answer); });
    }
    auto* layout = new QVBoxLayout(client);
    layout->addWidget(text);
    layout->addLayout(buttons);
    // At least 320 wide; the 0 leaves the height to the size hint.
    client->resize(client->sizeHint().expandedTo(QSize(320, 0)));
}

bool CQueryDlg::OnInitDialog() {
    if (!CScrollDialog::OnInitDialog())
        return false;
    setWindowTitle(m_strTitle);
    if (auto* text = qobject_cast<QLabel*>(GetDlgItem(IDC_MESSAGE)))
        text->setText(m_strMessage);
    const struct {
        int id;
        const char* key;
    } texts[] = {{IDOK, "402"}, {IDCANCEL, "403"}, {IDC_YES_TO_ALL, "404"}};
    for (const auto& t : texts) {
        if (auto* button = qobject_cast<QPushButton*>(GetDlgItem(t.id)))
            button->setText(g_language.GetString(QString::fromLatin1(t.key)));
    }
    return true;
}

void CQueryDlg::reject() {
    // The close box answers No.
    if (m_nResult < 0)
        m_nResult = AnswerNo;
    CScrollDialog::reject();
}

void CQueryDlg::Answer(int answer) {
    // Stored before the dialog closes, so that reject() finds an answer and does not set its own.
    m_nResult = answer;
    if (answer == AnswerNo)
        reject();
    else
        accept();
}
