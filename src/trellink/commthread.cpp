/*
 * Runs queued commands one after another on a single thread, which Resume starts once. The loop
 * polls the pool and sleeps a millisecond when it is empty; Stop raises a flag, then joins.
 */
#include "trellink/commthread.h"

#include <chrono>

CCommThread::CCommThread() = default;

CCommThread::~CCommThread() {
    Stop();
}

int CCommThread::Resume() {
    std::lock_guard lock(m_threadMutex);
    if (m_bResumed.load())
        return 1;
    m_thread = std::thread([this] { Loop(); });
    m_bResumed = true;
    return 1;
}

void CCommThread::Loop() {
    while (!m_bStop.load()) {
        CTaskPool* pool = m_pPool.load();
        // A missing pool ends the loop for good, as later Resume calls return early, so the pool
        // must be set first.
        if (!pool)
            break;
        if (!pool->IsEmpty())
            pool->RunNext(m_eProtocol.load(), Protocols());
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

void CCommThread::Stop() {
    m_bStop = true;
    std::lock_guard lock(m_threadMutex);
    if (m_thread.joinable())
        m_thread.join();
}
