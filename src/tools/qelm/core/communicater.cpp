/*
 * Holds the one serial port and the worker thread that the tool's Modbus traffic goes through.
 * TestStation and RunRequests wrap their work in a task and give it to RunTask, which takes a hold
 * on the port, posts the task and drops the hold again. A count of holds decides whether a shared
 * close really closes the port.
 */
#include "tools/qelm/core/communicater.h"

#include "tools/qelm/core/comtasks.h"

namespace qelm {

CCommunicater::~CCommunicater() = default;

CCommunicater& CCommunicater::Instance() {
    static CCommunicater master;
    return master;
}

int CCommunicater::GetPortSettings(tagSerialInfo* settings) const {
    if (settings)
        *settings = m_port.Settings();
    return 1;
}

int CCommunicater::SetPortSettings(const tagSerialInfo* settings) {
    if (!settings)
        return 0;
    m_port.SetSettings(*settings);
    m_port.Close();
    // Earlier holders lose their holds here; their later ClosePort calls find the count at zero
    // and leave it there.
    m_nOpenCount = 0;
    return 1;
}

int CCommunicater::OpenPort() {
    ++m_nOpenCount;
    return m_port.Open();
}

int CCommunicater::ClosePort(bool keepShared) {
    if (m_nOpenCount > 0)
        --m_nOpenCount;
    if (keepShared && m_nOpenCount > 0)
        return 1;
    m_nOpenCount = 0;
    return m_port.Close();
}

std::int16_t CCommunicater::RunTask(std::unique_ptr<CTask> task, bool waited) {
    if (!task)
        return kComSendFailed;
    // The completion record has to be attached before the task is moved into PostTask.
    if (waited)
        task->m_pDone = std::make_shared<CTaskDone>();
    std::int16_t result = kComPortClosed;
    if (OpenPort())
        result = m_thread.PostTask(std::move(task));
    // OpenPort counts a hold even when opening fails, so the release is due on both paths.
    ClosePort(true);
    return result;
}

std::int16_t CCommunicater::TestStation(int station) {
    return RunTask(std::make_unique<CComTaskTest>(&m_port, station), true);
}

std::int16_t CCommunicater::RunRequests(const std::shared_ptr<CComModbusData>& requests, QObject* notify,
                                        bool wait) {
    if (!requests)
        return kComSendFailed;
    return RunTask(std::make_unique<CComTaskReadParam>(&m_port, requests, notify), wait);
}

} // namespace qelm
