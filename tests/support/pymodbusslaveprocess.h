#pragma once
// The pymodbus slave (tests/support/pymodbusslave.py), run by Debian's /usr/bin/python3 for one test and
// stopped by its own process handle.

#include <QProcess>
#include <QStringList>

class PymodbusSlave {
public:
    // "DEVICE [--stations 1,2,3] [--map FILE] [--ramp A] [--sine A] ...", or "tcp ..." on loopback TCP;
    // waits until the slave serves.
    explicit PymodbusSlave(const QStringList& arguments);
    ~PymodbusSlave();
    bool Ready() const { return m_ready; }
    // The TCP port of a "tcp" slave.
    int Port() const { return m_port; }
    // Why it is not ready: what the slave wrote, for the failure message.
    QString Output() const { return m_output; }

private:
    QProcess m_process;
    bool m_ready = false;
    int m_port = 0;
    QString m_output;
};
