/*
 * Takes a command from binding to its end. One of the two bind calls picks the protocol, Execute
 * runs the matching body and stores the result, and in mode 0 it then posts that result. In mode 1
 * the worker and the waiting caller meet at one mutex, whose signalled and abandoned flags settle
 * which side deletes the command. The send and decode helpers turn protocol results into command
 * results for the bodies.
 */
#include "trellink/commandbase.h"

#include "trellink/cppprotocol.h"
#include "trellink/elemmemorytransfer.h"
#include "trellink/modbusprotocol.h"

#include "platform/postedmessage.h"

#include <chrono>

void CCommandBase::BindCPPProtocol(CCPPProtocol* protocol, CBuffer* buffer) {
    // Each bind clears the other protocol's pointers, so a command that is bound again keeps only
    // its last binding.
    m_pCPP = protocol;
    m_pCPPBuffer = buffer;
    m_pModbus = nullptr;
    m_pModbusBuffer = nullptr;
    m_nProtocol = PROTOCOL_CPP;
}

void CCommandBase::BindModbusProtocol(CModbusProtocol* protocol, CModbusBuffer* buffer) {
    m_pCPP = nullptr;
    m_pCPPBuffer = nullptr;
    m_pModbus = protocol;
    m_pModbusBuffer = buffer;
    m_nProtocol = PROTOCOL_MODBUS;
}

int CCommandBase::RunBody() {
    if (m_nProtocol == PROTOCOL_CPP)
        return m_pCPP ? ExecuteCPP() : COMM_RESULT_FAILED;
    if (m_nProtocol == PROTOCOL_MODBUS)
        return m_pModbus ? ExecuteModbus() : COMM_RESULT_FAILED;
    return COMM_RESULT_FAILED;
}

int CCommandBase::Execute() {
    const int result = RunBody();
    Complete(result);
    return result;
}

void CCommandBase::Complete(int result) {
    m_nResult = result;
    if (m_eMode == EXECUTE_ASYNC)
        PostCompletion(result);
}

void CCommandBase::Signal() {
    bool abandoned = false;
    {
        std::lock_guard lock(m_eventMutex);
        m_bSignalled = true;
        // Copied to a local because a waiting caller may delete the command, and this member with
        // it, as soon as the lock is released.
        abandoned = m_bAbandoned;
        // Notified under the lock: the caller cannot return from Wait, and delete the command, before we let
        // go.
        m_event.notify_all();
    }
    // Nobody waits for it any more: it is ours to end.
    if (abandoned)
        delete this;
}

void CCommandBase::Release(EnumCommExecuteResult result) {
    m_nResult = result;
    Signal();
}

int CCommandBase::Wait() {
    std::unique_lock lock(m_eventMutex);
    // The predicate lets a signal that came before the wait count, and sends spurious wake-ups
    // back to waiting.
    m_event.wait(lock, [this] { return m_bSignalled; });
    return m_nResult;
}

bool CCommandBase::WaitFor(int milliseconds) {
    std::unique_lock lock(m_eventMutex);
    return m_event.wait_for(lock, std::chrono::milliseconds(milliseconds), [this] { return m_bSignalled; });
}

bool CCommandBase::Abandon() {
    std::lock_guard lock(m_eventMutex);
    // Checked under the mutex that Signal takes, so exactly one side ends up as owner: either the
    // signal came first and the caller keeps the command, or Signal finds the abandoned flag and
    // deletes it.
    if (m_bSignalled)
        return false;
    m_bAbandoned = true;
    return true;
}

EnumCommExecuteResult CCommandBase::SendCPP(std::uint8_t code, const std::vector<std::uint8_t>& data,
                                            int type, EnumCommExecuteResult refused) {
    const int result =
        m_pCPP->SendCommand(code, data.empty() ? nullptr : data.data(), int(data.size()), type);
    return result == CPP::kErrRefused ? refused : CppResultToCommResult(result);
}

EnumCommExecuteResult CCommandBase::Decoded(int decodeResult) {
    // The caller has already decoded the frames to obtain the argument, so emptying the list here
    // loses nothing.
    m_pCPPBuffer->ClearReceivedFrames();
    return decodeResult == 1 ? COMM_RESULT_DONE : COMM_RESULT_FAILED;
}

EnumCommExecuteResult ModbusResultToCommResult(int result, EnumCommExecuteResult other) {
    if (result == MODBUS_OK)
        return COMM_RESULT_DONE;
    if (result == MODBUS_ERR_TIMEOUT)
        return COMM_RESULT_NO_REPLY;
    return result == MODBUS_ERR_PORT ? COMM_RESULT_NOT_QUEUED : other;
}

EnumCommExecuteResult CCommandBase::SendModbus(int kind, int keep, EnumCommExecuteResult other) {
    return ModbusResultToCommResult(m_pModbus->SendProcess(EnumModbusType(kind), EnumNeedReturn(keep)),
                                    other);
}

EnumCommExecuteResult CCommandBase::ModbusDecoded(int decodeResult) {
    m_pModbusBuffer->ClearReceivePack();
    return decodeResult == 1 ? COMM_RESULT_DONE : COMM_RESULT_FAILED;
}

void CCommandBase::PostToWindow(quint32 message, quintptr wParam, qintptr lParam) const {
    if (m_pWindow)
        platform::PostMessage(m_pWindow, message, wParam, lParam);
}
