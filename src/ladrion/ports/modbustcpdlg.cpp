/*
 * Shows and edits sixteen Modbus TCP connections, one grid row each, directly on the caller's
 * record. OnInitDialog loads every row, and the used box enables the rest of its row through
 * EnableRow. OnOK works in three passes, reading all fields, checking the used connections and
 * only then writing, so a refusal leaves flags, addresses and ports as they were. Link tables take
 * a separate path through OnLinkTable and are already in the record when OnOK checks them.
 */
#include "ladrion/ports/modbustcpdlg.h"

#include "ladrion/ports/modlinkdlg.h"
#include "ladrion/ports/portblock.h"
#include "ladrion/shell/mainframe.h"
#include "ladrion/shell/tamberlinapp.h"
#include "ladrion/workspace/treedialogs.h"

#include "baslet/core/datamanagecenter.h"
#include "baslet/sysblock/sysblockinfo.h"
#include "baslet/widgets/dataexchange.h"
#include "baslet/widgets/dialogcontrols.h"
#include "baslet/widgets/ipaddressctrl.h"
#include "platform/formatter.h"
#include "platform/messagebox.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QString Text(const char* key) {
    return platform::LookupText(QString::fromLatin1(key));
}

} // namespace

// The record is held by reference and must outlive the dialog. The shown count is clamped to 0 to
// 16: a count of 8 shows rows 1 to 8 and hides 9 to 16, while 40 shows them all.
CModbusTcpDlg::CModbusTcpDlg(tagModbusTcpCfg& record, int shown, IHardwareDobrin* hardware, QWidget* parent)
    : CScrollDialog(IDD, parent), m_record(record), m_nShown(qBound(0, shown, kConnections)),
      m_pHardware(hardware) {
    QWidget* client = GetClient();
    auto* layout = new QVBoxLayout(client);
    auto* grid = new QGridLayout;
    layout->addLayout(grid);
    // The first column holds each connection's box: it is headed by what the box says.
    const char* labels[] = {"3997504", "556", "557", "558"};
    for (int col = 0; col < 4; ++col)
        grid->addWidget(WithControlId(new QLabel(Text(labels[col]), client), 2388 + col), 0, col);
    for (int i = 0; i < kConnections; ++i) {
        m_used[size_t(i)] =
            WithControlId(new QCheckBox(platform::FormatText(Text("559"), i + 1), client), IDC_USED + i);
        m_address[size_t(i)] = new CIPAddressCtrl(IDC_ADDRESS + i, client);
        m_port[size_t(i)] = WithControlId(new QLineEdit(client), IDC_PORT + i);
        // Five digits are enough for 65535 but also admit 99999, so OnOK still checks the range.
        m_port[size_t(i)]->setMaxLength(5);
        m_links[size_t(i)] = WithControlId(new QPushButton(QStringLiteral("…"), client), IDC_LINKS + i);
        // Push buttons in a dialog are auto-default in Qt, so Enter could otherwise open a link
        // table.
        m_links[size_t(i)]->setAutoDefault(false);
        grid->addWidget(m_used[size_t(i)], i + 1, 0);
        grid->addWidget(m_address[size_t(i)], i + 1, 1);
        grid->addWidget(m_port[size_t(i)], i + 1, 2);
        grid->addWidget(m_links[size_t(i)], i + 1, 3);
        connect(m_used[size_t(i)], &QCheckBox::toggled, this, [this, i] { EnableRow(i); });
        connect(m_links[size_t(i)], &QPushButton::clicked, this, [this, i] { OnLinkTable(i); });
    }
    layout->addLayout(portblock::MakeButtonRow(this, client));
    // Only the connections the model offers show; the others keep their values.
    for (int i = m_nShown; i < kConnections; ++i)
        for (QWidget* control : std::initializer_list<QWidget*>{m_used[size_t(i)], m_address[size_t(i)],
                                                                m_port[size_t(i)], m_links[size_t(i)]})
            control->hide();
    client->resize(client->sizeHint());
}

bool CModbusTcpDlg::OnInitDialog() {
    if (!CScrollDialog::OnInitDialog())
        return false;
    setWindowTitle(Text("555"));
    // Hidden rows are loaded as well, because OnOK writes all sixteen back; a row skipped here
    // would lose its stored values.
    for (int i = 0; i < kConnections; ++i) {
        m_port[size_t(i)]->setText(QString::number(m_record.wPort[size_t(i)]));
        m_used[size_t(i)]->setChecked(m_record.wUsed[size_t(i)] != 0);
        // A box that is already unchecked sends no toggled signal when set to unchecked, so unused
        // rows are locked by this direct call.
        EnableRow(i);
        m_address[size_t(i)]->SetAddress(IPv4FromOctets(m_record.byIp[size_t(i)]));
    }
    return true;
}

void CModbusTcpDlg::EnableRow(int index) {
    const bool used = m_used[size_t(index)]->isChecked();
    m_address[size_t(index)]->setEnabled(used);
    m_port[size_t(index)]->setEnabled(used);
    m_links[size_t(index)]->setEnabled(used);
}

void CModbusTcpDlg::OnLinkTable(int index) {
    CMOD_MBCLinkDlg dialog(m_record.links[size_t(index)], m_pHardware, this);
    dialog.setWindowTitle(Text("210905"));
    if (dialog.DoModal() != IDOK)
        return;
    m_record.links[size_t(index)] = dialog.GetTable();
    // The callback is optional, and calling an empty std::function would throw.
    if (onLinkTableChanged)
        onLinkTableChanged();
}

void CModbusTcpDlg::OnOK() {
    std::array<quint32, kConnections> ports{};
    CDataExchange dx(true);
    // Unused and hidden rows are read too, so their ports must also be valid; the loop stops at
    // the first one that is not.
    for (int i = 0; i < kConnections && dx.Ok(); ++i)
        dx.Number(m_port[size_t(i)], ports[size_t(i)], 0u, 65535u);
    if (!dx.Ok())
        return;
    std::array<std::uint32_t, kConnections> addresses{};
    std::array<bool, kConnections> used{};
    for (int i = 0; i < kConnections; ++i) {
        m_address[size_t(i)]->GetAddress(addresses[size_t(i)]);
        used[size_t(i)] = m_used[size_t(i)]->isChecked();
    }
    for (int i = 0; i < kConnections; ++i) {
        if (!used[size_t(i)])
            continue;
        // The message counts connections from 1, while the arrays count from 0.
        if (m_record.links[size_t(i)].GetSize() == 0) {
            platform::MessageBoxByKey(u"210826"_qs, platform::MB_OK | platform::MB_ICONWARNING, i + 1);
            return;
        }
        // Starting at i + 1 compares each pair once: if connections 2 and 5 share address and
        // port, they meet at i = 1, j = 4 and are reported as 2 and 5. The same address with
        // another port is allowed, and unused rows never clash.
        for (int j = i + 1; j < kConnections; ++j) {
            if (used[size_t(j)] && addresses[size_t(j)] == addresses[size_t(i)] &&
                ports[size_t(j)] == ports[size_t(i)]) {
                platform::MessageBoxByKey(u"210825"_qs, platform::MB_OK | platform::MB_ICONWARNING, i + 1,
                                          j + 1);
                return;
            }
        }
    }
    // Unused connections keep their address and port in the record, so ticking the box later
    // brings them back.
    for (int i = 0; i < kConnections; ++i) {
        m_record.wUsed[size_t(i)] = used[size_t(i)] ? 1 : 0;
        m_record.byIp[size_t(i)] = OctetsOfIPv4(addresses[size_t(i)]);
        m_record.wPort[size_t(i)] = quint16(ports[size_t(i)]);
    }
    CScrollDialog::OnOK();
}

void RegisterModbusTcpDialog() {
    RegisterTreeDialog(TreeDialog::ModbusTcp, [](TreeDialogRequest& request) {
        if (!request.settings)
            return int(platform::IDCANCEL);
        const CDataManageCenter* hub = theApp.GetDataCenter();
        // The hub's Ethernet value serves as the number of rows shown; without a data centre it is
        // 0 and every row is hidden.
        CModbusTcpDlg dialog(request.settings->ModbusTcpSetting, hub ? hub->IsEthernetSupport() : 0,
                             ProjectHardware(), theApp.GetMainFrame());
        // A link table is stored at once: the project must know, even when this dialog is cancelled.
        dialog.onLinkTableChanged = [] { theApp.SetProjectModified(); };
        return dialog.DoModal();
    });
}
