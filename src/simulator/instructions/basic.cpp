// Contacts, coils, the logic stack and edges.
#include "groups.h"

namespace Sim {

namespace {

void Ld(Execution& x, const Operation& op) {
    x.Load(x.s.Bit(op.ops[0]));
}
void Ldi(Execution& x, const Operation& op) {
    x.Load(!x.s.Bit(op.ops[0]));
}
// With the rung already off the bit is not read at all; Or skips the read in the same way when the
// rung is on.
void And(Execution& x, const Operation& op) {
    x.acc = x.acc && x.s.Bit(op.ops[0]);
}
void Ani(Execution& x, const Operation& op) {
    x.acc = x.acc && !x.s.Bit(op.ops[0]);
}
void Or(Execution& x, const Operation& op) {
    x.acc = x.acc || x.s.Bit(op.ops[0]);
}
void Ori(Execution& x, const Operation& op) {
    x.acc = x.acc || !x.s.Bit(op.ops[0]);
}

// An edge contact: rising when the contact came on since the operation last looked, falling when it went
// off; then loaded, ANDed or ORed as its name says.
template <bool Rise, int How> void EdgeContact(Execution& x, const Operation& op) {
    std::uint32_t& before = x.State(op)[0];
    // The bit is read and remembered whatever the rung's state is, so an ANDP on a rung that is
    // off still uses up the edge. For a rising contact, before 0 and now 1 is a hit; in the next
    // call before is 1 and the hit is gone.
    const bool now = x.s.Bit(op.ops[0]);
    const bool hit = Rise ? now && !before : before && !now;
    before = now;
    if (How == 0)
        x.Load(hit);
    else if (How == 1)
        x.acc = x.acc && hit;
    else
        x.acc = x.acc || hit;
}

template <bool Rise> void EdgeOfRung(Execution& x, const Operation& op) {
    std::uint32_t& before = x.State(op)[0];
    // The state has to be copied before acc is replaced by the pulse. If the pulse were remembered
    // instead, a rung held on would fire again in every second call.
    const bool now = x.acc;
    x.acc = Rise ? now && !before : before && !now;
    before = now;
}

template <bool Rise> void EdgeCoil(Execution& x, const Operation& op) {
    std::uint32_t& before = x.State(op)[0];
    const bool now = x.acc;
    // Written in each call, on or off, which is what ends the pulse one call later. The rung's
    // state is left as it was for what follows.
    x.s.SetBit(op.ops[0], Rise ? now && !before : before && !now);
    before = now;
}

// A step of a step ladder hands over to the step it sets or drives.
void LeaveStep(Execution& x, const Ref& target) {
    // Acts only inside a step ladder and with the rung on. The target is compared with the current
    // step because a step that drives itself must stay on: with stlStep 20, driving S21 clears bit
    // 20 of the step area, driving S20 clears nothing.
    if (x.stlStep != kNoTarget && x.acc && target.kind == Ref::Element && target.area == AREA_S &&
        x.s.Reach(target) != x.stlStep)
        x.s.Memory().Bits(AREA_S)[x.stlStep] = 0;
}

void Out(Execution& x, const Operation& op) {
    const Ref& target = op.ops[0];
    // The second operand is the preset. A timer or counter given without one is not timed or
    // counted but goes on to the plain bit write below; any other form with two operands fails.
    if (op.count == 2 && target.kind == Ref::Element && (target.area == AREA_T || target.area == AREA_C)) {
        RunTimerOrCounter(x, op, false);
        return;
    }
    if (op.count != 1)
        return x.Fail(OPERROR_OPERAND);
    // LeaveStep looks at the rung itself, so an OUT that is off writes its bit without ending the
    // current step.
    LeaveStep(x, target);
    x.s.SetBit(target, x.acc);
}

void Set(Execution& x, const Operation& op) {
    if (!x.acc)
        return;
    LeaveStep(x, op.ops[0]);
    x.s.SetBit(op.ops[0], true);
}

void Rst(Execution& x, const Operation& op) {
    if (!x.acc)
        return;
    // Timers and counters are picked out first, as they hold more than a bit. An element outside
    // the bit areas is cleared as a 16-bit word; whatever remains, such as a single bit of a word,
    // is turned off as a bit.
    const Ref& a = op.ops[0];
    if (a.kind == Ref::Element && (a.area == AREA_T || a.area == AREA_C))
        ResetTimerOrCounter(x, a.area, x.s.Reach(a));
    else if (a.kind == Ref::Element && !ElementMemory::IsBitArea(a.area))
        x.s.SetValue(a, 16, 0);
    else
        x.s.SetBit(a, false);
}

void Inv(Execution& x, const Operation&) {
    x.acc = !x.acc;
}
void Anb(Execution& x, const Operation&) {
    // The decrement takes effect before the mask, so blockTop 2 becomes 1 and blocks[1] is used.
    // The pop must stand left of the operator: with acc first, a rung that is off would skip it
    // and leave the block on the stack. Orb depends on the same order.
    x.acc = x.blocks[--x.blockTop & 31] && x.acc;
}
void Orb(Execution& x, const Operation&) {
    x.acc = x.blocks[--x.blockTop & 31] || x.acc;
}
// mpsTop is both the number of states pushed and the index of the next free place, so the first
// push fills mps[0]. The limit is tested before the write, and a failed push leaves stack and rung
// unchanged.
void Mps(Execution& x, const Operation&) {
    if (x.mpsTop == kLogicStackLimit)
        return x.Fail(OPERROR_LOGIC_STACK);
    x.mps[std::size_t(x.mpsTop++)] = x.acc;
}
void Mrd(Execution& x, const Operation&) {
    if (x.mpsTop == 0)
        return x.Fail(OPERROR_LOGIC_STACK);
    // The top stays in place, so several branches can start from the same pushed state until Mpp
    // removes it.
    x.acc = x.mps[std::size_t(x.mpsTop - 1)];
}
void Mpp(Execution& x, const Operation&) {
    if (x.mpsTop == 0)
        return x.Fail(OPERROR_LOGIC_STACK);
    x.acc = x.mps[std::size_t(--x.mpsTop)];
}
void Nop(Execution&, const Operation&) {}

} // namespace

void AddBasic(InstructionDefs& out) {
    // Gives its entries FLAG_FLOW; SET and RST are pushed directly because they go without it. An
    // instruction that uses State(op)[0], as the edge ones do, has to ask for its state word here.
    const auto add = [&](const char* name, Executor run, const char* text, std::uint8_t stateWords = 0) {
        out.push_back({name, Group::Basic, run, text, FLAG_FLOW, stateWords});
    };
    add("LD", Ld,
        "Starts a rung or a block with the state of the bit (an element, a word bit or an indexed bit).");
    add("LDI", Ldi, "Starts a rung or a block with the inverse of the bit.");
    add("AND", And, "The rung's state AND the bit.");
    add("ANI", Ani, "The rung's state AND NOT the bit.");
    add("OR", Or, "The rung's state OR the bit.");
    add("ORI", Ori, "The rung's state OR NOT the bit.");
    out.push_back(
        {"OUT", Group::Basic, Out,
         "Writes the rung's state to the bit. With a timer and its preset it times as TON does, with a "
         "counter and its preset it counts as CTU does. Inside a step ladder, driving another step "
         "turns the current step off.",
         FLAG_FLOW});
    out.push_back(
        {"SET", Group::Basic, Set,
         "Turns the bit on while the rung is on; inside a step ladder setting another step turns the "
         "current step off."});
    out.push_back(
        {"RST", Group::Basic, Rst,
         "While the rung is on: turns the bit off, clears a word, or resets a timer or counter (its "
         "bit, its value and the time it gathered)."});
    add("ANB", Anb, "ANDs the block before with the rung's state.");
    add("ORB", Orb, "ORs the block before with the rung's state.");
    add("INV", Inv, "Inverts the rung's state.");
    add("NOP", Nop, "Does nothing.");
    add("MPS", Mps, "Pushes the rung's state; more than 11 levels stop the controller with error 6507.");
    add("MRD", Mrd, "Reads the state last pushed; with nothing pushed, error 6507.");
    add("MPP", Mpp, "Pops the state last pushed; with nothing pushed, error 6507.");
    add("EU", EdgeOfRung<true>, "On for one scan when the rung's state turns on.", 1);
    add("ED", EdgeOfRung<false>, "On for one scan when the rung's state turns off.", 1);
    add("LDP", EdgeContact<true, 0>, "Starts a rung on for one scan when the bit turns on.", 1);
    add("LDF", EdgeContact<false, 0>, "Starts a rung on for one scan when the bit turns off.", 1);
    add("ANDP", EdgeContact<true, 1>, "ANDs the rising edge of the bit.", 1);
    add("ANDF", EdgeContact<false, 1>, "ANDs the falling edge of the bit.", 1);
    add("ORP", EdgeContact<true, 2>, "ORs the rising edge of the bit.", 1);
    add("ORF", EdgeContact<false, 2>, "ORs the falling edge of the bit.", 1);
    out.push_back({"PLP", Group::Basic, EdgeCoil<true>,
                   "Turns the bit on for one scan when the rung turns on.", FLAG_FLOW, 1});
    out.push_back({"PLF", Group::Basic, EdgeCoil<false>,
                   "Turns the bit on for one scan when the rung turns off.", FLAG_FLOW, 1});
}

} // namespace Sim
