// Rotations and shifts of words and of bit rows.
#include "groups.h"

namespace Sim {

namespace {

template <int Bits, bool Left> void Rotate(Execution& x, const Operation& op) {
    if (!x.acc)
        return;
    constexpr std::uint32_t kMask = Bits == 16 ? 0xFFFFu : 0xFFFFFFFFu;
    const std::uint32_t shift = std::uint32_t(x.s.Int(op.ops[1], 16)) % std::uint32_t(Bits);
    const std::uint32_t v = x.s.Value(op.ops[0], Bits) & kMask;
    const std::uint32_t left = Left ? shift : (Bits - shift) % Bits;
    x.s.SetValue(op.ops[0], Bits, left ? ((v << left) | (v >> (Bits - left))) & kMask : v);
}

// n2 bits of S shifted into the row of n1 bits from D.
template <bool Left> void ShiftBits(Execution& x, const Operation& op) {
    if (!x.acc)
        return;
    Scanner& s = x.s;
    const Ref& from = op.ops[0];
    const Ref& row = op.ops[1];
    const std::int32_t length = s.Int(op.ops[2], 16), shift = s.Int(op.ops[3], 16);
    if (length < 1 || shift < 1 || shift > length)
        return x.Fail(OPERROR_OPERAND);
    const auto n = std::uint32_t(length), k = std::uint32_t(shift);
    if (Left) {
        for (std::uint32_t i = n; i-- > k && !s.fault;)
            s.SetBit(row, s.Bit(row, i - k), i);
        for (std::uint32_t i = 0; i < k && !s.fault; ++i)
            s.SetBit(row, s.Bit(from, i), i);
    } else {
        for (std::uint32_t i = 0; i + k < n && !s.fault; ++i)
            s.SetBit(row, s.Bit(row, i + k), i);
        for (std::uint32_t i = 0; i < k && !s.fault; ++i)
            s.SetBit(row, s.Bit(from, i), n - k + i);
    }
}

} // namespace

void AddRotation(InstructionDefs& out) {
    const auto add = [&](const char* name, Executor run, const char* text) {
        out.push_back({name, Group::Rotation, run, text});
    };
    add("ROR", Rotate<16, false>, "While the rung is on, rotates the word right by n bits (n modulo 16).");
    add("DROR", Rotate<32, false>, "ROR on a double word (n modulo 32).");
    add("ROL", Rotate<16, true>, "While the rung is on, rotates the word left by n bits (n modulo 16).");
    add("DROL", Rotate<32, true>, "ROL on a double word (n modulo 32).");
    add("SFTL", ShiftBits<true>,
        "While the rung is on, shifts the row of n1 bits from D left (toward its higher bits) by n2 and "
        "fills the lowest n2 from the bits of S; n2 outside 1 to n1 is error 6502.");
    add("SFTR", ShiftBits<false>,
        "While the rung is on, shifts the row of n1 bits from D right by n2 and fills the highest n2 from "
        "the bits of S; n2 outside 1 to n1 is error 6502.");
}

} // namespace Sim
