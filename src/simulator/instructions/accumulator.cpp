// Sums of blocks of values.
#include "groups.h"

#include <bit>

namespace Sim {

namespace {

// The sum of the n values from S in D, of the same width; a word or double word sum wraps.
template <int Bits> void Sum(Execution& x, const Operation& op) {
    if (!x.acc)
        return;
    const std::int32_t n = x.s.Int(op.ops[1], 16);
    if (!x.s.fault && n < 1)
        return x.Fail(OPERROR_OPERAND);
    constexpr std::uint32_t kWords = Bits == 16 ? 1 : 2;
    std::int64_t sum = 0;
    float real = 0;
    for (std::uint32_t i = 0; i < std::uint32_t(n) && !x.s.fault; ++i) {
        const std::uint32_t raw = x.s.Value(op.ops[0], Bits == 16 ? 16 : 32, i * kWords);
        if (Bits == 0)
            real += std::bit_cast<float>(raw);
        else
            sum += Bits == 16 ? std::int16_t(raw) : std::int32_t(raw);
    }
    if (Bits == 0)
        x.s.SetReal(op.ops[2], real);
    else
        x.s.SetValue(op.ops[2], Bits, std::uint32_t(sum));
}

} // namespace

void AddAccumulator(InstructionDefs& out) {
    const auto add = [&](const char* name, Executor run, const char* text) {
        out.push_back({name, Group::Accumulator, run, text});
    };
    add("SUM", Sum<16>,
        "While the rung is on, the sum of the n signed words from S to D; it wraps at 16 bits. n below 1 is "
        "error 6502.");
    add("DSUM", Sum<32>, "SUM of double words; wraps at 32 bits.");
    add("RSUM", Sum<0>, "SUM of reals.");
}

} // namespace Sim
