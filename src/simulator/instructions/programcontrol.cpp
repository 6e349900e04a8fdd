// Jumps, calls, loops, master control, step ladders, interrupts and the watchdog.
#include "groups.h"

#include <algorithm>
#include <chrono>

namespace Sim {

namespace {

// Latches the step bit as it stands at this moment: a step set or reset further down does not
// alter stlBus until the next STL. The accumulator is on only when both the step and the master
// control are on, so a step inside an inactive master control stays dead.
void Stl(Execution& x, const Operation& op) {
    const std::uint32_t n = x.s.Reach(op.ops[0]);
    x.stlStep = n;
    x.stlBus = x.s.Memory().Bits(AREA_S)[n] != 0;
    x.acc = x.stlBus && x.mcBus;
}
// Puts back the neutral state: with stlBus true the ladder no longer holds anything off. mcBus is
// not touched, so a master control around the ladder goes on.
void Ret(Execution& x, const Operation&) {
    x.stlStep = kNoTarget;
    x.stlBus = true;
}

// An MC or MCR without operands uses level 0. Fail does not leave this function, so a level that
// is too high is also cut to the last index; Mc and Mcr index mcSaved with the result unchecked.
std::uint32_t McLevel(Execution& x, const Operation& op) {
    const std::uint32_t level = op.count ? op.ops[0].number : 0;
    if (level >= x.mcSaved.size())
        x.Fail(OPERROR_OPERAND);
    return std::min<std::uint32_t>(level, std::uint32_t(x.mcSaved.size() - 1));
}
void Mc(Execution& x, const Operation& op) {
    const std::uint32_t level = McLevel(x, op);
    // The bus has to be saved before it is narrowed below, or MCR would restore the narrowed
    // state.
    x.mcSaved[level] = x.mcBus;
    if (op.count > 1)
        x.s.SetBit(op.ops[1], x.acc);
    // The bus can only go from on to off here, so an inner MC cannot wake rungs that an outer one
    // holds off.
    x.mcBus = x.mcBus && x.acc;
}
// Restores what the bus was before the MC of the same level. With the bus on, MC 0 on a dead rung
// saves true and turns it off, MC 1 inside saves false; MCR 1 gives false again and MCR 0 gives
// true.
void Mcr(Execution& x, const Operation& op) {
    x.mcBus = x.mcSaved[McLevel(x, op)];
}

void Nothing(Execution&, const Operation&) {}

void Ei(Execution& x, const Operation&) {
    x.mem.interruptsOn = true;
}
void Di(Execution& x, const Operation&) {
    x.mem.interruptsOn = false;
}
// Only raises a request; the operations after it in the scan still run.
void Stop(Execution& x, const Operation&) {
    if (x.acc)
        x.mem.stopRequested = true;
}

// Counts from now and not from the old deadline, so several WDTs do not add up, and it ignores the
// rung: with a watchdog of 200 ms, a WDT at 150 ms moves the deadline to 350 ms.
void Wdt(Execution& x, const Operation&) {
    x.mem.deadline = std::chrono::steady_clock::now() + x.mem.watchdog;
}

void Jump(Execution& x, const Operation& op, bool call) {
    if (!x.acc)
        return;
    // Tested after the rung, so a missing label is an error only once the jump is really taken.
    if (op.target == kNoTarget)
        return x.Fail(OPERROR_CALL);
    if (call) {
        // Checked before the push, which keeps callTop a valid index for the write below.
        if (x.callTop == kCallNestingLimit)
            return x.Fail(OPERROR_CALL);
        x.calls[std::size_t(x.callTop++)] = x.Following(op);
    }
    x.JumpTo(op.target);
}
void Cj(Execution& x, const Operation& op) {
    Jump(x, op, false);
}
void Call(Execution& x, const Operation& op) {
    Jump(x, op, true);
}

// A return leaves the call it runs in; outside a call only an interrupt routine or a called unit may
// return.
void Return(Execution& x, const Operation&) {
    if (x.callTop == 0 && !x.routine)
        return x.Fail(OPERROR_CALL);
    x.Leave();
}
void ReturnIf(Execution& x, const Operation& op) {
    if (x.acc)
        Return(x, op);
}
// Leaves like Return but without its check, so it is no error in the main program.
void End(Execution& x, const Operation&) {
    x.Leave();
}
void EndIf(Execution& x, const Operation&) {
    if (x.acc)
        x.Leave();
}

void For(Execution& x, const Operation& op) {
    if (x.loopTop == kForNestingLimit)
        return x.Fail(OPERROR_FOR_NESTING);
    // The loop starts at the operation after the FOR, so the count is read once on entry and a
    // change inside the loop has no effect. A count of 0 or below becomes 1.
    x.loops[std::size_t(x.loopTop++)] = {x.Following(op), std::max(1, x.s.Int(op.ops[0], 16))};
}
void Next(Execution& x, const Operation&) {
    if (x.loopTop == 0)
        return x.Fail(OPERROR_FOR_NESTING);
    Execution::Loop& loop = x.loops[std::size_t(x.loopTop - 1)];
    // With a count of 3, NEXT takes left to 2 and to 1, jumping back each time, then to 0 and
    // drops the loop: three passes. The top entry is always the innermost open loop.
    if (--loop.left > 0)
        x.JumpTo(loop.start);
    else
        --x.loopTop;
}

} // namespace

void AddProgramControl(InstructionDefs& out) {
    // Flags passed by a caller replace the default, so they have to name FLAG_FLOW again.
    const auto add = [&](const char* name, Executor run, const char* text, std::uint8_t flags = FLAG_FLOW) {
        out.push_back({name, Group::ProgramControl, run, text, flags});
    };
    add("LBL", Nothing, "Marks the place a CJ or CALL of its label reaches.", FLAG_FLOW | FLAG_LABEL);
    add("SBR", Nothing, "Marks the start of a subroutine that CALL reaches.", FLAG_FLOW | FLAG_LABEL);
    add("CJ", Cj,
        "While the rung is on, goes on at its label; a label that no LBL carries stops the controller with "
        "error 6506.",
        FLAG_FLOW | FLAG_JUMP);
    add("CALL", Call,
        "While the rung is on, runs the subroutine or unit of its name and comes back; the operands after "
        "the name fill the unit's IN, OUT and IN_OUT variables in their order, the inputs before it runs, "
        "the outputs after. More than 16 calls nested, or no such label or unit, stop the controller with "
        "error 6506.",
        FLAG_FLOW | FLAG_CALL);
    add("SRET", Return, "Returns from a subroutine; outside one, error 6506.");
    add("CSRET", ReturnIf, "Returns from a subroutine while the rung is on.");
    add("IRET", Return, "Ends an interrupt routine.");
    add("CIRET", ReturnIf, "Ends an interrupt routine while the rung is on.");
    add("FEND", End, "Ends the main program (or the call it runs in).");
    add("CFEND", EndIf, "Ends the main program while the rung is on.");
    add("END", End, "Ends the program.");
    add("FOR", For,
        "Repeats the steps up to its NEXT the given number of times (at least once); more than 5 loops "
        "nested stop the controller with error 6504.");
    add("NEXT", Next, "Closes a FOR loop; without a FOR, error 6504.");
    add("MC", Mc,
        "Master control: the rungs up to the MCR of its level run on the rung's state; the coil operand "
        "shows it. A level above 7 is error 6502.");
    add("MCR", Mcr, "Ends the master control of its level.");
    add("EI", Ei,
        "Enables the interrupts: the routines of the timed interrupts, of the X0-X7 input edges and of the "
        "high-speed counter events run between scans while enabled.");
    add("DI", Di, "Disables the interrupts: an event that comes while they are disabled is dropped.");
    add("WDT", Wdt, "Starts the watchdog time of the scan again.");
    add("STOP", Stop,
        "While the rung is on, the controller ends the scan it is in and goes to STOP (outputs off, data "
        "kept), as from the PC.");
    add("TRANS", Nothing,
        "Closes the condition of an SFC transition; the compiler turns the transition into the moves between "
        "its steps, so it does nothing of its own.");
    add("STL", Stl, "Starts a step of a step ladder: the rungs after it run while the step (S) is on.");
    add("RET", Ret, "Ends the step ladder.");
}

} // namespace Sim
