// Moves, block and fill moves, exchanges.
#include "groups.h"

#include <bit>

namespace Sim {

namespace {

void Mov(Execution& x, const Operation& op) {
    if (x.acc)
        x.s.SetValue(op.ops[1], 16, x.s.Value(op.ops[0], 16));
}
void Dmov(Execution& x, const Operation& op) {
    if (x.acc)
        x.s.SetValue(op.ops[1], 32, x.s.Value(op.ops[0], 32));
}
void Rmov(Execution& x, const Operation& op) {
    if (!x.acc)
        return;
    const Ref& a = op.ops[0];
    x.s.SetValue(op.ops[1], 32,
                 a.kind == Ref::Real ? std::bit_cast<std::uint32_t>(a.real) : x.s.Value(a, 32));
}

// A block move copies from the end when the blocks overlap with the destination after the source.
template <bool Fill> void BlockMove(Execution& x, const Operation& op) {
    if (!x.acc)
        return;
    const Ref& from = op.ops[0];
    const Ref& to = op.ops[1];
    const std::int32_t count = x.s.Int(op.ops[2], 16);
    const bool up = Fill || from.area != to.area || x.s.Reach(from) >= x.s.Reach(to);
    for (std::int32_t i = 0; i < count && !x.s.fault; ++i) {
        const std::uint32_t k = std::uint32_t(up ? i : count - 1 - i);
        x.s.SetValue(to, 16, Fill ? x.s.Value(from, 16) : x.s.Value(from, 16, k), k);
    }
}

void Swap(Execution& x, const Operation& op) {
    if (!x.acc)
        return;
    const std::uint32_t v = x.s.Value(op.ops[0], 16);
    x.s.SetValue(op.ops[0], 16, (v & 0xFF) << 8 | (v >> 8 & 0xFF));
}

template <int Bits> void Xch(Execution& x, const Operation& op) {
    if (!x.acc)
        return;
    const std::uint32_t first = x.s.Value(op.ops[0], Bits);
    x.s.SetValue(op.ops[0], Bits, x.s.Value(op.ops[1], Bits));
    x.s.SetValue(op.ops[1], Bits, first);
}

} // namespace

void AddTransmission(InstructionDefs& out) {
    const auto add = [&](const char* name, Executor run, const char* text) {
        out.push_back({name, Group::Transmission, run, text});
    };
    add("MOV", Mov, "While the rung is on, copies the word S to D.");
    add("DMOV", Dmov, "While the rung is on, copies the double word S (two words, low first) to D.");
    add("RMOV", Rmov, "While the rung is on, copies the real S to D.");
    add("BMOV", BlockMove<false>,
        "While the rung is on, copies n words from S on to D on; overlapping blocks are copied so that no "
        "word is overwritten before it is read. A block leaving its area is error 6502.");
    add("SWAP", Swap, "While the rung is on, swaps the two bytes of the word.");
    add("XCH", Xch<16>, "While the rung is on, exchanges the words D1 and D2.");
    add("DXCH", Xch<32>, "While the rung is on, exchanges the double words D1 and D2.");
    add("FMOV", BlockMove<true>, "While the rung is on, writes the word S to n words from D on.");
}

} // namespace Sim
