/*
 * Edits one Ethernet record in a modal dialog opened from the project tree. The registered handler
 * points the dialog at the record, OnInitDialog copies it into members and controls, and OnOK
 * copies them back once the exchange has succeeded. One value breaks this pattern: on a slave-only
 * model the role is written to the record on opening, so the handler marks the project as modified
 * even when the user cancels.
 */
#include "ladrion/sysblock/ethernetdlg.h"

#include "ladrion/shell/tamberlinapp.h"
#include "ladrion/sysblock/pagecontrols.h"
#include "ladrion/workspace/treedialogs.h"

#include "baslet/core/datamanagecenter.h"
#include "baslet/sysblock/sysblockinfo.h"
#include "baslet/widgets/dataexchange.h"
#include "baslet/widgets/dialogcontrols.h"
#include "baslet/widgets/ipaddressctrl.h"
#include "platform/messagebox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The IDs do not rise with the octets (1540, 1543, 1542, 1541), so the fields take them from this
// table and not from IDC_IP1 plus an index.
constexpr int kOctetIds[4] = {CEthernetDlg::IDC_IP1, CEthernetDlg::IDC_IP2, CEthernetDlg::IDC_IP3,
                              CEthernetDlg::IDC_IP4};

} // namespace

CEthernetDlg::CEthernetDlg(QWidget* parent) : CScrollDialog(IDD, parent) {
    QWidget* client = GetClient();
    auto* grid = new QGridLayout;
    const auto label = [client, grid](int id, int row) {
        grid->addWidget(WithControlId(new QLabel(client), id), row, 0);
    };
    label(IDC_IP_LABEL, 0);
    auto* ip = new QHBoxLayout;
    ip->setSpacing(2);
    for (int i = 0; i < 4; ++i) {
        auto* octet = WithControlId(new QLineEdit(client), kOctetIds[i]);
        AcceptDigitsOnly(octet);
        // Three digits are enough for 255 but still let 300 through, which is left to the range
        // given in DoDataExchange.
        octet->setMaxLength(3);
        octet->setAlignment(Qt::AlignCenter);
        octet->setFixedWidth(octet->fontMetrics().horizontalAdvance(u"00000"_qs) + 8);
        if (i > 0)
            ip->addWidget(new QLabel(u"."_qs, client));
        ip->addWidget(octet);
        m_pOctets[size_t(i)] = octet;
    }
    ip->addStretch();
    grid->addLayout(ip, 0, 1);
    // The template keeps the custom box hidden and disabled: the record's flag decides alone.
    m_pCustom = WithControlId(new QCheckBox(client), IDC_CUSTOM);
    // Though hidden, the box still carries data: DoDataExchange loads it from m_nCustom, and
    // UpdateLastOctet reads it to decide whether the last octet can be typed.
    m_pCustom->setVisible(false);
    m_pCustom->setEnabled(false);
    grid->addWidget(m_pCustom, 1, 1);
    label(IDC_MASK_LABEL, 2);
    m_pMask = new CIPAddressCtrl(IDC_MASK, client);
    grid->addWidget(m_pMask, 2, 1);
    label(IDC_GATEWAY_LABEL, 3);
    m_pGateway = new CIPAddressCtrl(IDC_GATEWAY, client);
    grid->addWidget(m_pGateway, 3, 1);
    label(IDC_PORT1_LABEL, 4);
    m_pPort1 = WithControlId(new QLineEdit(client), IDC_PORT1);
    grid->addWidget(m_pPort1, 4, 1);
    label(IDC_PORT2_LABEL, 5);
    m_pPort2 = WithControlId(new QLineEdit(client), IDC_PORT2);
    grid->addWidget(m_pPort2, 5, 1);
    for (QLineEdit* port : {m_pPort1, m_pPort2})
        port->setReadOnly(true);
    label(IDC_MODE_LABEL, 6);
    m_pMode = WithControlId(new QComboBox(client), IDC_MODE);
    grid->addWidget(m_pMode, 6, 1);
    grid->setColumnStretch(1, 1);

    auto* note = WithControlId(new QLabel(client), IDC_NOTE);
    note->setWordWrap(true);
    auto* layout = new QVBoxLayout(client);
    layout->addLayout(grid);
    layout->addWidget(note);
    layout->addStretch();
    layout->addLayout(MakeOkCancelRow(this, client));
    client->resize(client->sizeHint().expandedTo(QSize(420, 320)));
    connect(m_pCustom, &QCheckBox::clicked, this, &CEthernetDlg::UpdateLastOctet);
}

bool CEthernetDlg::OnInitDialog() {
    if (!CScrollDialog::OnInitDialog())
        return false;
    setWindowTitle(SysText("3970002"));
    const std::pair<int, const char*> labels[] = {{IDC_IP_LABEL, "556"},      {IDC_MASK_LABEL, "567"},
                                                  {IDC_GATEWAY_LABEL, "568"}, {IDC_PORT1_LABEL, "569"},
                                                  {IDC_PORT2_LABEL, "570"},   {IDC_MODE_LABEL, "571"}};
    for (const auto& [id, key] : labels)
        static_cast<QLabel*>(GetDlgItem(id))->setText(SysText(key));
    static_cast<QPushButton*>(GetDlgItem(IDOK))->setText(SysText("62"));
    static_cast<QPushButton*>(GetDlgItem(IDCANCEL))->setText(SysText("63"));
    m_pMode->clear();
    // The list position is the value of byMode, with 1 for the slave, so the order of these two
    // texts is fixed.
    m_pMode->addItems({SysText("3970000"), SysText("3970001")});
    if (!m_pRecord)
        return true;

    const CDataManageCenter* hub = theApp.GetDataCenter();
    // This runs before the members are loaded, so that m_nMode below picks up the forced role and
    // not the old one.
    if (hub && hub->IsOnlySupportSlave()) {
        // A slave-only port is a slave whatever the block says, also when the dialog is cancelled.
        m_bCorrected = m_pRecord->byMode != 1;
        // m_bCorrected has to be worked out before this assignment, while the old mode can still
        // be compared: a stored 0 gives true, a stored 1 gives false.
        m_pRecord->byMode = 1;
        m_pMode->setEnabled(false);
    }
    for (int i = 0; i < 4; ++i)
        m_nOctets[size_t(i)] = m_pRecord->byIp[size_t(i)];
    // Any nonzero option counts as custom, so a stored 4 becomes 1 here and goes back as 1 on OK.
    m_nCustom = m_pRecord->byOption != 0 ? 1 : 0;
    m_wPort1 = m_pRecord->wPort;
    m_wPort2 = m_pRecord->wPort2;
    // The list has two entries, so modes 0 and 1 select one, while a stored 5 gives -1, which
    // stands for no selection.
    m_nMode = m_pRecord->byMode < m_pMode->count() ? m_pRecord->byMode : -1;
    DoDataExchange(false);
    // The mask and gateway controls take no part in DoDataExchange; they are loaded here and read
    // back in OnOK.
    m_pMask->SetAddress(IPv4FromOctets(m_pRecord->byMask));
    m_pGateway->SetAddress(IPv4FromOctets(m_pRecord->byGateway));
    // The note says which of the two sets the last octet for this project; no box is there to tick.
    static_cast<QLabel*>(GetDlgItem(IDC_NOTE))->setText(SysText(m_nCustom ? "3997505" : "3997506"));
    if (!hub || hub->EthDipSupport() == 0)
        GetDlgItem(IDC_NOTE)->setVisible(false);
    return true;
}

bool CEthernetDlg::DoDataExchange(bool saveAndValidate) {
    CDataExchange dx(saveAndValidate);
    for (int i = 0; i < 3; ++i)
        dx.Number(m_pOctets[size_t(i)], m_nOctets[size_t(i)], 0u, 255u);
    // The last octet stops at 1 and 254, which leaves out 0 and 255, the network and broadcast
    // numbers of a 24-bit subnet.
    dx.Number(m_pOctets[3], m_nOctets[3], 1u, 254u)
        .Check(m_pCustom, m_nCustom)
        .Number(m_pPort1, m_wPort1)
        .Number(m_pPort2, m_wPort2)
        .ComboIndex(m_pMode, m_nMode);
    m_bExchangeFailed = !dx.Ok();
    if (!saveAndValidate)
        UpdateLastOctet();
    return dx.Ok();
}

// Switching custom off overwrites the typed octet; switching it on again enables the field with
// the 1 still in it.
void CEthernetDlg::UpdateLastOctet() {
    QLineEdit* last = m_pOctets[3];
    const bool custom = m_pCustom->isChecked();
    last->setEnabled(custom);
    if (!custom)
        last->setText(u"1"_qs);
}

void CEthernetDlg::OnOK() {
    // With no record the fields were never filled, and the exchange could refuse them and hold the
    // dialog open, so it is skipped.
    if (!m_pRecord) {
        CScrollDialog::OnOK();
        return;
    }
    if (!DoDataExchange(true))
        return;
    // The exchange has limited each octet to 255 or less, so narrowing to a byte loses nothing.
    for (int i = 0; i < 4; ++i)
        m_pRecord->byIp[size_t(i)] = quint8(m_nOctets[size_t(i)]);
    m_pRecord->byOption = quint8(m_nCustom == 1 ? 1 : 0);
    std::uint32_t address = 0;
    m_pMask->GetAddress(address);
    m_pRecord->byMask = OctetsOfIPv4(address);
    m_pGateway->GetAddress(address);
    m_pRecord->byGateway = OctetsOfIPv4(address);
    m_pRecord->wPort = m_wPort1;
    m_pRecord->wPort2 = m_wPort2;
    // Without a selection (a mode the list does not offer) the stored mode stays.
    if (m_nMode >= 0)
        m_pRecord->byMode = quint8(m_nMode);
    CScrollDialog::OnOK();
}

// The handler works on the EthSetting of the request itself, not on a copy. A request without
// settings is answered as cancelled before a dialog is built.
void RegisterEthernetDialog() {
    RegisterTreeDialog(TreeDialog::EthernetPort, [](TreeDialogRequest& request) {
        if (!request.settings)
            return int(platform::IDCANCEL);
        CEthernetDlg dialog;
        dialog.m_pRecord = &request.settings->EthSetting;
        const int answer = dialog.DoModal();
        // The tree marks the project after OK; a correction the opening made must not go unsaved.
        if (answer != CScrollDialog::IDOK && dialog.RecordCorrected())
            theApp.SetProjectModified();
        // The tree is answered in the platform's constants, so the dialog's own result is
        // translated, with everything but IDOK counted as cancel.
        return answer == CScrollDialog::IDOK ? int(platform::IDOK) : int(platform::IDCANCEL);
    });
}
