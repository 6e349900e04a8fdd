/*
 * Flattens the syntax tree of a structured text program into bytes. TreeWriter walks it
 * recursively and writes each node's code before its parts, with a count before each list, so the
 * tree can be rebuilt in a single pass. Names the lookups know are replaced by their addresses on
 * the way. All steps append to one shared writer, so the order of the calls is the format.
 */
#include "compiler/build/stencoder.h"

#include "baslet/elements/elementtypes.h"
#include "compiler/build/operandcodec.h"
#include "models/codes/instructioncodes.h"

#include <algorithm>
#include <array>
#include <limits>

namespace compiler {

namespace {

// Operator codes of the tree: the written form's index + 1; "&" is AND.
constexpr std::array<const char*, 15> kBinary = {
    "OR", "XOR", "AND", "=", "<>", "<", ">", "<=", ">=", "+", "-", "*", "/", "MOD", "**"};
// The two unary codes follow the binary ones, which take 1 to 15, so an operator code is unique
// across both.
constexpr std::uint8_t kNot = 16;
constexpr std::uint8_t kNegate = 17;

// Widths of variable operands: the 16-bit word or bit of the element, a 32-bit integer, a real.
constexpr std::uint8_t kWidthElement = 0;
constexpr std::uint8_t kWidthDouble = 1;
constexpr std::uint8_t kWidthReal = 2;

// Argument modes: 0 is given by place, 1 named input, 2 named output, 3 matched to a declared
// parameter, whose name, direction, width and address follow.
constexpr std::uint8_t kModeParameter = 3;

// Good for one Run, which moves the bytes out. It keeps references to the lookups, so they must
// outlive it.
class TreeWriter {
public:
    TreeWriter(const StVariableLookup& variables, const StParameterLookup& parameters)
        : m_variables(variables), m_parameters(parameters) {}

    // The walk runs to its end even after an overflow; the flag is looked at only here, and the
    // bytes are then dropped.
    std::optional<ucd::Bytes> Run(const StBlock& program) {
        Block(program);
        if (!m_bFits)
            return std::nullopt;
        return std::move(m_w.Out());
    }

private:
    // A count or text too long for its field makes the whole tree refused, never cut.
    template <typename Field> Field Count(std::size_t n) {
        // For an 8-bit field 255 still fits, while 256 clears the flag and returns 0, a value that
        // never leaves the class.
        if (n > std::numeric_limits<Field>::max())
            m_bFits = false;
        return Field(n);
    }

    void Text(const QString& text) {
        // The limit applies to the UTF-8 bytes, not the characters: "é" counts as two.
        const std::string utf8 = text.toStdString();
        Count<std::uint16_t>(utf8.size());
        m_w.Text(utf8);
    }

    void Block(const StBlock& block) {
        m_w.U16(Count<std::uint16_t>(block.size()));
        for (const auto& statement : block)
            Statement(*statement);
    }

    void Else(const StStmt& s) {
        // The flag keeps an ELSE with an empty body apart from no ELSE at all.
        m_w.U8(s.bHasElse ? 1 : 0);
        if (s.bHasElse)
            Block(s.elseBody);
    }

    void Statement(const StStmt& s) {
        // Reordering StStmtKind would therefore change the stored codes.
        m_w.U8(std::uint8_t(int(s.kind) + 1));                // the kinds in the order of StStmtKind
        m_w.U16(std::uint16_t(std::min(s.pos.line, 0xFFFF))); // where it was written; the last line beyond
        switch (s.kind) {
        case StStmtKind::Assign:
            Expr(*s.target);
            Expr(*s.value);
            break;
        case StStmtKind::Call:
            // Written without the tag 4 that Expr puts before a call, since the statement's kind
            // already tells it.
            Call(*s.value);
            break;
        case StStmtKind::If:
            m_w.U8(Count<std::uint8_t>(s.branches.size()));
            for (const StBranch& branch : s.branches) {
                Expr(*branch.condition);
                Block(branch.body);
            }
            Else(s);
            break;
        case StStmtKind::Case:
            Expr(*s.value);
            m_w.U16(Count<std::uint16_t>(s.branches.size()));
            for (const StBranch& branch : s.branches) {
                m_w.U8(Count<std::uint8_t>(branch.labels.size()));
                for (const StCaseLabel& label : branch.labels) {
                    // Bounds are stored as 32-bit patterns, so a low bound of -1 becomes
                    // 0xFFFFFFFF.
                    m_w.U32(std::uint32_t(label.low));
                    m_w.U32(std::uint32_t(label.high));
                }
                Block(branch.body);
            }
            Else(s);
            break;
        case StStmtKind::For:
            Expr(*s.target);
            Expr(*s.value);
            Expr(*s.limit);
            // A missing step is recorded as missing; no default value is filled in here.
            m_w.U8(s.step ? 1 : 0);
            if (s.step)
                Expr(*s.step);
            // Loops keep their body, and WHILE and REPEAT also their condition, in the first
            // branch, so the tree must supply at least one.
            Block(s.branches.front().body);
            break;
        case StStmtKind::While:
            Expr(*s.branches.front().condition);
            Block(s.branches.front().body);
            break;
        case StStmtKind::Repeat:
            // Body before condition, the reverse of WHILE, matching the order in which the loop
            // runs.
            Block(s.branches.front().body);
            Expr(*s.branches.front().condition);
            break;
        case StStmtKind::Exit:
        case StStmtKind::Return:
        case StStmtKind::Continue:
            break;
        case StStmtKind::Goto:
        case StStmtKind::Label:
            m_w.U32(std::uint32_t(s.label));
            break;
        }
    }

    void Call(const StExpr& call) {
        // Upper-cased for the search only, so "ton" and "TON" get the same code; the name itself
        // is stored as written. 0xFFFF marks a call that is no known instruction.
        const int code = models::StInstructionCodeOf(call.text.toUpper().toStdString());
        m_w.U16(code < 0 ? 0xFFFF : std::uint16_t(code));
        Text(call.text);
        m_w.U8(Count<std::uint8_t>(call.arguments.size()));
        // Parameters are looked up only for calls without an instruction code, so arguments of
        // instructions always use modes 0 to 2. ParameterOf returns pointers into this list, which
        // therefore has to live through the loop.
        const std::vector<StParameter> parameters =
            code < 0 && m_parameters ? m_parameters(call.text) : std::vector<StParameter>();
        for (std::size_t i = 0; i < call.arguments.size(); ++i) {
            const StArgument& argument = call.arguments[i];
            if (const StParameter* parameter = ParameterOf(parameters, argument, i)) {
                m_w.U8(kModeParameter);
                Text(parameter->name);
                m_w.U8(std::uint8_t(parameter->io));
                m_w.U8(VariableWidth(parameter->variable.dataType));
                ucd::WriteOperand(m_w, EncodeOperand(parameter->variable.address.toUpper()));
            } else {
                m_w.U8(argument.name.isEmpty() ? 0 : argument.bOutput ? 2 : 1);
                Text(argument.name);
            }
            // The value follows in every mode, after the description of where it goes.
            Expr(*argument.value);
        }
    }

    // The parameter an argument fills: by its name, else by its place.
    static const StParameter* ParameterOf(const std::vector<StParameter>& parameters,
                                          const StArgument& argument, std::size_t place) {
        // The place counts all arguments, named ones included: an unnamed third argument takes
        // parameters[2]. One beyond the list, or a name not found, yields null and is written by
        // place or name instead.
        if (argument.name.isEmpty())
            return place < parameters.size() ? &parameters[place] : nullptr;
        for (const StParameter& parameter : parameters)
            if (parameter.name.compare(argument.name, Qt::CaseInsensitive) == 0)
                return &parameter;
        return nullptr;
    }

    // The first byte tells the node's form: 0 operand, 1 constant, 2 unary, 3 binary, 4 call, 5
    // index, 6 variable. The tags are part of the format and do not follow the order of
    // StExprKind.
    void Expr(const StExpr& e) {
        switch (e.kind) {
        case StExprKind::Operand:
            // The variable lookup goes first, so a declared name wins over reading the same text
            // as an operand. Tag 6 adds the width that the data type gives; tag 0 has none.
            if (const std::optional<StVariable> variable = m_variables ? m_variables(e.text) : std::nullopt) {
                m_w.U8(6);
                m_w.U8(VariableWidth(variable->dataType));
                ucd::WriteOperand(m_w, EncodeOperand(variable->address.toUpper()));
                return;
            }
            m_w.U8(0);
            ucd::WriteOperand(m_w, EncodeOperand(e.text));
            return;
        case StExprKind::Bool:
            m_w.U8(1);
            // Compares exactly, so any other spelling, lower case included, is stored as FALSE.
            m_w.U8(e.text == u"TRUE" ? 1 : 0);
            return;
        case StExprKind::Unary:
            m_w.U8(2);
            m_w.U8(e.text == u"NOT" ? kNot : kNegate);
            Expr(*e.children[0]);
            return;
        case StExprKind::Binary:
            m_w.U8(3);
            // For "+" at index 9 the bytes are 3 and 10, then the left and the right operand;
            // their order matters for "-" and "/".
            m_w.U8(BinaryCode(e.text));
            Expr(*e.children[0]);
            Expr(*e.children[1]);
            return;
        case StExprKind::Call:
            m_w.U8(4);
            Call(e);
            return;
        case StExprKind::Index:
            m_w.U8(5);
            Expr(*e.children[0]);
            Expr(*e.children[1]);
            return;
        }
    }

    static std::uint8_t BinaryCode(const QString& op) {
        for (std::size_t i = 0; i < kBinary.size(); ++i) {
            if (op == QLatin1String(kBinary[i]))
                return std::uint8_t(i + 1);
        }
        // Must stay equal to the index of "AND" in kBinary plus one. Any text not in the table
        // ends here too.
        return 3; // "&", the other spelling of AND
    }

    const StVariableLookup& m_variables;
    const StParameterLookup& m_parameters;
    ucd::Writer m_w;
    // Only ever cleared, so a single oversized count anywhere refuses the whole program.
    bool m_bFits = true;
};

} // namespace

// Types other than real and the two 32-bit ones fall back to the element's own width.
std::uint8_t VariableWidth(int dataType) {
    return dataType == ZQM_DATA_REAL                                 ? kWidthReal
           : dataType == ZQM_DATA_DINT || dataType == ZQM_DATA_DWORD ? kWidthDouble
                                                                     : kWidthElement;
}

// Either lookup may be empty: operands are then encoded from their own text, and no argument gets
// mode 3.
std::optional<ucd::Bytes> EncodeStProgram(const StBlock& program, const StVariableLookup& variables,
                                          const StParameterLookup& parameters) {
    return TreeWriter(variables, parameters).Run(program);
}

} // namespace compiler
