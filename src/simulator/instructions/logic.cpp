// Bitwise logic on words and double words.
#include "groups.h"

namespace Sim {

namespace {

// Shared body of the two-source instructions: f combines S1 and S2 (ops[0], ops[1]) into D
// (ops[2]). It runs on every scan with the rung on, not just on the edge; with the rung off D
// isn't written. Both sources are read before the write, so D may also be a source.
template <int Bits, typename F> void Binary(Execution& x, const Operation& op, F f) {
    if (x.acc)
        x.s.SetValue(op.ops[2], Bits, f(x.s.Value(op.ops[0], Bits), x.s.Value(op.ops[1], Bits)));
}
template <int Bits> void And(Execution& x, const Operation& op) {
    Binary<Bits>(x, op, [](std::uint32_t a, std::uint32_t b) { return a & b; });
}
template <int Bits> void Or(Execution& x, const Operation& op) {
    Binary<Bits>(x, op, [](std::uint32_t a, std::uint32_t b) { return a | b; });
}
template <int Bits> void Xor(Execution& x, const Operation& op) {
    Binary<Bits>(x, op, [](std::uint32_t a, std::uint32_t b) { return a ^ b; });
}

// Has one source, so D is ops[1] here and Binary doesn't fit. The ~ flips all 32 bits; Bits gives
// the width written: a word 0x00FF becomes 0xFF00.
template <int Bits> void Inv(Execution& x, const Operation& op) {
    if (x.acc)
        x.s.SetValue(op.ops[1], Bits, ~x.s.Value(op.ops[0], Bits));
}

} // namespace

void AddLogic(InstructionDefs& out) {
    // Leaves out the fields after the text, such as flags and state words, because these executors
    // never call State.
    const auto add = [&](const char* name, Executor run, const char* text) {
        out.push_back({name, Group::Logic, run, text});
    };
    add("WAND", And<16>, "While the rung is on, D = S1 AND S2, bit by bit.");
    add("DWAND", And<32>, "WAND on double words.");
    add("WOR", Or<16>, "While the rung is on, D = S1 OR S2, bit by bit.");
    add("DWOR", Or<32>, "WOR on double words.");
    add("WXOR", Xor<16>, "While the rung is on, D = S1 XOR S2, bit by bit.");
    add("DWXOR", Xor<32>, "WXOR on double words.");
    add("WINV", Inv<16>, "While the rung is on, D = NOT S, every bit inverted.");
    add("DWINV", Inv<32>, "WINV on double words.");
}

} // namespace Sim
