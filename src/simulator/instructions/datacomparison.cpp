// Comparisons of values and zones into three consecutive result bits, and of a value against a table of
// on and off points.
#include "groups.h"

namespace Sim {

namespace {

// S1 against S2: D above, D+1 equal, D+2 below.
template <int W> void Cmp(Execution& x, const Operation& op) {
    if (!x.acc)
        return;
    bool above, equal, below;
    if constexpr (W == 0) {
        const float a = x.s.Real(op.ops[0]), b = x.s.Real(op.ops[1]);
        above = a > b, equal = a == b, below = a < b;
    } else {
        const std::int32_t a = x.s.Int(op.ops[0], W), b = x.s.Int(op.ops[1], W);
        above = a > b, equal = a == b, below = a < b;
    }
    x.s.SetBit(op.ops[2], above);
    x.s.SetBit(op.ops[2], equal, 1);
    x.s.SetBit(op.ops[2], below, 2);
}

// S against the zone from S1 to S2: D below, D+1 inside (ends included), D+2 above.
template <int W> void Zcp(Execution& x, const Operation& op) {
    if (!x.acc)
        return;
    bool below, inside, above;
    if constexpr (W == 0) {
        const float low = x.s.Real(op.ops[0]), high = x.s.Real(op.ops[1]), v = x.s.Real(op.ops[2]);
        below = v < low, inside = v >= low && v <= high, above = v > high;
    } else {
        const std::int32_t low = x.s.Int(op.ops[0], W), high = x.s.Int(op.ops[1], W),
                           v = x.s.Int(op.ops[2], W);
        below = v < low, inside = v >= low && v <= high, above = v > high;
    }
    x.s.SetBit(op.ops[3], below);
    x.s.SetBit(op.ops[3], inside, 1);
    x.s.SetBit(op.ops[3], above, 2);
}

// n pairs of on and off points at S1 against the value S2: D+i is on from the i-th on point to its off
// point (ends included); an off point below its on point wraps round the end of the range.
template <int Bits> void Absd(Execution& x, const Operation& op) {
    if (!x.acc)
        return;
    const std::int32_t n = x.s.Int(op.ops[3], 16), v = x.s.Int(op.ops[1], Bits);
    if (!x.s.fault && n < 1)
        return x.Fail(OPERROR_OPERAND);
    const std::uint32_t step = Bits / 16;
    for (std::int32_t i = 0; i < n && !x.s.fault; ++i) {
        const std::int32_t on = std::int32_t(x.s.Value(op.ops[0], Bits, std::uint32_t(2 * i) * step));
        const std::int32_t off = std::int32_t(x.s.Value(op.ops[0], Bits, std::uint32_t(2 * i + 1) * step));
        const std::int32_t low = Bits == 16 ? std::int16_t(on) : on,
                           high = Bits == 16 ? std::int16_t(off) : off;
        x.s.SetBit(op.ops[2], low <= high ? v >= low && v <= high : v >= low || v <= high, std::uint32_t(i));
    }
}

} // namespace

void AddDataComparison(InstructionDefs& out) {
    const auto add = [&](const char* name, Executor run, const char* text) {
        out.push_back({name, Group::DataComparison, run, text});
    };
    add("ABSD", Absd<16>,
        "While the rung is on, compares the value S2 with n pairs of on and off points from S1 (signed "
        "words): "
        "D+i is on while the value lies from the i-th on point to its off point, ends included; an off point "
        "below its on point wraps round. n below 1 is error 6502.");
    add("DABSD", Absd<32>, "ABSD on double words.");
    add("CMP", Cmp<16>,
        "While the rung is on, compares the signed words S1 and S2: D on when S1 > S2, D+1 when equal, D+2 "
        "when S1 < S2.");
    add("LCMP", Cmp<32>, "CMP on signed double words.");
    add("RCMP", Cmp<0>, "CMP on reals; a NaN turns all three bits off.");
    add("ZCP", Zcp<16>,
        "While the rung is on, sets D when S is below the zone from S1 to S2, D+1 inside it (ends included), "
        "D+2 above it; signed words.");
    add("DZCP", Zcp<32>, "ZCP on signed double words.");
    add("RZCP", Zcp<0>, "ZCP on reals; a NaN turns all three bits off.");
}

} // namespace Sim
