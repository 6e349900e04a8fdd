/*
 * Runs one socat process for the object's lifetime; its two links appear some time after the
 * start, so the constructor polls for both.
 */
#include "socatptypair.h"

#include <QFile>
#include <QThread>

SocatPtyPair::SocatPtyPair() {
    m_socat.start(QStringLiteral("socat"), {QStringLiteral("pty,raw,echo=0,link=%1").arg(First()),
                                            QStringLiteral("pty,raw,echo=0,link=%1").arg(Second())});
    // At most 100 waits of 50 ms: after about five seconds Ready() stays false.
    for (int i = 0; i < 100 && !m_ready; ++i) {
        m_ready = QFile::exists(First()) && QFile::exists(Second());
        if (!m_ready)
            QThread::msleep(50);
    }
}

SocatPtyPair::~SocatPtyPair() {
    if (m_socat.state() != QProcess::NotRunning) {
        m_socat.kill();
        m_socat.waitForFinished(5000);
    }
}
