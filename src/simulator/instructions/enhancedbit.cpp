// Ranges of bits and words, bit codes and bit counts.
#include "groups.h"

namespace Sim {

namespace {

void Zrst(Execution& x, const Operation& op) {
    if (!x.acc)
        return;
    const Ref& a = op.ops[0];
    const Ref& b = op.ops[1];
    if (a.kind != Ref::Element || b.kind != Ref::Element || a.area != b.area)
        return x.Fail(OPERROR_OPERAND);
    const std::uint32_t first = x.s.Reach(a), last = x.s.Reach(b);
    for (std::uint32_t n = first; n <= last && !x.s.fault; ++n)
        ResetTimerOrCounter(x, a.area, n);
}

} // namespace

void AddEnhancedBit(InstructionDefs& out) {
    out.push_back({"ZRST", Group::EnhancedBit, Zrst,
                   "While the rung is on, clears the elements from D1 to D2 of one area (bits off, words 0, "
                   "timers and counters reset); D1 after D2 clears nothing, two areas are error 6502."});
}

} // namespace Sim
