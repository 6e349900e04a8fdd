#pragma once
// Starts the controller simulator for one test and stops it by its pid.

#include <QString>
#include <QStringList>

#include <memory>

#include <sys/types.h>

class SimulatorProcess {
public:
    // Starts the simulator with the arguments and waits until it is ready; Port()/PtyPath() tell where.
    explicit SimulatorProcess(const QStringList& arguments);
    ~SimulatorProcess();
    SimulatorProcess(const SimulatorProcess&) = delete;
    SimulatorProcess& operator=(const SimulatorProcess&) = delete;

    bool Ready() const { return m_ready; }
    // False once the program has ended (or never started).
    bool Running() const;
    int Port() const { return m_port; }
    QString PtyPath() const { return m_ptyPath; }
    void Stop();

    static QString ProgramPath();

private:
    pid_t m_pid = -1;
    bool m_ready = false;
    int m_port = 0;
    QString m_ptyPath;
};

// A simulator at address ip serving tcpPort, its state file written at statePath with stateText; with
// udpPort it answers the name probe there. The caller checks Ready().
std::unique_ptr<SimulatorProcess> StartSimulatorWithState(const QString& ip, int tcpPort,
                                                          const QString& statePath, const QString& stateText,
                                                          quint16 udpPort = 0);

// One test's transcript file: each line "<us> <rx|tx> <cmd> <seq> <data>".
struct TranscriptLine {
    long long us = 0;
    bool fromPc = false;
    int command = 0;
    int sequence = 0;
    QString data;
};
QList<TranscriptLine> ReadTranscript(const QString& path);
// The CANopen master's requests the transcript recorded, one each: "node N index IIII sub S code C done"
// (or "abort CODE", "no answer" for NMT to a silent node).
QStringList ReadCanopenRequests(const QString& path);
