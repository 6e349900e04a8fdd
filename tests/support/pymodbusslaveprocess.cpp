/*
 * Starts the slave script and reads its output line by line until it reports that it serves,
 * keeping the text for a failure message.
 */
#include "pymodbusslaveprocess.h"

PymodbusSlave::PymodbusSlave(const QStringList& arguments) {
    // Python writes its errors to stderr; merging brings them into Output().
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    m_process.start(QStringLiteral("/usr/bin/python3"),
                    QStringList{QStringLiteral(LADRION_PYMODBUS_SLAVE)} + arguments);
    if (!m_process.waitForStarted(5000))
        return;
    // The 10 seconds limit each wait for output, not the whole start.
    while (m_process.waitForReadyRead(10000)) {
        while (m_process.canReadLine()) {
            const QByteArray line = m_process.readLine();
            m_output += QString::fromLocal8Bit(line);
            const QByteArray word = line.trimmed();
            if (word == "ready" || word.startsWith("ready ")) {
                // "ready 5020" gives port 5020; a bare "ready" leaves 0.
                m_port = word.mid(6).toInt();
                m_ready = true;
                return;
            }
        }
    }
}

PymodbusSlave::~PymodbusSlave() {
    m_process.kill();
    m_process.waitForFinished(5000);
}
