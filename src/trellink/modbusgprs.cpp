/*
 * Carries one Modbus register request to a terminal through the tunnel commands and returns the
 * checked answer. SendGprsPack lays out the request with its CRC, PackModBusWrt puts the two-byte
 * head before it and sends it, and PackModBusRd waits and then fetches the answer. CharToFrame
 * parses those bytes before CModbusProtocol::CheckRcvFrame compares them with the request. The
 * class holds no state, so the order of these steps inside one call is all that ties an answer to
 * its request.
 */
#include "trellink/modbusgprs.h"

#include "trellink/communicater.h"
#include "trellink/linkclock.h"

#include <algorithm>
#include <array>

namespace {

constexpr int kAnswerWaitMs = 300;
constexpr std::uint8_t kTunnelHead[2] = {0x00, 0x01};

// The RTU layout without CRC; 0 when the frame cannot be laid out.
int LayOut(const CMbusFrame& frame, std::uint8_t* bytes) {
    const bool write = frame.nFunc == MB_FUNC_WRITE_REGS;
    // The byte count is one byte wide, so its match with twice the quantity limits a write to 127
    // registers. The longest layout is therefore 7 + 254 = 261 bytes, plus two for the CRC.
    if ((frame.nFunc != MB_FUNC_READ_REGS && !write) || frame.wQuantity == 0 ||
        (write && (frame.data.size() != frame.nDataLen || frame.nDataLen != 2 * frame.wQuantity)))
        return 0;
    int n = 0;
    bytes[n++] = frame.nSlave;
    bytes[n++] = frame.nFunc;
    bytes[n++] = std::uint8_t(frame.wStart >> 8);
    bytes[n++] = std::uint8_t(frame.wStart);
    bytes[n++] = std::uint8_t(frame.wQuantity >> 8);
    bytes[n++] = std::uint8_t(frame.wQuantity);
    if (write) {
        bytes[n++] = frame.nDataLen;
        for (std::uint8_t b : frame.data)
            bytes[n++] = b;
    }
    return n;
}

} // namespace

void CModbusGPRS::SetCrcForModbusFrame(CMbusFrame& frame) {
    std::array<std::uint8_t, 512> bytes{};
    // A frame that cannot be laid out gets length 0, and its CRC is then taken over no bytes.
    frame.wFrameLen = std::uint16_t(LayOut(frame, bytes.data()));
    frame.wCrc = CrcCheck(bytes.data(), frame.wFrameLen);
}

int CModbusGPRS::FrameToChar(const CMbusFrame& frame, std::uint8_t* bytes) {
    const int n = LayOut(frame, bytes);
    if (n == 0)
        return 0;
    const std::uint16_t crc = CrcCheck(bytes, n);
    bytes[n] = std::uint8_t(crc);
    bytes[n + 1] = std::uint8_t(crc >> 8);
    return n + 2;
}

int CModbusGPRS::CharToFrame(const std::uint8_t* bytes, int length, CMbusFrame& frame) {
    return CModbusProtocol::CharToFrame(bytes, length, frame);
}

void CModbusGPRS::PackModBusWrt(const std::uint8_t* frame, int length) {
    std::vector<std::uint8_t> payload(std::begin(kTunnelHead), std::end(kTunnelHead));
    payload.insert(payload.end(), frame, frame + length);
    // Whether the controller took the payload shows only in the answer that follows.
    CCommunicater::ExtendCommSend(payload.data(), std::uint16_t(payload.size()), EXECUTE_SYNC, LEVEL_URGENT);
}

int CModbusGPRS::PackModBusRd(std::uint8_t* answer) {
    LinkPauseMs(kAnswerWaitMs);
    CCommunicater::ReSetGprsBuffLen();
    if (CCommunicater::ExtendCommRev(answer, EXECUTE_SYNC, LEVEL_URGENT) == COMM_RESULT_DONE)
        return CCommunicater::GetGprsBuffLen();
    CCommunicater::ExtendCommRev(answer, EXECUTE_SYNC, LEVEL_URGENT);
    return 0;
}

int CModbusGPRS::SendGprsPack(EnumModbusType /*kind*/, EnumNeedReturn /*keep*/, const CMbusFrame& request,
                              CMbusFrame& answer) {
    std::array<std::uint8_t, 512> bytes{};
    const int length = FrameToChar(request, bytes.data());
    if (length == 0)
        return MODBUS_ERR_PACK;
    PackModBusWrt(bytes.data(), length);
    std::array<std::uint8_t, kAnswerCapacity> reply{};
    // The length is cut to the buffer before use. CharToFrame takes at most 255 bytes, so an
    // answer that fills all 256 ends as MODBUS_ERR_REPLY.
    const int got = std::min(PackModBusRd(reply.data()), kAnswerCapacity);
    if (got <= 3 || !CharToFrame(reply.data(), got, answer))
        return MODBUS_ERR_REPLY;
    // A damaged answer, or one of another terminal or function, is not taken for the terminal's registers.
    return CModbusProtocol::CheckRcvFrame(request, reply.data(), got);
}
