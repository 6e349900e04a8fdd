#pragma once

#include <QTemporaryDir>

// A pty made by the test, raw on both ends, whose slave is the device of COM comPort (settings kept in a
// folder of the test): the port under test opens the slave, the test talks on the master.
class TestPty {
public:
    explicit TestPty(int comPort);
    ~TestPty();
    TestPty(const TestPty&) = delete;
    TestPty& operator=(const TestPty&) = delete;
    bool Ready() const { return m_master >= 0; }
    int Master() const { return m_master; }
    // The test's own hold on the slave: the line settings the port under test set are read through it.
    int Slave() const { return m_slave; }
    // Closes the master: the device goes away under the port.
    void CloseMaster();

private:
    QTemporaryDir m_settings;
    int m_master = -1;
    int m_slave = -1;
};
