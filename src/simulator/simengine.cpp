/*
 * Decodes the user code into one flat array of operations and runs it scan by scan. Load lays out
 * the units and the instructions structured text calls, then resolves labels, unit names and
 * argument lists in later passes, because a jump may point forward. Scan advances the simulated
 * processes, axes and counters, then takes raised events, timed interrupts and the main program
 * through Execute, the loop that units called from structured text or with arguments enter again.
 * All of them share the scanner's fault, the instruction state words and one watchdog deadline.
 * Load has to come before Scan, which returns at once on an empty program.
 */
#include "simengine.h"

#include "instructions/instructiontable.h"
#include "simscanner.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <map>
#include <string>

namespace Sim {

namespace {

// Folds names so that label and unit lookups ignore case. The cast matters because toupper is
// undefined for negative char values, which bytes above 127 can be.
std::string Upper(std::string s) {
    for (char& c : s)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// Operations of the engine's own, beside the table's instructions.
void UnitEnd(Execution& x, const Operation&) {
    x.Leave();
}
void Unsupported(Execution& x, const Operation&) {
    x.Fail(OPERROR_UNSUPPORTED);
}
// Here op.target is a place in m_st, not an operation. The fault's step and element come from
// inside the structured text, so they are handed over for Execute to report instead of this
// operation's own step.
void TextUnit(Execution& x, const Operation& op) {
    const ScanFault fault = x.engine.RunTextUnit(x.s, op.target);
    if (fault.code != OPERROR_NONE) {
        x.faultStep = fault.step;
        x.faultElement = fault.element;
        x.Fail(fault.code);
    }
}
// Here op.target is a place in m_argumentCalls, set by Load. A fault with step kNoTarget arose
// while moving an argument, outside any step of the called unit, so it is charged to the step of
// the CALL itself.
void CallArguments(Execution& x, const Operation& op) {
    if (!x.acc)
        return;
    const ScanFault fault = x.engine.CallWithArguments(x.s, op.target);
    if (fault.code != OPERROR_NONE) {
        x.faultStep = fault.step != kNoTarget ? fault.step : op.step;
        x.faultElement = fault.element;
        x.Fail(fault.code);
    }
}

// A parameter's value moved between two elements at its width (0: the element's bit or word).
void Move(Scanner& s, const Ref& from, const Ref& to, std::uint8_t width) {
    // Width 0 leaves the choice to the elements: a bit of a word on either side, or a destination
    // in a bit area, makes it a bit move, and anything else moves 16 bits. A non-zero width moves
    // 32 bits whatever the elements are.
    const bool bit = width == 0 && (from.kind == Ref::WordBit || to.kind == Ref::WordBit ||
                                    (to.kind == Ref::Element && ElementMemory::IsBitArea(to.area)));
    if (bit)
        s.SetBit(to, s.Bit(from));
    else
        s.SetValue(to, width == 0 ? 16 : 32, s.Value(from, width == 0 ? 16 : 32));
}

} // namespace

Engine::Engine() {
    m_state.timerUs.assign(kAreaElements, 0);
    m_state.counterInput.assign(kAreaElements, 0);
}

// Builds everything in locals and moves it into the members at the end. The vectors ops, defs,
// targets and moreAt run in parallel, one entry per operation, so an operation may be added only
// through push or own.
void Engine::Load(const ucd::UserCode& code, const std::vector<ucd::UnitEntry>& unitTable) {
    std::vector<Operation> ops;
    std::vector<const InstructionDef*> defs;     // each operation's entry, null for the engine's own
    std::map<std::string, std::uint32_t> labels; // label as written ("P0", "L1") -> operation
    std::map<std::string, std::uint32_t> units;  // unit name -> first operation
    std::map<std::string, int> unitPlaces;       // unit name -> its place in the user code
    std::vector<std::uint32_t> unitStarts;
    std::vector<std::string> targets; // a jump's or call's operand, by operation
    std::vector<std::string> texts;   // operands that are no element or number: text constants
    std::vector<Ref> more;            // operands past the fourth
    std::vector<std::size_t> moreAt;  // by operation: where its operands past the fourth start in more
    std::uint32_t stateWords = 0;
    std::vector<StProgram> st;
    std::vector<Operation> stCalls;
    for (std::size_t i = 0; i < code.units.size(); ++i)
        unitPlaces.emplace(Upper(code.units[i].name), int(i));
    const StProgram::UnitLookup unitOf = [&](const std::string& name) {
        const auto it = unitPlaces.find(Upper(name));
        return it == unitPlaces.end() ? -1 : it->second;
    };
    // Gives each instruction its own run of state words: with two words for the first and one for
    // the second, their slots are 0 and 2 and the total is 3. An operation without a table entry
    // takes none and faults when reached.
    const auto push = [&](Operation op, const InstructionDef* def, std::string target = {}) {
        op.run = def ? def->run : Unsupported;
        if (def) {
            op.slot = stateWords;
            stateWords += def->stateWords;
        }
        ops.push_back(op);
        defs.push_back(def);
        targets.push_back(std::move(target));
        moreAt.push_back(SIZE_MAX);
    };
    // The null definition keeps these operations out of the jump and call passes below, which
    // would otherwise overwrite their target.
    const auto own = [&](Executor run, std::uint32_t step, std::uint32_t target = 0) {
        Operation op;
        op.run = run;
        op.step = step;
        op.target = target;
        ops.push_back(op);
        defs.push_back(nullptr);
        targets.emplace_back();
        moreAt.push_back(SIZE_MAX);
    };
    for (const ucd::CodeUnit& unit : code.units) {
        units[Upper(unit.name)] = std::uint32_t(ops.size());
        unitStarts.push_back(std::uint32_t(ops.size()));
        for (const ucd::StProgram& program : code.stPrograms) {
            if (program.unitName != unit.name)
                continue;
            // A tree that cannot be decoded does not fail the load; its unit gets an operation
            // that faults once it is reached. stCalls gathers the calls of all programs, and
            // RunInstruction later finds a call by its place in that order.
            if (StProgram decoded; decoded.Decode(program.tree, unitOf, stCalls)) {
                own(TextUnit, unit.firstStep, std::uint32_t(st.size()));
                st.push_back(std::move(decoded));
            } else {
                own(Unsupported, unit.firstStep);
            }
        }
        for (std::uint32_t s = unit.firstStep; s < unit.firstStep + unit.stepCount; ++s) {
            const ucd::Step& step = code.steps[s];
            Operation op;
            op.step = s;
            op.code = step.code;
            const InstructionDef* def = InstructionOfCode(step.code);
            // Too many operands turn the step into an unsupported operation, and the clamped count
            // keeps the excess from being decoded.
            if (step.operands.size() > kMaxOperands)
                def = nullptr;
            op.count = std::uint8_t(std::min(step.operands.size(), kMaxOperands));
            const std::size_t firstMore = more.size();
            for (std::size_t i = 0; i < op.count; ++i) {
                const Ref r = DecodeOperand(step.operands[i], [&](const std::string& text) {
                    // A local variable (#name) is the unit's own: two units may use the same name.
                    texts.push_back(text.starts_with('#') ? unit.name + text : text);
                    return std::uint32_t(texts.size() - 1);
                });
                if (i < op.ops.size())
                    op.ops[i] = r;
                else
                    more.push_back(r);
            }
            const std::string first = op.count ? Upper(ucd::OperandText(step.operands[0])) : std::string();
            // The index is taken before push, so a label leads to its own operation and execution
            // goes on from there.
            if (def && (def->flags & FLAG_LABEL) && op.count == 1)
                labels[first] = std::uint32_t(ops.size());
            push(op, def, def && (def->flags & (FLAG_JUMP | FLAG_CALL)) ? first : std::string());
            // An index is kept rather than a pointer, because more still grows and may move its
            // storage.
            if (more.size() > firstMore)
                moreAt.back() = firstMore;
        }
        // Without this end Execute would run on into the next unit. Its step is one past the
        // unit's last.
        own(UnitEnd, unit.firstStep + unit.stepCount);
    }
    // Each instruction that structured text calls runs on its own, followed by a unit end; contacts,
    // coils and flow have no meaning there.
    std::vector<std::uint32_t> callStarts;
    for (const Operation& op : stCalls) {
        callStarts.push_back(std::uint32_t(ops.size()));
        const InstructionDef* def = InstructionOfCode(op.code);
        // Flow instructions lose their definition here and so become unsupported operations.
        push(op, def && !(def->flags & FLAG_FLOW) ? def : nullptr);
        own(UnitEnd, op.step);
    }
    // Jumps and calls reach a label or, for a call, a unit by its name.
    for (std::size_t i = 0; i < ops.size(); ++i) {
        if (!defs[i] || !(defs[i]->flags & (FLAG_JUMP | FLAG_CALL)))
            continue;
        Operation& op = ops[i];
        op.target = kNoTarget;
        if (op.count < 1)
            continue;
        // A label wins over a unit of the same name, and a jump cannot reach a unit. What matches
        // neither keeps kNoTarget.
        if (const auto it = labels.find(targets[i]); it != labels.end())
            op.target = it->second;
        else if (const auto unit = units.find(targets[i]);
                 (defs[i]->flags & FLAG_CALL) && unit != units.end())
            op.target = unit->second;
    }
    // A CALL of a unit with parameters hands them its operands after the unit's name, in their order.
    std::map<std::string, const ucd::UnitParameters*> parameterTables;
    for (const ucd::UnitParameters& table : code.parameters)
        parameterTables.emplace(Upper(table.unitName), &table);
    std::vector<ArgumentCall> argumentCalls;
    for (std::size_t i = 0; i < ops.size(); ++i) {
        Operation& op = ops[i];
        const auto table = parameterTables.find(targets[i]);
        const auto place = unitPlaces.find(targets[i]);
        // Comparing op.target with the unit's first operation leaves out a CALL that was resolved
        // to a label of the same name; that one stays a plain call.
        if (!defs[i] || !(defs[i]->flags & FLAG_CALL) || op.count < 2 || table == parameterTables.end() ||
            place == unitPlaces.end() || op.target != units[targets[i]])
            continue;
        ArgumentCall call{std::uint32_t(place->second), {}};
        // Operand 0 is the unit's name, so parameter k takes operand k + 1. The shorter list ends
        // the pairing: a name with two operands fills two of three parameters and leaves the third
        // as it is.
        for (std::size_t k = 0; k + 1 < op.count && k < table->second->parameters.size(); ++k) {
            const ucd::Parameter& parameter = table->second->parameters[k];
            call.arguments.push_back({DecodeOperand(parameter.element, [](const std::string&) { return 0u; }),
                                      op.ops[k + 1], parameter.direction, parameter.width});
        }
        op.run = CallArguments;
        // From here on the target is a place in argumentCalls, no longer an operation.
        op.target = std::uint32_t(argumentCalls.size());
        argumentCalls.push_back(std::move(call));
    }
    m_timed = {};
    m_eventStarts.fill(UINT32_MAX);
    for (const ucd::UnitEntry& entry : unitTable) {
        const int place = unitOf(entry.name);
        if (entry.kind != ucd::UNIT_INTERRUPT || place < 0 || entry.number < 0 ||
            entry.number >= kInterruptEvents)
            continue;
        const std::uint32_t start = unitStarts[std::size_t(place)];
        // A timed event's number less kFirstTimedEvent is its place in m_timed. It gets no entry
        // in m_eventStarts, so RaiseInterruptEvent ignores it and its period alone runs it.
        if (const int timed = entry.number - kFirstTimedEvent; timed >= 0 && timed < kTimedInterrupts)
            m_timed[std::size_t(timed)].start = start;
        else
            m_eventStarts[std::size_t(entry.number)] = start;
    }
    m_more = std::move(more);
    // Pointers into m_more are taken only now that it has its final storage; they hold until the
    // next Load replaces m_ops and m_more together.
    for (std::size_t i = 0; i < ops.size(); ++i)
        if (moreAt[i] != SIZE_MAX)
            ops[i].more = m_more.data() + moreAt[i];
    m_ops = std::move(ops);
    m_st = std::move(st);
    m_texts = std::move(texts);
    m_unitStarts = std::move(unitStarts);
    m_stCalls = std::move(callStarts);
    m_argumentCalls = std::move(argumentCalls);
    m_state.words.assign(stateWords, 0);
    m_mainStart = 0;
    Restart();
}

void Engine::Restart() {
    m_state.interruptsOn = false;
    m_state.motion.Restart();
    m_state.sockets.CloseAll();
    m_state.encoders.clear();
    for (TimedInterrupt& timed : m_timed)
        timed.gatheredUs = 0;
    // Events raised before the restart are dropped, so their routines do not run in the first scan
    // after it.
    m_raised.fill(false);
    m_inputsSeen = -1;
    m_io.Reset();
    std::fill(m_state.words.begin(), m_state.words.end(), 0);
    std::fill(m_state.counterInput.begin(), m_state.counterInput.end(), 0);
    m_state.pointers.clear();
    for (std::uint32_t n = 0; n < m_state.timerUs.size(); ++n)
        if (!TimerKindOf(n).retentive)
            m_state.timerUs[n] = 0;
}

void Engine::SetPlants(const std::vector<PlantSpec>& specs) {
    std::vector<Plant> plants;
    for (const PlantSpec& spec : specs) {
        // A match is copied, not moved, because a later spec with the same text must still find it
        // in m_plants. Both then start from the same state and go on separately.
        const auto same = std::find_if(m_plants.begin(), m_plants.end(),
                                       [&](const Plant& p) { return p.Spec().text == spec.text; });
        plants.push_back(same != m_plants.end() ? *same : Plant(spec));
    }
    m_plants = std::move(plants);
}

ScanFault Engine::Scan(ElementMemory& memory, std::uint32_t elapsedUs, std::chrono::milliseconds watchdog) {
    if (m_ops.empty())
        return {};
    for (Plant& plant : m_plants)
        plant.Step(memory, elapsedUs);
    m_state.motion.Advance(elapsedUs);
    // The engine is passed along so that an event raised here is run by RunRaisedEvents in this
    // same scan.
    m_io.Advance(memory, elapsedUs, *this);
    m_state.watchdog = watchdog;
    // One deadline covers the interrupt routines and the main program together.
    m_state.deadline = std::chrono::steady_clock::now() + watchdog;
    m_depth = 0;
    Scanner s(memory, elapsedUs);
    if (const ScanFault fault = RunRaisedEvents(s); fault.code != OPERROR_NONE)
        return fault;
    // Timed interrupts run at the start of the scan, as often as their periods passed since the last.
    for (std::size_t k = 0; k < m_timed.size() && m_state.interruptsOn; ++k) {
        TimedInterrupt& timed = m_timed[k];
        // The period is read anew in each scan, so the program can change it while running. It is
        // in milliseconds; zero stops the interrupt and drops its gathered time.
        const std::uint32_t periodUs = std::uint32_t(memory.Words(AREA_SD)[kSdTimedPeriod + k]) * 1000;
        if (timed.start == UINT32_MAX || periodUs == 0) {
            timed.gatheredUs = 0;
            continue;
        }
        // The cap keeps a long pause from causing a burst of more than kTimedCatchUp runs. Below
        // the cap the remainder carries over: with a period of 10 ms and 25 ms gathered the
        // routine runs twice and 5 ms stay for the next scan.
        timed.gatheredUs =
            std::min<std::uint64_t>(timed.gatheredUs + elapsedUs, std::uint64_t(periodUs) * kTimedCatchUp);
        for (; timed.gatheredUs >= periodUs && m_state.interruptsOn; timed.gatheredUs -= periodUs)
            if (const ScanFault fault = Execute(s, timed.start, false); fault.code != OPERROR_NONE)
                return fault;
    }
    return Execute(s, m_mainStart, false);
}

void Engine::RaiseInterruptEvent(int number) {
    if (number >= 0 && number < kInterruptEvents && m_eventStarts[std::size_t(number)] != UINT32_MAX)
        m_raised[std::size_t(number)] = true;
}

ScanFault Engine::RunRaisedEvents(Scanner& s) {
    int inputs = 0;
    for (int n = 0; n < kEdgeInterruptInputs; ++n)
        inputs |= int(s.Memory().Bits(AREA_X)[n] != 0) << n;
    // The first scan after a load or RUN takes the inputs as they stand: no edge came before it.
    if (m_inputsSeen >= 0) {
        for (int n = 0; n < kEdgeInterruptInputs; ++n) {
            // Compares one input's bit in both snapshots. If the last scan found 5 (X0 and X2 on)
            // and this one finds 4, only X0 differs and has fallen, so event
            // kFirstFallingEdgeEvent + 0 is raised.
            const int now = inputs >> n & 1, before = m_inputsSeen >> n & 1;
            if (now != before)
                RaiseInterruptEvent(now ? n : kFirstFallingEdgeEvent + n);
        }
    }
    m_inputsSeen = inputs;
    for (std::size_t n = 0; n < m_raised.size(); ++n) {
        // The flag is cleared even while interrupts are off, so such an event is lost rather than
        // postponed. Clearing it before the run lets a routine raise its own event again for the
        // next scan.
        if (!std::exchange(m_raised[n], false) || !m_state.interruptsOn)
            continue;
        if (const ScanFault fault = Execute(s, m_eventStarts[n], false); fault.code != OPERROR_NONE)
            return fault;
    }
    return {};
}

ScanFault Engine::CallUnit(Scanner& s, std::uint32_t unit) {
    // m_depth bounds the recursion of Execute through CallUnit on the host's stack; Scan sets it
    // back to 0.
    if (unit >= m_unitStarts.size() || m_depth == kCallNestingLimit)
        return {OPERROR_CALL, 0};
    ++m_depth;
    const ScanFault fault = Execute(s, m_unitStarts[unit], false);
    --m_depth;
    return fault;
}

ScanFault Engine::CallWithArguments(Scanner& s, std::uint32_t call) {
    const ArgumentCall& c = m_argumentCalls[call];
    // IN and IN_OUT values go in first. The first fault stops further moves, and after a failed
    // call nothing is copied back, so the caller's elements keep their values.
    for (const Argument& a : c.arguments)
        if (a.direction != ucd::PARAMETER_OUT && !s.fault)
            Move(s, a.value, a.parameter, a.width);
    if (s.fault)
        return {s.fault, kNoTarget};
    if (const ScanFault fault = CallUnit(s, c.unit); fault.code != OPERROR_NONE)
        return fault;
    for (const Argument& a : c.arguments)
        if (a.direction != ucd::PARAMETER_IN && !s.fault)
            Move(s, a.parameter, a.value, a.width);
    return {s.fault, kNoTarget};
}

ScanFault Engine::RunInstruction(Scanner& s, std::uint32_t call) {
    // Starts with the logic state on, since no contact comes before the instruction to switch it
    // on.
    return Execute(s, m_stCalls[call], true);
}

ScanFault Engine::Execute(Scanner& s, std::uint32_t start, bool power) {
    const Operation* const ops = m_ops.data();
    Execution x(s, m_state, *this, ops, power, start != m_mainStart);
    // Straight on, an operation costs its call and one look at where to go. Only jumps keep a unit running:
    // the watchdog is looked at every 256 jumps, and at the end of a unit of more than 256 operations.
    constexpr std::ptrdiff_t kWatchdogEvery = 256;
    const auto overrun = [&] { return std::chrono::steady_clock::now() > m_state.deadline; };
    std::ptrdiff_t jumps = 0;
    const Operation* op = ops + start;
    for (;;) {
        // One test of both, not two branches, on the way to the next operation.
        for (;; ++op) {
            op->run(x, *op);
            if ((s.fault != OPERROR_NONE) | (x.flow != Execution::kStraightOn))
                break;
        }
        // A fault goes before any jump requested by the same operation. A step set by the
        // executor, as for structured text, wins over the operation's own.
        if (s.fault)
            return {s.fault, x.faultStep != kNoTarget ? x.faultStep : op->step, x.faultElement};
        // Flow holds an operation's index or kLeave. It is reset here, or the next operation would
        // seem to jump again.
        if (const std::uint32_t flow = std::exchange(x.flow, Execution::kStraightOn);
            flow != Execution::kLeave) {
            op = ops + flow;
            if (++jumps % kWatchdogEvery == 0 && overrun())
                return {OPERROR_WATCHDOG, op->step};
        } else if (x.callTop > 0) {
            // The unit's end returns to the operation saved by the latest call within this
            // Execute; only with no call left does Execute itself end.
            op = ops + x.calls[std::size_t(--x.callTop)];
        } else {
            // The distance from the start decides whether the clock is read: a unit from operation
            // 100 to 400 is checked, one from 100 to 300 is not.
            return op - ops - start > kWatchdogEvery && overrun() ? ScanFault{OPERROR_WATCHDOG, op->step}
                                                                  : ScanFault{};
        }
    }
}

} // namespace Sim
