/*
 * Edits the PC's link settings and tries the chosen link before accepting it. Ethernet, USB and
 * serial follow the same path through CommLink: close the old link, pause, set the interface,
 * open, and ask the controller for its state. OK closes the dialog only when that state request is
 * answered, while Test shows the outcome and leaves the dialog open. Settings and link kind belong
 * to the caller and are changed in place, so Test works from a snapshot. The busy flag makes the
 * handlers ignore clicks during a test.
 */
#include "ladrion/ports/commsettingdlg.h"

#include "ladrion/ports/portblock.h"
#include "ladrion/shell/commlink.h"
#include "ladrion/shell/dialogregistry.h"
#include "ladrion/shell/idesettings.h"

#include "baslet/core/nethelpers.h"
#include "baslet/core/probetable.h"
#include "baslet/core/projectrecords.h"
#include "baslet/widgets/bitmapcombo.h"
#include "baslet/widgets/dataexchange.h"
#include "baslet/widgets/ipaddressctrl.h"
#include "baslet/widgets/serial/systemserialdevices.h"
#include "platform/formatter.h"
#include "platform/messagebox.h"
#include "platform/serialpath.h"
#include "platform/wait.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHostAddress>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QtEndian>

namespace {

// Wait between closing the old link and opening the next.
constexpr int kPauseMs = 100;
constexpr int kMaxExtraSeconds = 10;
constexpr int kServicePort = 9016;
constexpr int kHighestPort = 65535;

// Holds the replacement conflict check. It is empty until SetIpConflictCheck fills it, and while
// it is empty EthernetCheck falls back on g_CheckIpConflict.
CCommSettingDlg::IpConflictCheck& ConflictCheck() {
    static CCommSettingDlg::IpConflictCheck check;
    return check;
}

// The wait cursor for as long as a check runs.
class WaitCursor {
public:
    // Qt keeps override cursors on a stack, so each push needs exactly one restore. The destructor
    // gives it on every return path, and copying is barred because a copy would restore twice.
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

int Box(const char* key) {
    return platform::MessageBoxByKey(QString::fromLatin1(key), platform::MB_OK);
}

} // namespace

// Hands back the previous check, so that a caller can put it back afterwards.
CCommSettingDlg::IpConflictCheck CCommSettingDlg::SetIpConflictCheck(IpConflictCheck check) {
    IpConflictCheck previous = std::move(ConflictCheck());
    ConflictCheck() = std::move(check);
    return previous;
}

// The record is held by reference and the link kind by pointer. Both must outlive the dialog, and
// kind must not be null because it is read without a test.
CCommSettingDlg::CCommSettingDlg(tagSerialInfo& settings, EnumInterfaceType* kind, QWidget* parent)
    : CCommSettingDlgBase(portblock::Text, SystemSerialDevices, QImage(u":/shell/bitmaps/356.xpm"_qs),
                          parent),
      m_settings(settings), m_pKind(kind) {
    m_pTcpPort->setValidator(new QIntValidator(1, kHighestPort, m_pTcpPort));
}

bool CCommSettingDlg::OnInitDialog() {
    if (!CScrollDialog::OnInitDialog())
        return false;
    setWindowTitle(portblock::Text("210787"));
    m_pService->clear();
    m_pService->addItems({portblock::Text("211025"), portblock::Text("172")});
    m_pSide->clear();
    m_pSide->addItems({portblock::Text("210875"), portblock::Text("587")});
    m_pSide->setCurrentIndex(m_settings.nRawTcp == 1 ? 1 : 0);
    m_bBusy = false;
    // A stored wait of 0 leaves the box clear but puts 1 in the field, so ticking the box starts
    // from a usable value.
    m_nSeconds = m_settings.ExtraReplySeconds() > 0 ? m_settings.ExtraReplySeconds() : 1;
    m_pHighLatency->setChecked(m_settings.ExtraReplySeconds() > 0);
    m_pSeconds->setEnabled(m_pHighLatency->isChecked());
    // The service list only displays a choice; FillSection sets it from the stored port.
    m_pService->setEnabled(false);
    m_pService->setCurrentIndex(0);
    // The order matters from here. The port list must be filled before FillSection can select in
    // it, and the fields must show their values before OnLinkKindChange, which begins by reading
    // them back.
    FillPorts();
    FillSection();
    DoDataExchange(false);
    OnLinkKindChange(m_nRadio);
    // The port is the person's to type, so that a controller behind a mapped port, or a simulator, can be
    // reached; a link of another kind starts from the controller's own service.
    const bool ethernet = *m_pKind == INTERFACE_TCP;
    // An Ethernet link stored with port 502 shows 502; one stored with port 0, or a serial or USB
    // link, shows 9016.
    m_nTcpPort = ethernet && m_settings.nTcpPort > 0 && m_settings.nTcpPort <= kHighestPort
                     ? m_settings.nTcpPort
                     : kServicePort;
    m_pTcpPort->setText(QString::number(m_nTcpPort));
    return true;
}

bool CCommSettingDlg::DoDataExchange(bool saveAndValidate) {
    CDataExchange dx(saveAndValidate);
    dx.Number(m_pSeconds, m_nSeconds);
    // The port counts only for an Ethernet link; a half-typed port does not stop a serial one.
    if (!saveAndValidate || Radio() == 1)
        dx.Number(m_pTcpPort, m_nTcpPort, 1, kHighestPort);
    return dx.Ok();
}

// Reads the field's text and not m_nSeconds, so the result does not depend on an earlier exchange.
// With the box ticked, 25 gives 10 and an empty field gives 0.
int CCommSettingDlg::ExtraSeconds() const {
    if (!m_pHighLatency->isChecked())
        return 0;
    bool ok = false;
    const int value = m_pSeconds->text().trimmed().toInt(&ok);
    if (!ok || value < 1)
        return 0;
    return std::min(value, kMaxExtraSeconds);
}

void CCommSettingDlg::FillUsb() {
    const int count = CommLink().GetUSBCount();
    m_pUsb->clear();
    for (int j = 0; j < count; ++j)
        m_pUsb->addItem(u"USB%1"_qs.arg(j), j);
    // Each entry carries its device number as data. A stored device that is no longer there falls
    // back to the first entry; with no devices the list stays empty, which OnTest and OnOK detect
    // by its empty text.
    const int index = m_pUsb->findData(m_settings.nUsbDevice);
    m_pUsb->setCurrentIndex(index >= 0 ? index : 0);
}

void CCommSettingDlg::FillSection() {
    switch (*m_pKind) {
    case INTERFACE_TCP:
        // The record keeps the address in network byte order while the control works in host
        // order. EthernetCheck converts it back when storing.
        m_pIp->SetAddress(qFromBigEndian(m_settings.dwIPAddr));
        m_pService->setCurrentIndex(m_settings.nTcpPort == 9016 ? 0 : 1);
        FillAdapters(m_settings.dwLocalIP);
        m_nRadio = 1;
        break;
    case INTERFACE_USB:
        FillUsb();
        m_nRadio = 2;
        break;
    default:
        // A stored port missing from the list gives index -1, which means no selection.
        m_pPorts->setCurrentIndex(m_pPorts->findText(u"COM%1"_qs.arg(m_settings.nPort), Qt::MatchExactly));
        SelectBaud(m_settings.nBaudRate);
        m_nRadio = 0;
        break;
    }
    m_radios[size_t(m_nRadio)]->setChecked(true);
}

void CCommSettingDlg::OnLinkKindChange(int radio) {
    if (m_bBusy) {
        // A click while a check runs changes nothing, not even the radio.
        m_radios[size_t(m_nRadio)]->setChecked(true);
        return;
    }
    // The result is ignored on purpose of the switch: a number that cannot be read does not hold
    // the user on the old link kind.
    DoDataExchange(true);
    EnableForKind(radio);
    // Radio numbers serve directly as EnumInterfaceType values, so their order must match that
    // enum. The old link is closed before the interface changes.
    if (*m_pKind != EnumInterfaceType(radio)) {
        CommLink().CloseCPPSerialPort();
        *m_pKind = EnumInterfaceType(radio);
        CommLink().SetInterface(*m_pKind);
    }
    FillSection();
}

bool CCommSettingDlg::TakePortNumber() {
    const QString text = m_pPorts->currentText();
    if (text.isEmpty())
        return false;
    // Text that yields no positive number leaves the stored port as it was, and the result is
    // still true.
    if (const int number = platform::ComPortNumber(text); number > 0)
        m_settings.nPort = number;
    return true;
}

void CCommSettingDlg::StoreCommonFields() {
    m_settings.SetExtraReplySeconds(ExtraSeconds());
    m_settings.nRawTcp = std::max(0, m_pSide->currentIndex());
}

void CCommSettingDlg::OnSearch() {
    if (m_bBusy || !DoDataExchange(true))
        return;
    std::uint32_t address = 0;
    m_pIp->GetAddress(address);
    DialogArgs args;
    // The same map carries the search's input in and the found address out.
    args.results = {{u"extraSeconds"_qs, ExtraSeconds()},
                    {u"linkIp"_qs, quint32(address)},
                    {u"localIp"_qs, AdapterAddress()}};
    // The search needs the Ethernet interface, so the current kind is remembered and set again
    // whether or not an address was chosen.
    const EnumInterfaceType before = *m_pKind;
    CommLink().SetInterface(INTERFACE_TCP);
    if (OpenRegisteredDialog(dialogkey::kEthernetSearch, args) == platform::IDOK) {
        const QHostAddress found(args.results.value(u"address"_qs).toString());
        // A missing or malformed address has no IPv4 protocol, so the address field then keeps its
        // contents.
        if (found.protocol() == QAbstractSocket::IPv4Protocol)
            m_pIp->SetAddress(found.toIPv4Address());
    }
    CommLink().SetInterface(before);
}

// The state's value is not used; a completed request is the proof that the controller is there.
// The link is closed either way, so callers need not close it after this.
bool CCommSettingDlg::StateAnswered() {
    int state = 0;
    const int result = CommLink().GetZQMState(state);
    CommLink().CloseCPPSerialPort();
    return result == COMM_RESULT_DONE;
}

CCommSettingDlg::LinkCheck CCommSettingDlg::EthernetCheck(bool stopOnConflict) {
    std::uint32_t address = 0;
    m_pIp->GetAddress(address);
    const QString adapter = AdapterText();
    const IpConflictCheck& check = ConflictCheck();
    // The conflict check runs before the link or the record is touched. On a conflict both Test
    // and OK tell the user, but only OK stops there.
    if (check ? check(adapter, address) : g_CheckIpConflict(adapter, address)) {
        platform::MessageBoxByKey(u"211153"_qs, platform::MB_OK, g_IpToString(address));
        if (stopOnConflict)
            return LinkCheck::Conflict;
    }
    CommLink().CloseCPPSerialPort();
    platform::WaitMs(kPauseMs);
    CommLink().SetInterface(INTERFACE_TCP);
    m_settings.dwIPAddr = qToBigEndian(address);
    // m_nTcpPort comes from the last exchange, so callers must run DoDataExchange(true) first.
    m_settings.nTcpPort = m_nTcpPort;
    m_settings.dwLocalIP = AdapterAddress();
    if (CommLink().OpenCPPSerialPort(m_settings) != 1)
        return LinkCheck::Silent;
    return StateAnswered() ? LinkCheck::Answered : LinkCheck::Silent;
}

bool CCommSettingDlg::UsbCheck() {
    m_settings.nUsbDevice = m_pUsb->currentData().toInt();
    CommLink().CloseCPPSerialPort();
    platform::WaitMs(kPauseMs);
    CommLink().SetInterface(INTERFACE_USB);
    if (CommLink().OpenCPPSerialPort(m_settings) != 1)
        return false;
    return StateAnswered();
}

void CCommSettingDlg::OnTest() {
    if (m_bBusy || !DoDataExchange(true))
        return;
    m_bBusy = true;
    WaitCursor cursor;
    // Taken before any field is stored, so the Ethernet and USB tests can put back everything they
    // changed.
    const tagSerialInfo before = m_settings;
    StoreCommonFields();
    switch (Radio()) {
    case 1:
        Box(EthernetCheck(false) == LinkCheck::Answered ? "210833" : "210834");
        break;
    case 2:
        if (m_pUsb->currentText().isEmpty())
            Box("210060");
        else
            Box(UsbCheck() ? "210833" : "210834");
        break;
    default:
        // The search clears the busy flag itself and decides which settings stay, so the restore
        // below is skipped.
        SerialSearch(before);
        return;
    }
    m_settings = before;
    m_bBusy = false;
}

// Tries the table's entries in order on the chosen port until one is answered. Each entry
// overwrites the format in m_settings, so the record always holds the combination being tried.
// After a success the working format stays there for a later OK.
void CCommSettingDlg::SerialSearch(const tagSerialInfo& before) {
    TakePortNumber();
    const ProbeTable& table = BeginSerialProbe(m_settings);
    for (const tagProbeEntry& entry : table) {
        ApplyProbeEntry(entry, m_settings);
        SetProgress(platform::FormatText(portblock::Text("210900"), m_settings.nPort, m_settings.nBaudRate,
                                         QString(QChar::fromLatin1(ParityLetter(m_settings.nParity))),
                                         m_settings.nDataBits, m_settings.StopBitCount()));
        SelectBaud(m_settings.nBaudRate);
        CommLink().OpenCPPSerialPort(m_settings);
        QByteArray reply;
        // Each entry brings its own reply time.
        if (CommLink().TestBauteRate(entry.nReplyMs, &reply) == COMM_RESULT_DONE) {
            // The reply can report a format that replaces the one tried; the port is then opened
            // again with it.
            if (TakeReportedFormat(reply, m_settings))
                CommLink().OpenCPPSerialPort(m_settings);
            m_bBusy = false;
            SetProgress(platform::FormatText(portblock::Text("210918"), m_settings.nBaudRate,
                                             QString(QChar::fromLatin1(ParityLetter(m_settings.nParity))),
                                             m_settings.nDataBits, m_settings.StopBitCount()));
            CommLink().CloseCPPSerialPort();
            return;
        }
    }
    SetProgress(portblock::Text("210901"));
    Box("210885");
    // After a failed search everything returns to the snapshot except the port number. Starting
    // from COM3 at 9600 and searching COM5 in vain leaves COM5 at 9600.
    const int port = m_settings.nPort;
    m_settings = before;
    m_settings.nPort = port;
    *m_pKind = INTERFACE_COM;
    m_bBusy = false;
    CommLink().CloseCPPSerialPort();
}

void CCommSettingDlg::OnOK() {
    if (m_bBusy || !DoDataExchange(true))
        return;
    WaitCursor cursor;
    const tagSerialInfo before = m_settings;
    StoreCommonFields();
    switch (Radio()) {
    case 1:
        switch (EthernetCheck(true)) {
        case LinkCheck::Conflict:
            m_settings = before; // told already; nothing is kept
            return;
        case LinkCheck::Silent:
            Box("210805");
            return;
        case LinkCheck::Answered:
            break;
        }
        *m_pKind = INTERFACE_TCP;
        Box("210806");
        break;
    case 2:
        if (m_pUsb->currentText().isEmpty()) {
            Box("210060");
            return;
        }
        if (!UsbCheck()) {
            Box("210817");
            return;
        }
        *m_pKind = INTERFACE_USB;
        Box("210818");
        break;
    default:
        // Serial takes only the port number from the controls. The baud rate and format are those
        // already in the record, stored earlier or found by Test.
        if (!TakePortNumber()) {
            Box("210340");
            return;
        }
        CommLink().CloseCPPSerialPort();
        platform::WaitMs(kPauseMs);
        CommLink().SetInterface(INTERFACE_COM);
        const bool opened = CommLink().OpenCPPSerialPort(m_settings) == 1;
        // StateAnswered closes the link itself but is not reached when the open failed, so that
        // case is closed here.
        if (!opened)
            CommLink().CloseCPPSerialPort();
        if (!opened || !StateAnswered()) {
            Box("210339");
            return;
        }
        *m_pKind = INTERFACE_COM;
        Box("210332");
        break;
    }
    done(IDOK);
}

// Ignored during a test, because the running check still uses the dialog and its settings.
void CCommSettingDlg::OnCancel() {
    if (m_bBusy)
        return;
    done(IDCANCEL);
}

void RegisterCommSettingDialog() {
    RegisterDialog(dialogkey::kCommSettings, [](DialogArgs& args) {
        auto* link = static_cast<CLinkSettings*>(args.record);
        // Without a link record there is nothing to edit, so the request counts as cancelled.
        if (!link)
            return int(platform::IDCANCEL);
        CCommSettingDlg dialog(link->serial, &link->linkInterface, args.parent);
        return dialog.DoModal();
    });
}
