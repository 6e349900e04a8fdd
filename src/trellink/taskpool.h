#pragma once

#include "trellink/commtypes.h"

#include <array>
#include <atomic>
#include <list>
#include <memory>
#include <mutex>

class CBuffer;
class CCommandBase;
class CCPPProtocol;
class CModbusBuffer;
class CModbusProtocol;
class CMonitElemBuffer;

// The protocols a command can be bound to: the own framed protocol and, when present, the Modbus master.
struct tagProtocolSet {
    CCPPProtocol* pCPP = nullptr;
    CBuffer* pCPPBuffer = nullptr;
    CModbusProtocol* pModbus = nullptr;
    CModbusBuffer* pModbusBuffer = nullptr;
};

// The command queue: urgent commands ahead of background ones, polling commands thinned out. The head
// command is the one that runs or runs next; it stays in the list while it runs.
class CTaskPool {
public:
    CTaskPool() = default;
    CTaskPool(const CTaskPool&) = delete;
    CTaskPool& operator=(const CTaskPool&) = delete;
    // Releases the synchronous commands still queued with 4 and deletes the others.
    virtual ~CTaskPool();

    // 1 queued; 0 missing or dropped as a duplicate (then deleted).
    int AddTask(std::unique_ptr<CCommandBase> command);
    // The head command, marked started, or null.
    CCommandBase* GetTask();
    // 1 when found and unlinked (ownership passes to the caller).
    int RemoveTask(CCommandBase* command);
    void ClearTaskPool();
    void ClearWatchCommands();
    // Discards the queued commands that refer to the buffer and returns once the running one no longer does.
    void ReleaseMonitorBuffer(const CMonitElemBuffer* buffer);
    bool IsEmpty() const { return m_nCount.load() == 0; }
    int GetCount() const { return m_nCount.load(); }
    // Takes, binds, runs and removes the head command.
    void RunNext(int protocolKind, const tagProtocolSet& protocols);

private:
    // Unlinks it (lock held) and disposes of it: a synchronous command is released with 4, others deleted.
    void Discard(std::list<CCommandBase*>::iterator it);
    // Unlinks it (lock held) and keeps the counts.
    void Unlink(std::list<CCommandBase*>::iterator it);
    static void Dispose(CCommandBase* command);

    std::list<CCommandBase*> m_list; // owned
    // The first background command that is not running, or the end: urgent commands go in before it, and
    // every command behind it is a background one.
    std::list<CCommandBase*>::iterator m_firstBackground = m_list.end();
    std::mutex m_mutex;
    std::atomic<int> m_nCount{0};
    // Queued commands by polling kind, so that the duplicate filter does not walk the list.
    std::array<int, 4> m_polling{};
    CCommandBase* m_pRunning = nullptr;
};
