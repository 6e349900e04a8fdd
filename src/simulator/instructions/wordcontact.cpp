// One bit of a word, named by its number: contacts and coils.
#include "groups.h"

namespace Sim {

namespace {

// The bit of the word the operands name; a number outside 0 to 15 stops the controller.
bool TakeBit(Execution& x, const Operation& op, std::uint32_t& mask) {
    const std::int32_t n = x.s.Int(op.ops[1], 16);
    if (n < 0 || n > 15) {
        x.Fail(OPERROR_OPERAND);
        return false;
    }
    mask = 1u << n;
    return true;
}
bool WordBit(Execution& x, const Operation& op) {
    std::uint32_t mask = 0;
    return TakeBit(x, op, mask) && (x.s.Value(op.ops[0], 16) & mask) != 0;
}

template <int How, bool Inverse> void Contact(Execution& x, const Operation& op) {
    const bool bit = WordBit(x, op) != Inverse;
    if (How == 0)
        x.Load(bit);
    else if (How == 1)
        x.acc = x.acc && bit;
    else
        x.acc = x.acc || bit;
}

// BOUT writes the rung's state, BSET sets and BRST clears while the rung is on.
template <int Kind> void Coil(Execution& x, const Operation& op) {
    if (Kind != 0 && !x.acc)
        return;
    std::uint32_t mask = 0;
    if (!TakeBit(x, op, mask))
        return;
    const std::uint32_t v = x.s.Value(op.ops[0], 16);
    const bool on = Kind == 0 ? x.acc : Kind == 1;
    x.s.SetValue(op.ops[0], 16, on ? v | mask : v & ~mask);
}

} // namespace

void AddWordContact(InstructionDefs& out) {
    const auto add = [&](const char* name, Group group, Executor run, const char* text,
                         std::uint8_t flags = FLAG_FLOW) {
        out.push_back({name, group, run, text, flags});
    };
    // The contacts stand with the comparison contacts in the reference.
    add("BLD", Group::Comparison, Contact<0, false>,
        "Starts a rung with bit n (0 to 15) of the word; another n stops the controller with error 6502.");
    add("BLDI", Group::Comparison, Contact<0, true>, "Starts a rung with the inverse of bit n of the word.");
    add("BAND", Group::Comparison, Contact<1, false>, "ANDs the rung with bit n of the word.");
    add("BANI", Group::Comparison, Contact<1, true>, "ANDs the rung with the inverse of bit n of the word.");
    add("BOR", Group::Comparison, Contact<2, false>, "ORs the rung with bit n of the word.");
    add("BORI", Group::Comparison, Contact<2, true>, "ORs the rung with the inverse of bit n of the word.");
    add("BSET", Group::WordContact, Coil<1>, "While the rung is on, sets bit n (0 to 15) of the word.",
        FLAG_NONE);
    add("BRST", Group::WordContact, Coil<2>, "While the rung is on, clears bit n of the word.", FLAG_NONE);
    add("BOUT", Group::WordContact, Coil<0>, "Writes the rung's state to bit n of the word.");
}

} // namespace Sim
