#pragma once
// The libmodbus slave program (tests/support/mbslave), started for one test and stopped by its own process
// handle.

#include <QProcess>
#include <QStringList>

class LibmodbusSlave {
public:
    // "rtu DEVICE" or "tcp"; waits until the slave serves.
    explicit LibmodbusSlave(const QStringList& arguments);
    ~LibmodbusSlave();
    bool Ready() const { return m_ready; }
    int Port() const { return m_port; }

private:
    QProcess m_process;
    bool m_ready = false;
    int m_port = 0;
};
