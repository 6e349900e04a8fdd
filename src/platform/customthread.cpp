#include "platform/customthread.h"

#include "platform/wait.h"

#include <QThread>

namespace platform {

CCustomThread::CCustomThread() = default;

CCustomThread::~CCustomThread() {
    Wait();
}

bool CCustomThread::Start(Worker worker, void* data) {
    // Inside a wait on this object the worker being waited for must stay.
    if (!Wait())
        return false;
    m_param.pData = data;
    m_param.nStop = 0;
    std::unique_ptr<QThread> thread(QThread::create([this, worker = std::move(worker)] {
        worker(m_param);
        // The waiting thread looks at the worker as soon as it is done.
        WakeWaits();
    }));
    thread->start();
    if (!thread->isRunning() && !thread->isFinished()) {
        m_param.pData = nullptr;
        return false;
    }
    m_pThread = std::move(thread);
    return true;
}

bool CCustomThread::Wait() {
    if (m_param.nStop != 0)
        return false;
    if (!m_pThread)
        return true;
    m_param.nStop = 1;
    QThread* thread = m_pThread.get();
    WaitUntil([thread] { return thread->isFinished(); }, -1, this);
    thread->wait();
    m_pThread.reset();
    m_param.pData = nullptr;
    m_param.nStop = 0;
    return true;
}

} // namespace platform
