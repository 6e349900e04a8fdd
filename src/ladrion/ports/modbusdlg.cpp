/*
 * Edits one port's Modbus block in place. OnInitDialog unpacks the format, the flag and the words
 * into the controls, or falls back to OnDefault when the block is absent or lacks the Modbus mark;
 * OnOK checks the fields and packs them again. m_pBlock and m_nPort have to be set before
 * OnInitDialog, which decides by them what to show and allow. The master list drives the three
 * number fields through OnMasterChange, the transfer list the data list through OnTransferChange.
 */
#include "ladrion/ports/modbusdlg.h"

#include "ladrion/shell/tamberlinapp.h"
#include "ladrion/sysblock/pagecontrols.h"

#include "baslet/core/datamanagecenter.h"
#include "baslet/sysblock/serialportsetting.h"
#include "baslet/widgets/dataexchange.h"
#include "baslet/widgets/dialogcontrols.h"
#include "baslet/widgets/spinbutton.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
constexpr quint8 kTransferBit = 0x08;
constexpr quint8 kMasterBit = 0x10;
constexpr quint8 kDefaultFlag = 0x40; // transfer mode 0, slave
constexpr int kStations = 247;
// Indexes into the block's w array, shared by OnInitDialog and OnOK: changing one makes blocks
// stored earlier read wrongly.
enum Word { kStationWord = 1, kTimeoutWord = 2, kRetriesWord = 3, kIntervalWord = 4 };

} // namespace

CModbusDlg::CModbusDlg(QWidget* parent) : CPortBlockDlg(IDD, parent) {
    QWidget* client = GetClient();
    auto* layout = new QVBoxLayout(client);
    QGridLayout* serial =
        portblock::MakeSerialGroup(client, {2390, 2391, 2392, 2393}, {1284, 1285, 1070, 1072}, m_lists);
    layout->addWidget(serial->parentWidget());
    m_lists.data->setEnabled(false); // follows the transfer mode
    auto* grid = new QGridLayout;
    layout->addLayout(grid);
    m_pMaster = portblock::AddListRow(grid, 2394, "386", IDC_MASTER);
    m_pMaster->addItems({portblock::Text("210961"), portblock::Text("210959")});
    m_pStation = portblock::AddListRow(grid, 2395, "387", IDC_STATION);
    for (int station = 1; station <= kStations; ++station)
        m_pStation->addItem(QString::number(station));
    m_pTransfer = portblock::AddListRow(grid, 2396, "388", IDC_TRANSFER);
    m_pTimeout = portblock::AddNumberRow(grid, 2397, "389", IDC_TIMEOUT, 1301, 50, 65535);
    m_pRetries = portblock::AddNumberRow(grid, 2398, "390", IDC_RETRIES, 1299, 0, 100);
    m_pInterval = portblock::AddNumberRow(grid, 2388, "391", IDC_INTERVAL, 2538, 0, 65535);
    layout->addLayout(portblock::MakeButtonRow(this, client, IDC_DEFAULT, [this] { OnDefault(); }));
    // QComboBox::activated reports only the user's own choice, so OnInitDialog and OnDefault call
    // OnMasterChange themselves after setting the list.
    connect(m_pMaster, &QComboBox::activated, this, [this] { OnMasterChange(); });
    connect(m_pTransfer, &QComboBox::activated, this, [this] { OnTransferChange(); });
    client->resize(client->sizeHint().expandedTo(QSize(300, 0)));
}

bool CModbusDlg::OnInitDialog() {
    if (!CScrollDialog::OnInitDialog())
        return false;
    setWindowTitle(portblock::Text("392"));
    CTamberlinApp::SetDialogHelpID(this, IDD);
    const CDataManageCenter* hub = theApp.GetDataCenter();
    m_pTransfer->clear();
    m_pTransfer->addItem(portblock::Text("210588"));
    if (hub && hub->IsModbusASC())
        m_pTransfer->addItem(portblock::Text("210589"));
    // Only ports 0 and 3 depend on the model here, and without a data centre neither may be
    // master. Disabling the list stops the user's choice, not setCurrentIndex below, so a stored
    // master still shows.
    bool masterAllowed = true;
    if (m_nPort == 0)
        masterAllowed = hub && hub->IsComm0SupportModbusM();
    else if (m_nPort == 3)
        masterAllowed = hub && (hub->GetSupportCom3() & 2);
    m_pMaster->setEnabled(masterAllowed);
    if (!m_pBlock || !portblock::HasMark(portblock::FlagByte(*m_pBlock), portblock::kModbusMark)) {
        OnDefault();
        return true;
    }
    const quint8 flag = portblock::FlagByte(*m_pBlock);
    portblock::ShowFormat(m_lists, portblock::DecodeFormat(portblock::FormatByte(*m_pBlock)));
    // Where the model lists one transfer mode, a stored transfer bit asks for the absent index 1.
    // The list is then left without a selection, which OnOK refuses.
    m_pTransfer->setCurrentIndex((flag & kTransferBit) ? 1 : 0);
    m_pMaster->setCurrentIndex((flag & kMasterBit) ? 1 : 0);
    // This must come before the stored numbers are shown, because it overwrites all three fields
    // with the role's defaults.
    OnMasterChange();
    m_pTimeout->setText(QString::number(m_pBlock->w[kTimeoutWord]));
    m_pRetries->setText(QString::number(m_pBlock->w[kRetriesWord]));
    m_pInterval->setText(QString::number(m_pBlock->w[kIntervalWord]));
    const int station = m_pBlock->w[kStationWord];
    if (station >= 1 && station <= kStations)
        m_pStation->setCurrentIndex(station - 1);
    else
        ShowStoredOutsideList(m_pStation, QString::number(station));
    return true;
}

void CModbusDlg::OnDefault() {
    const CDataManageCenter* hub = theApp.GetDataCenter();
    // Port 3 and a port 0 without CPPP support start from other formats; no data centre counts as
    // no support.
    quint8 format = 0x21; // 19200, even parity
    if (m_nPort == 3)
        format = 0x07;
    else if (m_nPort == 0 && !(hub && hub->IsCom0SupportCPPP()))
        format = 0x00;
    portblock::ShowFormat(m_lists, portblock::DecodeFormat(format));
    m_pTransfer->setCurrentIndex((kDefaultFlag & kTransferBit) ? 1 : 0);
    m_pMaster->setCurrentIndex(0);
    m_pStation->setCurrentIndex(0);
    OnMasterChange();
}

// A change of role discards what was typed: a master starts with 100, 3 and 5, a slave gets 1000,
// 0 and 0 in locked fields.
void CModbusDlg::OnMasterChange() {
    const bool master = m_pMaster->currentIndex() == 1;
    m_pTimeout->setText(QString::number(master ? 100 : 1000));
    m_pRetries->setText(QString::number(master ? 3 : 0));
    m_pInterval->setText(QString::number(master ? 5 : 0));
    for (QLineEdit* edit : {m_pTimeout, m_pRetries, m_pInterval})
        portblock::EnableWithSpin(edit, master);
}

// The data list is disabled, so the transfer mode has to move it along.
void CModbusDlg::OnTransferChange() {
    m_lists.data->setCurrentIndex(m_pTransfer->currentIndex() == 1 ? 1 : 0);
}

void CModbusDlg::OnOK() {
    qint32 timeout = 0, retries = 0, interval = 0;
    CDataExchange dx(true);
    dx.Number(m_pTimeout, timeout).Number(m_pRetries, retries).Number(m_pInterval, interval);
    if (!dx.Ok())
        return;
    if (m_pTransfer->currentIndex() < 0) {
        m_pTransfer->setFocus();
        platform::MessageBoxByKey(u"210590"_qs, platform::MB_OK);
        return;
    }
    if (!CheckChosen(m_pStation, FieldName(portblock::Text("387"))))
        return;
    // The limits repeat those given to AddNumberRow in the constructor; change both together. A
    // slave's locked fields are checked too, and its defaults 1000, 0 and 0 pass.
    const struct {
        QLineEdit* edit;
        qint32 value, lowest, highest;
    } checks[] = {
        {m_pTimeout, timeout, 50, 65535}, {m_pRetries, retries, 0, 100}, {m_pInterval, interval, 0, 65535}};
    for (const auto& check : checks) {
        if (check.value < check.lowest || check.value > check.highest) {
            RefuseField(check.edit, {}, "210315", check.lowest, check.highest);
            return;
        }
    }
    const quint8 format = portblock::EncodeFormat(portblock::ReadFormat(m_lists));
    // The flag is built anew from the mark, so no bit of the old flag survives unless a control
    // sets it.
    quint8 flag = portblock::kModbusMark;
    if (m_pTransfer->currentIndex() == 1)
        flag |= kTransferBit;
    if (m_pMaster->currentIndex() == 1)
        flag |= kMasterBit;
    if (m_pBlock) {
        portblock::SetFormatAndFlag(*m_pBlock, format, flag);
        // Item 0 is station 1, so the index needs one added: item 246 stores 247.
        m_pBlock->w[kStationWord] = quint16(m_pStation->currentIndex() + 1);
        // The casts lose nothing after the checks above; an unchecked 70000 would be stored as
        // 4464.
        m_pBlock->w[kTimeoutWord] = quint16(timeout);
        m_pBlock->w[kRetriesWord] = quint16(retries);
        m_pBlock->w[kIntervalWord] = quint16(interval);
    }
    done(IDOK);
}
