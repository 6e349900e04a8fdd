/*
 * Keeps the queue of commands and runs them one at a time. AddTask places or drops a command;
 * RunNext takes the head, binds the protocol, executes it without holding the lock, unlinks it and
 * then wakes its caller or deletes it. The list, the background mark, the polling counts and
 * m_pRunning describe one state under m_mutex and must change together.
 */
#include "trellink/taskpool.h"

#include "trellink/commandbase.h"

#include <algorithm>
#include <chrono>
#include <thread>

CTaskPool::~CTaskPool() {
    std::lock_guard lock(m_mutex);
    for (CCommandBase* command : m_list)
        Dispose(command);
    m_list.clear();
    m_nCount = 0;
}

void CTaskPool::Dispose(CCommandBase* command) {
    // A synchronous command has a caller waiting on it, so it is released with a result and not
    // deleted here.
    if (command->GetExecuteMode() == EXECUTE_SYNC)
        command->Release(COMM_RESULT_NOT_QUEUED);
    else
        delete command;
}

void CTaskPool::Unlink(std::list<CCommandBase*>::iterator it) {
    --m_polling[size_t((*it)->PollingKind())];
    // The mark must move on before the erase, which would leave it pointing at a removed node.
    // Other list iterators stay valid.
    if (it == m_firstBackground)
        ++m_firstBackground;
    m_list.erase(it);
    m_nCount = int(m_list.size());
}

void CTaskPool::Discard(std::list<CCommandBase*>::iterator it) {
    CCommandBase* command = *it;
    Unlink(it);
    Dispose(command);
}

int CTaskPool::AddTask(std::unique_ptr<CCommandBase> command) {
    if (!command)
        return 0;
    std::lock_guard lock(m_mutex);
    using P = CCommandBase::Polling;
    const P kind = command->PollingKind();
    // The counts include a started command, which the loop leaves in place; only waiting ones are
    // discarded.
    if (kind == P::WatchWrite && (m_polling[size_t(P::WatchWrite)] || m_polling[size_t(P::WatchRead)])) {
        // The waiting reads and writes refer to the old list.
        for (auto it = m_list.begin(); it != m_list.end();) {
            const P k = (*it)->PollingKind();
            auto next = std::next(it);
            if ((k == P::WatchWrite || k == P::WatchRead) && !(*it)->IsStarted())
                Discard(it);
            it = next;
        }
    } else if (kind == P::WatchRead || (kind == P::State && command->GetExecuteMode() == EXECUTE_ASYNC)) {
        // Two watch reads allow one to run while the next waits. For asynchronous state polls one
        // is the limit, so a new one is dropped even while the first is running.
        if (m_polling[size_t(kind)] >= (kind == P::WatchRead ? 2 : 1))
            return 0; // the command is deleted here; a waiting caller never began to wait
    }
    if (command->GetCommandLevel() == LEVEL_BACKGROUND) {
        m_list.push_back(command.release());
        // The mark is at the end when no background command waits. With a running R and an urgent
        // U queued, adding background B gives R, U, B with the mark on B, and the next urgent
        // command goes between U and B.
        if (m_firstBackground == m_list.end())
            m_firstBackground = std::prev(m_list.end());
    } else {
        m_list.insert(m_firstBackground, command.release());
    }
    ++m_polling[size_t(kind)];
    m_nCount = int(m_list.size());
    return 1;
}

CCommandBase* CTaskPool::GetTask() {
    std::lock_guard lock(m_mutex);
    if (m_list.empty())
        return nullptr;
    m_pRunning = m_list.front();
    m_pRunning->SetStarted();
    // Without this step an urgent command would be inserted ahead of the running one, and the head
    // would no longer be the command in progress.
    if (m_firstBackground == m_list.begin())
        ++m_firstBackground; // a running command is passed by urgent ones
    return m_pRunning;
}

int CTaskPool::RemoveTask(CCommandBase* command) {
    std::lock_guard lock(m_mutex);
    auto it = std::find(m_list.begin(), m_list.end(), command);
    if (it == m_list.end())
        return 0;
    Unlink(it);
    if (m_pRunning == command)
        m_pRunning = nullptr;
    return 1;
}

void CTaskPool::ClearTaskPool() {
    std::lock_guard lock(m_mutex);
    for (auto it = m_list.begin(); it != m_list.end();) {
        auto next = std::next(it);
        // The running command is still in use by RunNext, so it stays and is unlinked there.
        if (*it != m_pRunning)
            Discard(it);
        it = next;
    }
}

void CTaskPool::ClearWatchCommands() {
    std::lock_guard lock(m_mutex);
    for (auto it = m_list.begin(); it != m_list.end();) {
        auto next = std::next(it);
        if ((*it)->PollingKind() != CCommandBase::Polling::None && !(*it)->IsStarted() && *it != m_pRunning)
            Discard(it);
        it = next;
    }
}

void CTaskPool::ReleaseMonitorBuffer(const CMonitElemBuffer* buffer) {
    if (!buffer)
        return;
    for (;;) {
        {
            // The lock is held for one pass only and is free during the sleep, since RunNext needs
            // it to remove the running command.
            std::lock_guard lock(m_mutex);
            for (auto it = m_list.begin(); it != m_list.end();) {
                auto next = std::next(it);
                if ((*it)->MonitorBuffer() == buffer && *it != m_pRunning)
                    Discard(it);
                it = next;
            }
            if (!m_pRunning || m_pRunning->MonitorBuffer() != buffer)
                return;
        }
        // The running command finishes within its own time-out; the worker never waits for this thread.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

void CTaskPool::RunNext(int protocolKind, const tagProtocolSet& protocols) {
    CCommandBase* command = GetTask();
    if (!command)
        return;
    if (protocolKind == PROTOCOL_CPP)
        command->BindCPPProtocol(protocols.pCPP, protocols.pCPPBuffer);
    else if (protocolKind == PROTOCOL_MODBUS)
        command->BindModbusProtocol(protocols.pModbus, protocols.pModbusBuffer);
    // Runs even when protocolKind matches neither branch; the command is then simply not bound
    // here.
    command->Execute();
    // Read beforehand, because after Signal the caller may already have destroyed the command.
    const bool sync = command->GetExecuteMode() == EXECUTE_SYNC;
    // Unlinked before the caller is woken: once signalled, the command belongs to the caller.
    RemoveTask(command);
    if (sync)
        command->Signal();
    else
        delete command;
}
