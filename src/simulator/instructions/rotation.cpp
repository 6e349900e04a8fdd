// Rotations and shifts of words and of bit rows.
#include "groups.h"

namespace Sim {

namespace {

// Kept in 64 bits so that the shifts below have room above a double word.
template <int Bits> constexpr std::uint64_t kMaskOf = Bits == 16 ? 0xFFFFu : 0xFFFFFFFFu;

// Both directions end as one left rotation: right by 4 on a word is left by 12, so 0x1234 becomes
// 0x4000 | 0x0123 = 0x4123. The modulo is taken unsigned; a count of -1 gives 15 on a word, which
// is one step the other way.
template <int Bits, bool Left> void Rotate(Execution& x, const Operation& op) {
    if (!x.acc)
        return;
    constexpr std::uint32_t kMask = std::uint32_t(kMaskOf<Bits>);
    const std::uint32_t shift = std::uint32_t(x.s.Int(op.ops[1], 16)) % std::uint32_t(Bits);
    const std::uint32_t v = x.s.Value(op.ops[0], Bits) & kMask;
    // The second modulo turns a right rotation by 0 into left 0 instead of left Bits.
    const std::uint32_t left = Left ? shift : (Bits - shift) % Bits;
    // A left of 0 is split off because v >> Bits would be undefined for a double word.
    x.s.SetValue(op.ops[0], Bits, left ? ((v << left) | (v >> (Bits - left))) & kMask : v);
}

// A rotation through the carry flag: the word and SM182 as one ring of Bits + 1 bits.
template <int Bits, bool Left> void RotateCarry(Execution& x, const Operation& op) {
    if (!x.acc)
        return;
    std::uint8_t& carry = x.s.Memory().Bits(AREA_SM)[kSmCarry];
    // The carry sits just above the word's top bit. RCL by 1 on 0x8000 with the carry off makes
    // the ring 0x10000: the carry turns on and the word becomes 0.
    const std::uint64_t ring =
        (std::uint64_t(carry & 1) << Bits) | (x.s.Value(op.ops[0], Bits) & kMaskOf<Bits>);
    // The ring has one more position than the word, so it takes 17 or 33 steps to come round.
    const std::uint32_t shift = std::uint32_t(x.s.Int(op.ops[1], 16)) % std::uint32_t(Bits + 1);
    const std::uint32_t left = Left ? shift : (Bits + 1 - shift) % (Bits + 1);
    constexpr std::uint64_t kRing = (std::uint64_t(1) << (Bits + 1)) - 1;
    const std::uint64_t r = left ? ((ring << left) | (ring >> (Bits + 1 - left))) & kRing : ring;
    // Stops before the first write, so a failed read leaves both the carry and the word as they
    // were.
    if (x.s.fault)
        return;
    carry = (r >> Bits) & 1;
    x.s.SetValue(op.ops[0], Bits, std::uint32_t(r));
}

// A shift by n bits: zeros come in, the last bit out goes to the carry flag SM182 (n of 0 leaves it).
template <int Bits, bool Left> void Shift(Execution& x, const Operation& op) {
    if (!x.acc)
        return;
    const std::uint64_t v = x.s.Value(op.ops[0], Bits) & kMaskOf<Bits>;
    const std::int32_t n = x.s.Int(op.ops[1], 16);
    if (x.s.fault)
        return;
    // Unlike the rotations, the count is not reduced. n equal to Bits is allowed and clears the
    // operand, which is defined because v has 64 bits.
    if (n < 0 || n > Bits)
        return x.Fail(OPERROR_OPERAND);
    // Has to come before the carry is worked out: n - 1 would be a negative shift, and a left
    // shift by 0 would clear the flag.
    if (n == 0)
        return;
    std::uint8_t& carry = x.s.Memory().Bits(AREA_SM)[kSmCarry];
    // For 0x1234 and n = 4 on a word, left takes bit 12 (1) and leaves 0x2340, right takes bit 3
    // (0) and leaves 0x0123.
    carry = Left ? (v >> (Bits - n)) & 1 : (v >> (n - 1)) & 1;
    x.s.SetValue(op.ops[0], Bits, std::uint32_t((Left ? v << n : v >> n) & kMaskOf<Bits>));
}

// n2 bits of S shifted into the row of n1 bits from D.
template <bool Left> void ShiftBits(Execution& x, const Operation& op) {
    if (!x.acc)
        return;
    Scanner& s = x.s;
    const Ref& from = op.ops[0];
    const Ref& row = op.ops[1];
    const std::int32_t length = s.Int(op.ops[2], 16), shift = s.Int(op.ops[3], 16);
    // Also keeps the unsigned n - k below from wrapping.
    if (length < 1 || shift < 1 || shift > length)
        return x.Fail(OPERROR_OPERAND);
    const auto n = std::uint32_t(length), k = std::uint32_t(shift);
    if (Left) {
        // Runs from the top down so that each bit is read before it is overwritten. With n = 8 and
        // k = 3, bits 7 to 3 take bits 4 to 0, and bits 2 to 0 are then filled from S.
        for (std::uint32_t i = n; i-- > k && !s.fault;)
            s.SetBit(row, s.Bit(row, i - k), i);
        for (std::uint32_t i = 0; i < k && !s.fault; ++i)
            s.SetBit(row, s.Bit(from, i), i);
    } else {
        // Runs upward for the same reason: with 8 and 3, bits 0 to 4 take bits 3 to 7. S is read
        // only after the row has moved, so an S that overlaps the row supplies the moved bits.
        for (std::uint32_t i = 0; i + k < n && !s.fault; ++i)
            s.SetBit(row, s.Bit(row, i + k), i);
        for (std::uint32_t i = 0; i < k && !s.fault; ++i)
            s.SetBit(row, s.Bit(from, i), n - k + i);
    }
}

} // namespace

// None of these executors looks for an edge: a rung that stays on rotates or shifts again each
// time the operation runs.
void AddRotation(InstructionDefs& out) {
    const auto add = [&](const char* name, Executor run, const char* text) {
        out.push_back({name, Group::Rotation, run, text});
    };
    add("ROR", Rotate<16, false>, "While the rung is on, rotates the word right by n bits (n modulo 16).");
    add("DROR", Rotate<32, false>, "ROR on a double word (n modulo 32).");
    add("ROL", Rotate<16, true>, "While the rung is on, rotates the word left by n bits (n modulo 16).");
    add("DROL", Rotate<32, true>, "ROL on a double word (n modulo 32).");
    add("RCR", RotateCarry<16, false>,
        "While the rung is on, rotates the word and the carry flag SM182 together (17 bits) right by n.");
    add("DRCR", RotateCarry<32, false>, "RCR on a double word (33 bits with the carry).");
    add("RCL", RotateCarry<16, true>,
        "While the rung is on, rotates the word and the carry flag SM182 together (17 bits) left by n.");
    add("DRCL", RotateCarry<32, true>, "RCL on a double word (33 bits with the carry).");
    add("SHR", Shift<16, false>,
        "While the rung is on, shifts the word right by n bits (0 to 16), zeros coming in; the last bit "
        "shifted out goes to the carry flag SM182. Another n is error 6502.");
    add("DSHR", Shift<32, false>, "SHR on a double word (n 0 to 32).");
    add("SHL", Shift<16, true>,
        "While the rung is on, shifts the word left by n bits (0 to 16), zeros coming in; the last bit "
        "shifted out goes to the carry flag SM182. Another n is error 6502.");
    add("DSHL", Shift<32, true>, "SHL on a double word (n 0 to 32).");
    add("SFTL", ShiftBits<true>,
        "While the rung is on, shifts the row of n1 bits from D left (toward its higher bits) by n2 and "
        "fills the lowest n2 from the bits of S; n2 outside 1 to n1 is error 6502.");
    add("SFTR", ShiftBits<false>,
        "While the rung is on, shifts the row of n1 bits from D right by n2 and fills the highest n2 from "
        "the bits of S; n2 outside 1 to n1 is error 6502.");
}

} // namespace Sim
