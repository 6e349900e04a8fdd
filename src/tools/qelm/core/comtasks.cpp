/*
 * Runs the master's work on the serial port: the exchange of a request list and the probe of one
 * station. A request's frame is sent, a reply is awaited and checked against the request, and
 * values from a read go straight into the parameter. An exchange that brings no valid reply is
 * tried a second time. The outcome is left in the request's m_nResult, and progress is posted to
 * the receiver if there is one.
 */
#include "tools/qelm/core/comtasks.h"

#include "tools/qelm/core/qelmdata.h"
#include "tools/qelm/core/serialport.h"

#include "baslet/core/crc16.h"
#include "platform/messagenumbers.h"
#include "platform/postedmessage.h"

namespace qelm {

namespace {

std::uint16_t CrcOf(const QByteArray& bytes, int count) {
    return g_ModBusCRC16(reinterpret_cast<const std::uint8_t*>(bytes.constData()), std::size_t(count));
}

// The cast keeps bytes from 0x80 upward positive where char is signed; the comparisons and shifts
// here depend on that.
int Byte(const QByteArray& bytes, int at) {
    return std::uint8_t(bytes[at]);
}

// The CRC after the first count bytes, low byte first, matches them.
bool CrcMatches(const QByteArray& reply, int count) {
    if (reply.size() < count + 2)
        return false;
    return CrcOf(reply, count) == (Byte(reply, count) | (Byte(reply, count + 1) << 8));
}

int Word(const QByteArray& bytes, int at) {
    return (Byte(bytes, at) << 8) | Byte(bytes, at + 1);
}

// The reply checked against the request: 0 (values stored for a read), 7 invalid, 8 an exception reply.
std::int16_t CheckReply(CComModbus& request, const QByteArray& reply) {
    // Five bytes is the length of an exception reply: station, function, code and two CRC bytes.
    // Its function has the top bit set, so the bit is masked off first: 0x83 & 0x7F is 3, the
    // answer to a read.
    if (reply.size() < 5 || Byte(reply, 0) != request.m_nStation ||
        (Byte(reply, 1) & 0x7F) != request.m_nFunction)
        return kComBadReply;
    if (Byte(reply, 1) & 0x80)
        return CrcMatches(reply, 3) ? kComException : kComBadReply;
    if (request.m_nFunction == 3) {
        const int byteCount = Byte(reply, 2);
        // Two registers need a byte count of 4, with the CRC at offset 7 and 9 bytes in all.
        // CrcMatches also refuses a reply too short for its own byte count, so the data taken
        // below is complete.
        if (byteCount != 2 * request.RegisterCount() || !CrcMatches(reply, byteCount + 3))
            return kComBadReply;
        // Values are stored after all the checks, so a damaged reply leaves the parameter as it
        // was.
        if (request.m_pParameter)
            request.m_pParameter->StoreValueBytes(request.m_nFirstChannel, reply.mid(3, byteCount),
                                                  request.m_wCount);
        return kComOk;
    }
    if (request.m_nFunction == 6) {
        // The whole echo: a module that stored another value has not done the write.
        return reply.left(8) == request.BuildFrame() ? kComOk : kComBadReply;
    }
    // A function 16 reply repeats the address and the register quantity, 6 bytes in front of the
    // CRC.
    if (reply.size() < 8 || Word(reply, 2) != request.m_wAddress ||
        Word(reply, 4) != request.RegisterCount() || !CrcMatches(reply, 6))
        return kComBadReply;
    return kComOk;
}

// Sets retry when a second attempt makes sense: after a failed receive or an invalid reply. A
// failed send and an exception reply are final, the latter because the module has understood and
// refused.
std::int16_t Attempt(CSerialPort& port, CComModbus& request, bool& retry) {
    retry = false;
    if (!port.Send(request.BuildFrame()))
        return kComSendFailed;
    retry = true;
    const int received = port.Receive(-1);
    if (received != 0)
        return std::int16_t(received);
    const std::int16_t result = CheckReply(request, port.Reply());
    retry = result == kComBadReply;
    return result;
}

} // namespace

CComTaskReadParam::CComTaskReadParam(CSerialPort* port, std::shared_ptr<CComModbusData> requests,
                                     QObject* notify)
    : m_pPort(port), m_pRequests(std::move(requests)), m_hNotifyWnd(notify) {}

std::int16_t CComTaskReadParam::Exchange(CSerialPort& port, CComModbus& request) {
    // Station 0 is the broadcast address, which no module answers.
    if (request.m_nStation == 0)
        return kComSendFailed;
    bool retry = false;
    const std::int16_t first = Attempt(port, request, retry);
    if (!retry)
        return first;
    return Attempt(port, request, retry);
}

std::int16_t CComTaskReadParam::Run() {
    const auto count = quintptr(m_pRequests->m_arrRequests.size());
    qintptr done = 0;
    for (const std::unique_ptr<CComModbus>& request : m_pRequests->m_arrRequests) {
        ++done;
        if (m_pRequests->m_bCancel) {
            // The loop goes on after a cancel so that the remaining requests are marked too and
            // none keeps an old result.
            request->m_nResult = kComCancelled;
            continue;
        }
        request->m_nResult = Exchange(*m_pPort, *request);
        if (m_hNotifyWnd)
            platform::PostMessage(m_hNotifyWnd, WM_COMM_PROGRESS, count, done);
    }
    // Cancelled requests post no progress, so this last message brings the receiver to the full
    // count in that case as well.
    if (m_hNotifyWnd)
        platform::PostMessage(m_hNotifyWnd, WM_COMM_PROGRESS, count, qintptr(count));
    return count == 1 ? m_pRequests->m_arrRequests.front()->m_nResult : std::int16_t(kComOk);
}

CComTaskTest::CComTaskTest(CSerialPort* port, int station) : m_pPort(port) {
    // The other fields keep their defaults, which make the probe a read of one register at address
    // 0.
    m_request.m_nStation = std::uint8_t(station);
}

std::int16_t CComTaskTest::Run() {
    if (m_request.m_nStation == 0)
        return kComSendFailed;
    if (!m_pPort->Send(m_request.BuildFrame()))
        return kComSendFailed;
    return std::int16_t(m_pPort->Receive(-1));
}

} // namespace qelm
