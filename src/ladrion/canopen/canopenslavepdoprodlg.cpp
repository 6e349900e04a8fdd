/*
 * Edits the settings of one PDO through public members that the caller fills before DoModal and
 * reads back after IDOK. DoDataExchange moves them into the controls and, on the way back, checks
 * them first. The transmission type decides whether inhibit and event time can be entered:
 * OnInitDialog sets this for the starting type and OnTypeChanged follows the user's choice.
 */
#include "ladrion/canopen/canopenslavepdoprodlg.h"

#include "ladrion/canopen/canopentext.h"

#include "baslet/widgets/dialogcontrols.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Keeps the low 28 bits, so 0x40000181 counts as 0x181.
constexpr std::uint32_t kCobIdMask = 0x0FFFFFFFu;
}

CCanopenSlavePdoProDlg::CCanopenSlavePdoProDlg(QWidget* parent) : CScrollDialog(IDD, parent) {
    QWidget* client = GetClient();
    auto* layout = new QVBoxLayout(client);
    auto* grid = new QGridLayout;
    grid->addWidget(CanLabel(client, 2388, "819"), 0, 0);
    m_pDescription = WithControlId(new QLabel(client), IDC_DESCRIPTION);
    grid->addWidget(m_pDescription, 0, 1);
    grid->addWidget(CanLabel(client, 2389, "3977004"), 1, 0);
    m_pCobId = WithControlId(new QLineEdit(client), IDC_COB_ID);
    grid->addWidget(m_pCobId, 1, 1);
    grid->addWidget(CanLabel(client, 2390, "824"), 2, 0);
    m_pType = WithControlId(new QComboBox(client), IDC_TRANS_TYPE);
    grid->addWidget(m_pType, 2, 1);
    grid->addWidget(CanLabel(client, 2391, "825"), 3, 0);
    m_pInhibit = MakeDigitsEdit(client, IDC_INHIBIT);
    grid->addWidget(m_pInhibit, 3, 1);
    grid->addWidget(CanLabel(client, 2392, "826"), 4, 0);
    m_pEvent = MakeDigitsEdit(client, IDC_EVENT);
    grid->addWidget(m_pEvent, 4, 1);
    layout->addLayout(grid);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* ok = WithControlId(new QPushButton(CanText("62"), client), IDOK);
    ok->setDefault(true);
    auto* cancel = WithControlId(new QPushButton(CanText("63"), client), IDCANCEL);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Adds 245 items: types 0 to 240 at the same index, then 252 to 255 at 241 to 244. ItemOfType
    // and TypeOfItem rely on exactly this gap of eleven, so a change to the offered types must be
    // made there too.
    for (int type = 0; type <= 255; ++type) {
        const char* key = type == 0     ? "210976"
                          : type <= 240 ? "210972"
                          : type <= 251 ? nullptr
                          : type <= 253 ? "210973"
                          : type == 254 ? "210974"
                                        : "210975";
        if (key)
            m_pType->addItem(QString::number(type) + CanText(key));
    }
    // The activated signal comes only from a choice by the user. Setting the index in
    // DoDataExchange does not raise it, so loading a PDO does not zero its times.
    connect(m_pType, &QComboBox::activated, this, &CCanopenSlavePdoProDlg::OnTypeChanged);
    client->resize(client->sizeHint() + QSize(80, 0));
}

bool CCanopenSlavePdoProDlg::OnInitDialog() {
    if (!CScrollDialog::OnInitDialog())
        return false;
    setWindowTitle(CanText("822"));
    for (int id = 2388; id <= 2392; ++id)
        GetDlgItem(id)->setFont(GetBoldFont());
    m_pCobId->setEnabled(!m_bReadOnly);
    const bool timed = m_nTransType > 240;
    m_pInhibit->setEnabled(timed);
    m_pEvent->setEnabled(timed);
    return true;
}

// Takes the combo index, not the type: index 240 is type 240 and has no times, index 241 is type
// 252 and has them. Leaving the timed types writes 0 into both fields, and going back does not
// restore the old times.
void CCanopenSlavePdoProDlg::OnTypeChanged(int item) {
    m_nTransType = TypeOfItem(item);
    const bool timed = item > 240;
    if (!timed) {
        m_pInhibit->setText(u"0"_qs);
        m_pEvent->setText(u"0"_qs);
    }
    m_pInhibit->setEnabled(timed);
    m_pEvent->setEnabled(timed);
}

bool CCanopenSlavePdoProDlg::DoDataExchange(bool saveAndValidate) {
    if (!saveAndValidate) {
        m_pDescription->setText(m_strDescription);
        m_pCobId->setText(m_strCobId);
        m_pInhibit->setText(m_strInhibit);
        m_pEvent->setText(m_strEvent);
        m_pType->setCurrentIndex(ItemOfType(m_nTransType));
        return true;
    }
    // The fields are 16 and 28 bits wide: a value that does not fit is refused, not cut.
    bool hex = false;
    const std::uint32_t cobId = m_pCobId->text().trimmed().toUInt(&hex, 16);
    // With a read-only COB-ID the field is disabled and the user could not correct it, so the
    // check is skipped. Otherwise text that is not hex, or whose low 28 bits are all zero, is
    // refused.
    if (!m_bReadOnly && (!hex || (cobId & kCobIdMask) == 0)) {
        RefuseCanField(m_pCobId, "3977001");
        return false;
    }
    qint64 inhibit = 0;
    qint64 event = 0;
    // Both times must lie in 0 to 65535. The texts are copied to the members only after every
    // check has passed, so a refusal leaves the earlier texts in place.
    if (!CheckCanRange(m_pInhibit, 0, 65535, inhibit) || !CheckCanRange(m_pEvent, 0, 65535, event))
        return false;
    m_strCobId = m_pCobId->text().trimmed();
    // Written back from the number, so "007" is returned as "7".
    m_strInhibit = QString::number(inhibit);
    m_strEvent = QString::number(event);
    m_nTransType = TypeOfItem(m_pType->currentIndex());
    return true;
}
