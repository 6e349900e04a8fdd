#pragma once

#include "trellink/buffer.h"
#include "trellink/cppprotocol.h"
#include "trellink/modbusprotocol.h"
#include "trellink/taskpool.h"

#include <atomic>
#include <mutex>
#include <thread>

// The one worker that runs every command: it owns the protocols and their receive stores, and runs the
// queue's head command in turn. Created suspended; its thread starts at the first Resume.
class CCommThread {
public:
    CCommThread();
    CCommThread(const CCommThread&) = delete;
    CCommThread& operator=(const CCommThread&) = delete;
    ~CCommThread();

    void SetTaskPool(CTaskPool* pool) { m_pPool.store(pool); }
    // 1 when the thread runs afterwards.
    int Resume();
    bool IsResumed() const { return m_bResumed.load(); }
    // Ends the loop and joins the thread: a running exchange is bounded by the protocol's own time-outs,
    // and the protocols must outlive it. A never-resumed worker returns at once.
    void Stop();

    CCPPProtocol* GetCPPProtocol() { return &m_cpp; }
    CModbusProtocol* GetModbusProtocol() { return &m_modbus; }
    tagProtocolSet Protocols() { return tagProtocolSet{&m_cpp, &m_cppBuffer, &m_modbus, &m_modbusBuffer}; }
    void SetProtocolKind(EnumProtocalType kind) { m_eProtocol.store(kind); }
    EnumProtocalType GetProtocolKind() const { return m_eProtocol.load(); }

private:
    void Loop();

    CBuffer m_cppBuffer;
    CCPPProtocol m_cpp{&m_cppBuffer};
    CModbusBuffer m_modbusBuffer;
    CModbusProtocol m_modbus{&m_modbusBuffer};
    std::atomic<CTaskPool*> m_pPool{nullptr};
    std::atomic<EnumProtocalType> m_eProtocol{PROTOCOL_CPP};
    std::atomic<bool> m_bStop{false};
    std::atomic<bool> m_bResumed{false};
    std::mutex m_threadMutex; // Resume and Stop from several threads start and join the thread once
    std::thread m_thread;
};
