#pragma once
// The controller simulator the IDE starts: the program "simulator" beside the IDE, given the model and
// language, the TCP port of the link settings (a free one when that is taken) and a local channel of its
// own. Over the channel the IDE hands it the retained-data file and asks its address; it trusts only the
// child it started. A start that fails says why and leaves nothing behind.

#include <QHostAddress>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <optional>

struct tagEtherCATSetting;

// The bus of the simulator's EtherCAT master, in its bus file's form: the configured slaves with their
// revisions and slot modules, or, when there are none, the first device of each example ESI file in
// esiFolder, so that a scan finds something without a file written by hand.
QString SimulatorBusText(const tagEtherCATSetting& master, const QString& esiFolder);

class CSimulatorLink {
public:
    // How long a start waits for the simulator to serve.
    static constexpr int kReadyTimeoutMs = 5000;

    CSimulatorLink() = default;
    // A simulator still running is asked to close, so that it keeps its retained data.
    ~CSimulatorLink();
    CSimulatorLink(const CSimulatorLink&) = delete;
    CSimulatorLink& operator=(const CSimulatorLink&) = delete;

    static QString ProgramPath();

    bool IsRunning() const { return m_process.state() != QProcess::NotRunning; }
    // Starts the program and waits until it serves (kReadyTimeoutMs at most); false, with FailureReason, when
    // it cannot be started, ends or does not get ready in time: then nothing of it is left. The port is
    // the stored one when it is free, else one the simulator picks. Non-zero flags are the flags word the
    // simulated controller reports (a model that runs ST units reports so). A bus text gives the simulator an
    // EtherCAT master with that bus.
    bool Start(quint32 modelId, quint16 languageId, int tcpPort, quint16 flags = 0,
               const QString& ethercatBus = {});
    // Why the last start or connection failed, in the simulator's own words where it gave them.
    QString FailureReason() const { return m_failure; }
    // The TCP port the running simulator serves.
    int Port() const { return m_nPort; }
    // The model the running simulator was started for.
    quint32 ModelId() const { return m_nModelId; }
    // Asks the running simulator to close, so that it keeps its retained data, and ends it when it does not
    // within kReadyTimeoutMs.
    void Stop();
    // Hands over the retained-data file and asks the address. Nothing, with FailureReason, when the answer
    // is missing, comes from another peer than the child, or is not a loopback address.
    std::optional<QHostAddress> Connect(const QString& holdPath);
    qint64 ProcessId() const { return m_process.processId(); }

private:
    // One request over the channel; the reply line, or nothing.
    std::optional<QString> Ask(const QString& request) const;
    // Takes the lines the simulator printed: its port, and whether it is ready.
    void ReadStartLines();
    // Ends a start that failed: the program if it still runs, and its channel.
    void Abandon(const QString& reason);

    QProcess m_process;
    QTemporaryDir m_busFolder; // the bus file of the running simulator
    bool m_bReady = false;
    int m_nPort = 0;
    quint32 m_nModelId = 0;
    QString m_failure;
};
