// The Simulator command: start the controller simulator (or find the one this IDE started), hand it the
// retained-data file, take its address and port, point the link at it over TCP for the session (the
// person's link is kept apart and stays the stored one), and download as if the user had chosen it. A start
// that fails says why.

#include "ladrion/shell/simulatorlink.h"

#include "ladrion/shell/commlink.h"
#include "ladrion/shell/configtables.h"
#include "ladrion/shell/languagemanager.h"
#include "ladrion/shell/mainframe.h"
#include "ladrion/shell/simulatorchannel.h"
#include "ladrion/shell/tamberlinapp.h"

#include "baslet/core/datamanagecenter.h"
#include "baslet/core/filehelpers.h"
#include "baslet/fieldbus/esilibrary.h"
#include "baslet/fieldbus/ethercatsetting.h"
#include "baslet/sysblock/sysblockinfo.h"
#include "platform/formatter.h"
#include "platform/messagebox.h"
#include "platform/wait.h"
#include "trellink/commtypes.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTcpServer>

namespace {

constexpr int kChannelTimeoutMs = 1000;
// Models of this motion support drive pulse axes only and have no EtherCAT master.
constexpr quint16 kPulseAxesOnly = 4;
// Polls of the ready flag before the simulated master has scanned its bus, so that the scan shows its wait.
constexpr int kBusReadyAfter = 5;
// Slot modules the example coupler is given.
constexpr int kExampleModules = 2;

QString BusLine(quint32 vendor, quint32 product, quint32 revision, const QList<quint32>& slotIds) {
    QString line = u"0x%1 0x%2 0x%3"_qs.arg(vendor, 0, 16).arg(product, 0, 16).arg(revision, 0, 16);
    for (const quint32 id : slotIds)
        line += u" 0x%1"_qs.arg(id, 0, 16);
    return line + u'\n';
}

// The stored port while nothing listens there; else 0, and the simulator takes a free one.
int UsablePort(int stored) {
    if (stored <= 0 || stored > 65535)
        return 0;
    QTcpServer probe;
    return probe.listen(QHostAddress::LocalHost, quint16(stored)) ? stored : 0;
}

} // namespace

QString SimulatorBusText(const tagEtherCATSetting& master, const QString& esiFolder) {
    QString text = u"ready-after %1\n"_qs.arg(kBusReadyAfter);
    for (const tagEtherCATSlave& slave : master.arrSlaves)
        text += BusLine(slave.dwVendorId, slave.dwProductCode, slave.dwRevision, slave.adwSlotIdent);
    if (!master.arrSlaves.isEmpty())
        return text;
    const QFileInfoList files = QDir(esiFolder).entryInfoList({u"*.xml"_qs}, QDir::Files, QDir::Name);
    for (const QFileInfo& file : files) {
        QList<tagEtherCATSlaveInfo> devices;
        if (ReadEsiDevices(file.absoluteFilePath(), devices) != 1 || devices.isEmpty())
            continue;
        const tagEtherCATSlaveInfo& device = devices.front();
        QList<quint32> modules;
        for (const tagEtherCATModule& module : device.lstModules.arrModules.mid(0, kExampleModules))
            modules << module.dwIdent;
        text += BusLine(device.dwVendorId, device.dwProductCode, device.dwRevision, modules);
    }
    return text;
}

CSimulatorLink::~CSimulatorLink() {
    if (!IsRunning())
        return;
    SendSimulatorCloseRequest(kChannelTimeoutMs);
    m_process.waitForFinished(kChannelTimeoutMs);
}

void CSimulatorLink::Stop() {
    if (!IsRunning())
        return;
    SendSimulatorCloseRequest(kChannelTimeoutMs);
    if (!m_process.waitForFinished(kReadyTimeoutMs)) {
        m_process.kill();
        m_process.waitForFinished(kChannelTimeoutMs);
    }
    QLocalServer::removeServer(SimulatorChannelName());
}

QString CSimulatorLink::ProgramPath() {
    return g_fGetAppPath() + u"simulator"_qs;
}

bool CSimulatorLink::Start(quint32 modelId, quint16 languageId, int tcpPort, quint16 flags,
                           const QString& ethercatBus) {
    m_bReady = false;
    m_nPort = 0;
    m_nModelId = modelId;
    m_failure.clear();
    // A channel left by a simulator of this IDE that was killed would keep the new one from listening.
    QLocalServer::removeServer(SimulatorChannelName());
    QStringList arguments = {u"%1;%2"_qs.arg(modelId).arg(languageId), u"--tcp"_qs,
                             QString::number(UsablePort(tcpPort)), u"--ide-channel"_qs,
                             SimulatorChannelName()};
    if (flags != 0)
        arguments << u"--flags"_qs << QString::number(flags);
    if (!ethercatBus.isEmpty()) {
        const QString path = m_busFolder.filePath(u"bus.txt"_qs);
        QFile file(path);
        if (!m_busFolder.isValid() || !file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            file.write(ethercatBus.toUtf8()) < 0) {
            Abandon(file.errorString());
            return false;
        }
        file.close();
        arguments << u"--ethercat"_qs << path;
    }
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
    // A simulator of another project's model cannot take this project: it ends, asked first while it runs
    // a program, and one of this project's model starts.
    if (ready && simulator.ModelId() != hub->GetModuleIdentifier()) {
        QApplication::restoreOverrideCursor();
        if (!EndOtherModelsSimulator(simulator))
            return;
        QApplication::setOverrideCursor(Qt::WaitCursor);
        ready = false;
    }
    if (!ready) {
        const QString program = CSimulatorLink::ProgramPath();
        if (!QFileInfo::exists(program)) {
            QApplication::restoreOverrideCursor();
            platform::MessageBoxByKey(u"210350"_qs, platform::MB_OK | platform::MB_ICONWARNING, program);
            return;
        }
        // A model with an EtherCAT master gets one with a bus, and reads variables by name, which its scan
        // needs.
        const tagSysBlockInfo* block = hub->GetSysBlockInfoPtr();
        const bool ethercat =
            block && hub->IsMotionSupport() != 0 && hub->IsMotionSupport() != kPulseAxesOnly;
        // The simulator keeps an element memory image for every model, so the table's upload works.
        const quint16 flags = quint16(kZQMFlagElemMemory | (hub->IsSupportST() ? kZQMFlagST : 0) |
                                      (ethercat ? kZQMFlagVarsAndName : 0));
        const QString bus =
            ethercat ? SimulatorBusText(block->EtherCATSetting, g_fGetConfigPath() + u"/esi"_qs) : QString();
        ready = simulator.Start(hub->GetModuleIdentifier(), quint16(GetCurrentLangId()),
                                m_link.serial.nTcpPort, flags, bus);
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
    if (!m_storedLink)
        m_storedLink = m_link;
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

bool CMainFrame::EndOtherModelsSimulator(CSimulatorLink& simulator) {
    int state = 0;
    if (m_storedLink && CommLink().GetZQMState(state) == COMM_RESULT_DONE && state == ZQM_STATE_RUN) {
        QString projectModel;
        theApp.GetProjectModel(projectModel);
        const QString running = TheConfigTables().GetModelName(quint16(simulator.ModelId()), 0);
        if (platform::MessageBoxByKey(u"3996306"_qs, platform::MB_YESNO | platform::MB_ICONQUESTION, running,
                                      projectModel) != platform::IDYES)
            return false;
    }
    CommLink().CloseCPPSerialPort();
    simulator.Stop();
    return true;
}
