/*
 * Sends read and clock-set requests over the CPP protocol and decodes the replies from the
 * command's buffer. The reads send first and decode only after a done result, so a failed exchange
 * never reaches the decoder. Record types share one template, with the DecodeRecord overload
 * picking the decoder.
 */
#include "trellink/readcommands.h"

#include "trellink/cppprotocol.h"
#include "trellink/elemmemorytransfer.h"

#include <type_traits>

EnumCommExecuteResult CGetZQMStateCommand::ExecuteCPP() {
    // Reset first, so a failed run cannot leave the state of an earlier one.
    m_nState = -1;
    EnumCommExecuteResult result = SendCPP(CMD_READ_STATE, {}, CPP::REQUEST_DATA);
    if (result == COMM_RESULT_DONE) {
        int state = -1;
        result = Decoded(GetCPPBuffer()->WriteZQMState(state));
        if (result == COMM_RESULT_DONE)
            m_nState = state;
    }
    // The caller's pointer is written only in synchronous mode; otherwise the state travels in the
    // posted message.
    if (GetExecuteMode() == EXECUTE_SYNC && m_pState && result == COMM_RESULT_DONE)
        *m_pState = m_nState;
    return result;
}

void CGetZQMStateCommand::PostCompletion(int result) {
    // Anything but 0 or 1 is posted as -1, even after a successful exchange.
    const int state = result == COMM_RESULT_DONE && (m_nState == 0 || m_nState == 1) ? m_nState : -1;
    PostToWindow(WM_COMM_STATE, 0, state);
}

EnumCommExecuteResult CTestBauteRateCommand::ExecuteCPP() {
    const int sent =
        GetCPPProtocol()->ProbeCommand(CMD_READ_STATE, nullptr, 0, CPP::REQUEST_DATA, true, m_nExtraTime);
    EnumCommExecuteResult result = CppResultToCommResult(sent);
    if (result == COMM_RESULT_DONE && m_pReply) {
        QByteArray bytes;
        GetCPPBuffer()->ReadToByteArray(bytes);
        m_pReply->append(bytes);
    }
    // Runs on failure too, and must follow the copy above, which takes its bytes from this buffer.
    GetCPPBuffer()->ClearReceivedFrames();
    return result;
}

namespace {
int DecodeRecord(const CBuffer& buffer, tagZQMInfo& r) {
    return buffer.WriteZQMInfo(r);
}
int DecodeRecord(const CBuffer& buffer, tagMDIInfo& r) {
    return buffer.WriteMDIInfo(r);
}
int DecodeRecord(const CBuffer& buffer, tagProgramCheck& r) {
    return buffer.WriteProgCheck(r);
}
int DecodeRecord(const CBuffer& buffer, tagZQMTime& r) {
    const int ok = buffer.WriteZQMTime(r);
    if (ok != 1)
        r = tagZQMTime{}; // an undecodable clock reads as all zero
    return ok;
}
} // namespace

template <typename Record> EnumCommExecuteResult CRecordReadCommand<Record>::ExecuteCPP() {
    // The program check answers a refusal of its own; undecodable replies fail rather than pass as done.
    const EnumCommExecuteResult refused =
        std::is_same_v<Record, tagProgramCheck> ? COMM_RESULT_REFUSED_CHECK : COMM_RESULT_FAILED;
    const EnumCommExecuteResult result = SendCPP(m_nCode, {}, CPP::REQUEST_DATA, refused);
    if (result != COMM_RESULT_DONE)
        return result;
    // Decoding into a copy keeps the caller's record unchanged when decoding fails; the clock is
    // the exception, as its zeroed value is stored even then.
    Record decoded = *m_pRecord;
    const EnumCommExecuteResult done = Decoded(DecodeRecord(*GetCPPBuffer(), decoded));
    if (done == COMM_RESULT_DONE || std::is_same_v<Record, tagZQMTime>)
        *m_pRecord = decoded;
    return done;
}

// The template body lives here, so each record type used elsewhere needs its instantiation in this
// list.
template class CRecordReadCommand<tagZQMInfo>;
template class CRecordReadCommand<tagMDIInfo>;
template class CRecordReadCommand<tagZQMTime>;
template class CRecordReadCommand<tagProgramCheck>;

std::vector<std::uint8_t> CSetZQMClockCommand::Encode(const tagZQMTime& t) {
    std::vector<std::uint8_t> data;
    // The list order is the wire order. High byte first: year 2024 (0x07E8) goes out as 07 E8.
    for (std::uint16_t v : {t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond, t.wWeekday}) {
        data.push_back(std::uint8_t(v >> 8));
        data.push_back(std::uint8_t(v));
    }
    return data;
}

EnumCommExecuteResult CSetZQMClockCommand::ExecuteCPP() {
    return SendCPP(CMD_SET_CLOCK, Encode(*m_pTime), CPP::REQUEST_DATA);
}
