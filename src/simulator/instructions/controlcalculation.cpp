// The alternating bit and the generated waves of the control instructions.
#include "groups.h"

namespace Sim {

namespace {

void Alt(Execution& x, const Operation& op) {
    if (x.Rising(op, x.acc))
        x.s.SetBit(op.ops[0], !x.s.Bit(op.ops[0]));
}

// A wave from the lower to the upper value over the period (ms) while the rung is on; the register after
// the output keeps the milliseconds gone in the period, and the state word the microseconds toward the next.
template <bool Triangle> void Wave(Execution& x, const Operation& op) {
    if (!x.acc)
        return;
    const std::int32_t low = x.s.Int(op.ops[0], 16), high = x.s.Int(op.ops[1], 16);
    const std::int32_t period = x.s.Int(op.ops[3], 16);
    if (x.s.fault)
        return;
    if (period < 1)
        return x.Fail(OPERROR_OPERAND);
    std::uint32_t& us = x.State(op)[0];
    us += x.s.ElapsedUs();
    std::int64_t gone = std::int16_t(x.s.Value(op.ops[2], 16, 1)) + us / 1000;
    us %= 1000;
    gone = gone < 0 ? 0 : gone % period;
    const std::int64_t span = std::int64_t(high) - low;
    std::int64_t v;
    if (!Triangle)
        v = low + span * gone / period;
    else if (2 * gone < period)
        v = low + span * 2 * gone / period;
    else
        v = high - span * (2 * gone - period) / period;
    x.s.SetValue(op.ops[2], 16, std::uint32_t(v));
    x.s.SetValue(op.ops[2], 16, std::uint32_t(gone), 1);
}

} // namespace

void AddControlCalculation(InstructionDefs& out) {
    out.push_back({"ALT", Group::ControlCalculation, Alt,
                   "On each rising edge of the rung, turns the bit over (on to off, off to on).", FLAG_NONE,
                   1});
    out.push_back(
        {"HACKLE", Group::ControlCalculation, Wave<false>,
         "While the rung is on, a sawtooth in D: from the lower value up to the upper over the period "
         "in milliseconds, then from the lower again; D+1 keeps the milliseconds gone in the period. A "
         "period below 1 is error 6502.",
         FLAG_NONE, 1});
    out.push_back(
        {"TRIANGLE", Group::ControlCalculation, Wave<true>,
         "While the rung is on, a triangle in D: from the lower value up to the upper in the first half "
         "of the period (milliseconds) and back down in the second; D+1 keeps the milliseconds gone.",
         FLAG_NONE, 1});
}

} // namespace Sim
