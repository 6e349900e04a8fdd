#pragma once
// The master's worker: a first-in, first-out queue of tasks run one at a time on a thread of its own.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace qelm {

// What a waiting submitter shares with the worker: the task may outlive the wait.
struct CTaskDone {
    std::mutex mutex;
    std::condition_variable signal;
    bool bDone = false;
    std::int16_t nResult = 1;
};

class CTask {
public:
    virtual ~CTask() = default;
    virtual std::int16_t Run() = 0;

    std::shared_ptr<CTaskDone> m_pDone; // null for a task nobody waits for
    std::int32_t m_nPriority = 0;
    std::int32_t m_nLimit = 0;
};

class CTaskPool {
public:
    void AddTask(std::unique_ptr<CTask> task);
    // Runs the head task: false when the queue was empty.
    bool RunNext();
    // Waits at most ms for a task to arrive or for a wake-up.
    void WaitForWork(int ms);
    void Wake();

private:
    std::mutex m_mutex;
    std::condition_variable m_arrived;
    std::deque<std::unique_ptr<CTask>> m_list;
};

class CTaskThread {
public:
    static constexpr int kWaitLimitMs = 60000;
    // How a submitter waits for its task: done() tells when it finished; the result is 0 when it did, else
    // the task-level result to give (2 when the time ran out). Empty: a plain blocking wait. A program
    // installs one that keeps its windows painted.
    using Waiter = std::function<std::int16_t(const std::function<bool()>& done, int timeoutMs)>;
    static Waiter SetWaiter(Waiter waiter);

    CTaskThread() = default;
    // Lets the task in hand finish, then ends the thread.
    ~CTaskThread();
    CTaskThread(const CTaskThread&) = delete;
    CTaskThread& operator=(const CTaskThread&) = delete;

    // Queues the task (the first one starts the thread). A waited task gives its result, or 2 when it did
    // not finish within the wait limit; any other gives 0 at once.
    std::int16_t PostTask(std::unique_ptr<CTask> task);
    void SetWaitLimitMs(int ms) { m_nWaitLimitMs = ms; }

private:
    void Loop();

    CTaskPool m_pool;
    std::mutex m_startMutex;
    std::thread m_thread;
    std::atomic_bool m_stop = false;
    int m_nWaitLimitMs = kWaitLimitMs;
};

} // namespace qelm
