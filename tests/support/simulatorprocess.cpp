/*
 * Runs the simulator as a child process and learns from its standard output where it listens. The
 * constructor forks, reads the pipe until the READY line and then picks the port and the pty path
 * out of the collected text; a failure on the way leaves Ready() false. StartSimulatorWithState
 * writes the state file first, because the program gets its path as an argument. The two readers
 * at the end work on transcript files alone and need no running process.
 */
#include "simulatorprocess.h"

#include "../support/binfolder.h"

#include <QFile>
#include <QTextStream>

#include <csignal>
#include <cstdio>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

QString SimulatorProcess::ProgramPath() {
    return ladrion::test::BinFile(QStringLiteral("simulator"));
}

SimulatorProcess::SimulatorProcess(const QStringList& arguments) {
    int out[2];
    if (pipe(out) != 0)
        return;
    const QByteArray program = QFile::encodeName(ProgramPath());
    QList<QByteArray> args{program};
    for (const QString& a : arguments)
        args << a.toLocal8Bit();
    m_pid = fork();
    if (m_pid == 0) {
        dup2(out[1], STDOUT_FILENO);
        close(out[0]);
        close(out[1]);
        // The pointers lead into the byte arrays of args, which must stay unchanged until execv;
        // the null pointer ends the list.
        std::vector<char*> argv;
        for (QByteArray& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(program.constData(), argv.data());
        // Reached only when execv fails. _exit skips the exit handlers and stream buffers copied
        // from the test program, which exit would run and flush a second time.
        _exit(127);
    }
    // While the parent held this end open, read could not report the end of file when the child
    // ends early.
    close(out[1]);
    QByteArray text;
    pollfd p{out[0], POLLIN, 0};
    // READY may arrive split over two reads, so the search runs over all text so far. The 5
    // seconds apply to each wait.
    while (!text.contains("READY\n") && poll(&p, 1, 5000) > 0) {
        char chunk[256];
        const ssize_t got = read(out[0], chunk, sizeof chunk);
        if (got <= 0)
            break;
        text.append(chunk, int(got));
    }
    close(out[0]);
    for (const QByteArray& line : text.split('\n')) {
        if (line.startsWith("TCP "))
            m_port = line.mid(4).toInt();
        if (line.startsWith("PTY "))
            m_ptyPath = QString::fromLocal8Bit(line.mid(4));
    }
    m_ready = text.contains("READY\n");
}

SimulatorProcess::~SimulatorProcess() {
    Stop();
}

bool SimulatorProcess::Running() const {
    return m_pid > 0 && waitpid(m_pid, nullptr, WNOHANG) == 0;
}

void SimulatorProcess::Stop() {
    if (m_pid > 0) {
        kill(m_pid, SIGTERM);
        // Collects the ended child so that no zombie stays; the -1 then turns a later Stop, such
        // as the destructor's, into a no-op.
        waitpid(m_pid, nullptr, 0);
        m_pid = -1;
    }
}

std::unique_ptr<SimulatorProcess> StartSimulatorWithState(const QString& ip, int tcpPort,
                                                          const QString& statePath, const QString& stateText,
                                                          quint16 udpPort) {
    QFile file(statePath);
    file.open(QIODevice::WriteOnly);
    file.write(stateText.toUtf8());
    file.close();
    QStringList arguments{QStringLiteral("--tcp"),   QString::number(tcpPort),
                          QStringLiteral("--ip"),    ip,
                          QStringLiteral("--state"), statePath};
    if (udpPort)
        arguments << QStringLiteral("--udp-port") << QString::number(udpPort);
    return std::make_unique<SimulatorProcess>(arguments);
}

QList<TranscriptLine> ReadTranscript(const QString& path) {
    QList<TranscriptLine> lines;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return lines;
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QStringList f = in.readLine().split(' ');
        // Command and sequence are hexadecimal: "1200 rx 1A 3 00 FF" gives time 1200, fromPc true,
        // command 26, sequence 3 and data "00 FF". Text lines and lines with fewer than four
        // fields are passed over.
        if (f.size() < 4 || f[2] == QLatin1String("text"))
            continue;
        TranscriptLine line;
        line.us = f[0].toLongLong();
        line.fromPc = f[1] == QLatin1String("rx");
        line.command = f[2].toInt(nullptr, 16);
        line.sequence = f[3].toInt(nullptr, 16);
        line.data = f.size() > 4 ? f.mid(4).join(' ') : QString();
        lines << line;
    }
    return lines;
}

QStringList ReadCanopenRequests(const QString& path) {
    QStringList requests;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return requests;
    QTextStream in(&file);
    const QString marker = QStringLiteral(" text canopen ");
    while (!in.atEnd()) {
        const QString line = in.readLine();
        const qsizetype at = line.indexOf(marker);
        // The marker follows the time and direction fields, so a match at position 0 is not a
        // record.
        if (at > 0)
            requests << line.mid(at + marker.size());
    }
    return requests;
}
