#pragma once
// The thread of one controller port: it runs one exchange at a time and keeps its result until the
// exchange's owner takes it.

#include "simports.h"

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace Sim {

class PortWorker {
public:
    // The work of one exchange; it looks at stop now and then while it waits for a peer.
    using Work = std::function<PortResult(const std::atomic<bool>& stop)>;

    PortWorker();
    ~PortWorker();
    PortWorker(const PortWorker&) = delete;
    PortWorker& operator=(const PortWorker&) = delete;

    // False while an exchange runs or another owner's result waits; the owner's own old result is dropped.
    bool Start(std::uint32_t owner, Work work);
    std::optional<PortResult> Take(std::uint32_t owner);
    // Drops every result not taken, the running exchange's too: its owners are gone (a new RUN).
    void Forget();

private:
    void Run();

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::atomic<bool> m_stop{false};
    Work m_work;
    std::uint32_t m_owner = 0;
    bool m_running = false;
    bool m_forgotten = false; // the running exchange's result is dropped when it ends
    std::optional<PortResult> m_result;
    std::thread m_thread;
};

} // namespace Sim
