/*
 * Hands tasks to one worker thread and, for a task that carries a CTaskDone, makes the poster wait
 * for the result. PostTask queues the task and starts the thread if needed; Loop then takes tasks
 * from the front through RunNext, which runs them outside the queue lock and publishes the result
 * under the CTaskDone's own mutex. That object is shared, so a poster can give up while the task
 * runs on.
 */
#include "tools/qelm/core/taskpool.h"

#include <chrono>
#include <exception>

namespace qelm {

namespace {
CTaskThread::Waiter& InstalledWaiter() {
    static CTaskThread::Waiter waiter;
    return waiter;
}
} // namespace

void CTaskPool::AddTask(std::unique_ptr<CTask> task) {
    {
        std::lock_guard lock(m_mutex);
        m_list.push_back(std::move(task));
    }
    m_arrived.notify_one();
}

bool CTaskPool::RunNext() {
    std::unique_ptr<CTask> task;
    {
        std::lock_guard lock(m_mutex);
        if (m_list.empty())
            return false;
        task = std::move(m_list.front());
        m_list.pop_front();
    }
    std::int16_t result = 1;
    try {
        result = task->Run();
    } catch (const std::exception&) {
        result = 1;
    }
    if (const std::shared_ptr<CTaskDone> done = task->m_pDone) {
        {
            std::lock_guard lock(done->mutex);
            done->nResult = result;
            done->bDone = true;
        }
        done->signal.notify_all();
    }
    return true;
}

void CTaskPool::WaitForWork(int ms) {
    std::unique_lock lock(m_mutex);
    m_arrived.wait_for(lock, std::chrono::milliseconds(ms), [this] { return !m_list.empty(); });
}

void CTaskPool::Wake() {
    std::lock_guard lock(m_mutex);
    m_arrived.notify_all();
}

CTaskThread::~CTaskThread() {
    m_stop = true;
    m_pool.Wake();
    if (m_thread.joinable())
        m_thread.join();
}

std::int16_t CTaskThread::PostTask(std::unique_ptr<CTask> task) {
    if (!task)
        return 1;
    // Taken before the move, after which task is null and the worker may already have destroyed
    // the object.
    const std::shared_ptr<CTaskDone> done = task->m_pDone;
    m_pool.AddTask(std::move(task));
    {
        std::lock_guard lock(m_startMutex);
        if (!m_thread.joinable())
            m_thread = std::thread([this] { Loop(); });
    }
    if (!done)
        return 0;
    if (const Waiter& waiter = InstalledWaiter()) {
        const std::int16_t waited = waiter(
            [&done] {
                std::lock_guard lock(done->mutex);
                return done->bDone;
            },
            m_nWaitLimitMs);
        if (waited != 0)
            return waited;
        std::lock_guard lock(done->mutex);
        return done->nResult;
    }
    std::unique_lock lock(done->mutex);
    // On a time-out the task stays queued or running, and a late result goes into the shared
    // CTaskDone unread.
    if (!done->signal.wait_for(lock, std::chrono::milliseconds(m_nWaitLimitMs), [&] { return done->bDone; }))
        return 2;
    return done->nResult;
}

CTaskThread::Waiter CTaskThread::SetWaiter(Waiter waiter) {
    // After the swap, waiter holds the one replaced, so a caller can put it back later.
    std::swap(InstalledWaiter(), waiter);
    return waiter;
}

void CTaskThread::Loop() {
    while (!m_stop) {
        // The 1 ms limit also bounds how long an idle worker waits before it looks at m_stop
        // again.
        if (!m_pool.RunNext())
            m_pool.WaitForWork(1);
    }
}

} // namespace qelm
