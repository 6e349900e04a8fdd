// The Simulator command: start the controller simulator (or find the one this IDE started), hand it the
// retained-data file, take its address and port, point the link at it over TCP without storing the link
// settings, and download as if the user had chosen it. A start that fails says why.

#include "ladrion/shell/simulatorlink.h"

#include "ladrion/shell/commlink.h"
#include "ladrion/shell/languagemanager.h"
#include "ladrion/shell/mainframe.h"
#include "ladrion/shell/simulatorchannel.h"
#include "ladrion/shell/tamberlinapp.h"

#include "baslet/core/datamanagecenter.h"
#include "baslet/core/filehelpers.h"
#include "platform/formatter.h"
#include "platform/messagebox.h"
#include "platform/wait.h"
#include "trellink/commtypes.h"

#include <QApplication>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTcpServer>

namespace {

constexpr int kChannelTimeoutMs = 1000;

// The stored port while nothing listens there; else 0, and the simulator takes a free one.
int UsablePort(int stored) {
    if (stored <= 0 || stored > 65535)
        return 0;
    QTcpServer probe;
    return probe.listen(QHostAddress::LocalHost, quint16(stored)) ? stored : 0;
}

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
    m_bReady = false;
    m_nPort = 0;
    m_failure.clear();
    // A channel left by a simulator of this IDE that was killed would keep the new one from listening.
    QLocalServer::removeServer(SimulatorChannelName());
    QStringList arguments = {u"%1;%2"_qs.arg(modelId).arg(languageId), u"--tcp"_qs,
                             QString::number(UsablePort(tcpPort)), u"--ide-channel"_qs,
                             SimulatorChannelName()};
    if (flags != 0)
        arguments << u"--flags"_qs << QString::number(flags);
    m_process.setProgram(ProgramPath());
    m_process.setArguments(arguments);
    m_process.setProcessChannelMode(QProcess::SeparateChannels);
    m_process.start();
    if (!m_process.waitForStarted(kChannelTimeoutMs)) {
        Abandon(m_process.errorString());
        return false;
    }
    platform::WaitUntil(
        [this] {
            ReadStartLines();
            return m_bReady || !IsRunning();
        },
        kReadyTimeoutMs, this);
    ReadStartLines();
    if (m_bReady)
        return true;
    if (IsRunning()) {
        Abandon(platform::FormatText(g_language.GetString(u"3962109"_qs), kReadyTimeoutMs / 1000));
        return false;
    }
    const QString said = QString::fromLocal8Bit(m_process.readAllStandardError()).trimmed();
    Abandon(said.isEmpty() ? platform::FormatText(g_language.GetString(u"3962110"_qs), m_process.exitCode())
                           : said);
    return false;
}

void CSimulatorLink::ReadStartLines() {
    while (!m_bReady && m_process.canReadLine()) {
        const QString line = QString::fromLocal8Bit(m_process.readLine()).trimmed();
        if (line.startsWith(u"TCP "_qs))
            m_nPort = line.mid(4).toInt();
        m_bReady = line == u"READY"_qs;
    }
}

void CSimulatorLink::Abandon(const QString& reason) {
    m_failure = reason;
    if (IsRunning()) {
        m_process.kill();
        m_process.waitForFinished(kChannelTimeoutMs);
    }
    QLocalServer::removeServer(SimulatorChannelName());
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
    m_failure = g_language.GetString(u"3962111"_qs);
    if (!IsRunning() || Ask(u"hold "_qs + holdPath) != u"ok"_qs)
        return std::nullopt;
    const std::optional<QString> answer = Ask(u"address"_qs);
    if (!answer)
        return std::nullopt;
    const QHostAddress address(*answer);
    if (address.protocol() != QAbstractSocket::IPv4Protocol || !address.isLoopback())
        return std::nullopt;
    m_failure.clear();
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
                                m_link.serial.nTcpPort, hub->IsSupportST() ? kZQMFlagST : 0);
    }
    const std::optional<QHostAddress> address =
        ready ? simulator.Connect(hub->GetSimulatorHoldFileName()) : std::nullopt;
    QApplication::restoreOverrideCursor();
    if (!address) {
        platform::MessageBoxByKey(u"3962108"_qs, platform::MB_OK | platform::MB_ICONWARNING,
                                  simulator.FailureReason());
        return;
    }
    CommLink().CloseCPPSerialPort();
    const quint32 host = address->toIPv4Address();
    m_link.serial.dwLocalIP = host;
    m_link.serial.dwIPAddr = MakeNetOrderIPv4(std::uint8_t(host >> 24), std::uint8_t(host >> 16),
                                              std::uint8_t(host >> 8), std::uint8_t(host));
    // The simulator may serve another port than the stored one (that was taken); for this session only.
    m_link.serial.nTcpPort = simulator.Port();
    m_link.linkInterface = INTERFACE_TCP;
    CommLink().SetInterface(INTERFACE_TCP);
    CommLink().SetCommunicatCPPCfg(m_link.serial, this);
    OnDownload();
}
