#pragma once

#include "trellink/commtypes.h"

#include <QtGlobal>

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <vector>

class CBuffer;
class CMonitElemBuffer;
class CCPPProtocol;
class CModbusProtocol;
class CModbusBuffer;
class QObject;

// A Modbus result as a command result: 0 done, 39 no answer, 32 port; other failures give other.
EnumCommExecuteResult ModbusResultToCommResult(int result, EnumCommExecuteResult other = COMM_RESULT_FAILED);

// One request to the controller: its arguments, its body over each protocol and how it reports its end.
// Created on the caller's thread, run once on the worker. Ownership: the queue owns a queued command; after
// it ran, the worker deletes an asynchronous one and hands a synchronous one back to its waiting caller,
// who deletes it. A synchronous command removed before it ran is released with 4, never deleted under its
// caller.
class CCommandBase {
public:
    // The polling commands that the queue thins out.
    enum class Polling { None, WatchWrite, WatchRead, State };

    CCommandBase() = default;
    CCommandBase(EnumExecuteMode mode, EnumCommandLevel level) : m_eMode(mode), m_eLevel(level) {}
    CCommandBase(const CCommandBase&) = delete;
    CCommandBase& operator=(const CCommandBase&) = delete;
    virtual ~CCommandBase() = default;

    void BindCPPProtocol(CCPPProtocol* protocol, CBuffer* buffer);
    void BindModbusProtocol(CModbusProtocol* protocol, CModbusBuffer* buffer);

    EnumExecuteMode GetExecuteMode() const { return m_eMode; }
    EnumCommandLevel GetCommandLevel() const { return m_eLevel; }
    void SetMode(EnumExecuteMode mode) { m_eMode = mode; }
    void SetLevel(EnumCommandLevel level) { m_eLevel = level; }
    CCPPProtocol* GetCPPProtocol() const { return m_pCPP; }
    CBuffer* GetCPPBuffer() const { return m_pCPPBuffer; }
    CModbusProtocol* GetModbusProtocol() const { return m_pModbus; }
    CModbusBuffer* GetModbusBuffer() const { return m_pModbusBuffer; }

    virtual Polling PollingKind() const { return Polling::None; }
    // The monitor buffer the command reads or fills, if any.
    virtual const CMonitElemBuffer* MonitorBuffer() const { return nullptr; }
    bool IsStarted() const { return m_bStarted; }
    void SetStarted() { m_bStarted = true; }

    // Runs the body over the bound protocol; mode 0 then posts the completion message, mode 1 keeps the
    // result for the caller (Signal hands it over).
    virtual int Execute();
    virtual EnumCommExecuteResult ExecuteCPP() = 0;
    // Operations the Modbus master does not offer give 2 without traffic.
    virtual EnumCommExecuteResult ExecuteModbus() { return COMM_RESULT_FAILED; }

    // Mode 1: wakes the waiting caller with the stored result. The last touch of the worker.
    void Signal();
    // Mode 1: wakes the waiting caller with result without running (removed from the queue).
    void Release(EnumCommExecuteResult result);
    // Mode 1: blocks until signalled or released; the command's own result.
    int Wait();
    // Mode 1: whether it was signalled or released within the time.
    bool WaitFor(int milliseconds);
    // Mode 1: the caller stops waiting. True: the worker deletes the command when it ends, and the caller
    // must not touch it again; false: it has ended already and stays the caller's.
    bool Abandon();
    int GetResult() const { return m_nResult; }

protected:
    // Mode 0: the class's completion message; nothing for classes without one.
    virtual void PostCompletion(int result) { (void)result; }
    // The body over the bound protocol kind (2 for an unbound or unknown kind).
    int RunBody();
    // Keeps the result for a waiting caller; mode 0 posts the completion message.
    void Complete(int result);
    // One own-protocol exchange as a command result; a refusal by the controller gives refused.
    EnumCommExecuteResult SendCPP(std::uint8_t code, const std::vector<std::uint8_t>& data, int type,
                                  EnumCommExecuteResult refused = COMM_RESULT_FAILED);
    // After a decoded exchange: decode (1 when it fitted) gives 1 or 2; the receive list is emptied either
    // way.
    EnumCommExecuteResult Decoded(int decodeResult);
    // One Modbus exchange of the frames packed into the send list (kind, keep: EnumModbusType,
    // EnumNeedReturn); failures other than port and time-out give other.
    EnumCommExecuteResult SendModbus(int kind, int keep, EnumCommExecuteResult other = COMM_RESULT_FAILED);
    // The same as Decoded for the Modbus receive list.
    EnumCommExecuteResult ModbusDecoded(int decodeResult);
    // Posts to the command's window while it exists.
    void PostToWindow(quint32 message, quintptr wParam, qintptr lParam) const;

    int m_nProtocol = -1;
    QObject* m_pWindow = nullptr;

public:
    void SetWindow(QObject* window) { m_pWindow = window; }

private:
    EnumExecuteMode m_eMode = EXECUTE_SYNC;
    EnumCommandLevel m_eLevel = LEVEL_URGENT;
    CCPPProtocol* m_pCPP = nullptr;
    CBuffer* m_pCPPBuffer = nullptr;
    CModbusProtocol* m_pModbus = nullptr;
    CModbusBuffer* m_pModbusBuffer = nullptr;
    bool m_bStarted = false;
    int m_nResult = COMM_RESULT_NOT_QUEUED;
    std::mutex m_eventMutex;
    std::condition_variable m_event;
    bool m_bSignalled = false;
    bool m_bAbandoned = false;
};
