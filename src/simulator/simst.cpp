/*
 * Decodes the byte tree of a structured-text unit into flat tables whose nodes refer to each other
 * by index, then walks those tables each time the unit runs. Decode has to succeed first:
 * ReadBlock, ReadExpr and ReadCall fill the tables, and instruction calls go to the caller's list.
 * Run then steps through the root block, where RunStmt takes values from Eval and writes them with
 * Store, both working in double. Blocks hand EXIT, CONTINUE, RETURN and GOTO upwards as a Flow
 * value. Faults gather in m_fault, which every statement checks before it acts.
 */
#include "simst.h"

#include "simstfunctions.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace Sim {

namespace {

// Blocks, expressions and call arguments share one nesting count. Past 64 levels the reader is
// marked failed, and Decode then drops the whole program.
constexpr int kDepthLimit = 64;

// These values are the kind bytes of the tree itself, since ReadBlock stores the byte it reads as
// the kind. Renumbering or reordering them would misread every tree.
enum StmtKind : std::uint8_t {
    ASSIGN = 1,
    CALL,
    IF,
    CASE,
    FOR,
    WHILE,
    REPEAT,
    EXIT,
    RETURN,
    CONTINUE,
    GOTO,
    LABEL
};
// OPERAND to VARIABLE are bytes of the tree. VARIABLE is turned into OPERAND on reading, and LOCAL
// is only assigned by ReadOperand: a tree that holds 16 as a kind is refused.
enum ExprKind : std::uint8_t { OPERAND, CONSTANT, UNARY, BINARY, ECALL, INDEXED, VARIABLE, LOCAL = 16 };
// Widths of a variable's element: its word or bit, a 32-bit integer, a real.
enum Width : std::uint8_t { WIDTH_ELEMENT, WIDTH_DOUBLE, WIDTH_REAL };
// What a call statement reaches.
enum CallKind : std::uint32_t { CALL_NONE, CALL_UNIT, CALL_INSTRUCTION, CALL_FUNCTION };
constexpr std::uint16_t kNoInstruction = 0xFFFF; // a unit, an instance or a function the table lacks
constexpr std::uint8_t kModeParameter = 3;       // an argument bound to a unit's parameter
enum Direction : std::uint8_t { IO_IN, IO_OUT, IO_IN_OUT };

std::string Upper(std::string s) {
    for (char& c : s)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

} // namespace

// The tables are reached by index because they grow while nested nodes are read, which would
// invalidate pointers into them. Leftover bytes count as a failure just like a short read.
bool StProgram::Decode(const ucd::Bytes& tree, const UnitLookup& units, std::vector<Operation>& calls) {
    ucd::Reader r(tree.data(), tree.size());
    const std::size_t callsBefore = calls.size();
    m_units = &units;
    m_calls = &calls;
    m_root = ReadBlock(r, 0);
    m_units = nullptr;
    m_calls = nullptr;
    if (!r.Ok() || !r.AtEnd()) {
        // The caller's list may hold calls of units decoded before, so only what this tree added
        // is taken off again.
        calls.resize(callsBefore);
        *this = StProgram();
        return false;
    }
    // Locals start at 0 here and nowhere else, so they keep their values from one Run to the next.
    m_locals.assign(m_localNames.size(), 0);
    return true;
}

std::uint32_t StProgram::ReadBlock(ucd::Reader& r, int depth) {
    if (depth > kDepthLimit)
        r.Fail();
    // Nested blocks add their own entries to m_order while this block is being read. Collecting
    // the indices here and appending them at the end keeps each block's entries in one unbroken
    // run, which Block's first and count rely on.
    std::vector<std::uint32_t> statements;
    for (std::uint16_t n = r.Ok() ? r.U16() : 0; r.Ok() && n > 0; --n) {
        Stmt st;
        st.kind = r.U8();
        st.line = r.U16();
        switch (st.kind) {
        case ASSIGN:
            st.a = ReadExpr(r, depth + 1);
            st.b = ReadExpr(r, depth + 1);
            break;
        case CALL:
            ReadCall(r, depth + 1, &st);
            break;
        case IF:
        case CASE: {
            if (st.kind == CASE)
                st.a = ReadExpr(r, depth + 1);
            const std::uint32_t branches = st.kind == IF ? r.U8() : r.U16();
            // Held back for the same reason as the statements: an IF or CASE inside a branch
            // appends its own branches to m_branches before this one is finished.
            std::vector<Branch> read;
            for (std::uint32_t i = 0; r.Ok() && i < branches; ++i) {
                Branch b;
                if (st.kind == IF) {
                    b.condition = ReadExpr(r, depth + 1);
                } else {
                    // For CASE this is an index into m_labels, not an expression. The ranges can
                    // go straight into the shared table because all labels of a branch are read
                    // before its block, so no nested CASE can get between them.
                    b.condition = std::uint32_t(m_labels.size());
                    for (std::uint8_t labels = r.U8(); r.Ok() && labels > 0; --labels, ++b.labels) {
                        const auto low = std::int32_t(r.U32());
                        m_labels.push_back({low, std::int32_t(r.U32())});
                    }
                }
                b.block = ReadBlock(r, depth + 1);
                read.push_back(b);
            }
            st.first = std::uint32_t(m_branches.size());
            st.count = branches;
            m_branches.insert(m_branches.end(), read.begin(), read.end());
            if (r.U8())
                st.elseBlock = ReadBlock(r, depth + 1);
            break;
        }
        case FOR: {
            st.a = ReadExpr(r, depth + 1);
            st.b = ReadExpr(r, depth + 1);
            st.c = ReadExpr(r, depth + 1);
            // Marks a loop without a step, for which RunStmt uses 1. Index 0 could not serve as
            // the mark, as it is a valid expression.
            st.d = UINT32_MAX;
            if (r.U8())
                st.d = ReadExpr(r, depth + 1);
            st.elseBlock = ReadBlock(r, depth + 1); // the loop's body
            break;
        }
        case WHILE:
            st.a = ReadExpr(r, depth + 1);
            st.elseBlock = ReadBlock(r, depth + 1);
            break;
        case REPEAT:
            // The tree holds the body of a REPEAT before its condition, the other way round from
            // WHILE, so these two reads must stay in this order.
            st.elseBlock = ReadBlock(r, depth + 1);
            st.a = ReadExpr(r, depth + 1);
            break;
        case GOTO:
        case LABEL:
            st.a = r.U32();
            break;
        case EXIT:
        case RETURN:
        case CONTINUE:
            break;
        default:
            r.Fail();
            break;
        }
        statements.push_back(std::uint32_t(m_stmts.size()));
        m_stmts.push_back(st);
    }
    m_blocks.push_back({std::uint32_t(m_order.size()), std::uint32_t(statements.size())});
    m_order.insert(m_order.end(), statements.begin(), statements.end());
    return std::uint32_t(m_blocks.size() - 1);
}

// A call statement runs a unit called without arguments, a function of structured text (its OUT the
// trailing positional argument or the one named OUT), or an instruction whose arguments are all elements
// and constants in the order of its operands; in an expression a function gives its value. Any other call
// is read past and stops the controller when it is reached.
StProgram::Expr StProgram::ReadCall(ucd::Reader& r, int depth, Stmt* st) {
    Operation op;
    op.code = r.U16();
    const std::string name = Upper(r.Text());
    Expr call;
    call.kind = ECALL;
    call.function = FindStFunction(name);
    const int arity = call.function ? StFunctionArity(*call.function) : 0;
    std::vector<std::uint32_t> placed(std::size_t(arity), UINT32_MAX);
    std::uint32_t out = UINT32_MAX;
    bool operands = true;
    std::vector<Binding> bindings;
    const std::uint8_t args = r.U8();
    for (std::uint8_t i = 0; r.Ok() && i < args; ++i) {
        const std::uint8_t mode = r.U8();
        const bool positional = mode == 0;
        const std::string parameter = Upper(r.Text());
        Binding binding;
        if (mode == kModeParameter) {
            binding.io = r.U8();
            Expr element;
            element.op = r.U8();
            ReadOperand(r, element);
            // An element that fails this test leaves the binding unset. The count of bindings then
            // falls short of args, and the call is not accepted as a unit call below.
            if (element.op <= WIDTH_REAL && element.kind == OPERAND && binding.io <= IO_IN_OUT) {
                binding.parameter = std::uint32_t(m_exprs.size());
                m_exprs.push_back(element);
            }
        }
        const std::uint32_t value = ReadExpr(r, depth);
        if (binding.parameter != UINT32_MAX) {
            binding.value = value;
            bindings.push_back(binding);
        }
        // This reference is good only until m_exprs grows again, so it must not be used after
        // another expression is read or pushed.
        const Expr& e = m_exprs[value];
        if (!positional || i >= op.ops.size() || e.kind == LOCAL || e.ref.kind == Ref::None)
            operands = false;
        else
            op.ops[i] = e.ref;
        if (!call.function)
            continue;
        // Positional arguments take the slots in order and the one after the last parameter is
        // OUT. With an arity of 2, arguments 0 and 1 fill placed and argument 2 becomes out. A
        // slot given twice, an unknown name or one argument too many drops the function.
        const int slot = positional           ? i
                         : parameter == "OUT" ? arity
                                              : StFunctionParameter(*call.function, parameter);
        if (slot == arity && out == UINT32_MAX)
            out = value;
        else if (slot >= 0 && slot < arity && placed[std::size_t(slot)] == UINT32_MAX)
            placed[std::size_t(slot)] = value;
        else
            call.function = nullptr;
    }
    if (call.function && std::find(placed.begin(), placed.end(), UINT32_MAX) != placed.end())
        call.function = nullptr;
    if (call.function) {
        call.a = std::uint32_t(m_args.size());
        call.b = std::uint32_t(arity);
        m_args.insert(m_args.end(), placed.begin(), placed.end());
    }
    if (!st || !r.Ok())
        return call;
    // CALL_NONE stands unless one of the three cases below fits. A function comes first and needs
    // an OUT, as a statement has no other place for its result. A unit needs all its arguments
    // bound to parameters.
    st->a = CALL_NONE;
    const int unit = (*m_units)(name);
    if (call.function && out != UINT32_MAX) {
        st->a = CALL_FUNCTION;
        st->b = std::uint32_t(m_exprs.size());
        st->c = out;
        m_exprs.push_back(call);
    } else if (op.code == kNoInstruction && unit >= 0 && args == bindings.size()) {
        st->a = CALL_UNIT;
        st->b = std::uint32_t(unit);
        st->c = std::uint32_t(m_bindings.size());
        st->d = std::uint32_t(bindings.size());
        m_bindings.insert(m_bindings.end(), bindings.begin(), bindings.end());
    } else if (op.code != kNoInstruction && operands) {
        op.count = args;
        op.step = st->line;
        st->a = CALL_INSTRUCTION;
        st->b = std::uint32_t(m_calls->size());
        m_calls->push_back(op);
    }
    return call;
}

// Fills in the reference and may change the kind: a name becomes a LOCAL with its slot in a, a
// literal becomes a CONSTANT. The reference is kept for constants too, because an instruction call
// takes its operands from it.
void StProgram::ReadOperand(ucd::Reader& r, Expr& e) {
    const ucd::Operand op = ucd::ReadOperand(r);
    // Finds the slot of a local by its name and adds one at the first mention, so all uses of a
    // name in the unit share one slot.
    const auto slot = [this](const std::string& name) {
        for (std::uint32_t i = 0; i < m_localNames.size(); ++i)
            if (m_localNames[i] == name)
                return i;
        m_localNames.push_back(name);
        return std::uint32_t(m_localNames.size() - 1);
    };
    e.ref = DecodeOperand(op, slot);
    if (e.ref.kind == Ref::Name) {
        e.kind = LOCAL;
        e.a = e.ref.text;
    } else if (e.ref.kind == Ref::Constant || e.ref.kind == Ref::Real) {
        e.kind = CONSTANT;
        e.value = e.ref.kind == Ref::Real ? double(e.ref.real) : double(e.ref.constant);
    }
}

// Operands are pushed before the node that uses them. The node is built in a local copy because
// m_exprs may move during the nested reads.
std::uint32_t StProgram::ReadExpr(ucd::Reader& r, int depth) {
    if (depth > kDepthLimit)
        r.Fail();
    Expr e;
    e.kind = r.U8();
    if (e.kind == VARIABLE) { // a declared variable: the width of its element, then the element
        e.op = r.U8();
        // An unknown width gives a kind that no case below handles, so the default branch fails
        // the reader.
        e.kind = e.op <= WIDTH_REAL ? OPERAND : 0xFF;
    }
    switch (e.kind) {
    case OPERAND:
        ReadOperand(r, e);
        break;
    case CONSTANT:
        e.value = r.U8() ? 1 : 0;
        break;
    case UNARY:
        e.op = r.U8();
        e.a = ReadExpr(r, depth + 1);
        break;
    case BINARY:
        e.op = r.U8();
        e.a = ReadExpr(r, depth + 1);
        e.b = ReadExpr(r, depth + 1);
        break;
    case ECALL:
        e = ReadCall(r, depth + 1, nullptr);
        break;
    case INDEXED:
        e.a = ReadExpr(r, depth + 1);
        e.b = ReadExpr(r, depth + 1);
        break;
    default:
        r.Fail();
        break;
    }
    m_exprs.push_back(e);
    return std::uint32_t(m_exprs.size() - 1);
}

// m_s doubles as the mark that the unit is running. A nested Run returns before it touches m_fault
// or m_line, which still belong to the outer run.
ScanFault StProgram::Run(Scanner& s, StHost& host) {
    if (m_s) // a unit reached again through its own calls
        return {OPERROR_CALL, m_line};
    m_s = &s;
    m_host = &host;
    m_fault = {};
    if (!m_blocks.empty() && RunBlock(m_root) == Flow::Goto && !m_fault.code)
        m_fault = {OPERROR_CALL, m_line}; // no label of the blocks around the GOTO
    m_s = nullptr;
    return m_fault;
}

// True on any fault, not just a missed deadline. The clock is read on every 256th count to keep
// statements cheap; loops call this after each turn as well, so that one with an empty body still
// meets the deadline.
bool StProgram::Expired() {
    if ((++m_turns & 255) == 0 && std::chrono::steady_clock::now() > m_host->Deadline() && !m_fault.code)
        m_fault = {OPERROR_WATCHDOG, m_line};
    return m_fault.code != OPERROR_NONE;
}

// A GOTO goes on after its label when the label stands in this block, else out to the blocks around.
StProgram::Flow StProgram::RunBlock(std::uint32_t block) {
    const Block& b = m_blocks[block];
    for (std::uint32_t i = 0; i < b.count; ++i) {
        const Flow flow = RunStmt(m_stmts[m_order[b.first + i]]);
        if (flow == Flow::Goto) {
            std::uint32_t at = 0;
            while (at < b.count && !(m_stmts[m_order[b.first + at]].kind == LABEL &&
                                     m_stmts[m_order[b.first + at]].a == m_goto))
                ++at;
            if (at == b.count)
                return flow;
            // The loop's ++i then steps past the label. A label earlier in the block works the
            // same way and makes a backward jump.
            i = at;
        } else if (flow != Flow::Next) {
            return flow;
        }
    }
    return Flow::Next;
}

StProgram::Flow StProgram::RunStmt(const Stmt& st) {
    m_line = st.line;
    if (Expired())
        return Flow::Fault;
    Flow flow = Flow::Next;
    switch (st.kind) {
    case ASSIGN:
        Store(st.a, Eval(st.b));
        break;
    case IF:
        for (std::uint32_t i = 0; i < st.count; ++i) {
            const Branch& b = m_branches[st.first + i];
            // A condition that faulted may still have given a nonzero value, so the fault is
            // checked before the branch is entered.
            if (Eval(b.condition) != 0)
                return m_fault.code ? Flow::Fault : RunBlock(b.block);
        }
        if (st.elseBlock != UINT32_MAX)
            flow = RunBlock(st.elseBlock);
        break;
    case CASE: {
        const auto selector = StInteger(Eval(st.a));
        for (std::uint32_t i = 0; i < st.count; ++i) {
            const Branch& b = m_branches[st.first + i];
            for (std::uint32_t l = 0; l < b.labels; ++l)
                if (selector >= m_labels[b.condition + l].first &&
                    selector <= m_labels[b.condition + l].second)
                    return RunBlock(b.block);
        }
        if (st.elseBlock != UINT32_MAX)
            flow = RunBlock(st.elseBlock);
        break;
    }
    case FOR: {
        // Limit and step are evaluated once, before the counter gets its start value, so changes
        // to them in the body have no effect on the loop. The counter is read back each turn, so
        // writes to it do count. FOR 1 TO 5 BY 2 runs with 1, 3 and 5 and leaves 7 in the counter.
        const double to = Eval(st.c);
        const double by = st.d == UINT32_MAX ? 1 : Eval(st.d);
        for (Store(st.a, Eval(st.b)); !m_fault.code; Store(st.a, Eval(st.a) + by)) {
            const double counter = Eval(st.a);
            if (by >= 0 ? counter > to : counter < to)
                break;
            flow = RunBlock(st.elseBlock);
            if (flow == Flow::Exit || flow == Flow::Return || flow == Flow::Goto || flow == Flow::Fault ||
                Expired())
                break;
        }
        // EXIT and CONTINUE end at the innermost loop, while RETURN and GOTO pass outwards. A
        // fault from the loop's own expressions may leave Next here; m_fault then stops the next
        // statement.
        return flow == Flow::Exit || flow == Flow::Continue ? Flow::Next : flow;
    }
    case WHILE:
    case REPEAT:
        for (;;) {
            if (st.kind == WHILE && Eval(st.a) == 0)
                break;
            flow = RunBlock(st.elseBlock);
            if (flow == Flow::Exit || flow == Flow::Return || flow == Flow::Goto || flow == Flow::Fault ||
                Expired())
                break;
            if (st.kind == REPEAT && Eval(st.a) != 0)
                break;
        }
        return flow == Flow::Exit || flow == Flow::Continue ? Flow::Next : flow;
    case EXIT:
        return Flow::Exit;
    case CONTINUE:
        return Flow::Continue;
    case RETURN:
        return Flow::Return;
    case LABEL:
        break;
    case GOTO:
        m_goto = st.a;
        return Flow::Goto;
    case CALL:
        RunCall(st);
        break;
    default:
        m_fault = {OPERROR_UNSUPPORTED, st.line};
        break;
    }
    if (m_s->fault && !m_fault.code)
        m_fault = {m_s->fault, st.line};
    return m_fault.code ? Flow::Fault : flow;
}

void StProgram::RunCall(const Stmt& st) {
    // The fault for a call that ReadCall could not resolve: it is raised when the statement is
    // reached, not when the unit is decoded.
    ScanFault fault{OPERROR_UNSUPPORTED, st.line};
    if (st.a == CALL_UNIT) {
        // The inputs go to the unit's parameters before it runs, its outputs come back after.
        for (std::uint32_t i = st.c; i < st.c + st.d && !m_fault.code; ++i)
            if (m_bindings[i].io != IO_OUT)
                Store(m_bindings[i].parameter, Eval(m_bindings[i].value));
        if (m_fault.code)
            return;
        fault = m_host->CallUnit(*m_s, st.b);
        for (std::uint32_t i = st.c; i < st.c + st.d && !fault.code && !m_fault.code; ++i)
            if (m_bindings[i].io != IO_IN)
                Store(m_bindings[i].value, Eval(m_bindings[i].parameter));
    } else if (st.a == CALL_INSTRUCTION)
        fault = m_host->RunInstruction(*m_s, st.b);
    else if (st.a == CALL_FUNCTION)
        return Store(st.c, Eval(st.b));
    if (fault.code && !m_fault.code)
        m_fault = fault;
}

Ref StProgram::ElementOf(const Expr& e) {
    if (e.kind != INDEXED)
        return e.ref;
    const Expr& base = m_exprs[e.a];
    Ref ref = base.ref;
    // An element of a 32-bit or real array takes two words.
    const std::int64_t width = base.op == WIDTH_DOUBLE || base.op == WIDTH_REAL ? 2 : 1;
    // The index counts elements, the reference counts words: index 3 of a real array that starts
    // at 100 gives 100 + 3 * 2 = 106.
    ref.number += std::uint32_t(StInteger(Eval(e.b)) * width);
    return ref;
}

// Works in double throughout, which holds every 32-bit integer exactly. Truth values are 1 and 0.
// On a fault it still returns a number, so callers have to look at m_fault.
double StProgram::Eval(std::uint32_t index) {
    const Expr& e = m_exprs[index];
    switch (e.kind) {
    case CONSTANT:
        return e.value;
    case LOCAL:
        return m_locals[e.a];
    case OPERAND:
    case INDEXED: {
        const Expr& base = e.kind == OPERAND ? e : m_exprs[e.a];
        const Ref ref = ElementOf(e);
        if (ref.kind == Ref::Element && ElementMemory::IsBitArea(ref.area))
            return m_s->Bit(ref);
        if (ref.kind == Ref::WordBit)
            return m_s->Bit(ref);
        if (base.op == WIDTH_REAL)
            return m_s->Real(ref);
        return m_s->Int(ref, base.op == WIDTH_DOUBLE ? 32 : 16);
    }
    case ECALL: {
        // ReadCall left no function here, so the call ends at the unsupported fault below.
        if (!e.function)
            break;
        double args[3] = {};
        for (std::uint32_t i = 0; i < e.b && i < std::size(args); ++i)
            args[i] = Eval(m_args[e.a + i]);
        OperationError fault = OPERROR_NONE;
        const double v = RunStFunction(*e.function, std::span<const double>(args, e.b), fault);
        if (fault && !m_fault.code)
            m_fault = {fault, m_line};
        return v;
    }
    case UNARY: {
        const double v = Eval(e.a);
        // Operator 16 is a logical NOT, not a bitwise one: 0 gives 1 and 5 gives 0.
        return e.op == 16 ? (v == 0 ? 1 : 0) : -v;
    }
    case BINARY: {
        // Both sides are evaluated whatever the operator, so a division by zero on the right
        // faults even when the left side of an AND is 0.
        const double x = Eval(e.a), y = Eval(e.b);
        const auto ix = StInteger(x), iy = StInteger(y);
        switch (e.op) {
        case 1:
            return double(ix | iy);
        case 2:
            return double(ix ^ iy);
        case 3:
            return double(ix & iy);
        case 4:
            return x == y;
        case 5:
            return x != y;
        case 6:
            return x < y;
        case 7:
            return x > y;
        case 8:
            return x <= y;
        case 9:
            return x >= y;
        case 10:
            return x + y;
        case 11:
            return x - y;
        case 12:
            return x * y;
        case 13:
        case 14:
            // MOD takes the integer parts: a divisor below 1 is a division by zero there.
            if (y == 0 || (e.op == 14 && iy == 0)) {
                m_fault = {OPERROR_DIVIDE_BY_ZERO, m_line};
                return 0;
            }
            if (iy == -1 && y == -1) // the one quotient 64 bits may not hold
                return e.op == 14 ? 0 : -x;
            if (e.op == 14)
                return double(ix % iy);
            // Two whole values divide as integers and cut towards zero: 7 / 2 gives 3 and -7 / 2
            // gives -3, while 7.5 / 2 gives 3.75.
            return x == double(ix) && y == double(iy) ? double(ix / iy) : x / y;
        default:
            return std::pow(x, y);
        }
    }
    default:
        break;
    }
    m_fault = {OPERROR_UNSUPPORTED, m_line};
    return 0;
}

// A local keeps the double as it is, fraction included; an element takes the value in its own
// form, as a bit, a float or an integer. A target that is neither, such as a constant, is an
// operand fault.
void StProgram::Store(std::uint32_t index, double value) {
    const Expr& e = m_exprs[index];
    if (e.kind == LOCAL) {
        m_locals[e.a] = value;
        return;
    }
    if (e.kind != OPERAND && e.kind != INDEXED) {
        m_fault = {OPERROR_OPERAND, m_line};
        return;
    }
    const Expr& base = e.kind == OPERAND ? e : m_exprs[e.a];
    const Ref ref = ElementOf(e);
    if ((ref.kind == Ref::Element && ElementMemory::IsBitArea(ref.area)) || ref.kind == Ref::WordBit)
        m_s->SetBit(ref, value != 0);
    else if (base.op == WIDTH_REAL)
        m_s->SetReal(ref, float(value));
    else
        m_s->SetValue(ref, base.op == WIDTH_DOUBLE ? 32 : 16, std::uint32_t(StInteger(value)));
    if (m_s->fault && !m_fault.code)
        m_fault = {m_s->fault, m_line};
}

} // namespace Sim
