/*
 * Lets the user choose one of three protocols and opens the settings of the chosen one. Everything
 * is edited in m_copy: the protocol dialogs receive references to its blocks, and OnOK assigns the
 * whole copy to the module. The index of the checked radio button, m_nProtocol and nMode share one
 * numbering, 0 to 2, with -1 for a protocol the dialog cannot show.
 */
#include "ladrion/sysblock/comm485dlg.h"

#include "ladrion/shell/dialogregistry.h"
#include "ladrion/sysblock/pagecontrols.h"

#include "baslet/widgets/dataexchange.h"
#include "baslet/widgets/dialogcontrols.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

// A null module is allowed: the dialog then works on a default CCommSerial and OnOK has nowhere to
// write it.
CComm485Dlg::CComm485Dlg(CCommSerial* module, QWidget* parent)
    : CScrollDialog(IDD, parent), m_pModule(module), m_copy(module ? *module : CCommSerial()) {
    QWidget* client = GetClient();
    auto* box = new QGroupBox(client);
    auto* grid = new QGridLayout(box);
    const std::pair<int, const char*> radios[] = {
        {IDC_NONE, "3970005"}, {IDC_FREEPORT, "3970006"}, {IDC_MODBUS, "3970007"}};
    // The loop index becomes the position in m_radios and thereby the protocol number, so the
    // order of the table matters: 0 none, 1 free port, 2 Modbus.
    for (int i = 0; i < 3; ++i) {
        auto* radio = WithControlId(new QRadioButton(SysText(radios[i].second), box), radios[i].first);
        grid->addWidget(radio, i, 0);
        m_radios << radio;
    }
    m_pFreePort = WithControlId(new QPushButton(SysText("3970008"), box), IDC_FREEPORT_SETTING);
    m_pModbus = WithControlId(new QPushButton(SysText("3970009"), box), IDC_MODBUS_SETTING);
    grid->addWidget(m_pFreePort, 1, 1);
    grid->addWidget(m_pModbus, 2, 1);
    auto* layout = new QVBoxLayout(client);
    layout->addWidget(box);
    layout->addStretch();
    layout->addLayout(MakeOkCancelRow(this, client));
    client->resize(client->sizeHint().expandedTo(QSize(360, 180)));

    // QRadioButton::clicked does not fire when code checks a button, which is why OnInitDialog
    // calls EnableButtons itself.
    connect(m_radios[0], &QRadioButton::clicked, this, [this] { EnableButtons(0); });
    connect(m_radios[1], &QRadioButton::clicked, this, [this] { EnableButtons(1); });
    connect(m_radios[2], &QRadioButton::clicked, this, [this] { EnableButtons(2); });
    connect(m_pFreePort, &QPushButton::clicked, this,
            [this] { OpenBlock(dialogkey::kFreePort, m_copy.freePort); });
    connect(m_pModbus, &QPushButton::clicked, this,
            [this] { OpenBlock(dialogkey::kModbusPort, m_copy.modbus); });
}

bool CComm485Dlg::OnInitDialog() {
    if (!CScrollDialog::OnInitDialog())
        return false;
    setWindowTitle(SysText("3970010"));
    static_cast<QPushButton*>(GetDlgItem(IDOK))->setText(SysText("62"));
    static_cast<QPushButton*>(GetDlgItem(IDCANCEL))->setText(SysText("63"));
    const int protocol = m_copy.nMode;
    // Values outside 0 to 2 become -1: an nMode of 5 is not shown as any of the three choices.
    m_nProtocol = protocol >= 0 && protocol <= 2 ? protocol : -1;
    DoDataExchange(false);
    // A protocol this dialog does not know leaves the buttons as the template has them.
    if (m_nProtocol >= 0)
        EnableButtons(m_nProtocol);
    return true;
}

bool CComm485Dlg::DoDataExchange(bool saveAndValidate) {
    return CDataExchange(saveAndValidate).Radio(m_radios, m_nProtocol).Ok();
}

// Only the button is switched; both parameter blocks stay in m_copy, so changing the protocol back
// and forth loses no settings.
void CComm485Dlg::EnableButtons(int protocol) {
    m_pFreePort->setEnabled(protocol == 1);
    m_pModbus->setEnabled(protocol == 2);
}

void CComm485Dlg::OpenBlock(const QString& key, tagSerialPortSetting& block) {
    // The protocol dialog writes the block on its own OK; its answer does not matter here.
    DialogArgs args;
    args.mode = kPort;
    args.record = &block;
    OpenRegisteredDialog(key, args);
}

void CComm485Dlg::OnOK() {
    if (!DoDataExchange(true))
        return;
    // With -1 the user has chosen nothing, and the unknown nMode in the copy is kept instead of
    // being overwritten.
    if (m_nProtocol >= 0)
        m_copy.nMode = m_nProtocol;
    if (m_pModule)
        *m_pModule = m_copy;
    CScrollDialog::OnOK();
}
