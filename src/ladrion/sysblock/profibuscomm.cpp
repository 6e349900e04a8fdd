/*
 * Lets the user set the id and buffer start of one Profibus module. OnInitDialog copies the
 * module's values into members, asks the hardware for the D register range and fills the edits.
 * OnOK reads the edits back into the members, checks the start against that range and only then
 * writes the module.
 */
#include "ladrion/sysblock/profibuscomm.h"

#include "ladrion/shell/tamberlinapp.h"
#include "ladrion/sysblock/pagecontrols.h"

#include "baslet/core/datamanagecenter.h"
#include "baslet/core/dobrininterfaces.h"
#include "baslet/widgets/dataexchange.h"
#include "baslet/widgets/dialogcontrols.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

CProfiBusComm::CProfiBusComm(CCommProfibus* module, QWidget* parent)
    : CScrollDialog(IDD, parent), m_pModule(module) {
    QWidget* client = GetClient();
    auto* grid = new QGridLayout;
    const auto digits = [client](int id) {
        auto* edit = WithControlId(new QLineEdit(client), id);
        AcceptDigitsOnly(edit);
        return edit;
    };
    grid->addWidget(WithControlId(new QLabel(client), IDC_ID_LABEL), 0, 0);
    m_pId = digits(IDC_ID);
    grid->addWidget(m_pId, 0, 1);
    grid->addWidget(WithControlId(new QLabel(client), IDC_START_LABEL), 1, 0);
    m_pStart = digits(IDC_START);
    grid->addWidget(m_pStart, 1, 1);
    auto* layout = new QVBoxLayout(client);
    layout->addLayout(grid);
    layout->addStretch();
    layout->addLayout(MakeOkCancelRow(this, client));
    client->resize(client->sizeHint().expandedTo(QSize(320, 130)));
}

bool CProfiBusComm::OnInitDialog() {
    if (!CScrollDialog::OnInitDialog())
        return false;
    if (m_pModule) {
        m_nId = m_pModule->wId;
        m_nStart = m_pModule->wBFMElem;
    }
    const CDataManageCenter* hub = theApp.GetDataCenter();
    // Without a hub or hardware the labels stay empty and m_bHasRange stays false, which skips the
    // range test in OnOK.
    if (IHardwareDobrin* hardware = hub ? hub->GetHardwareDobrin() : nullptr) {
        int base = 10;
        hardware->GetSoftElementRange(u"D"_qs, 10, m_nFirst, m_nLast, base);
        m_bHasRange = true;
        setWindowTitle(SysText("430"));
        static_cast<QLabel*>(GetDlgItem(IDC_ID_LABEL))->setText(SysText("431"));
        static_cast<QLabel*>(GetDlgItem(IDC_START_LABEL))->setText(SysText("432"));
        static_cast<QPushButton*>(GetDlgItem(IDOK))->setText(SysText("62"));
        static_cast<QPushButton*>(GetDlgItem(IDCANCEL))->setText(SysText("63"));
    }
    DoDataExchange(false);
    return true;
}

bool CProfiBusComm::DoDataExchange(bool saveAndValidate) {
    // The id is held to 0 to 3 here; the range of the start depends on the model and is tested in
    // OnOK.
    return CDataExchange(saveAndValidate).Number(m_pId, m_nId, 0, 3).Number(m_pStart, m_nStart).Ok();
}

void CProfiBusComm::OnOK() {
    if (!DoDataExchange(true))
        return;
    // The buffer must lie inside the model's D registers (a start too large for the record neither fits).
    const qint64 highest = qMin<qint64>(qint64(m_nLast) - (kBufferWords - 1), 0xFFFF);
    // The last usable start leaves room for 75 words: with D7999 as the last register it is 7999 -
    // 74 = 7925. The cap of 0xFFFF keeps the cast to quint16 below from cutting a start that
    // passed.
    if (m_bHasRange && (m_nStart < m_nFirst || m_nStart > highest)) {
        RefuseField(m_pStart, QString(), "210689", m_nFirst, m_nLast - (kBufferWords - 1), int(kBufferWords));
        return;
    }
    // A null module is allowed: the dialog then closes with nothing stored.
    if (m_pModule) {
        m_pModule->wId = quint16(m_nId);
        m_pModule->wBFMElem = quint16(m_nStart);
    }
    CScrollDialog::OnOK();
}
