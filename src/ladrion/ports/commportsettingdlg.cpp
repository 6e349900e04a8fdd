/*
 * Lets the user pick one of four protocols for a serial port and open that protocol's own
 * settings. SetRecords must come before the dialog runs, because initialisation copies the
 * caller's records into working copies. The radios, the settings buttons and the child dialogs all
 * act on those copies through Working. OK checks the N:N rules over all four ports and then writes
 * back the edited port alone.
 */
#include "ladrion/ports/commportsettingdlg.h"

#include "ladrion/ports/cppportdlg.h"
#include "ladrion/ports/freeportdlg.h"
#include "ladrion/ports/kelbusdlg.h"
#include "ladrion/ports/modbusdlg.h"
#include "ladrion/ports/nnrules.h"
#include "ladrion/ports/portblock.h"
#include "ladrion/shell/dialogregistry.h"
#include "ladrion/shell/mainframe.h"
#include "ladrion/shell/tamberlinapp.h"
#include "ladrion/workspace/treedialogs.h"

#include "baslet/core/datamanagecenter.h"
#include "baslet/widgets/dialogcontrols.h"
#include "platform/formatter.h"
#include "platform/messagebox.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {
constexpr int kNN = PORT_TYPE_NN;
// Both key tables are indexed by protocol value, in the same order as kRadioIds and kButtonIds.
const char* const kRadioKeys[4] = {"210877", "481", "392", "489"};
const char* const kButtonKeys[4] = {"505", "506", "507", "508"};
} // namespace

CCommPortSettingDlg::CCommPortSettingDlg(int port, QWidget* parent)
    : CScrollDialog(IDD, parent), m_nPort(port) {
    QWidget* client = GetClient();
    auto* layout = new QVBoxLayout(client);
    auto* grid = new QGridLayout;
    auto* group = new QButtonGroup(this);
    for (int p = 0; p < 4; ++p) {
        m_radios[size_t(p)] =
            WithControlId(new QRadioButton(portblock::Text(kRadioKeys[p]), client), kRadioIds[size_t(p)]);
        // The group makes the radios exclusive and gives each its protocol value as id.
        group->addButton(m_radios[size_t(p)], p);
        m_buttons[size_t(p)] =
            WithControlId(new QPushButton(portblock::Text(kButtonKeys[p]), client), kButtonIds[size_t(p)]);
        grid->addWidget(m_radios[size_t(p)], p, 0);
        grid->addWidget(m_buttons[size_t(p)], p, 1);
        connect(m_radios[size_t(p)], &QRadioButton::clicked, this, [this] { UpdateButtons(); });
        // The protocol is captured by value, since the loop variable is gone by the time a button
        // is clicked.
        connect(m_buttons[size_t(p)], &QPushButton::clicked, this, [this, p] { OnSettings(p); });
    }
    layout->addLayout(grid);
    layout->addLayout(portblock::MakeButtonRow(this, client));
    client->resize(client->sizeHint().expandedTo(QSize(300, 0)));
}

// Only the pointers are kept, so the records must outlive the dialog. Either may be null: its
// working copy then keeps its defaults and OK has nothing to write for it.
void CCommPortSettingDlg::SetRecords(CommPortSetting* ports, CommPortSetting2* port2) {
    m_pPorts = ports;
    m_pPort2 = port2;
}

// Port 2 lives in a record of its own, the other three share one. A number outside 0 to 3 ends up
// at port 3.
tagPortBlocks& CCommPortSettingDlg::Working(int port) {
    switch (port) {
    case 0:
        return m_ports.port0;
    case 1:
        return m_ports.port1;
    case 2:
        return m_port2.port2;
    default:
        return m_ports.port3;
    }
}

bool CCommPortSettingDlg::OnInitDialog() {
    if (!CScrollDialog::OnInitDialog())
        return false;
    setWindowTitle(platform::FormatText(portblock::Text("210876"), m_nPort));
    if (m_pPorts)
        m_ports = *m_pPorts;
    if (m_pPort2)
        m_port2 = *m_pPort2;
    const CDataManageCenter* hub = theApp.GetDataCenter();
    // Ports 1 and 2 offer free port and N:N on every model. Port 0 needs a protocol value of
    // exactly 1, and port 3 needs the bit worth 2: a support value of 3 passes, a value of 1 does
    // not. Without a data centre, ports 0 and 3 hide both.
    bool offersAll = true;
    if (m_nPort == 0)
        offersAll = hub && hub->GetCom0Protocol() == 1;
    else if (m_nPort == 3)
        offersAll = hub && (hub->GetSupportCom3() & 2);
    m_radios[0]->setText(portblock::Text(m_nPort == 0 || m_nPort == 3 ? "210877" : "210673"));
    for (const int p : {int(PORT_TYPE_FREE), kNN}) {
        m_radios[size_t(p)]->setVisible(offersAll);
        m_buttons[size_t(p)]->setVisible(offersAll);
    }
    // A stored protocol the model does not offer stays selected, hidden, until another is picked.
    const int protocol = Working(m_nPort).nProtocol;
    // A stored value outside 0 to 3 checks no radio, which leaves the settings buttons disabled
    // until the user picks one.
    if (protocol >= 0 && protocol < 4)
        m_radios[size_t(protocol)]->setChecked(true);
    UpdateButtons();
    return true;
}

// Only the checked protocol's settings can be opened. The programming port's button is shown on
// ports 0 and 3 alone.
void CCommPortSettingDlg::UpdateButtons() {
    for (int p = 0; p < 4; ++p)
        m_buttons[size_t(p)]->setEnabled(m_radios[size_t(p)]->isChecked());
    m_buttons[0]->setVisible(m_nPort == 0 || m_nPort == 3);
}

// With no radio checked, the stored protocol stays as it is.
void CCommPortSettingDlg::StoreSelection() {
    for (int p = 0; p < 4; ++p)
        if (m_radios[size_t(p)]->isChecked())
            Working(m_nPort).nProtocol = p;
}

void CCommPortSettingDlg::OnSettings(int protocol) {
    StoreSelection();
    // The child dialog gets a pointer into the working copy, so what it changes reaches the
    // caller's record only if this dialog is accepted as well.
    tagSerialPortSetting& block = Working(m_nPort).Block(protocol);
    switch (protocol) {
    case PORT_TYPE_PROGRAM: {
        CCppPortDlg dialog(this);
        dialog.SetBlock(m_nPort, &block);
        dialog.DoModal();
        break;
    }
    case PORT_TYPE_FREE: {
        CFreePortDlg dialog(this);
        dialog.SetBlock(m_nPort, &block);
        dialog.DoModal();
        break;
    }
    case PORT_TYPE_MODBUS: {
        CModbusDlg dialog(this);
        dialog.SetBlock(m_nPort, &block);
        dialog.DoModal();
        break;
    }
    default: {
        CKelbusDlg dialog(&block, m_nPort, this);
        dialog.DoModal();
        break;
    }
    }
}

// Collects word 4 of the N:N block of every port set to N:N. None or one passes, three or four are
// refused by number alone, and exactly two must satisfy PairHolds. The four pointers must not be
// null.
QString CCommPortSettingDlg::CheckNNPorts(const std::array<const tagPortBlocks*, 4>& ports) {
    std::vector<quint16> modes;
    for (const tagPortBlocks* port : ports)
        if (port->nProtocol == kNN)
            modes.push_back(port->nn.w[4]);
    if (modes.size() > 2)
        return u"210745"_qs;
    if (modes.size() == 2 && !nnrules::PairHolds(modes[0], modes[1]))
        return u"210391"_qs;
    return {};
}

void CCommPortSettingDlg::OnOK() {
    // The radio choice has to be in the working copy first, because both checks below read the
    // protocol from there.
    StoreSelection();
    const CDataManageCenter* hub = theApp.GetDataCenter();
    QString refusal;
    if (Working(m_nPort).nProtocol == kNN && !(hub && hub->IsKelbusSupport()))
        refusal = u"210390"_qs;
    else
        refusal = CheckNNPorts({&m_ports.port0, &m_ports.port1, &m_port2.port2, &m_ports.port3});
    if (!refusal.isEmpty()) {
        platform::MessageBoxByKey(refusal, platform::MB_OK);
        // Returning without done keeps the dialog open, with the caller's records untouched.
        return;
    }
    if (m_nPort == 2) {
        if (m_pPort2)
            *m_pPort2 = m_port2;
    } else if (m_pPorts) {
        // Port 0, 1 or 3 is copied member by member into its own part of the shared record, so the
        // other ports there are not rewritten.
        tagPortBlocks& target = m_nPort == 0   ? m_pPorts->port0
                                : m_nPort == 1 ? m_pPorts->port1
                                               : m_pPorts->port3;
        const tagPortBlocks& edited = Working(m_nPort);
        target.nProtocol = edited.nProtocol;
        target.program = edited.program;
        target.nn = edited.nn;
        target.modbus = edited.modbus;
        target.freePort = edited.freePort;
    }
    done(IDOK);
}

namespace {
// The caller passes the port number in mode and the block in record. The cast checks nothing, so
// record must really point to a tagSerialPortSetting.
template <typename Dialog> int RunBlockDialog(DialogArgs& args) {
    Dialog dialog(args.parent);
    dialog.SetBlock(args.mode, static_cast<tagSerialPortSetting*>(args.record));
    return dialog.DoModal();
}
} // namespace

void RegisterPortDialogs() {
    RegisterTreeDialog(TreeDialog::PortSetting, [](TreeDialogRequest& request) {
        // A request without settings has nothing to edit and counts as cancelled.
        if (!request.settings)
            return int(platform::IDCANCEL);
        CCommPortSettingDlg dialog(request.index, theApp.GetMainFrame());
        dialog.SetRecords(&request.settings->PortSetting, &request.settings->PortSetting2);
        return dialog.DoModal();
    });
    RegisterDialog(dialogkey::kFreePort, RunBlockDialog<CFreePortDlg>);
    RegisterDialog(dialogkey::kModbusPort, RunBlockDialog<CModbusDlg>);
}
