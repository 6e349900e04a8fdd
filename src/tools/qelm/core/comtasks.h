#pragma once
// The master's two tasks: executing a request list, and the link probe.

#include "tools/qelm/core/commodbus.h"
#include "tools/qelm/core/taskpool.h"

class QObject;

namespace qelm {

class CSerialPort;

class CComTaskReadParam : public CTask {
public:
    // The list is shared: a submitter whose wait ran out may drop its own hold while this task goes on.
    CComTaskReadParam(CSerialPort* port, std::shared_ptr<CComModbusData> requests, QObject* notify);
    std::int16_t Run() override;

    // One request, at most two attempts.
    static std::int16_t Exchange(CSerialPort& port, CComModbus& request);

private:
    CSerialPort* m_pPort;
    std::shared_ptr<CComModbusData> m_pRequests;
    QObject* m_hNotifyWnd; // posted to only while it is registered as a receiver
};

class CComTaskTest : public CTask {
public:
    CComTaskTest(CSerialPort* port, int station);
    // Any complete frame within the time-out is a live link.
    std::int16_t Run() override;

private:
    CSerialPort* m_pPort;
    CComModbus m_request;
};

} // namespace qelm
