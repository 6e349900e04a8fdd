#pragma once
// One worker function on a thread of its own, and a wait for it that keeps the calling thread's events
// flowing. Waiting asks the worker to stop (its stop flag) and then waits until it has. A dialog owns one
// object, starts the worker when it opens or on its start button, and waits before it goes away.
//
//   void Scan(tagThreadParam& param) {             // worker: poll the flag, post results to windows
//       auto* job = static_cast<ScanJob*>(param.pData);
//       while (!param.nStop) { ... }
//   }
//   m_thread.Start(Scan, &m_job);                    // user-interface thread
//   m_thread.Wait();                                 // Cancel, OK, destruction

#include <atomic>
#include <functional>
#include <memory>

class QThread;

namespace platform {

// What the worker receives: the caller's data and the stop flag (0 run, 1 stop), which only the
// starting thread writes.
struct tagThreadParam {
    void* pData = nullptr;
    std::atomic<int> nStop{0};
};

class CCustomThread {
public:
    using Worker = std::function<void(tagThreadParam&)>;

    CCustomThread();
    CCustomThread(const CCustomThread&) = delete;
    CCustomThread& operator=(const CCustomThread&) = delete;
    // Waits for a running worker.
    virtual ~CCustomThread();

    // Stops and reaps the worker of an earlier start, then runs worker(data) on a new thread. False when
    // the thread could not be created, or when called during a wait on this object.
    bool Start(Worker worker, void* data);
    // Asks the worker to stop and dispatches events until it has ended. True when no worker remains;
    // false at once when a wait on this object is already in progress (a handler run during the wait
    // called it again), which then changes nothing.
    bool Wait();
    // A worker was started and not yet reaped by Wait.
    bool IsStarted() const { return m_pThread != nullptr; }

private:
    std::unique_ptr<QThread> m_pThread;
    tagThreadParam m_param;
};

} // namespace platform
