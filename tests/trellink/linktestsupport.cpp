#include "linktestsupport.h"

#include "platform/serialpath.h"
#include "platform/settings.h"

#include <QElapsedTimer>
#include <QThread>

#include <memory>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

void EnsureApplication() {
    static int argc = 1;
    static char name[] = "trellink_tests";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance())
        new QCoreApplication(argc, argv); // lives for the whole test program
}

MessageRecorder::MessageRecorder() {
    EnsureApplication();
    platform::RegisterMessageReceiver(this);
}

bool MessageRecorder::event(QEvent* e) {
    if (auto* m = platform::CPostedMessage::From(e)) {
        m_messages.emplace_back(m->Message(), m->WParam(), m->LParam());
        return true;
    }
    return QObject::event(e);
}

void MessageRecorder::Drain() {
    QCoreApplication::sendPostedEvents(this);
}

std::vector<std::pair<quintptr, qintptr>> MessageRecorder::Of(quint32 message) const {
    std::vector<std::pair<quintptr, qintptr>> out;
    for (const auto& [m, w, l] : m_messages)
        if (m == message)
            out.emplace_back(w, l);
    return out;
}

TestPty::TestPty(int comPort) {
    platform::Settings::SetStoreFolder(m_settings.path());
    char name[256] = {};
    if (openpty(&m_master, &m_slave, name, nullptr, nullptr) != 0) {
        m_master = m_slave = -1;
        return;
    }
    termios tio{};
    tcgetattr(m_master, &tio);
    cfmakeraw(&tio);
    tcsetattr(m_master, TCSANOW, &tio);
    platform::SetSerialDevicePath(comPort, QString::fromLocal8Bit(name));
}

TestPty::~TestPty() {
    CloseMaster();
    if (m_slave >= 0)
        close(m_slave);
    platform::Settings::SetStoreFolder(QString());
}

void TestPty::CloseMaster() {
    if (m_master >= 0)
        close(m_master);
    m_master = -1;
}

bool WaitUntil(const std::function<bool()>& done, int timeoutMs) {
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() >= timeoutMs)
            return false;
        QThread::msleep(5);
    }
    return true;
}
