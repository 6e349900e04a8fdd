// The external device group: the I/O refresh and the input filter, which the simulated I/O image needs no
// work for, and the ten-key pad read from its inputs.
#include "groups.h"

namespace Sim {

namespace {

// REF: the inputs or outputs from X or Y (X0, X10, ...) in groups of 8; the simulated image is the
// element memory itself, so they are current at once.
void Refresh(Execution& x, const Operation& op) {
    if (!x.acc)
        return;
    const Ref& first = op.ops[0];
    std::int64_t count;
    if (first.kind != Ref::Element || (first.area != AREA_X && first.area != AREA_Y) || first.indexArea ||
        first.number % 10)
        return x.Fail(OPERROR_OPERAND);
    if (!ValueIn(x, op.ops[1], 0, 16, 8, 256, count))
        return;
    if (count % 8 || OctalAfter(first, std::uint32_t(count)).number >= kAreaElements)
        return x.Fail(OPERROR_VALUE);
}

// REFF: the input filter time in ms (0-60); the simulated inputs take no filter.
void Reff(Execution& x, const Operation& op) {
    if (std::int64_t ms; x.acc)
        ValueIn(x, op.ops[0], 0, 16, 0, 60, ms);
}

// TKY: the keys 0-9 on the ten inputs from S; each key's rising edge shifts its digit into D (four decimal
// digits kept), the bit of the key (D2 + key) is on while it is held and D2 + 10 while any is.
void Tky(Execution& x, const Operation& op) {
    std::uint32_t& held = x.State(op)[0]; // the keys down in the scan before, a bit each
    std::uint32_t now = 0;
    for (std::uint32_t key = 0; key < 10; ++key)
        now |= x.s.Bit(OctalAfter(op.ops[0], key)) ? 1u << key : 0;
    if (x.s.fault)
        return;
    if (!x.acc) {
        held = now;
        for (std::uint32_t bit = 0; bit <= 10; ++bit)
            x.s.SetBit(op.ops[2], false, bit);
        return;
    }
    std::uint32_t value = x.s.Value(op.ops[1], 16);
    for (std::uint32_t key = 0; key < 10; ++key)
        if ((now & ~held) >> key & 1)
            value = (value % 1000) * 10 + key;
    held = now;
    x.s.SetValue(op.ops[1], 16, value);
    for (std::uint32_t key = 0; key < 10; ++key)
        x.s.SetBit(op.ops[2], now >> key & 1, key);
    x.s.SetBit(op.ops[2], now != 0, 10);
}

} // namespace

void AddExternalDevice(InstructionDefs& out) {
    out.push_back(
        {"REF", Group::ExternalDevice, Refresh,
         "Refreshes n inputs or outputs (8-256, a multiple of 8) from X or Y (a multiple of 8): the "
         "simulated image is the element memory itself, so they are current at once; an operand "
         "outside this is error 6502 or 6508.",
         FLAG_NONE, 0});
    out.push_back({"REFF", Group::ExternalDevice, Reff,
                   "Takes the input filter time (0-60 ms, else error 6508); the simulated inputs have no "
                   "filter, so nothing changes.",
                   FLAG_NONE, 0});
    out.push_back({"TKY", Group::ExternalDevice, Tky,
                   "While the rung is on, reads the keys 0-9 on the ten inputs from S: each key's rising "
                   "edge shifts its digit into D (the last four kept), the bit D2 + key is on while it is "
                   "held and D2 + 10 while any key is; the rung turning off clears the bits.",
                   FLAG_NONE, 1});
}

} // namespace Sim
