#include "simengine.h"

#include "models/codes/instructioncodes.h"
#include "simscanner.h"

#include <algorithm>
#include <bit>
#include <cctype>
#include <cmath>
#include <cstring>
#include <map>
#include <string>

namespace Sim {

namespace {

// Codes of our own, below the shared table's first code.
constexpr std::uint16_t kUnitEnd = 0;
constexpr std::uint16_t kUnsupported = 1;
constexpr std::uint16_t kStRun = 2 + 1000; // a structured-text unit; above every table operation
constexpr std::uint32_t kNoTarget = UINT32_MAX;

int Code(const char* name) {
    return models::InstructionCodeOf(name);
}

std::string Upper(std::string s) {
    for (char& c : s)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// The codes a scan executes, by name; the switch below takes them from here.
enum Op : int {
    LD,
    LDI,
    AND,
    ANI,
    OR,
    ORI,
    OUT,
    SET,
    RST,
    INV,
    ANB,
    ORB,
    MPS,
    MRD,
    MPP,
    NOP,
    LBL,
    SBR,
    EU,
    ED,
    LDP,
    LDF,
    ANDP,
    ANDF,
    ORP,
    ORF,
    PLP,
    PLS,
    PLF,
    STL,
    RET,
    MC,
    MCR,
    CJ,
    FOR,
    NEXT,
    CALL,
    SRET,
    FEND,
    END,
    IRET,
    CSRET,
    CIRET,
    CFEND,
    EI,
    DI,
    WDT,
    MOV,
    RMOV,
    DMOV,
    BMOV,
    FMOV,
    SWAP,
    XCH,
    DXCH,
    ZRST,
    ADD,
    SUB,
    MUL,
    DIV,
    INC,
    DEC,
    NEG,
    DADD,
    DSUB,
    DMUL,
    DDIV,
    DINC,
    DDEC,
    DNEG,
    RADD,
    RSUB,
    RMUL,
    RDIV,
    RNEG,
    WAND,
    WOR,
    WXOR,
    DWAND,
    DWOR,
    DWXOR,
    CMP,
    ZCP,
    DZCP,
    ROL,
    ROR,
    DROL,
    DROR,
    SFTL,
    SFTR,
    BCD,
    DBCD,
    BIN,
    DBIN,
    FLT,
    DFLT,
    INT,
    DINT,
    TON,
    TONR,
    CTU,
    CMP_FIRST, // the comparison contacts follow: LD, AND, OR by width by relation
    OP_COUNT = CMP_FIRST + 54
};
static_assert(OP_COUNT + 2 < kStRun);
constexpr const char* kNames[] = {
    "LD",   "LDI",  "AND",  "ANI",  "OR",   "ORI",   "OUT",   "SET",   "RST",   "INV",  "ANB",  "ORB",
    "MPS",  "MRD",  "MPP",  "NOP",  "LBL",  "SBR",   "EU",    "ED",    "LDP",   "LDF",  "ANDP", "ANDF",
    "ORP",  "ORF",  "PLP",  "PLS",  "PLF",  "STL",   "RET",   "MC",    "MCR",   "CJ",   "FOR",  "NEXT",
    "CALL", "SRET", "FEND", "END",  "IRET", "CSRET", "CIRET", "CFEND", "EI",    "DI",   "WDT",  "MOV",
    "RMOV", "DMOV", "BMOV", "FMOV", "SWAP", "XCH",   "DXCH",  "ZRST",  "ADD",   "SUB",  "MUL",  "DIV",
    "INC",  "DEC",  "NEG",  "DADD", "DSUB", "DMUL",  "DDIV",  "DINC",  "DDEC",  "DNEG", "RADD", "RSUB",
    "RMUL", "RDIV", "RNEG", "WAND", "WOR",  "WXOR",  "DWAND", "DWOR",  "DWXOR", "CMP",  "ZCP",  "DZCP",
    "ROL",  "ROR",  "DROL", "DROR", "SFTL", "SFTR",  "BCD",   "DBCD",  "BIN",   "DBIN", "FLT",  "DFLT",
    "INT",  "DINT", "TON",  "TONR", "CTU"};
static_assert(std::size(kNames) == CMP_FIRST);
// Comparison contacts: the relation digits of their names, "0" equal, "1" less, "2" greater.
constexpr const char* kRelations[] = {"0", "2", "1", "12", "10", "20"};
constexpr const char* kCompareHeads[] = {"LD", "AND", "OR", "LDD", "ANDD", "ORD", "LDR", "ANDR", "ORR"};

// Table code -> our operation number, built once.
struct CodeMap {
    std::map<int, int> byCode;
    CodeMap() {
        for (int i = 0; i < CMP_FIRST; ++i)
            byCode[Code(kNames[i])] = i;
        int n = CMP_FIRST;
        for (const char* head : kCompareHeads)
            for (const char* relation : kRelations)
                byCode[Code((std::string(head) + relation).c_str())] = n++;
    }
};
const CodeMap& Codes() {
    static const CodeMap map;
    return map;
}

bool NeedsEdge(int op) {
    return op == EU || op == ED || op == LDP || op == LDF || op == ANDP || op == ANDF || op == ORP ||
           op == ORF || op == PLP || op == PLS || op == PLF;
}

// Our operation number (+ 2) of a table code, or kUnsupported; basic codes carry a phase offset.
std::uint16_t OperationCode(std::uint16_t tableCode, std::size_t operands) {
    const int code = tableCode < 0xF000 ? tableCode & 0xFFF0 : tableCode;
    const auto found = Codes().byCode.find(code);
    return found == Codes().byCode.end() || operands > Operation().ops.size()
               ? kUnsupported
               : std::uint16_t(found->second + 2);
}

// What structured text may call: the data and arithmetic instructions, and timers, counters, SET and RST
// with the power on. Flow instructions and contacts have no meaning there.
bool CallableFromText(std::uint16_t code) {
    const int op = code - 2;
    return code >= 2 && code < kStRun &&
           ((op >= MOV && op < CMP_FIRST) || op == SET || op == RST || op == TON || op == TONR || op == CTU);
}

} // namespace

Engine::Engine() : m_timerUs(kAreaElements, 0), m_counterInput(kAreaElements, 0) {}

void Engine::Load(const ucd::UserCode& code, const std::vector<ucd::UnitEntry>& unitTable) {
    std::vector<Operation> ops;
    std::map<std::string, std::uint32_t> labels; // label as written ("P0", "L1") -> operation
    std::map<std::string, std::uint32_t> units;  // unit name -> first operation
    std::map<std::string, int> unitPlaces;       // unit name -> its place in the user code
    std::vector<std::uint32_t> unitStarts;
    std::uint32_t edges = 0;
    std::vector<StProgram> st;
    std::vector<Operation> stCalls;
    for (std::size_t i = 0; i < code.units.size(); ++i)
        unitPlaces.emplace(Upper(code.units[i].name), int(i));
    const StProgram::UnitLookup unitOf = [&](const std::string& name) {
        const auto it = unitPlaces.find(Upper(name));
        return it == unitPlaces.end() ? -1 : it->second;
    };
    const auto push = [&](Operation op) {
        if (op.code >= 2 && NeedsEdge(op.code - 2))
            op.target = edges++;
        ops.push_back(op);
    };
    const auto endUnit = [&](std::uint32_t step) {
        Operation end;
        end.code = kUnitEnd;
        end.step = step;
        ops.push_back(end);
    };
    for (const ucd::CodeUnit& unit : code.units) {
        units[Upper(unit.name)] = std::uint32_t(ops.size());
        unitStarts.push_back(std::uint32_t(ops.size()));
        for (const ucd::StProgram& program : code.stPrograms) {
            if (program.unitName != unit.name)
                continue;
            Operation op;
            op.step = unit.firstStep;
            op.code = kUnsupported;
            if (StProgram decoded; decoded.Decode(program.tree, unitOf, stCalls)) {
                op.code = kStRun;
                op.target = std::uint32_t(st.size());
                st.push_back(std::move(decoded));
            }
            ops.push_back(op);
        }
        for (std::uint32_t s = unit.firstStep; s < unit.firstStep + unit.stepCount; ++s) {
            const ucd::Step& step = code.steps[s];
            Operation op;
            op.step = s;
            op.code = OperationCode(step.code, step.operands.size());
            op.count = std::uint8_t(std::min(step.operands.size(), op.ops.size()));
            for (std::size_t i = 0; i < op.count; ++i)
                op.ops[i] = DecodeOperand(step.operands[i], [](const std::string&) { return 0u; });
            if ((op.code == LBL + 2 || op.code == SBR + 2) && op.count == 1)
                labels[Upper(ucd::OperandText(step.operands[0]))] = std::uint32_t(ops.size());
            push(op);
        }
        endUnit(unit.firstStep + unit.stepCount);
    }
    // Each instruction that structured text calls runs on its own, followed by a unit end.
    std::vector<std::uint32_t> callStarts;
    for (Operation op : stCalls) {
        callStarts.push_back(std::uint32_t(ops.size()));
        op.code = OperationCode(op.code, op.count);
        if (!CallableFromText(op.code))
            op.code = kUnsupported;
        push(op);
        endUnit(op.step);
    }
    // Jumps and calls reach a label or, for a call, a unit by its name.
    for (std::size_t i = 0; i < ops.size(); ++i) {
        Operation& op = ops[i];
        if (op.code != CJ + 2 && op.code != CALL + 2)
            continue;
        op.target = kNoTarget;
        if (op.count < 1)
            continue;
        const std::string name = Upper(ucd::OperandText(code.steps[op.step].operands[0]));
        if (const auto it = labels.find(name); it != labels.end())
            op.target = it->second;
        else if (const auto unit = units.find(name); op.code == CALL + 2 && unit != units.end())
            op.target = unit->second;
    }
    m_timed = {};
    for (const ucd::UnitEntry& entry : unitTable) {
        const int timed = entry.number - kFirstTimedEvent;
        if (const int place = unitOf(entry.name);
            entry.kind == ucd::UNIT_INTERRUPT && place >= 0 && timed >= 0 && timed < kTimedInterrupts)
            m_timed[std::size_t(timed)].start = unitStarts[std::size_t(place)];
    }
    m_ops = std::move(ops);
    m_st = std::move(st);
    m_unitStarts = std::move(unitStarts);
    m_stCalls = std::move(callStarts);
    m_edges.assign(edges, 0);
    m_mainStart = 0;
    Restart();
}

void Engine::Restart() {
    m_interruptsOn = false;
    for (TimedInterrupt& timed : m_timed)
        timed.gatheredUs = 0;
    std::fill(m_edges.begin(), m_edges.end(), 0);
    std::fill(m_counterInput.begin(), m_counterInput.end(), 0);
    for (std::uint32_t n = 0; n < m_timerUs.size(); ++n)
        if (!TimerKindOf(n).retentive)
            m_timerUs[n] = 0;
}

ScanFault Engine::Scan(ElementMemory& memory, std::uint32_t elapsedUs, std::chrono::milliseconds watchdog) {
    if (m_ops.empty())
        return {};
    m_watchdog = watchdog;
    m_deadline = std::chrono::steady_clock::now() + watchdog;
    m_depth = 0;
    Scanner s(memory, elapsedUs);
    // Timed interrupts run at the start of the scan, as often as their periods passed since the last.
    for (std::size_t k = 0; k < m_timed.size() && m_interruptsOn; ++k) {
        TimedInterrupt& timed = m_timed[k];
        const std::uint32_t periodUs = std::uint32_t(memory.Words(AREA_SD)[kSdTimedPeriod + k]) * 1000;
        if (timed.start == UINT32_MAX || periodUs == 0) {
            timed.gatheredUs = 0;
            continue;
        }
        timed.gatheredUs =
            std::min<std::uint64_t>(timed.gatheredUs + elapsedUs, std::uint64_t(periodUs) * kTimedCatchUp);
        for (; timed.gatheredUs >= periodUs && m_interruptsOn; timed.gatheredUs -= periodUs)
            if (const ScanFault fault = Execute(s, timed.start, false); fault.code != OPERROR_NONE)
                return fault;
    }
    return Execute(s, m_mainStart, false);
}

ScanFault Engine::CallUnit(Scanner& s, std::uint32_t unit) {
    if (unit >= m_unitStarts.size() || m_depth == kCallNestingLimit)
        return {OPERROR_CALL, 0};
    ++m_depth;
    const ScanFault fault = Execute(s, m_unitStarts[unit], false);
    --m_depth;
    return fault;
}

ScanFault Engine::RunInstruction(Scanner& s, std::uint32_t call) {
    return Execute(s, m_stCalls[call], true);
}

ScanFault Engine::Execute(Scanner& s, std::uint32_t start, bool power) {
    ElementMemory& memory = s.Memory();
    const bool routine = start != m_mainStart; // an interrupt routine, or a unit structured text calls
    std::uint8_t* const bitsS = memory.Bits(AREA_S);
    std::uint8_t* const bitsT = memory.Bits(AREA_T);
    std::uint8_t* const bitsC = memory.Bits(AREA_C);
    std::uint16_t* const wordsT = memory.Words(AREA_T);
    std::uint16_t* const wordsC = memory.Words(AREA_C);
    std::uint16_t* const highC = memory.CounterHighWords();
    std::uint8_t* const edges = m_edges.data();

    bool acc = power;
    std::array<bool, 32> blocks{}; // ANB/ORB operands: a ring, so rungs that leave theirs need no cleanup
    unsigned blockTop = 0;
    std::array<bool, kLogicStackLimit> mps{};
    int mpsTop = 0;
    std::array<bool, 8> mcSaved{};
    bool mcBus = true;
    bool stlBus = true;
    std::uint32_t stlStep = kNoTarget;
    struct Loop {
        std::uint32_t start;
        std::int32_t left;
    };
    std::array<Loop, kForNestingLimit> loops{};
    int loopTop = 0;
    std::array<std::uint32_t, kCallNestingLimit> calls{};
    int callTop = 0;

    const Operation* const ops = m_ops.data();
    std::uint32_t pc = start;
    std::uint32_t executed = 0;
    const auto fail = [&](OperationError code, const Operation& op) { return ScanFault{code, op.step}; };
    const auto edge = [&](const Operation& op, bool now) {
        const bool before = edges[op.target];
        edges[op.target] = now;
        return std::pair{before, now};
    };
    const auto load = [&](bool value) {
        blocks[blockTop++ & 31] = acc;
        acc = value && mcBus && stlBus;
    };
    const auto arith16 = [&](const Operation& op, auto f) {
        if (acc)
            s.SetValue(op.ops[2], 16, std::uint32_t(f(s.Int(op.ops[0], 16), s.Int(op.ops[1], 16))));
    };
    const auto arith32 = [&](const Operation& op, auto f) {
        if (acc)
            s.SetValue(op.ops[2], 32, std::uint32_t(f(s.Int(op.ops[0], 32), s.Int(op.ops[1], 32))));
    };
    const auto arithReal = [&](const Operation& op, auto f) {
        if (acc)
            s.SetReal(op.ops[2], f(s.Real(op.ops[0]), s.Real(op.ops[1])));
    };
    const auto compare = [&](int relation, auto a, auto b) {
        switch (relation) {
        case 0:
            return a == b;
        case 1:
            return a > b;
        case 2:
            return a < b;
        case 3:
            return a != b;
        case 4:
            return a <= b;
        default:
            return a >= b;
        }
    };

    for (;;) {
        if ((++executed & 255) == 0 && std::chrono::steady_clock::now() > m_deadline)
            return {OPERROR_WATCHDOG, ops[pc].step};
        const Operation& op = ops[pc++];
        const Ref* const a = op.ops.data();
        if (op.code == kUnitEnd) {
            if (callTop == 0)
                return {};
            pc = calls[size_t(--callTop)];
            continue;
        }
        if (op.code == kUnsupported)
            return fail(OPERROR_UNSUPPORTED, op);
        if (op.code == kStRun) {
            if (const ScanFault fault = m_st[op.target].Run(s, *this); fault.code != OPERROR_NONE)
                return fault;
            continue;
        }
        const int code = op.code - 2;
        switch (code) {
        case LD:
            load(s.Bit(a[0]));
            break;
        case LDI:
            load(!s.Bit(a[0]));
            break;
        case AND:
            acc = acc && s.Bit(a[0]);
            break;
        case ANI:
            acc = acc && !s.Bit(a[0]);
            break;
        case OR:
            acc = acc || s.Bit(a[0]);
            break;
        case ORI:
            acc = acc || !s.Bit(a[0]);
            break;
        case LDP:
        case LDF:
        case ANDP:
        case ANDF:
        case ORP:
        case ORF: {
            const auto [before, now] = edge(op, s.Bit(a[0]));
            const bool rising = code == LDP || code == ANDP || code == ORP;
            const bool hit = rising ? now && !before : before && !now;
            if (code == LDP || code == LDF)
                load(hit);
            else if (code == ANDP || code == ANDF)
                acc = acc && hit;
            else
                acc = acc || hit;
            break;
        }
        case EU:
        case ED: {
            const auto [before, now] = edge(op, acc);
            acc = code == EU ? now && !before : before && !now;
            break;
        }
        case INV:
            acc = !acc;
            break;
        case ANB:
            acc = blocks[--blockTop & 31] && acc;
            break;
        case ORB:
            acc = blocks[--blockTop & 31] || acc;
            break;
        case MPS:
            if (mpsTop == kLogicStackLimit)
                return fail(OPERROR_LOGIC_STACK, op);
            mps[size_t(mpsTop++)] = acc;
            break;
        case MRD:
        case MPP:
            if (mpsTop == 0)
                return fail(OPERROR_LOGIC_STACK, op);
            acc = code == MRD ? mps[size_t(mpsTop - 1)] : mps[size_t(--mpsTop)];
            break;
        case OUT:
        case TON:
        case TONR:
        case CTU:
            if (op.count == 2 && a[0].kind == Ref::Element && a[0].area == AREA_T) {
                const std::uint32_t n = s.Reach(a[0]);
                const std::int32_t preset = s.Int(a[1], 16);
                const TimerKind kind = TimerKindOf(n);
                if (acc) {
                    std::uint32_t& gathered = m_timerUs[n];
                    gathered += s.ElapsedUs();
                    std::int32_t value = std::int16_t(wordsT[n]);
                    if (value >= preset) // a timer stops at its preset
                        gathered = 0;
                    while (gathered >= kind.periodUs && value < preset) {
                        gathered -= kind.periodUs;
                        ++value;
                    }
                    wordsT[n] = std::uint16_t(value);
                    bitsT[n] = value >= preset;
                } else if (!kind.retentive && code != TONR) {
                    m_timerUs[n] = 0;
                    wordsT[n] = 0;
                    bitsT[n] = 0;
                }
            } else if (op.count == 2 && a[0].kind == Ref::Element && a[0].area == AREA_C) {
                const std::uint32_t n = s.Reach(a[0]);
                const bool rising = acc && !m_counterInput[n];
                m_counterInput[n] = acc;
                if (IsWideCounter(n)) {
                    std::int32_t value = std::int32_t(wordsC[n] | std::uint32_t(highC[n]) << 16);
                    if (rising)
                        value += memory.Bits(AREA_SM)[n] ? -1 : 1;
                    wordsC[n] = std::uint16_t(value);
                    highC[n] = std::uint16_t(std::uint32_t(value) >> 16);
                    bitsC[n] = value >= s.Int(a[1], 32);
                } else {
                    const std::int32_t preset = s.Int(a[1], 16);
                    std::int32_t value = std::int16_t(wordsC[n]);
                    if (rising && value < preset)
                        wordsC[n] = std::uint16_t(++value);
                    bitsC[n] = value >= preset;
                }
            } else if (op.count == 1 && code == OUT) {
                if (stlStep != kNoTarget && acc && a[0].kind == Ref::Element && a[0].area == AREA_S &&
                    s.Reach(a[0]) != stlStep)
                    bitsS[stlStep] = 0;
                s.SetBit(a[0], acc);
            } else {
                return fail(OPERROR_OPERAND, op);
            }
            break;
        case SET:
            if (acc) {
                if (stlStep != kNoTarget && a[0].kind == Ref::Element && a[0].area == AREA_S &&
                    s.Reach(a[0]) != stlStep)
                    bitsS[stlStep] = 0; // a step hands over to the step it sets
                s.SetBit(a[0], true);
            }
            break;
        case RST:
            if (!acc)
                break;
            if (a[0].kind == Ref::Element && (a[0].area == AREA_T || a[0].area == AREA_C)) {
                const std::uint32_t n = s.Reach(a[0]);
                if (a[0].area == AREA_T) {
                    bitsT[n] = 0;
                    wordsT[n] = 0;
                    m_timerUs[n] = 0;
                } else {
                    bitsC[n] = 0;
                    wordsC[n] = 0;
                    if (IsWideCounter(n))
                        highC[n] = 0;
                }
            } else if (a[0].kind == Ref::Element && !ElementMemory::IsBitArea(a[0].area)) {
                s.SetValue(a[0], 16, 0);
            } else {
                s.SetBit(a[0], false);
            }
            break;
        case PLP:
        case PLS:
        case PLF: {
            const auto [before, now] = edge(op, acc);
            s.SetBit(a[0], code == PLF ? before && !now : now && !before);
            break;
        }
        case STL: {
            const std::uint32_t n = s.Reach(a[0]);
            stlStep = n;
            stlBus = bitsS[n] != 0;
            acc = stlBus && mcBus;
            break;
        }
        case RET:
            stlStep = kNoTarget;
            stlBus = true;
            break;
        case MC: {
            const std::uint32_t level = op.count ? std::uint32_t(a[0].number) : 0;
            if (level >= mcSaved.size())
                return fail(OPERROR_OPERAND, op);
            mcSaved[level] = mcBus;
            if (op.count > 1)
                s.SetBit(a[1], acc);
            mcBus = mcBus && acc;
            break;
        }
        case MCR: {
            const std::uint32_t level = op.count ? std::uint32_t(a[0].number) : 0;
            if (level >= mcSaved.size())
                return fail(OPERROR_OPERAND, op);
            mcBus = mcSaved[level];
            break;
        }
        case NOP:
        case LBL:
        case SBR:
            break;
        case EI:
        case DI:
            m_interruptsOn = code == EI;
            break;
        case WDT:
            m_deadline = std::chrono::steady_clock::now() + m_watchdog;
            break;
        case CJ:
        case CALL:
            if (!acc)
                break;
            if (op.target == kNoTarget)
                return fail(OPERROR_CALL, op);
            if (code == CALL) {
                if (callTop == kCallNestingLimit)
                    return fail(OPERROR_CALL, op);
                calls[size_t(callTop++)] = pc;
            }
            pc = op.target;
            break;
        case CSRET:
        case CIRET:
        case CFEND:
            if (!acc)
                break;
            [[fallthrough]];
        case SRET:
        case IRET:
            if (callTop == 0 && !routine && code != CFEND)
                return fail(OPERROR_CALL, op);
            [[fallthrough]];
        case FEND:
        case END:
            if (callTop == 0)
                return {};
            pc = calls[size_t(--callTop)];
            break;
        case FOR:
            if (loopTop == kForNestingLimit)
                return fail(OPERROR_FOR_NESTING, op);
            loops[size_t(loopTop++)] = {pc, std::max(1, s.Int(a[0], 16))};
            break;
        case NEXT:
            if (loopTop == 0)
                return fail(OPERROR_FOR_NESTING, op);
            if (--loops[size_t(loopTop - 1)].left > 0)
                pc = loops[size_t(loopTop - 1)].start;
            else
                --loopTop;
            break;
        case MOV:
            if (acc)
                s.SetValue(a[1], 16, s.Value(a[0], 16));
            break;
        case DMOV:
            // A decimal constant without a K reads as a number: the double word takes its integer.
            if (acc)
                s.SetValue(a[1], 32, s.Value(a[0], 32));
            break;
        case RMOV:
            if (acc)
                s.SetValue(a[1], 32,
                           a[0].kind == Ref::Real ? std::bit_cast<std::uint32_t>(a[0].real)
                                                  : s.Value(a[0], 32));
            break;
        case BMOV:
        case FMOV:
            if (acc) {
                const std::int32_t count = s.Int(a[2], 16);
                const bool up = code == FMOV || a[0].area != a[1].area || s.Reach(a[0]) >= s.Reach(a[1]);
                for (std::int32_t i = 0; i < count && !s.fault; ++i) {
                    const std::uint32_t k = std::uint32_t(up ? i : count - 1 - i);
                    s.SetValue(a[1], 16, code == FMOV ? s.Value(a[0], 16) : s.Value(a[0], 16, k), k);
                }
            }
            break;
        case SWAP:
            if (acc) {
                const std::uint32_t v = s.Value(a[0], 16);
                s.SetValue(a[0], 16, (v & 0xFF) << 8 | (v >> 8 & 0xFF));
            }
            break;
        case XCH:
        case DXCH:
            if (acc) {
                const int bits = code == XCH ? 16 : 32;
                const std::uint32_t first = s.Value(a[0], bits);
                s.SetValue(a[0], bits, s.Value(a[1], bits));
                s.SetValue(a[1], bits, first);
            }
            break;
        case ZRST:
            if (acc) {
                if (a[0].kind != Ref::Element || a[1].kind != Ref::Element || a[0].area != a[1].area)
                    return fail(OPERROR_OPERAND, op);
                const std::uint32_t first = s.Reach(a[0]), last = s.Reach(a[1]);
                for (std::uint32_t n = first; n <= last && !s.fault; ++n) {
                    memory.Bits(a[0].area)[n] = 0;
                    memory.Words(a[0].area)[n] = 0;
                    if (a[0].area == AREA_T)
                        m_timerUs[n] = 0;
                    if (a[0].area == AREA_C && IsWideCounter(n))
                        highC[n] = 0;
                }
            }
            break;
        case ADD:
            arith16(op, [](std::int32_t x, std::int32_t y) { return x + y; });
            break;
        case SUB:
            arith16(op, [](std::int32_t x, std::int32_t y) { return x - y; });
            break;
        case MUL:
            arith32(op, [&](std::int32_t, std::int32_t) { return s.Int(a[0], 16) * s.Int(a[1], 16); });
            break;
        case DIV:
        case DDIV:
            if (acc) {
                const int bits = code == DIV ? 16 : 32;
                const std::int64_t x = s.Int(a[0], bits), y = s.Int(a[1], bits);
                if (y == 0)
                    return fail(OPERROR_DIVIDE_BY_ZERO, op);
                s.SetValue(a[2], bits, std::uint32_t(x / y));
                s.SetValue(a[2], bits, std::uint32_t(x % y), std::uint32_t(bits / 16));
            }
            break;
        case INC:
        case DEC:
        case NEG:
        case DINC:
        case DDEC:
        case DNEG:
            if (acc) {
                const int bits = code == INC || code == DEC || code == NEG ? 16 : 32;
                const std::int32_t v = s.Int(a[0], bits);
                const std::int32_t r = code == INC || code == DINC   ? v + 1
                                       : code == DEC || code == DDEC ? v - 1
                                                                     : -v;
                s.SetValue(a[0], bits, std::uint32_t(r));
            }
            break;
        case DADD:
            arith32(op, [](std::int32_t x, std::int32_t y) {
                return std::int32_t(std::uint32_t(x) + std::uint32_t(y));
            });
            break;
        case DSUB:
            arith32(op, [](std::int32_t x, std::int32_t y) {
                return std::int32_t(std::uint32_t(x) - std::uint32_t(y));
            });
            break;
        case DMUL:
            if (acc) {
                const std::int64_t r = std::int64_t(s.Int(a[0], 32)) * s.Int(a[1], 32);
                s.SetValue(a[2], 32, std::uint32_t(r));
                s.SetValue(a[2], 32, std::uint32_t(std::uint64_t(r) >> 32), 2);
            }
            break;
        case RADD:
            arithReal(op, [](float x, float y) { return x + y; });
            break;
        case RSUB:
            arithReal(op, [](float x, float y) { return x - y; });
            break;
        case RMUL:
            arithReal(op, [](float x, float y) { return x * y; });
            break;
        case RDIV:
            if (acc) {
                const float y = s.Real(a[1]);
                if (y == 0.0f)
                    return fail(OPERROR_DIVIDE_BY_ZERO, op);
                s.SetReal(a[2], s.Real(a[0]) / y);
            }
            break;
        case RNEG:
            if (acc)
                s.SetReal(a[0], -s.Real(a[0]));
            break;
        case WAND:
            arith16(op, [](std::int32_t x, std::int32_t y) { return x & y; });
            break;
        case WOR:
            arith16(op, [](std::int32_t x, std::int32_t y) { return x | y; });
            break;
        case WXOR:
            arith16(op, [](std::int32_t x, std::int32_t y) { return x ^ y; });
            break;
        case DWAND:
            arith32(op, [](std::int32_t x, std::int32_t y) { return x & y; });
            break;
        case DWOR:
            arith32(op, [](std::int32_t x, std::int32_t y) { return x | y; });
            break;
        case DWXOR:
            arith32(op, [](std::int32_t x, std::int32_t y) { return x ^ y; });
            break;
        case CMP:
            if (acc) {
                const std::int32_t x = s.Int(a[0], 16), y = s.Int(a[1], 16);
                s.SetBit(a[2], x > y);
                s.SetBit(a[2], x == y, 1);
                s.SetBit(a[2], x < y, 2);
            }
            break;
        case ZCP:
        case DZCP:
            if (acc) {
                const int bits = code == ZCP ? 16 : 32;
                const std::int32_t low = s.Int(a[0], bits), high = s.Int(a[1], bits), v = s.Int(a[2], bits);
                s.SetBit(a[3], v < low);
                s.SetBit(a[3], v >= low && v <= high, 1);
                s.SetBit(a[3], v > high, 2);
            }
            break;
        case ROL:
        case ROR:
        case DROL:
        case DROR:
            if (acc) {
                const int bits = code == ROL || code == ROR ? 16 : 32;
                const std::uint32_t shift = std::uint32_t(s.Int(a[1], 16)) % std::uint32_t(bits);
                const std::uint32_t v = s.Value(a[0], bits);
                const std::uint32_t mask = bits == 16 ? 0xFFFFu : 0xFFFFFFFFu;
                const std::uint32_t left =
                    code == ROL || code == DROL ? shift : (std::uint32_t(bits) - shift) % std::uint32_t(bits);
                const std::uint32_t r =
                    left ? ((v << left) | ((v & mask) >> (std::uint32_t(bits) - left))) & mask : v;
                s.SetValue(a[0], bits, r);
            }
            break;
        case SFTL:
        case SFTR:
            if (acc) {
                const std::int32_t length = s.Int(a[2], 16), shift = s.Int(a[3], 16);
                if (length < 1 || shift < 1 || shift > length)
                    return fail(OPERROR_OPERAND, op);
                const auto n = std::uint32_t(length), k = std::uint32_t(shift);
                if (code == SFTL) {
                    for (std::uint32_t i = n; i-- > k && !s.fault;)
                        s.SetBit(a[1], s.Bit(a[1], i - k), i);
                    for (std::uint32_t i = 0; i < k && !s.fault; ++i)
                        s.SetBit(a[1], s.Bit(a[0], i), i);
                } else {
                    for (std::uint32_t i = 0; i + k < n && !s.fault; ++i)
                        s.SetBit(a[1], s.Bit(a[1], i + k), i);
                    for (std::uint32_t i = 0; i < k && !s.fault; ++i)
                        s.SetBit(a[1], s.Bit(a[0], i), n - k + i);
                }
            }
            break;
        case BCD:
        case DBCD:
            if (acc) {
                const int bits = code == BCD ? 16 : 32;
                std::uint32_t v = s.Value(a[0], bits) & (bits == 16 ? 0xFFFFu : 0xFFFFFFFFu);
                if (v > (bits == 16 ? 9999u : 99999999u))
                    return fail(OPERROR_OPERAND, op);
                std::uint32_t r = 0;
                for (int shift = 0; v; shift += 4, v /= 10)
                    r |= (v % 10) << shift;
                s.SetValue(a[1], bits, r);
            }
            break;
        case BIN:
        case DBIN:
            if (acc) {
                const int bits = code == BIN ? 16 : 32;
                const std::uint32_t v = s.Value(a[0], bits);
                std::uint32_t r = 0;
                for (int shift = bits - 4; shift >= 0; shift -= 4) {
                    const std::uint32_t digit = v >> shift & 15;
                    if (digit > 9)
                        return fail(OPERROR_OPERAND, op);
                    r = r * 10 + digit;
                }
                s.SetValue(a[1], bits, r);
            }
            break;
        case FLT:
        case DFLT:
            if (acc)
                s.SetReal(a[1], float(s.Int(a[0], code == FLT ? 16 : 32)));
            break;
        case INT:
        case DINT:
            if (acc) {
                const float v = s.Real(a[0]);
                const float limit = code == INT ? 32767.0f : 2147483520.0f;
                if (!std::isfinite(v) || v > limit || v < -limit - 1)
                    return fail(OPERROR_OPERAND, op);
                s.SetValue(a[1], code == INT ? 16 : 32, std::uint32_t(std::int32_t(std::trunc(v))));
            }
            break;
        default: {
            // Comparison contacts: LD/AND/OR by word, double word and real, six relations each.
            const int index = code - CMP_FIRST;
            const int head = index / 6, relation = index % 6;
            const int width = head / 3;
            bool hit;
            if (width == 2)
                hit = compare(relation, s.Real(a[0]), s.Real(a[1]));
            else
                hit = compare(relation, s.Int(a[0], width ? 32 : 16), s.Int(a[1], width ? 32 : 16));
            if (head % 3 == 0)
                load(hit);
            else if (head % 3 == 1)
                acc = acc && hit;
            else
                acc = acc || hit;
            break;
        }
        }
        if (s.fault)
            return fail(s.fault, op);
    }
}

} // namespace Sim
