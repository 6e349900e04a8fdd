/*
 * Lets the user choose by hand where one node's receive and transmit PDOs begin in the D
 * registers, and shows where they end. Both directions go through AcceptedPdoStart, which judges a
 * start while it is being typed and once more on OK. The accepted starts are kept in m_nRxStart
 * and m_nTxStart, from which the caller fetches them after DoModal; the word counts stay as the
 * constructor got them.
 */
#include "ladrion/canopen/canopenmasterassigndlg.h"

#include "ladrion/canopen/canopentext.h"

#include "baslet/widgets/dialogcontrols.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

int AcceptedPdoStart(const QString& text, int words, int previous) {
    bool ok = false;
    const qint64 start = text.trimmed().isEmpty() ? 0 : text.trimmed().toLongLong(&ok);
    // An empty field counts as 0, so a failed conversion matters only when there is text.
    if (!text.trimmed().isEmpty() && !ok)
        return previous;
    // The last register has to fit, not just the first: with 8 words a start of 7992 ends at 7999
    // and passes, while 7993 would end at 8000 and yields previous.
    if (start < 0 || start + words - 1 > kHighestPdoRegister)
        return previous;
    return int(start);
}

CCanopenMasterAssignDlg::CCanopenMasterAssignDlg(int nodeId, const QString& deviceName, int rxWords,
                                                 int txWords, QWidget* parent)
    : CScrollDialog(IDD, parent), m_nRxWords(rxWords), m_nTxWords(txWords),
      m_pRxStart(MakeDigitsEdit(nullptr, IDC_RX_START)), m_pRxEnd(WithControlId(new QLineEdit, IDC_RX_END)),
      m_pTxStart(MakeDigitsEdit(nullptr, IDC_TX_START)), m_pTxEnd(WithControlId(new QLineEdit, IDC_TX_END)) {
    QWidget* client = GetClient();
    auto* layout = new QVBoxLayout(client);
    auto* head = new QGridLayout;
    head->addWidget(WithControlId(new QLabel(CanText("780"), client), 2388), 0, 0);
    head->addWidget(WithControlId(new QLabel(QString::number(nodeId), client), IDC_NODE_ID), 0, 1);
    head->addWidget(WithControlId(new QLabel(CanText("782"), client), 2390), 1, 0);
    head->addWidget(WithControlId(new QLabel(deviceName, client), IDC_DEVICE_NAME), 1, 1);
    layout->addLayout(head);
    auto* group = WithControlId(new QGroupBox(CanText("781"), client), 2158);
    auto* grid = new QGridLayout(group);
    grid->addWidget(WithControlId(new QLabel(CanText("746"), group), 2389), 0, 0, 1, 4);
    const struct {
        int label;
        const char* key;
        QLineEdit* edit;
    } rows[] = {{2391, "783", m_pRxStart},
                {2392, "784", m_pRxEnd},
                {2393, "785", m_pTxStart},
                {2394, "786", m_pTxEnd}};
    for (int i = 0; i < 4; ++i) {
        // Two label and edit pairs share a row: i = 3 lands in grid row 2, columns 2 and 3.
        grid->addWidget(WithControlId(new QLabel(CanText(rows[i].key), group), rows[i].label), 1 + i / 2,
                        (i % 2) * 2);
        rows[i].edit->setParent(group);
        grid->addWidget(rows[i].edit, 1 + i / 2, (i % 2) * 2 + 1);
    }
    m_pRxEnd->setReadOnly(true);
    m_pTxEnd->setReadOnly(true);
    layout->addWidget(group);
    layout->addLayout(MakeOkCancelRow(this, client));
    client->resize(client->sizeHint().expandedTo(QSize(360, 0)));
    // textEdited fires for typing only, so the setText calls in ShowFields and OnStartChanged do
    // not lead back here.
    connect(m_pRxStart, &QLineEdit::textEdited, this,
            [this] { OnStartChanged(m_pRxStart, m_nRxWords, m_nRxStart, m_pRxEnd); });
    connect(m_pTxStart, &QLineEdit::textEdited, this,
            [this] { OnStartChanged(m_pTxStart, m_nTxWords, m_nTxStart, m_pTxEnd); });
}

bool CCanopenMasterAssignDlg::OnInitDialog() {
    if (!CScrollDialog::OnInitDialog())
        return false;
    setWindowTitle(CanText("779"));
    SetOkCancelTexts(this);
    ShowFields();
    return true;
}

void CCanopenMasterAssignDlg::ShowFields() {
    m_pRxStart->setText(QString::number(m_nRxStart));
    m_pRxEnd->setText(QString::number(m_nRxStart + m_nRxWords - 1));
    m_pTxStart->setText(QString::number(m_nTxStart));
    m_pTxEnd->setText(QString::number(m_nTxStart + m_nTxWords - 1));
}

void CCanopenMasterAssignDlg::OnStartChanged(QLineEdit* edit, int words, int& start, QLineEdit* end) {
    // -1 can stand for a refusal because no accepted start is negative. An emptied field is taken
    // as 0 but stays empty on screen.
    const int accepted = AcceptedPdoStart(edit->text(), words, -1);
    if (accepted == -1)
        edit->setText(QString::number(start));
    else
        start = accepted;
    end->setText(QString::number(start + words - 1));
}

void CCanopenMasterAssignDlg::OnOK() {
    // The fallback is the start accepted last, so a text that fails here changes nothing.
    m_nRxStart = AcceptedPdoStart(m_pRxStart->text(), m_nRxWords, m_nRxStart);
    m_nTxStart = AcceptedPdoStart(m_pTxStart->text(), m_nTxWords, m_nTxStart);
    done(IDOK);
}
