// Check values over n bytes, one byte in the low byte of each word from S.
#include "groups.h"

namespace Sim {

namespace {

template <typename F> void Check(Execution& x, const Operation& op, F f) {
    if (!x.acc)
        return;
    const std::int32_t n = x.s.Int(op.ops[1], 16);
    if (!x.s.fault && n < 1)
        return x.Fail(OPERROR_OPERAND);
    std::uint32_t value = f(0u, std::uint8_t(0), true);
    for (std::uint32_t i = 0; i < std::uint32_t(n) && !x.s.fault; ++i)
        value = f(value, std::uint8_t(x.s.Value(op.ops[0], 16, i)), false);
    if (!x.s.fault)
        x.s.SetValue(op.ops[2], 16, f(value, std::uint8_t(0), false, true));
}

// CRC-16/CCITT: polynomial 0x1021, from 0xFFFF, bits high first.
void Ccitt(Execution& x, const Operation& op) {
    Check(x, op, [](std::uint32_t crc, std::uint8_t byte, bool start, bool end = false) {
        if (start)
            return 0xFFFFu;
        if (end)
            return crc;
        crc ^= std::uint32_t(byte) << 8;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 0x8000 ? crc << 1 ^ 0x1021 : crc << 1) & 0xFFFF;
        return crc;
    });
}

// The Modbus RTU CRC: polynomial 0xA001 reflected, from 0xFFFF; its low byte goes first on the line.
void Crc16(Execution& x, const Operation& op) {
    Check(x, op, [](std::uint32_t crc, std::uint8_t byte, bool start, bool end = false) {
        if (start)
            return 0xFFFFu;
        if (end)
            return crc;
        crc ^= byte;
        for (int bit = 0; bit < 8; ++bit)
            crc = crc & 1 ? crc >> 1 ^ 0xA001 : crc >> 1;
        return crc;
    });
}

// The Modbus ASCII LRC: the two's complement of the bytes' sum, one byte.
void Lrc(Execution& x, const Operation& op) {
    Check(x, op, [](std::uint32_t sum, std::uint8_t byte, bool start, bool end = false) {
        if (start)
            return 0u;
        if (end)
            return (0x100 - (sum & 0xFF)) & 0xFF;
        return sum + byte;
    });
}

} // namespace

void AddDataParity(InstructionDefs& out) {
    const auto add = [&](const char* name, Executor run, const char* text) {
        out.push_back({name, Group::DataParity, run, text});
    };
    add("CCITT", Ccitt,
        "While the rung is on, the CRC-16/CCITT (polynomial 1021 hex from FFFF hex) of n bytes, one in the "
        "low "
        "byte of each word from S, to D; n below 1 is error 6502.");
    add("CRC16", Crc16,
        "While the rung is on, the Modbus CRC-16 (polynomial A001 hex reflected, from FFFF hex) of n bytes, "
        "one "
        "in the low byte of each word from S, to D: its low byte is the one sent first.");
    add("LRC", Lrc,
        "While the rung is on, the Modbus LRC (the two's complement of the sum) of n bytes, one in the low "
        "byte "
        "of each word from S, to the low byte of D.");
}

} // namespace Sim
