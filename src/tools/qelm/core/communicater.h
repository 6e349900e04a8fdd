#pragma once
// The module tool's own Modbus RTU master: one serial port, a worker that runs the submitted tasks in order,
// and the holders that keep the port open between tasks. Called on the user-interface thread.

#include "tools/qelm/core/commodbus.h"
#include "tools/qelm/core/serialport.h"
#include "tools/qelm/core/taskpool.h"

#include <memory>

class QObject;

namespace qelm {

class CCommunicater {
public:
    CCommunicater() = default;
    // The worker finishes the task in hand; the port closes after it.
    virtual ~CCommunicater();

    // The process-wide master, made on first use.
    static CCommunicater& Instance();

    int GetPortSettings(tagSerialInfo* settings) const;
    // Takes the settings and closes the port, whatever holders remain; 0 without a record.
    int SetPortSettings(const tagSerialInfo* settings);
    int OpenPort();
    int ClosePort(bool keepShared);
    int OpenCount() const { return m_nOpenCount; }
    bool IsPortOpen() const { return m_port.IsOpen(); }

    std::int16_t RunTask(std::unique_ptr<CTask> task, bool waited);
    // The link probe: 0 when any complete frame answered a read of register 0 at the station.
    std::int16_t TestStation(int station);
    // Executes the list on the worker. Waited: the result of a single request, else 0, each request's own
    // in its m_nResult. Not waited: 0 once queued, and progress (WM_COMM_PROGRESS: the request count, the
    // requests done) posted to notify while it is a registered receiver.
    std::int16_t RunRequests(const std::shared_ptr<CComModbusData>& requests, QObject* notify, bool wait);

    // How long a waited task may take before its submitter gives up (60 s).
    void SetWaitLimitMs(int ms) { m_thread.SetWaitLimitMs(ms); }

private:
    CSerialPort m_port;
    CTaskThread m_thread; // made after the port, so it ends before the port closes
    int m_nOpenCount = 0;
};

} // namespace qelm
