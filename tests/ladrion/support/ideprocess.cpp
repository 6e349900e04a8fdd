/*
 * Runs the ladrion binary as a child process and follows it through its log. The constructor only
 * prepares the environment and paths; Start launches the program, WaitForLogLine polls the log,
 * and Terminate or WaitForExit collects the exit code. The destructor kills a program that is
 * still running, so none outlives its test.
 */
#include "ideprocess.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QThread>

#include <csignal>

IdeProcess::IdeProcess(const QString& programFolder, const QString& configHome, const QString& runtimeDir)
    : m_configHome(configHome) {
    const QString stateHome = QFileInfo(configHome).absolutePath() + QStringLiteral("/state");
    m_logFile = stateHome + QStringLiteral("/Ladrion/Ladrion.log");
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_STATE_HOME"), stateHome);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), configHome);
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeDir);
    m_process.setProcessEnvironment(environment);
    m_process.setProgram(programFolder + QStringLiteral("/ladrion"));
    m_process.setWorkingDirectory(programFolder);
}

IdeProcess::~IdeProcess() {
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

bool IdeProcess::Start(const QStringList& arguments) {
    m_process.setArguments(arguments);
    m_process.start();
    return m_process.waitForStarted(10000);
}

bool IdeProcess::WaitForLogLine(const QString& text, int timeoutMs) const {
    // Log lines carry the process id, as in "(4711): ", so lines of an earlier run in the same
    // folder do not count.
    const QString mark = QStringLiteral("(%1): ").arg(m_process.processId());
    const QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        QFile log(m_logFile);
        if (log.open(QIODevice::ReadOnly)) {
            const QByteArray bytes = log.readAll();
            // The log is UTF-16; halving the size drops the odd byte of a character only partly
            // written.
            const QString content =
                QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData()), bytes.size() / 2);
            for (const QString& line : content.split(u'\n')) {
                if (line.contains(mark) && line.contains(text))
                    return true;
            }
        }
        if (m_process.state() == QProcess::NotRunning)
            return false;
        QThread::msleep(50);
    }
    return false;
}

int IdeProcess::Terminate(int timeoutMs) {
    // Needed before the kill: the id of a process that is not running is 0, and kill with 0 would
    // signal the test's own process group.
    if (m_process.state() == QProcess::NotRunning)
        return -1;
    ::kill(pid_t(m_process.processId()), SIGTERM);
    return WaitForExit(timeoutMs);
}

int IdeProcess::WaitForExit(int timeoutMs) {
    // After a crash the exit code means nothing, so it is reported as -1 too.
    if (!m_process.waitForFinished(timeoutMs) || m_process.exitStatus() != QProcess::NormalExit)
        return -1;
    return m_process.exitCode();
}

QString IdeProcess::StoreFile() const {
    return m_configHome + QStringLiteral("/Orvanel/Ladrion.conf");
}
