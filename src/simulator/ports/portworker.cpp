/*
 * Runs the exchanges of one port on a thread of its own. Start hands over the work, Run carries it
 * out with the mutex released, and Take gives the result to the owner that started it. The members
 * are read and written under m_mutex, except that running work reads m_stop without it.
 */
#include "portworker.h"

#include <utility>

namespace Sim {

PortWorker::PortWorker() : m_thread([this] { Run(); }) {}

PortWorker::~PortWorker() {
    {
        // Set under the mutex so that Run cannot miss it between testing its condition and going
        // to sleep. The join then waits until running work has returned.
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    m_thread.join();
}

bool PortWorker::Start(std::uint32_t owner, Work work) {
    {
        std::lock_guard lock(m_mutex);
        if (m_running || (m_result && m_owner != owner))
            return false;
        m_result.reset();
        m_owner = owner;
        m_work = std::move(work);
        m_running = true;
        m_forgotten = false;
    }
    m_wake.notify_all();
    return true;
}

std::optional<PortResult> PortWorker::Take(std::uint32_t owner) {
    std::lock_guard lock(m_mutex);
    if (m_running || !m_result || m_owner != owner)
        return std::nullopt;
    return std::exchange(m_result, std::nullopt);
}

void PortWorker::Forget() {
    std::lock_guard lock(m_mutex);
    m_result.reset();
    m_forgotten = m_running;
}

void PortWorker::Run() {
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_stop || m_work; });
        if (m_stop)
            return;
        // Emptying m_work keeps the wait above from starting the same work twice.
        Work work = std::exchange(m_work, nullptr);
        lock.unlock();
        PortResult result = work(m_stop);
        lock.lock();
        m_running = false;
        if (!m_forgotten)
            m_result = std::move(result);
    }
}

} // namespace Sim
