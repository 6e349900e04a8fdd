/*
 * Lets the user choose a link to the controller over serial, USB or TCP and proves it before
 * accepting it. The choices go straight into the caller's record, because the library opens the
 * port from that record; a check then asks the controller for its state and closes the port again.
 * OK closes the dialog after an answered check, while Test puts the record back, except after a
 * serial detection, whose findings stay. The interface kind lives in the library as well as in the
 * dialog, so RunLinkSettings sets it once more when the dialog is gone.
 */
#include "tools/common/commsettingdlg.h"

#include "baslet/core/csvdatamanager.h"
#include "baslet/core/languagetext.h"
#include "baslet/core/nethelpers.h"
#include "baslet/core/probetable.h"
#include "baslet/widgets/bitmapcombo.h"
#include "baslet/widgets/dialogfont.h"
#include "baslet/widgets/ipaddressctrl.h"
#include "baslet/widgets/link/ethernetsearchdlg.h"
#include "baslet/widgets/serial/systemserialdevices.h"
#include "platform/formatter.h"
#include "platform/messagebox.h"
#include "platform/wait.h"
#include "platform/widgets/waitcursor.h"
#include "trellink/communicater.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHostAddress>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QtEndian>

namespace tools {

namespace {

// Waited between closing one link and switching the library to the interface about to be checked.
constexpr int kPauseMs = 100;
constexpr int kMaxSlowSeconds = 10;
constexpr int kOwnPort = 9016;
constexpr int kModbusPort = 502;

int Box(const char* key) {
    return platform::MessageBoxByKey(QString::fromLatin1(key), platform::MB_OK);
}

QString Parity(int parity) {
    return QString(QChar::fromLatin1(ParityLetter(parity)));
}

// The record keeps the controller's address first octet lowest, the address box first octet highest.
std::uint32_t HostOrder(std::uint32_t netOrder) {
    return qFromBigEndian(qToLittleEndian(netOrder));
}

// Lends the library to the search dialog as callbacks. probe leaves the port open whether or not
// the state came back, so readName can use the same link; close is what ends it. The callbacks
// capture nothing and may outlive this call.
tagSearchLink TrellinkSearchLink() {
    tagSearchLink link;
    link.probe = [](const tagSerialInfo& settings) {
        int state = 0;
        return CCommunicater::OpenCPPSerialPort(&settings) == 1 &&
               CCommunicater::GetZQMState(&state, nullptr, EXECUTE_SYNC, LEVEL_URGENT) == COMM_RESULT_DONE;
    };
    link.readName = [] {
        tagPlcName name;
        CCommunicater::ReadPlcName(&name);
        return name;
    };
    link.close = [] { CCommunicater::CloseCPPSerialPort(); };
    return link;
}

} // namespace

QImage PortPicture() {
    QImage picture(18, 16, QImage::Format_ARGB32);
    // A new QImage has undefined pixels, so it is cleared before anything is drawn on it.
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(40, 40, 40), 1));
    painter.setBrush(QColor(90, 130, 200));
    painter.drawRoundedRect(QRectF(1.5, 3.5, 15, 9), 2, 2);
    painter.setBrush(Qt::white);
    // The pins sit at x = 4.5, 7.5, 10.5 and 13.5, inside the body that spans 1.5 to 16.5.
    for (int pin = 0; pin < 4; ++pin)
        painter.drawEllipse(QPointF(4.5 + pin * 3, 8), 1, 1);
    return picture;
}

// The three pointers are kept and written through while the dialog runs, so what they point to
// must outlive it.
CCommSettingDlg::CCommSettingDlg(tagSerialInfo* settings, int* linkOk, EnumInterfaceType* kind,
                                 QWidget* parent)
    : CCommSettingDlgBase(Text, SystemSerialDevices, PortPicture(), parent), m_pSettings(settings),
      m_pLinkOk(linkOk), m_pInterface(kind) {
    m_bScroll = false;
    m_pTcpPort->setValidator(new QIntValidator(1, 65535, m_pTcpPort));
    m_pSeconds->setValidator(new QIntValidator(0, 99, m_pSeconds));
}

bool CCommSettingDlg::OnInitDialog() {
    setWindowTitle(Text("210787"));
    m_pService->addItems({Text("211025"), Text("172")});
    m_pSide->addItems({Text("210875"), Text("587")});
    m_pSide->setCurrentIndex(m_pSettings->nRawTcp == 1 ? 1 : 0);
    m_pHighLatency->setChecked(m_pSettings->ExtraReplySeconds() != 0);
    m_pSeconds->setText(QString::number(m_pSettings->ExtraReplySeconds()));
    m_pSeconds->setEnabled(m_pHighLatency->isChecked());
    FillPorts();
    // A preset for links that are not serial; for a serial one ShowKind selects the stored rate
    // just below.
    m_pBaud->setCurrentIndex(1);
    m_nInterface = int(*m_pInterface);
    ShowKind(m_nInterface);
    EnableForKind(m_nInterface);
    m_pTcpPort->setText(QString::number(GetProtocolIndex() == 0 ? kOwnPort : kModbusPort));
    // The design size is that of the texts in the dialog's font.
    CDialogFont().ApplyTo(GetClient());
    GetClient()->resize(GetClient()->sizeHint().expandedTo(QSize(380, 0)));
    return CScrollDialog::OnInitDialog();
}

// A combo box with no selection reports -1, which counts as the first service.
int CCommSettingDlg::GetProtocolIndex() const {
    return m_pService->currentIndex() < 0 ? 0 : m_pService->currentIndex();
}

void CCommSettingDlg::FillUsb() {
    QList<unsigned> devices;
    CCommunicater::GetUSBCount(&devices);
    m_pUsb->clear();
    // The label counts the entries while the data holds the device number, so the two may differ.
    // The data is stored as unsigned, and the search below uses the same type.
    for (int i = 0; i < devices.size(); ++i)
        m_pUsb->addItem(u"USB%1"_qs.arg(i), devices[i]);
    const int index = m_pUsb->findData(unsigned(m_pSettings->nUsbDevice));
    // A stored device that is no longer present gives way to the first one. With an empty list the
    // text stays empty, and CheckUsb refuses on that.
    m_pUsb->setCurrentIndex(index >= 0 ? index : 0);
}

void CCommSettingDlg::ShowKind(int radio) {
    switch (radio) {
    case INTERFACE_TCP:
        // No stored address: the boxes wait for the person's, nothing is sent to an address they never gave.
        if (m_pSettings->dwIPAddr == 0)
            m_pIp->ClearAddress();
        else
            m_pIp->SetAddress(HostOrder(m_pSettings->dwIPAddr));
        m_pTcpPort->setText(QString::number(m_pSettings->nTcpPort));
        m_pService->setCurrentIndex(m_pSettings->nTcpPort == kOwnPort ? 0 : 1);
        FillAdapters(m_pSettings->dwLocalIP);
        break;
    case INTERFACE_USB:
        FillUsb();
        break;
    // Other values count as serial. radio is rewritten so that the index into m_radios below fits
    // the controls just filled.
    default:
        if (const int index = m_pPorts->findText(u"COM%1"_qs.arg(m_pSettings->nPort)); index >= 0)
            m_pPorts->setCurrentIndex(index);
        SelectBaud(m_pSettings->nBaudRate);
        radio = INTERFACE_COM;
        break;
    }
    m_radios[size_t(radio)]->setChecked(true);
}

void CCommSettingDlg::OnLinkKindChange(int radio) {
    // A running test still uses the current link, so the click is undone; m_nInterface holds the
    // kind from before it.
    if (m_bBusy) {
        m_radios[size_t(m_nInterface)]->setChecked(true);
        return;
    }
    m_nInterface = radio;
    EnableForKind(radio);
    if (radio != int(*m_pInterface)) {
        // The old port is closed before the kind changes. The caller's kind changes at once and
        // not on OK, which is why RunLinkSettings passes a copy.
        CCommunicater::CloseCPPSerialPort();
        *m_pInterface = EnumInterfaceType(radio);
        CCommunicater::SetInterface(*m_pInterface);
    }
    // Comes after the switch, since for USB it asks the library for its devices.
    ShowKind(radio);
}

void CCommSettingDlg::TakeCommonWords() {
    // The box accepts up to 99, but the limit is applied here: 25 is stored as 10, and an unticked
    // box stores 0.
    m_pSettings->SetExtraReplySeconds(
        m_pHighLatency->isChecked() ? std::clamp(m_pSeconds->text().toInt(), 0, kMaxSlowSeconds) : 0);
    m_pSettings->nRawTcp = m_pSide->currentIndex() == 1 ? 1 : 0;
}

// Expects the record to be filled and the interface to be set. The request is synchronous, so the
// caller waits for the outcome, and the port is closed on both paths, also when opening failed.
bool CCommSettingDlg::StateAnswered() {
    bool answered = false;
    if (CCommunicater::OpenCPPSerialPort(m_pSettings) == 1) {
        int state = 0;
        answered = CCommunicater::GetZQMState(&state, this, EXECUTE_SYNC, LEVEL_URGENT) == COMM_RESULT_DONE;
    }
    CCommunicater::CloseCPPSerialPort();
    return answered;
}

CCommSettingDlg::Check CCommSettingDlg::CheckEthernet() {
    std::uint32_t address = 0;
    m_pIp->GetAddress(address);
    if (m_pIp->IsBlank() || address == 0) {
        Box("3997008");
        m_pIp->setFocus();
        return Check::Refused;
    }
    // A second station on the address is told; the check goes on, as the user may know better.
    if (g_CheckIpConflict(m_pAdapters->currentText(), address))
        platform::ShowMessageBox(platform::FormatText(Text("211153"), g_IpToString(address)),
                                 platform::MB_OK);
    // The old link goes down before the interface changes, and the record must be complete before
    // StateAnswered opens the port from it.
    CCommunicater::CloseCPPSerialPort();
    platform::WaitMs(kPauseMs);
    CCommunicater::SetInterface(INTERFACE_TCP);
    // The reverse of HostOrder: 0xC0A8010A from the box is stored as 0x0A01A8C0.
    m_pSettings->dwIPAddr = qToLittleEndian(qFromBigEndian(address));
    m_pSettings->nTcpPort = m_pTcpPort->text().toInt();
    m_pSettings->dwLocalIP = AdapterAddress();
    return StateAnswered() ? Check::Answered : Check::Silent;
}

CCommSettingDlg::Check CCommSettingDlg::CheckUsb() {
    if (m_pUsb->currentText().isEmpty()) {
        Box("210060");
        return Check::Refused;
    }
    // Takes the device number that FillUsb stored with the entry, not the entry's position.
    m_pSettings->nUsbDevice = m_pUsb->currentData().toInt();
    CCommunicater::CloseCPPSerialPort();
    platform::WaitMs(kPauseMs);
    CCommunicater::SetInterface(INTERFACE_USB);
    return StateAnswered() ? Check::Answered : Check::Silent;
}

void CCommSettingDlg::OnOK() {
    if (m_bBusy)
        return;
    CWaitCursor cursor;
    TakeCommonWords();
    switch (Radio()) {
    case INTERFACE_TCP:
        switch (CheckEthernet()) {
        case Check::Answered:
            *m_pLinkOk = 1;
            *m_pInterface = INTERFACE_TCP;
            Box("210806");
            CScrollDialog::OnOK();
            break;
        case Check::Silent:
            *m_pLinkOk = 0;
            Box("210805");
            break;
        // The check has already shown its own message, so the link flag keeps its value and the
        // dialog stays open.
        case Check::Refused:
            break;
        }
        // Leaves here in all three cases, as the code below the switch is the serial check.
        return;
    case INTERFACE_USB:
        switch (CheckUsb()) {
        case Check::Answered:
            *m_pLinkOk = 1;
            *m_pInterface = INTERFACE_USB;
            Box("210818");
            CScrollDialog::OnOK();
            break;
        case Check::Silent:
            *m_pLinkOk = 0;
            Box("210817");
            break;
        case Check::Refused:
            break;
        }
        return;
    default:
        break;
    }
    const QString port = m_pPorts->currentText();
    if (port.isEmpty()) {
        Box("210340");
        return;
    }
    // mid(3) cuts off COM: the entry COM12 gives 12.
    m_pSettings->nPort = port.mid(3).toInt();
    CCommunicater::CloseCPPSerialPort();
    platform::WaitMs(kPauseMs);
    CCommunicater::SetInterface(INTERFACE_COM);
    if (StateAnswered()) {
        *m_pLinkOk = 1;
        *m_pInterface = INTERFACE_COM;
        Box("210332");
        CScrollDialog::OnOK();
    } else {
        Box("210339");
    }
}

void CCommSettingDlg::OnCancel() {
    // The running test still uses this dialog and its controls, so it must not close yet.
    if (!m_bBusy)
        CScrollDialog::OnCancel();
}

void CCommSettingDlg::OnTest() {
    if (m_bBusy)
        return;
    // OnOK, OnCancel and a change of link kind all look at this flag, so each way out below has to
    // clear it.
    m_bBusy = true;
    CWaitCursor cursor;
    // Copied before TakeCommonWords, so that a network or USB test also gives back the latency and
    // side settings.
    const tagSerialInfo before = *m_pSettings;
    TakeCommonWords();
    switch (Radio()) {
    case INTERFACE_TCP:
        if (const Check check = CheckEthernet(); check != Check::Refused)
            Box(check == Check::Answered ? "210833" : "210834");
        break;
    case INTERFACE_USB:
        if (const Check check = CheckUsb(); check != Check::Refused)
            Box(check == Check::Answered ? "210833" : "210834");
        break;
    default:
        // Returns without the restore at the end, which would throw away the line format just
        // detected.
        DetectSerial();
        m_bBusy = false;
        return;
    }
    *m_pSettings = before;
    m_bBusy = false;
}

// Tries the line formats of the probe table in turn on the chosen port. The first one answered
// stays in the record; if none is, the former format comes back.
void CCommSettingDlg::DetectSerial() {
    const tagSerialInfo before = *m_pSettings;
    if (const QString port = m_pPorts->currentText(); !port.isEmpty())
        m_pSettings->nPort = port.mid(3).toInt();
    const ProbeTable& table = BeginSerialProbe(*m_pSettings);
    for (const tagProbeEntry& entry : table) {
        // The entry is written into the record itself, because the progress text, the baud box and
        // the open call below read it from there.
        ApplyProbeEntry(entry, *m_pSettings);
        SetProgress(platform::FormatText(Text("210900"), m_pSettings->nPort, m_pSettings->nBaudRate,
                                         Parity(m_pSettings->nParity), m_pSettings->nDataBits,
                                         m_pSettings->StopBitCount()));
        SelectBaud(m_pSettings->nBaudRate);
        CCommunicater::OpenCPPSerialPort(m_pSettings);
        QByteArray reply;
        if (CCommunicater::TestBauteRate(nullptr, entry.nReplyMs, &reply, this, EXECUTE_SYNC, LEVEL_URGENT) ==
            COMM_RESULT_DONE) {
            // The reply may carry the controller's own format. Once that is taken into the record,
            // the port is opened again with it.
            if (TakeReportedFormat(reply, *m_pSettings))
                CCommunicater::OpenCPPSerialPort(m_pSettings);
            SetProgress(platform::FormatText(Text("210918"), m_pSettings->nBaudRate,
                                             Parity(m_pSettings->nParity), m_pSettings->nDataBits,
                                             m_pSettings->StopBitCount()));
            CCommunicater::CloseCPPSerialPort();
            return;
        }
    }
    SetProgress(Text("210901"));
    Box("210885");
    // The chosen port is saved across the restore, which would otherwise bring back the number
    // from before the detection.
    const int port = m_pSettings->nPort;
    *m_pSettings = before;
    m_pSettings->nPort = port;
    *m_pInterface = INTERFACE_COM;
    CCommunicater::CloseCPPSerialPort();
}

void CCommSettingDlg::OnSearch() {
    std::uint32_t address = 0;
    m_pIp->GetAddress(address);
    // The search needs the TCP interface whichever kind is in use, so it is set for the time of
    // the dialog and put back whatever the answer.
    CCommunicater::SetInterface(INTERFACE_TCP);
    CEthernetSearchDlg dialog(address, AdapterAddress(), this);
    dialog.m_link = TrellinkSearchLink();
    const int answer = dialog.DoModal();
    CCommunicater::SetInterface(*m_pInterface);
    if (answer == IDOK && !dialog.m_strResult.isEmpty()) {
        const QHostAddress chosen(dialog.m_strResult);
        // toIPv4Address gives the first octet highest, as the box expects, so HostOrder is not
        // needed. The record receives the address later, in CheckEthernet.
        m_pIp->SetAddress(chosen.toIPv4Address());
    }
}

void RunLinkSettings(QWidget* owner, tagSerialInfo& settings, EnumInterfaceType& kind) {
    tagSerialInfo edited = settings;
    EnumInterfaceType editedKind = kind;
    int linkOk = 0;
    CCommSettingDlg dialog(&edited, &linkOk, &editedKind, owner);
    if (dialog.DoModal() == CScrollDialog::IDOK) {
        settings = edited;
        kind = editedKind;
    }
    // Needed after Cancel too: the dialog may have switched the library to a kind that was only
    // tried, and this returns it to the accepted one.
    CCommunicater::SetInterface(kind);
    CCommunicater::SetCommunicatCPPCfg(&settings, owner);
    CCommunicater::CloseCPPSerialPort();
}

} // namespace tools
