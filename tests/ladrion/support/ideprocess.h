#pragma once
// The real ladrion program of an IdeTestFolder (made with the program option), started offscreen with its
// own configuration and runtime folders and stopped with SIGTERM as a session end would.

#include <QProcess>
#include <QString>
#include <QStringList>

class IdeProcess {
public:
    // programFolder holds the program; configHome and runtimeDir become XDG_CONFIG_HOME and XDG_RUNTIME_DIR,
    // and "state" beside configHome its XDG_STATE_HOME, where it keeps its log.
    IdeProcess(const QString& programFolder, const QString& configHome, const QString& runtimeDir);
    ~IdeProcess();

    bool Start(const QStringList& arguments = {});
    // Waits until the program's log holds a line containing text (for this process).
    bool WaitForLogLine(const QString& text, int timeoutMs = 15000) const;
    // Sends SIGTERM and waits; the exit code, or -1 when the program crashed or did not end.
    int Terminate(int timeoutMs = 15000);
    // Waits for the end of a program that ends by itself; the exit code, or -1.
    int WaitForExit(int timeoutMs = 15000);

    // The settings file the program writes (its native profile under configHome).
    QString StoreFile() const;
    QString StandardError() { return QString::fromLocal8Bit(m_process.readAllStandardError()); }

private:
    QString m_configHome;
    QString m_logFile;
    QProcess m_process;
};
