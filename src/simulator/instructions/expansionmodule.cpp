// The expansion module group: EXP_READ and EXP_WRITE move registers between the program's elements and an
// extension module's registers, a word each or two (the _D and _R forms, low word first).
#include "groups.h"

namespace Sim {

namespace {

// Checks the slot, the first register and the quantity; the count of module registers they cover.
bool ModuleRange(Execution& x, const Operation& op, int wordsEach, std::int64_t& slot, std::int64_t& first,
                 std::int64_t& words) {
    std::int64_t quantity;
    // The checks stop at the first operand that fails, so that one is reported. The quantity's
    // limit shrinks with the width: of 4096 registers, 4096 single words or 2048 double words.
    if (!ValueIn(x, op.ops[0], 0, 16, 1, kModuleSlots, slot) ||
        !ValueIn(x, op.ops[1], 0, 16, 0, kModuleRegisters - 1, first) ||
        !ValueIn(x, op.ops[3], 0, 16, 1, kModuleRegisters / wordsEach, quantity))
        return false;
    words = quantity * wordsEach;
    // Slot, first register and quantity can each be in range and still run past the end together:
    // first 4090 with 10 words would need registers up to 4099.
    if (ModuleRack::Holds(slot, first, words))
        return true;
    // FailAt names the register holding the bad value, which exists only when the quantity is an
    // element; a constant gets the plain error.
    if (op.ops[3].kind == Ref::Element)
        x.FailAt(OPERROR_VALUE, op.ops[3], 0);
    else
        x.Fail(OPERROR_VALUE);
    return false;
}

// The rung is tested first, so with it off the operands are not even checked. The three variables
// are set only once ModuleRange has returned true, and nothing reads them otherwise.
template <bool Write, int WordsEach> void Move(Execution& x, const Operation& op) {
    std::int64_t slot, first, words;
    if (!x.acc || !ModuleRange(x, op, WordsEach, slot, first, words))
        return;
    ModuleRack& rack = x.mem.modules;
    // Words are copied one by one at the same offset on both sides, which keeps the low word first
    // without any swapping: two double words from register 100 fill D to D+3 from registers 100 to
    // 103. A fault on the way stops the copy, and the words already moved stay.
    for (std::int64_t i = 0; i < words && !x.s.fault; ++i) {
        if constexpr (Write)
            rack.Set(int(slot), int(first + i), std::uint16_t(x.s.Value(op.ops[2], 16, std::uint32_t(i))));
        else
            x.s.SetValue(op.ops[2], 16, rack.Get(int(slot), int(first + i)), std::uint32_t(i));
    }
}

constexpr const char* kRule =
    " The module is its slot, 1 to 16; its registers are 0 to 4095: those a module line of the state "
    "file sets read its values, the others what the program last wrote (0 before). A slot, register or "
    "quantity outside this is error 6508.";

} // namespace

void AddExpansionModule(InstructionDefs& out) {
    // The _D and _R forms share their executors, since both only copy pairs of words and nothing
    // is converted. They differ in name and description alone.
    const struct {
        const char* suffix;
        Executor read;
        Executor write;
        const char* what;
    } forms[] = {
        {"", Move<false, 1>, Move<true, 1>, "n words"},
        {"_D", Move<false, 2>, Move<true, 2>, "n double words (two registers each, low word first)"},
        {"_R", Move<false, 2>, Move<true, 2>, "n reals (two registers each, low word first)"},
    };
    for (const auto& form : forms) {
        // The final 0 asks for no state words: Move keeps nothing between scans and copies again
        // in each scan with the rung on.
        out.push_back({std::string("EXP_READ") + form.suffix, Group::ExpansionModule, form.read,
                       std::string("While the rung is on, reads ") + form.what +
                           " from the module's registers from R into the elements from D." + kRule,
                       FLAG_NONE, 0});
        out.push_back({std::string("EXP_WRITE") + form.suffix, Group::ExpansionModule, form.write,
                       std::string("While the rung is on, writes ") + form.what +
                           " from the elements from D into the module's registers from R, where they stay." +
                           kRule,
                       FLAG_NONE, 0});
    }
}

} // namespace Sim
