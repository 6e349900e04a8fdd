// The modem on the serial link: initialise, dial (and redial), hang up, watch the carrier every five
// seconds while a dialled link stands, close the link; and the GPRS terminal's configuration. Dial and
// hang-up answer with 1231; their progress shows in the frame's dial progress dialog.

#include "ladrion/shell/mainframe.h"

#include "ladrion/shell/commlink.h"
#include "ladrion/shell/dialogregistry.h"
#include "ladrion/shell/dialprocessdlg.h"
#include "ladrion/shell/shellglobals.h"
#include "ladrion/shell/statusbar.h"

#include "baslet/core/csvdatamanager.h"
#include "baslet/core/resourcecenter.h"
#include "platform/messagebox.h"
#include "platform/wait.h"
#include "trellink/communicater.h"

#include <QStyle>
#include <QTimer>

namespace {

constexpr int kModemTimerMs = 5000;
constexpr int kDialedWaitMs = 1000;
constexpr int kHungUpWaitMs = 500;
// These values are shared by ATIsConnected and the result of a dial: 0 means the carrier stands, a
// negative value says why it does not.
constexpr int kCarrierPresent = 0;
constexpr int kNotSerial = -1;
constexpr int kNoCarrier = -2;
constexpr int kNoDialTone = -3;
const QString kDialNumberKey = QStringLiteral("DialPhoneNumber");

QString Text(const QString& key) {
    return g_language.GetString(key);
}

QString StoredNumber() {
    QString number;
    CResourceCenter::GetData(kDialNumberKey, number);
    return number;
}

} // namespace

// Has to run before the other modem methods, which use the timer and the dialog without a null
// check. Both are children of the frame, so Qt deletes them with it. The timer is only prepared
// here; a successful dial starts it.
void CMainFrame::CreateModemParts() {
    m_pModemTimer = new QTimer(this);
    m_pModemTimer->setInterval(kModemTimerMs);
    connect(m_pModemTimer, &QTimer::timeout, this, &CMainFrame::OnModemTimer);
    m_pDialProcessDlg = new CDialProcessDlg(this);
    m_pDialProcessDlg->onRedial = [this] { OnDialOK(); };
    m_pDialProcessDlg->onCancel = [this] { ShowDialProgress(false); };
}

bool CMainFrame::IsModemTimerRunning() const {
    return m_pModemTimer->isActive();
}

void CMainFrame::ShowDialProgress(bool show) {
    if (!show) {
        // The frame is enabled before the dialog hides, so that it can take the focus back.
        setEnabled(true);
        m_pDialProcessDlg->hide();
        return;
    }
    // The size has to be settled before the move, which centres by it: a 300 by 100 dialog over a
    // frame centred at (960, 540) goes to (811, 491).
    m_pDialProcessDlg->adjustSize();
    m_pDialProcessDlg->move(geometry().center() - m_pDialProcessDlg->rect().center());
    m_pDialProcessDlg->show();
    // Paints at once, because the modem commands that follow in OnDial run before control returns
    // to the event loop.
    m_pDialProcessDlg->repaint();
    setEnabled(false);
    m_pDialProcessDlg->setEnabled(true); // a child of the disabled window stays usable
}

void CMainFrame::ShowModemLink(bool standing) {
    if (!m_pStatusBar)
        return;
    if (standing)
        m_pStatusBar->SetPaneText(1, Text(u"210308"_qs), style()->standardIcon(QStyle::SP_DriveNetIcon));
    else
        m_pStatusBar->SetPaneText(1, {});
}

// Refused while a carrier stands. The commands go out in turn, and the first non-zero answer ends
// the sequence and is reported as a failure.
void CMainFrame::OnModemInit() {
    if (CommLink().ATIsConnected() == kCarrierPresent) {
        platform::MessageBoxByKey(u"210392"_qs, platform::MB_OK | platform::MB_ICONWARNING);
        return;
    }
    bool answered = true;
    // The order matters: AT&F restores the factory settings and would undo a register set earlier,
    // and AT&W stores the settings, so it has to come last.
    for (const QString& line : {u"AT&F"_qs, u"ATS0=1"_qs, u"AT&W"_qs}) {
        if (CommLink().ATCmdSend(line) != 0) {
            answered = false;
            break;
        }
    }
    ReportCommResult(answered ? COMM_RESULT_DONE : COMM_RESULT_FAILED, u"210565"_qs);
}

void CMainFrame::OnDial() {
    if (CommLink().ATIsConnected() == kCarrierPresent) {
        platform::MessageBoxByKey(u"210377"_qs, platform::MB_OK | platform::MB_ICONWARNING);
        return;
    }
    DialogArgs args;
    args.parent = this;
    // The same entry carries the number both ways: the stored one goes in as the proposal, the
    // typed one comes back after IDOK.
    args.results[u"number"_qs] = StoredNumber();
    if (OpenRegisteredDialog(dialogkey::kDial, args) != platform::IDOK)
        return;
    const QString number = args.results.value(u"number"_qs).toString();
    CDialProcessDlg* progress = m_pDialProcessDlg;
    progress->ShowButtons(false, true);
    progress->setWindowTitle(Text(u"210546"_qs));
    progress->SetDetailText({});
    ShowDialProgress(true);
    // Both commands must succeed before the number is stored or dialled. ATE0 turns off the echo,
    // so that later replies do not repeat the command sent.
    for (const QString& line : {u"ATE0"_qs, u"ATL0"_qs}) {
        progress->SetStatusText(Text(u"210677"_qs) + u' ' + line + u" ..."_qs);
        if (CommLink().ATCmdSend(line) != 0) {
            progress->SetStatusText(Text(u"210548"_qs) + u' ' + line + u' ' + Text(u"210549"_qs));
            // The progress dialog stays open with the name of the failed command, while the frame
            // becomes usable again.
            setEnabled(true);
            progress->ShowButtons(true, false);
            return;
        }
    }
    // Only the dial of a number typed now stores it: a redial uses what was stored.
    CResourceCenter::m_pSimpleDatas->SetValue(kDialNumberKey, number);
    StartDial(number);
}

// Redial, called from the progress dialog. It skips the number dialog and the two preparing
// commands, and it disables the frame again, which a failed dial may have left enabled.
void CMainFrame::OnDialOK() {
    m_pDialProcessDlg->ShowButtons(false, true);
    ShowDialProgress(true);
    StartDial(StoredNumber());
}

// Shared by first dial and redial. The texts are set before ATDial starts; the outcome is handled
// in OnModemState.
void CMainFrame::StartDial(const QString& number) {
    m_pDialProcessDlg->setWindowTitle(Text(u"210546"_qs));
    m_pDialProcessDlg->SetStatusText(Text(u"210546"_qs));
    m_pDialProcessDlg->SetDetailText(Text(u"210547"_qs) + number + u"..."_qs);
    // Trellink refuses anything but digits and dial characters.
    CommLink().ATDial(number, this);
}

// Takes the outcome of a dial or hang-up: operation tells which, and result is 0 on success.
void CMainFrame::OnModemState(quintptr operation, qintptr result) {
    CDialProcessDlg* progress = m_pDialProcessDlg;
    if (operation == CMD_MODEM_DIAL && result == kCarrierPresent) {
        progress->ShowButtons(false, true);
        progress->setWindowTitle(Text(u"210504"_qs));
        progress->SetStatusText(Text(u"210504"_qs));
        progress->SetDetailText({});
        // The carrier watch begins only once the dial has succeeded; OnModemTimer then checks
        // every five seconds. The success text stays up for one second before the dialog closes.
        m_pModemTimer->start();
        ShowModemLink(true);
        platform::WaitMs(kDialedWaitMs);
        ShowDialProgress(false);
    } else if (operation == CMD_MODEM_DIAL) {
        progress->ShowButtons(true, true);
        progress->setWindowTitle(Text(u"210501"_qs));
        progress->SetOKText(Text(u"210431"_qs));
        progress->SetStatusText(Text(u"210502"_qs));
        // -1 and -3 have texts of their own; every other failure, -2 included, gets the general
        // one.
        const QString detail = result == kNotSerial    ? u"210503"_qs
                               : result == kNoDialTone ? u"210506"_qs
                                                       : u"210507"_qs;
        progress->SetDetailText(Text(detail));
        // Shows the dialog again in case it was hidden meanwhile. This disables the frame, so
        // enabling it for -1 has to come afterwards.
        ShowDialProgress(true);
        // Only a port that is not a modem's leaves the window usable; otherwise Cancel gives it back.
        if (result == kNotSerial)
            setEnabled(true);
    } else if (operation == CMD_MODEM_HANGUP && result == 0) {
        // Stopped first, so that no later tick reports the intended hang-up as a lost carrier.
        m_pModemTimer->stop();
        progress->ShowButtons(true, true);
        progress->setWindowTitle(Text(u"210508"_qs));
        progress->SetOKText(Text(u"62"_qs));
        progress->SetStatusText(Text(u"210509"_qs));
        progress->SetDetailText({});
        platform::WaitMs(kHungUpWaitMs);
        ShowDialProgress(false);
        ShowModemLink(false);
    } else if (operation == CMD_MODEM_HANGUP) {
        // A failed hang-up: the buttons come back and the window is usable, so the dialog can be closed.
        progress->ShowButtons(true, false);
        // The timer is left alone: if it is running, its next tick finds out whether the link
        // still stands.
        setEnabled(true);
    }
}

// Needs a standing carrier. An open progress dialog is closed first and then shown afresh with the
// hang-up texts, which disables the frame until OnModemState handles the result.
void CMainFrame::OnHangUp() {
    if (CommLink().ATIsConnected() != kCarrierPresent) {
        m_pDialProcessDlg->ShowButtons(false, true);
        platform::MessageBoxByKey(u"210551"_qs, platform::MB_OK | platform::MB_ICONWARNING);
        return;
    }
    ShowDialProgress(false);
    m_pDialProcessDlg->setWindowTitle(Text(u"210550"_qs));
    m_pDialProcessDlg->SetStatusText(Text(u"210550"_qs));
    m_pDialProcessDlg->SetDetailText({});
    ShowDialProgress(true);
    CommLink().ATHangUp(this);
}

void CMainFrame::OnModemTimer() {
    const int state = CommLink().ATIsConnected();
    if (state == kCarrierPresent) {
        ShowModemLink(true);
        return;
    }
    // Stopping here means a lost carrier is handled once, not on every tick. Only -1 and -2 set
    // dialog texts; any other state just clears the status pane.
    m_pModemTimer->stop();
    if (state == kNotSerial || state == kNoCarrier) {
        m_pDialProcessDlg->SetOKText(Text(u"62"_qs));
        m_pDialProcessDlg->SetStatusText(Text(state == kNotSerial ? u"210510"_qs : u"210511"_qs));
        m_pDialProcessDlg->SetDetailText({});
    }
    ShowModemLink(false);
}

void CMainFrame::OnCloseLink() {
    // Online edit, monitoring and a running trace depend on the link, so it cannot be closed under
    // them.
    if (m_bOnlineEdit || m_bMonitoring || g_bTraceRunning) {
        platform::MessageBoxByKey(u"210309"_qs, platform::MB_OK | platform::MB_ICONWARNING);
        return;
    }
    // The hang-up has to come before the port is closed, since the modem is reached through it.
    if (m_link.linkInterface == INTERFACE_COM && CommLink().ATIsConnected() == kCarrierPresent)
        CommLink().ATHangUp(nullptr);
    // Non-zero means closed here, unlike ATCmdSend, where 0 is success. With any protocol other
    // than the two below it stays 0 and the close is reported as failed.
    int closed = 0;
    const EnumProtocalType protocol = CommLink().GetProtocal();
    if (protocol == PROTOCOL_CPP)
        closed = CommLink().CloseCPPSerialPort();
    else if (protocol == PROTOCOL_MODBUS)
        closed = CommLink().CloseModbusSerialPort();
    ReportCommResult(closed ? COMM_RESULT_DONE : COMM_RESULT_FAILED, u"210540"_qs);
}

void CMainFrame::OnGPRSConfig() {
    CCommunicater::Instance();
    DialogArgs args;
    args.parent = this;
    OpenRegisteredDialog(dialogkey::kGprsConfig, args);
}
