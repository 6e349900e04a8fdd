#include "simst.h"

#include <cmath>

namespace Sim {

namespace {

constexpr int kDepthLimit = 64;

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
enum ExprKind : std::uint8_t { OPERAND, CONSTANT, UNARY, BINARY, ECALL, INDEXED, LOCAL };

} // namespace

bool StProgram::Decode(const ucd::Bytes& tree) {
    ucd::Reader r(tree.data(), tree.size());
    m_root = ReadBlock(r, 0);
    if (!r.Ok() || !r.AtEnd()) {
        *this = StProgram();
        return false;
    }
    m_locals.assign(m_localNames.size(), 0);
    return true;
}

std::uint32_t StProgram::ReadBlock(ucd::Reader& r, int depth) {
    if (depth > kDepthLimit)
        r.Fail();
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
            SkipCall(r, depth + 1);
            break;
        case IF:
        case CASE: {
            if (st.kind == CASE)
                st.a = ReadExpr(r, depth + 1);
            const std::uint32_t branches = st.kind == IF ? r.U8() : r.U16();
            std::vector<Branch> read;
            for (std::uint32_t i = 0; r.Ok() && i < branches; ++i) {
                Branch b;
                if (st.kind == IF) {
                    b.condition = ReadExpr(r, depth + 1);
                } else {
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

// Calls are not run yet: their code, name and arguments are read past.
void StProgram::SkipCall(ucd::Reader& r, int depth) {
    r.U16();
    r.Text();
    for (std::uint8_t args = r.U8(); r.Ok() && args > 0; --args) {
        r.U8();
        r.Text();
        ReadExpr(r, depth);
    }
}

std::uint32_t StProgram::ReadExpr(ucd::Reader& r, int depth) {
    if (depth > kDepthLimit)
        r.Fail();
    Expr e;
    e.kind = r.U8();
    switch (e.kind) {
    case OPERAND: {
        ucd::Operand op;
        op.form = ucd::OperandForm(r.U8());
        if (op.form == ucd::FORM_TEXT) {
            op.text = r.Text();
        } else if (op.form == ucd::FORM_ELEMENT) {
            op.text.resize(r.U8());
            r.Raw(op.text.data(), op.text.size());
            op.value = r.U32();
        } else if (op.form == ucd::FORM_DECIMAL || op.form == ucd::FORM_HEX) {
            op.value = r.U32();
        } else {
            r.Fail();
        }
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
        break;
    }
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
        SkipCall(r, depth + 1);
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

ScanFault StProgram::Run(Scanner& s, std::chrono::steady_clock::time_point deadline) {
    m_s = &s;
    m_deadline = deadline;
    m_fault = {};
    if (!m_blocks.empty())
        RunBlock(m_root);
    return m_fault;
}

bool StProgram::Expired() {
    if ((++m_turns & 255) == 0 && std::chrono::steady_clock::now() > m_deadline && !m_fault.code)
        m_fault = {OPERROR_WATCHDOG, m_line};
    return m_fault.code != OPERROR_NONE;
}

StProgram::Flow StProgram::RunBlock(std::uint32_t block) {
    const Block& b = m_blocks[block];
    for (std::uint32_t i = 0; i < b.count; ++i) {
        const Flow flow = RunStmt(m_stmts[m_order[b.first + i]]);
        if (flow != Flow::Next)
            return flow;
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
            if (Eval(b.condition) != 0)
                return m_fault.code ? Flow::Fault : RunBlock(b.block);
        }
        if (st.elseBlock != UINT32_MAX)
            flow = RunBlock(st.elseBlock);
        break;
    case CASE: {
        const auto selector = std::int64_t(Eval(st.a));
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
        const double to = Eval(st.c);
        const double by = st.d == UINT32_MAX ? 1 : Eval(st.d);
        for (Store(st.a, Eval(st.b)); !m_fault.code; Store(st.a, Eval(st.a) + by)) {
            const double counter = Eval(st.a);
            if (by >= 0 ? counter > to : counter < to)
                break;
            flow = RunBlock(st.elseBlock);
            if (flow == Flow::Exit || flow == Flow::Return || flow == Flow::Fault || Expired())
                break;
        }
        return flow == Flow::Exit || flow == Flow::Continue ? Flow::Next : flow;
    }
    case WHILE:
    case REPEAT:
        for (;;) {
            if (st.kind == WHILE && Eval(st.a) == 0)
                break;
            flow = RunBlock(st.elseBlock);
            if (flow == Flow::Exit || flow == Flow::Return || flow == Flow::Fault || Expired())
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
    default: // calls and GOTO are not run yet
        m_fault = {OPERROR_UNSUPPORTED, st.line};
        break;
    }
    if (m_s->fault && !m_fault.code)
        m_fault = {m_s->fault, st.line};
    return m_fault.code ? Flow::Fault : flow;
}

double StProgram::Eval(std::uint32_t index) {
    const Expr& e = m_exprs[index];
    switch (e.kind) {
    case CONSTANT:
        return e.value;
    case LOCAL:
        return m_locals[e.a];
    case OPERAND:
    case INDEXED: {
        Ref ref = e.kind == OPERAND ? e.ref : m_exprs[e.a].ref;
        if (e.kind == INDEXED)
            ref.number += std::uint32_t(std::int32_t(Eval(e.b)));
        if (ref.kind == Ref::Element && ElementMemory::IsBitArea(ref.area))
            return m_s->Bit(ref);
        if (ref.kind == Ref::WordBit)
            return m_s->Bit(ref);
        return m_s->Int(ref, 16);
    }
    case UNARY: {
        const double v = Eval(e.a);
        return e.op == 16 ? (v == 0 ? 1 : 0) : -v;
    }
    case BINARY: {
        const double x = Eval(e.a), y = Eval(e.b);
        const auto ix = std::int64_t(x), iy = std::int64_t(y);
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
            if (y == 0) {
                m_fault = {OPERROR_DIVIDE_BY_ZERO, m_line};
                return 0;
            }
            if (e.op == 14)
                return double(ix % iy);
            return x == double(ix) && y == double(iy) ? double(ix / iy) : x / y;
        default:
            return std::pow(x, y);
        }
    }
    default:
        m_fault = {OPERROR_UNSUPPORTED, m_line};
        return 0;
    }
}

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
    Ref ref = e.kind == OPERAND ? e.ref : m_exprs[e.a].ref;
    if (e.kind == INDEXED)
        ref.number += std::uint32_t(std::int32_t(Eval(e.b)));
    if ((ref.kind == Ref::Element && ElementMemory::IsBitArea(ref.area)) || ref.kind == Ref::WordBit)
        m_s->SetBit(ref, value != 0);
    else
        m_s->SetValue(ref, 16, std::uint32_t(std::int32_t(std::trunc(value))));
    if (m_s->fault && !m_fault.code)
        m_fault = {m_s->fault, m_line};
}

} // namespace Sim
