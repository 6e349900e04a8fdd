// Ranges of bits and words, bit codes and bit counts.
#include "groups.h"

#include <bit>

namespace Sim {

namespace {

// The elements from D1 to D2 of one area, each handed to f; two areas are an operand error.
template <typename F> void EachOfRange(Execution& x, const Operation& op, F f) {
    const Ref& a = op.ops[0];
    const Ref& b = op.ops[1];
    if (a.kind != Ref::Element || b.kind != Ref::Element || a.area != b.area)
        return x.Fail(OPERROR_OPERAND);
    // Both ends are resolved once, before the loop. A fault raised here makes the loop condition
    // false from the start, so no element is touched.
    const std::uint32_t first = x.s.Reach(a), last = x.s.Reach(b);
    // The range includes both ends: 10 to 12 visits 10, 11 and 12. A first above last fails the
    // test at once, so nothing is done and no error is raised. A fault raised by f ends the walk,
    // and the elements already handled stay changed.
    for (std::uint32_t n = first; n <= last && !x.s.fault; ++n)
        f(n);
}

// The area of D1 is enough for the whole range, since EachOfRange calls the function only after
// finding both operands in the same area.
void Zrst(Execution& x, const Operation& op) {
    if (x.acc)
        EachOfRange(x, op, [&](std::uint32_t n) { ResetTimerOrCounter(x, op.ops[0].area, n); });
}
void Zset(Execution& x, const Operation& op) {
    if (!x.acc)
        return;
    ElementMemory& memory = x.s.Memory();
    const int area = op.ops[0].area;
    EachOfRange(x, op, [&](std::uint32_t n) {
        // Timers and counters go with the bit areas here, so only their bits are set and this
        // write leaves their words alone.
        if (ElementMemory::IsBitArea(area) || area == AREA_T || area == AREA_C)
            memory.Bits(area)[n] = 1;
        else
            memory.Words(area)[n] = 0xFFFF;
    });
}

// The number n (1 to 8) of bits DECO and ENCO work on.
std::uint32_t CodeBits(Execution& x, const Operation& op) {
    // Read as signed, so a negative n fails the range check instead of turning into a huge count.
    const std::int32_t n = x.s.Int(op.ops[2], 16);
    if (!x.s.fault && (n < 1 || n > 8))
        x.Fail(OPERROR_OPERAND);
    // 0 lies outside the valid 1 to 8 and so marks failure; the callers just return, the fault
    // being already recorded.
    return x.s.fault ? 0 : std::uint32_t(n);
}

void Deco(Execution& x, const Operation& op) {
    if (!x.acc)
        return;
    const std::uint32_t n = CodeBits(x, op);
    if (!n)
        return;
    // Bits of S above the low n are ignored: with n = 3, S = 13 (1101 binary) gives bit 5.
    const std::uint32_t bit = x.s.Value(op.ops[0], 16) & ((1u << n) - 1);
    // Rounded up to whole words: n = 3 gives (8 + 15) / 16 = 1 word, n = 5 gives 2 and n = 8 gives
    // 16.
    const std::uint32_t words = ((1u << n) + 15) / 16;
    // Each word is written, with 0 where the bit is not in it, so the bit of an earlier scan goes
    // off. With n = 5 and bit 20, word 0 gets 0 and word 1 gets 1 << 4 = 16.
    for (std::uint32_t w = 0; w < words && !x.s.fault; ++w)
        x.s.SetValue(op.ops[1], 16, bit / 16 == w ? 1u << (bit % 16) : 0, w);
}

void Enco(Execution& x, const Operation& op) {
    if (!x.acc)
        return;
    const std::uint32_t n = CodeBits(x, op);
    if (!n)
        return;
    const std::uint32_t bits = 1u << n;
    // Counts down from the top bit, so the first one found is the highest: n = 4 with bits 4 and 6
    // on gives 6. The decrement inside the test lets the unsigned i reach 0 without wrapping.
    for (std::uint32_t i = bits; i-- > 0 && !x.s.fault;) {
        if ((x.s.Value(op.ops[0], 16, i / 16) >> (i % 16)) & 1) {
            x.s.SetValue(op.ops[1], 16, i);
            return;
        }
    }
    // Also reached when reading S faulted; Fail keeps a fault already set, so the first error is
    // the one reported.
    x.Fail(OPERROR_VALUE);
}

template <int Bits> void CountBits(Execution& x, const Operation& op) {
    if (!x.acc)
        return;
    const std::uint32_t v = x.s.Value(op.ops[0], Bits);
    // The word form masks to 16 bits so that nothing above the word is counted: 00F1 hex gives 5.
    x.s.SetValue(op.ops[1], Bits, std::uint32_t(std::popcount(Bits == 16 ? v & 0xFFFF : v)));
}

void Bon(Execution& x, const Operation& op) {
    if (!x.acc)
        return;
    const std::int32_t n = x.s.Int(op.ops[2], 16);
    if (!x.s.fault && (n < 0 || n > 15))
        return x.Fail(OPERROR_OPERAND);
    // Shifting by n brings the wanted bit to place 0: S = 8 with n = 3 gives on, with n = 2 off.
    x.s.SetBit(op.ops[1], (x.s.Value(op.ops[0], 16) >> n) & 1);
}

} // namespace

void AddEnhancedBit(InstructionDefs& out) {
    // No state words are asked for, as none of these executors keeps anything between scans.
    const auto add = [&](const char* name, Executor run, const char* text) {
        out.push_back({name, Group::EnhancedBit, run, text});
    };
    add("DECO", Deco,
        "While the rung is on, turns on the bit of D whose number the low n bits of S give (n 1 to 8) and "
        "off the others of the 2^n bits from D on (words from D for more than 16).");
    add("ENCO", Enco,
        "While the rung is on, the number of the highest bit that is on among the 2^n bits from S (n 1 to 8) "
        "to D; none on is error 6508.");
    add("BITS", CountBits<16>, "While the rung is on, the number of bits on in the word S to D.");
    add("DBITS", CountBits<32>, "BITS of a double word.");
    add("ZRST", Zrst,
        "While the rung is on, clears the elements from D1 to D2 of one area (bits off, words 0, timers and "
        "counters reset); D1 after D2 clears nothing, two areas are error 6502.");
    add("ZSET", Zset,
        "While the rung is on, sets the elements from D1 to D2 of one area: bits (and the bits of timers and "
        "counters) on, words to all ones (-1).");
    add("BON", Bon, "While the rung is on, the bit D on when bit n (0 to 15) of S is on, off when not.");
}

} // namespace Sim
