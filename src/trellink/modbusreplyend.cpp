/*
 * Judges from the bytes gathered so far whether a reply is complete; no state is kept, so the same
 * growing buffer can be passed again while the answer is More. RTU derives the length from the
 * function code, TCP from the header.
 */
#include "trellink/modbusreplyend.h"

#include "trellink/modbusprotocol.h"

namespace {

constexpr int kExceptionLength = 5;
constexpr int kWriteRegsLength = 8;
// A PDU takes at most 253 bytes; the header's length counts the unit id as well.
constexpr int kMaxMbapFollowing = 254;
// Unit id and function code at least.
constexpr int kMinMbapFollowing = 2;

ModbusReplyEnd Ends(int length, int count) {
    return count >= length ? ModbusReplyEnd{ModbusReplyEnd::Whole, length} : ModbusReplyEnd{};
}

} // namespace

ModbusReplyEnd RtuReplyEnd(const CMbusFrame& request, const std::uint8_t* bytes, int count) {
    if (count < 2)
        return {};
    const std::uint8_t func = bytes[1];
    // Must precede the mismatch test, or reply 0x83 to request 3 would count as Unknown.
    if (func == (request.nFunc | 0x80))
        return Ends(kExceptionLength, count);
    if (func != request.nFunc)
        return {ModbusReplyEnd::Unknown, 0};
    // A byte count of 4 gives 3 + 4 + 2 = 9 bytes.
    if (func == MB_FUNC_READ_REGS)
        return count < 3 ? ModbusReplyEnd{} : Ends(3 + bytes[2] + 2, count);
    if (func == MB_FUNC_WRITE_REGS)
        return Ends(kWriteRegsLength, count);
    return {ModbusReplyEnd::Unknown, 0};
}

ModbusReplyEnd TcpReplyEnd(std::uint16_t transaction, const std::uint8_t* bytes, int count) {
    if (count < kMbapLength)
        return {};
    const int following = bytes[4] << 8 | bytes[5];
    if (following < kMinMbapFollowing || following > kMaxMbapFollowing)
        return {ModbusReplyEnd::Foreign, count};
    const ModbusReplyEnd end = Ends(kMbapLength + following, count);
    const bool ours = (bytes[0] << 8 | bytes[1]) == transaction && bytes[2] == 0 && bytes[3] == 0;
    // A foreign frame is reported only once whole, so its exact length can be dropped.
    return end.kind == ModbusReplyEnd::Whole && !ours ? ModbusReplyEnd{ModbusReplyEnd::Foreign, end.length}
                                                      : end;
}
