#pragma once
// The controller simulator the IDE starts: the program "simulator" beside the IDE, given the model and
// language, the TCP port of the link settings and a local channel of its own. Over the channel the IDE
// hands it the retained-data file and asks its address; it trusts only the child it started.

#include <QHostAddress>
#include <QProcess>
#include <QString>

#include <optional>

class CSimulatorLink {
public:
    // Tries of the channel while the simulator starts, and the pause between them.
    static constexpr int kTries = 50;
    static constexpr int kTryPauseMs = 100;

    CSimulatorLink() = default;
    // A simulator still running is asked to close, so that it keeps its retained data.
    ~CSimulatorLink();
    CSimulatorLink(const CSimulatorLink&) = delete;
    CSimulatorLink& operator=(const CSimulatorLink&) = delete;

    static QString ProgramPath();

    bool IsRunning() const { return m_process.state() != QProcess::NotRunning; }
    // Starts the program; false when it cannot be started. Non-zero flags are the flags word the simulated
    // controller reports (a model that runs ST units reports so).
    bool Start(quint32 modelId, quint16 languageId, int tcpPort, quint16 flags = 0);
    // Waits until the channel answers (kTries tries); false when it never does.
    bool WaitForChannel();
    // Hands over the retained-data file and asks the address. Nothing when the answer is missing, comes
    // from another peer than the child, or is not a loopback address.
    std::optional<QHostAddress> Connect(const QString& holdPath);
    qint64 ProcessId() const { return m_process.processId(); }

private:
    // One request over the channel; the reply line, or nothing.
    std::optional<QString> Ask(const QString& request) const;

    QProcess m_process;
};
