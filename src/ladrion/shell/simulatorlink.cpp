// The Simulator command: start the controller simulator (or find the one this IDE started), hand it the
// retained-data file, take its address, point the link at it over TCP without storing the link settings,
// and download as if the user had chosen it.

#include "ladrion/shell/simulatorlink.h"

#include "ladrion/shell/commlink.h"
#include "ladrion/shell/languagemanager.h"
#include "ladrion/shell/mainframe.h"
#include "ladrion/shell/simulatorchannel.h"
#include "ladrion/shell/tamberlinapp.h"

#include "baslet/core/datamanagecenter.h"
#include "baslet/core/filehelpers.h"
#include "platform/messagebox.h"
#include "platform/wait.h"
#include "trellink/commtypes.h"

#include <QApplication>
#include <QFileInfo>
#include <QLocalSocket>

namespace {

constexpr int kChannelTimeoutMs = 1000;

} // namespace

CSimulatorLink::~CSimulatorLink() {
    if (!IsRunning())
        return;
    SendSimulatorCloseRequest(kChannelTimeoutMs);
    m_process.waitForFinished(kChannelTimeoutMs);
}

QString CSimulatorLink::ProgramPath() {
    return g_fGetAppPath() + u"simulator"_qs;
}

bool CSimulatorLink::Start(quint32 modelId, quint16 languageId, int tcpPort, quint16 flags) {
    QStringList arguments = {u"%1;%2"_qs.arg(modelId).arg(languageId), u"--tcp"_qs, QString::number(tcpPort),
                             u"--ide-channel"_qs, SimulatorChannelName()};
    if (flags != 0)
        arguments << u"--flags"_qs << QString::number(flags);
    m_process.setProgram(ProgramPath());
    m_process.setArguments(arguments);
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.setStandardOutputFile(QProcess::nullDevice());
    m_process.start();
    return m_process.waitForStarted(kChannelTimeoutMs);
}

bool CSimulatorLink::WaitForChannel() {
    for (int attempt = 0; attempt < kTries; ++attempt) {
        if (!IsRunning())
            return false;
        if (Ask(u"address"_qs))
            return true;
        platform::WaitMs(kTryPauseMs);
    }
    return false;
}

std::optional<QString> CSimulatorLink::Ask(const QString& request) const {
    QLocalSocket socket;
    socket.connectToServer(SimulatorChannelName());
    if (!socket.waitForConnected(kChannelTimeoutMs))
        return std::nullopt;
    // Only the child this IDE started is believed.
    if (!IsPeerOfSameUser(socket) || PeerProcessId(socket) != m_process.processId()) {
        socket.abort();
        return std::nullopt;
    }
    socket.write(request.toUtf8() + '\n');
    if (!socket.waitForBytesWritten(kChannelTimeoutMs))
        return std::nullopt;
    while (!socket.canReadLine())
        if (!socket.waitForReadyRead(kChannelTimeoutMs))
            return std::nullopt;
    return QString::fromUtf8(socket.readLine()).trimmed();
}

std::optional<QHostAddress> CSimulatorLink::Connect(const QString& holdPath) {
    if (!IsRunning() || Ask(u"hold "_qs + holdPath) != u"ok"_qs)
        return std::nullopt;
    const std::optional<QString> answer = Ask(u"address"_qs);
    if (!answer)
        return std::nullopt;
    const QHostAddress address(*answer);
    if (address.protocol() != QAbstractSocket::IPv4Protocol || !address.isLoopback())
        return std::nullopt;
    return address;
}

CSimulatorLink& CMainFrame::GetSimulatorLink() {
    if (!m_pSimulatorLink)
        m_pSimulatorLink = std::make_unique<CSimulatorLink>();
    return *m_pSimulatorLink;
}

void CMainFrame::OnStartSimulator() {
    CDataManageCenter* hub = theApp.GetDataCenter();
    if (!hub)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    CSimulatorLink& simulator = GetSimulatorLink();
    bool ready = simulator.IsRunning();
    if (!ready) {
        const QString program = CSimulatorLink::ProgramPath();
        if (!QFileInfo::exists(program)) {
            QApplication::restoreOverrideCursor();
            platform::MessageBoxByKey(u"210350"_qs, platform::MB_OK | platform::MB_ICONWARNING, program);
            return;
        }
        ready = simulator.Start(hub->GetModuleIdentifier(), quint16(GetCurrentLangId()),
                                m_link.serial.nTcpPort, hub->IsSupportST() ? kZQMFlagST : 0) &&
                simulator.WaitForChannel();
    }
    const std::optional<QHostAddress> address =
        ready ? simulator.Connect(hub->GetSimulatorHoldFileName()) : std::nullopt;
    QApplication::restoreOverrideCursor();
    if (!address)
        return;
    CommLink().CloseCPPSerialPort();
    const quint32 host = address->toIPv4Address();
    m_link.serial.dwLocalIP = host;
    m_link.serial.dwIPAddr = MakeNetOrderIPv4(std::uint8_t(host >> 24), std::uint8_t(host >> 16),
                                              std::uint8_t(host >> 8), std::uint8_t(host));
    m_link.linkInterface = INTERFACE_TCP;
    CommLink().SetInterface(INTERFACE_TCP);
    CommLink().SetCommunicatCPPCfg(m_link.serial, this);
    OnDownload();
}
