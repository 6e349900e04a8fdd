// The command queue: urgency, the thinning of polling commands, clearing, and release of waiting callers.
#include "trellink/commandbase.h"
#include "trellink/cppprotocol.h"
#include "trellink/taskpool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

namespace {

using Polling = CCommandBase::Polling;

// A command that records its name when it runs and may act on the queue while it runs.
class Probe : public CCommandBase {
public:
    // The log is held by reference and shared by the probes of a test, so it must outlive them. It
    // has no lock: the bodies run on the thread that calls RunNext, which here is the test's own.
    Probe(std::vector<std::string>& log, std::string name, EnumExecuteMode mode, EnumCommandLevel level,
          Polling polling = Polling::None)
        : CCommandBase(mode, level), m_log(log), m_name(std::move(name)), m_polling(polling) {}
    Polling PollingKind() const override { return m_polling; }
    const CMonitElemBuffer* MonitorBuffer() const override { return m_pMonitor; }
    const CMonitElemBuffer* m_pMonitor = nullptr;
    EnumCommExecuteResult ExecuteCPP() override {
        // The name is logged before the hook runs, so the log shows the order in which commands
        // started.
        m_log.push_back(m_name);
        if (m_whileRunning)
            m_whileRunning();
        return COMM_RESULT_DONE;
    }
    // Called from inside RunNext, while this command still counts as the running one. Whatever it
    // adds or clears therefore meets a queue with a command in progress.
    std::function<void()> m_whileRunning;

private:
    std::vector<std::string>& m_log;
    std::string m_name;
    Polling m_polling;
};

class Queue : public ::testing::Test {
protected:
    // An asynchronous command belongs to the pool once added. For EXECUTE_SYNC the test keeps a
    // raw pointer, waits on it and deletes the command itself.
    std::unique_ptr<Probe> Make(const std::string& name, EnumCommandLevel level,
                                Polling polling = Polling::None, EnumExecuteMode mode = EXECUTE_ASYNC) {
        return std::make_unique<Probe>(m_log, name, mode, level, polling);
    }
    // Also runs what the commands add while they run, since the queue is checked again after each
    // one.
    void RunAll() {
        while (!m_pool.IsEmpty())
            m_pool.RunNext(PROTOCOL_CPP, m_protocols);
    }
    std::vector<std::string> m_log;
    // Declared after the log, so commands still queued at the end are destroyed while the log they
    // refer to exists.
    CTaskPool m_pool;
    // A command needs a bound own protocol to run its body; the probes never use its port.
    CBuffer m_buffer;
    CCPPProtocol m_cpp{&m_buffer};
    // No Modbus master is in the set; ProtocolKindIsTakenPerCommand depends on that.
    tagProtocolSet m_protocols{&m_cpp, &m_buffer, nullptr, nullptr};
};

TEST_F(Queue, UrgentCommandsRunRightAfterTheRunningOne) {
    auto running = Make("running", LEVEL_BACKGROUND);
    running->m_whileRunning = [this] {
        for (const char* name : {"b1", "b2", "b3"})
            m_pool.AddTask(Make(name, LEVEL_BACKGROUND));
        m_pool.AddTask(Make("u1", LEVEL_URGENT));
        // The queue is now running, u1, u2, b1, b2, b3: an urgent command passes the waiting
        // background ones but neither the running command nor an earlier urgent one.
        m_pool.AddTask(Make("u2", LEVEL_URGENT));
    };
    ASSERT_EQ(m_pool.AddTask(std::move(running)), 1);
    RunAll();
    EXPECT_EQ(m_log, (std::vector<std::string>{"running", "u1", "u2", "b1", "b2", "b3"}));
}

TEST_F(Queue, UrgentOrderHoldsWhenTheFirstBackgroundCommandGoes) {
    m_pool.AddTask(Make("u1", LEVEL_URGENT));
    m_pool.AddTask(Make("read", LEVEL_BACKGROUND, Polling::WatchRead));
    m_pool.AddTask(Make("b1", LEVEL_BACKGROUND));
    // This takes out "read", the first background command, and leaves u1, b1. The place for the
    // next urgent command must survive that: u2 goes between them, b2 to the end, and u3 after u2.
    m_pool.ClearWatchCommands();
    m_pool.AddTask(Make("u2", LEVEL_URGENT));
    m_pool.AddTask(Make("b2", LEVEL_BACKGROUND));
    m_pool.AddTask(Make("u3", LEVEL_URGENT));
    RunAll();
    EXPECT_EQ(m_log, (std::vector<std::string>{"u1", "u2", "u3", "b1", "b2"}));
}

TEST_F(Queue, PollingCommandsAreThinnedOut) {
    // Three watch reads in a row: the third is dropped; a synchronous state request always stays, an
    // asynchronous one only when none is queued.
    EXPECT_EQ(m_pool.AddTask(Make("r1", LEVEL_BACKGROUND, Polling::WatchRead)), 1);
    EXPECT_EQ(m_pool.AddTask(Make("r2", LEVEL_BACKGROUND, Polling::WatchRead)), 1);
    EXPECT_EQ(m_pool.AddTask(Make("r3", LEVEL_BACKGROUND, Polling::WatchRead)), 0);
    EXPECT_EQ(m_pool.AddTask(Make("s1", LEVEL_BACKGROUND, Polling::State)), 1);
    EXPECT_EQ(m_pool.AddTask(Make("s2", LEVEL_BACKGROUND, Polling::State)), 0);
    // A dropped command does not count: r1, r2 and s1 are left of the five.
    EXPECT_EQ(m_pool.GetCount(), 3);
    RunAll();
    EXPECT_EQ(m_log, (std::vector<std::string>{"r1", "r2", "s1"}));
}

TEST_F(Queue, NewWatchListRemovesTheWaitingReadButNotTheRunningOne) {
    auto running = Make("read1", LEVEL_BACKGROUND, Polling::WatchRead);
    running->m_whileRunning = [this] {
        m_pool.AddTask(Make("read2", LEVEL_BACKGROUND, Polling::WatchRead));
        m_pool.AddTask(Make("other", LEVEL_BACKGROUND));
        // Queuing the watch write is what removes read2. read1 is of the same kind but already
        // running, and "other" keeps its place ahead of the write.
        m_pool.AddTask(Make("write", LEVEL_BACKGROUND, Polling::WatchWrite));
    };
    m_pool.AddTask(std::move(running));
    RunAll();
    EXPECT_EQ(m_log, (std::vector<std::string>{"read1", "other", "write"}));
}

TEST_F(Queue, ClearingLeavesTheRunningCommandAndReleasesWaitingCallers) {
    auto running = Make("running", LEVEL_BACKGROUND, Polling::WatchRead);
    int released = 0;
    std::thread caller;
    running->m_whileRunning = [&] {
        m_pool.AddTask(Make("state", LEVEL_BACKGROUND, Polling::State));
        m_pool.AddTask(Make("plain", LEVEL_BACKGROUND));
        auto waiting = Make("waiting", LEVEL_BACKGROUND, Polling::None, EXECUTE_SYNC);
        // Taken before the move, which leaves the unique_ptr empty.
        CCommandBase* raw = waiting.get();
        m_pool.AddTask(std::move(waiting));
        // The pointer is captured by value because the hook may return before the thread has used
        // it. Nothing makes the thread reach Wait before the queue is cleared, so Wait has to give
        // the result in either order.
        caller = std::thread([raw, &released] {
            released = raw->Wait();
            delete raw; // the caller owns a command it was released from
        });
        m_pool.ClearWatchCommands(); // the state request goes, the running read stays
        // Four commands were queued with the running one; without the state request there are 3.
        EXPECT_EQ(m_pool.GetCount(), 3);
        m_pool.ClearTaskPool();
        // A running command is still in the count, so a cleared queue shows 1 here, not 0.
        EXPECT_EQ(m_pool.GetCount(), 1);
    };
    m_pool.AddTask(std::move(running));
    RunAll();
    // Joined before "released" is read, since the other thread writes it without a lock.
    caller.join();
    EXPECT_EQ(m_log, std::vector<std::string>{"running"});
    EXPECT_EQ(released, COMM_RESULT_NOT_QUEUED);
}

TEST_F(Queue, ProtocolKindIsTakenPerCommand) {
    // Bound to Modbus without a Modbus master, a command fails instead of running over the own protocol.
    auto cpp = Make("cpp", LEVEL_BACKGROUND, Polling::None, EXECUTE_SYNC);
    auto modbus = Make("modbus", LEVEL_BACKGROUND, Polling::None, EXECUTE_SYNC);
    CCommandBase* first = cpp.get();
    CCommandBase* second = modbus.get();
    m_pool.AddTask(std::move(cpp));
    m_pool.AddTask(std::move(modbus));
    // The kind is an argument of each run and not fixed when the command is queued: both commands
    // were added before any kind was named.
    m_pool.RunNext(PROTOCOL_CPP, m_protocols);
    m_pool.RunNext(PROTOCOL_MODBUS, m_protocols);
    // Both commands have finished by now, so Wait returns at once; on this single thread it would
    // otherwise block for good.
    EXPECT_EQ(first->Wait(), COMM_RESULT_DONE);
    EXPECT_EQ(second->Wait(), COMM_RESULT_FAILED);
    // The failed command never entered its body, so its name is missing.
    EXPECT_EQ(m_log, std::vector<std::string>{"cpp"});
    delete first;
    delete second;
}

TEST_F(Queue, ReleasingABufferDropsItsCommandsAndWaitsForTheRunningOne) {
    // Only the addresses matter: the probes never touch a buffer.
    const auto* mine = reinterpret_cast<const CMonitElemBuffer*>(&m_log);
    const auto* other = reinterpret_cast<const CMonitElemBuffer*>(&m_pool);
    auto For = [this](const char* name, Polling polling, const CMonitElemBuffer* buffer) {
        auto command = Make(name, LEVEL_BACKGROUND, polling);
        command->m_pMonitor = buffer;
        return command;
    };
    auto running = For("running", Polling::WatchRead, mine);
    std::atomic<bool> released{false};
    // Starts as true so that the check below fails if the hook never ran.
    bool releasedWhileRunning = true;
    std::thread releaser;
    running->m_whileRunning = [&] {
        m_pool.AddTask(For("write", Polling::WatchWrite, mine));
        m_pool.AddTask(For("read", Polling::WatchRead, mine));
        m_pool.AddTask(For("other", Polling::None, other));
        m_pool.AddTask(Make("plain", LEVEL_BACKGROUND));
        // The release needs a thread of its own: it waits for the running command, and called from
        // that command's body it would wait for itself.
        releaser = std::thread([&] {
            m_pool.ReleaseMonitorBuffer(mine);
            released = true;
        });
        // Gives the releaser time to return too early, if it would. A thread that starts late
        // leaves the flag false as well, so slow scheduling cannot fail the test.
        std::this_thread::sleep_for(std::chrono::milliseconds(60));
        releasedWhileRunning = released;
    };
    m_pool.AddTask(std::move(running));
    // One run only, then the join: a loop could start "write" or "read" before the releaser has
    // taken them out.
    m_pool.RunNext(PROTOCOL_CPP, m_protocols);
    releaser.join();
    EXPECT_FALSE(releasedWhileRunning) << "the running command still refers to the buffer";
    RunAll();
    EXPECT_EQ(m_log, (std::vector<std::string>{"running", "other", "plain"}));
}

} // namespace
