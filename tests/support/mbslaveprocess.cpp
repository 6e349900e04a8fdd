/*
 * Starts the slave program and learns from its first output line whether it serves and on which
 * port.
 */
#include "mbslaveprocess.h"

#include "binfolder.h"

LibmodbusSlave::LibmodbusSlave(const QStringList& arguments) {
    m_process.start(ladrion::test::BinFile(QStringLiteral("mbslave")), arguments);
    if (!m_process.waitForStarted(5000) || !m_process.waitForReadyRead(5000))
        return;
    const QByteArray line = m_process.readLine().trimmed();
    // The number's parse sets readiness, so the serial form's "ready 0" counts as ready with port
    // 0.
    if (line.startsWith("ready "))
        m_port = line.mid(6).toInt(&m_ready);
}

LibmodbusSlave::~LibmodbusSlave() {
    m_process.kill();
    m_process.waitForFinished(5000);
}
