// Random numbers and scan clocks.
#include "groups.h"

namespace Sim {

namespace {

// A random word from 0 to 32767 each scan the rung is on (one sequence for each RND of the program).
void Rnd(Execution& x, const Operation& op) {
    if (!x.acc)
        return;
    std::uint32_t& seed = x.State(op)[0];
    if (seed == 0)
        seed = 0x2545F491u ^ op.step;
    seed ^= seed << 13;
    seed ^= seed >> 17;
    seed ^= seed << 5;
    x.s.SetValue(op.ops[0], 16, seed >> 17);
}

// A clock of scans: n1 scans on, n2 off, as long as the rung is on; off with it.
void Duty(Execution& x, const Operation& op) {
    std::uint32_t& scans = x.State(op)[0];
    const std::int32_t on = x.s.Int(op.ops[0], 16), off = x.s.Int(op.ops[1], 16);
    if (x.s.fault)
        return;
    if (on < 1 || off < 1)
        return x.Fail(OPERROR_OPERAND);
    if (!x.acc) {
        scans = 0;
        x.s.SetBit(op.ops[2], false);
        return;
    }
    x.s.SetBit(op.ops[2], scans < std::uint32_t(on));
    scans = (scans + 1) % std::uint32_t(on + off);
}

} // namespace

void AddOther(InstructionDefs& out) {
    out.push_back({"RND", Group::Other, Rnd,
                   "While the rung is on, a random number from 0 to 32767 to D every scan.", FLAG_NONE, 1});
    out.push_back(
        {"DUTY", Group::Other, Duty,
         "While the rung is on, the bit D is on for n1 scans, then off for n2 scans, over again; off "
         "with the rung. n1 or n2 below 1 is error 6502.",
         FLAG_NONE, 1});
}

} // namespace Sim
