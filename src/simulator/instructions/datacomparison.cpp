// Comparisons of values and zones into three consecutive result bits.
#include "groups.h"

namespace Sim {

namespace {

void Cmp(Execution& x, const Operation& op) {
    if (!x.acc)
        return;
    const std::int32_t a = x.s.Int(op.ops[0], 16), b = x.s.Int(op.ops[1], 16);
    x.s.SetBit(op.ops[2], a > b);
    x.s.SetBit(op.ops[2], a == b, 1);
    x.s.SetBit(op.ops[2], a < b, 2);
}

template <int Bits> void Zcp(Execution& x, const Operation& op) {
    if (!x.acc)
        return;
    const std::int32_t low = x.s.Int(op.ops[0], Bits), high = x.s.Int(op.ops[1], Bits);
    const std::int32_t v = x.s.Int(op.ops[2], Bits);
    x.s.SetBit(op.ops[3], v < low);
    x.s.SetBit(op.ops[3], v >= low && v <= high, 1);
    x.s.SetBit(op.ops[3], v > high, 2);
}

} // namespace

void AddDataComparison(InstructionDefs& out) {
    const auto add = [&](const char* name, Executor run, const char* text) {
        out.push_back({name, Group::DataComparison, run, text});
    };
    add("CMP", Cmp,
        "While the rung is on, compares the signed words S1 and S2: D on when S1 > S2, D+1 when equal, D+2 "
        "when S1 < S2.");
    add("ZCP", Zcp<16>,
        "While the rung is on, sets D when S is below the zone from S1 to S2, D+1 inside it (ends included), "
        "D+2 above it; signed words.");
    add("DZCP", Zcp<32>, "ZCP on signed double words.");
}

} // namespace Sim
