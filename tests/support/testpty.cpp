/*
 * Opens a pty, makes it raw and maps its slave's path to the COM number; a failed openpty leaves
 * both descriptors at -1, so Ready() is false.
 */
#include "testpty.h"

#include "platform/serialpath.h"
#include "platform/settings.h"

#include <pty.h>
#include <termios.h>
#include <unistd.h>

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
    // Marks the descriptor closed, so the destructor's call does nothing more.
    m_master = -1;
}
