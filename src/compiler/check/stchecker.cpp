#include "compiler/check/stchecker.h"

#include "baslet/core/checkresult.h"
#include "baslet/elements/elementtypes.h"
#include "compiler/check/operandparser.h"
#include "compiler/check/stparser.h"
#include "compiler/check/sttokenizer.h"
#include "compiler/check/sttypes.h"

#include <QHash>

#include <algorithm>
#include <array>

namespace compiler {

namespace {

constexpr quint32 kAnyKind = 0xFFFFFFFFu & ~(kFlagLabel | kKindSubroutine);

// Read anywhere: every kind, index and data type.
const OperandRule kReadRule{kAnyKind, 0xFFFFFFFFu, 0xFFFFu, 0, false, {}};
// Written: no constant.
const OperandRule kWriteRule{kAnyKind & ~kKindConstant, 0xFFFFFFFFu, 0xFFFFu, 1, false, {}};
// A FOR counter: a written word or double word.
const OperandRule kCounterRule{kAnyKind & ~kKindConstant,
                               0xFFFFFFFFu,
                               ZQM_DATA_WORD | ZQM_DATA_INT | ZQM_DATA_DWORD | ZQM_DATA_DINT,
                               1,
                               false,
                               {}};

constexpr std::array<const char*, 15> kStatementWords = {
    "IF",    "CASE",  "WHILE", "REPEAT", "EXIT",     "RETURN",    "CONTINUE", "GOTO",
    "LABEL", "ELSIF", "ELSE",  "END_IF", "END_CASE", "END_WHILE", "UNTIL"};

bool IsOperandNode(const StExpr* expr) {
    return expr && (expr->kind == StExprKind::Operand || expr->kind == StExprKind::Index);
}

} // namespace

// One pass over a program: the messages, the operands met and the types of what it reads.
struct CStChecker::Walk {
    CILLineChecker& operands;
    const std::function<bool(const QString&)>& isUnit;
    QList<StMessage> messages;
    QList<CILLineChecker::OperandOutcome> met;

    // The parsed program, walked; when the text does not parse, its syntax message stands among the
    // messages.
    std::optional<StBlock> Program(const QString& text) {
        StMessage error;
        std::optional<StBlock> program = ParseSt(text, error);
        if (program)
            Block(*program);
        else
            messages << error;
        return program;
    }

    void Block(const StBlock& block) {
        for (const auto& statement : block)
            Statement(*statement);
    }

    void Statement(const StStmt& s) {
        switch (s.kind) {
        case StStmtKind::Assign: {
            // The target first: the record lists the operands in text order.
            const StType target = Destination(*s.target, kWriteRule, 0);
            ExpectType(target, Read(*s.value), StError::AssignMismatch, s.value->pos, messages);
            break;
        }
        case StStmtKind::Call:
            Call(*s.value, false);
            break;
        case StStmtKind::For:
            Destination(*s.target, kCounterRule, 0);
            Number(*s.value);
            Number(*s.limit);
            if (s.step)
                Number(*s.step);
            break;
        case StStmtKind::Case:
            Number(*s.value);
            break;
        case StStmtKind::If:
        case StStmtKind::While:
        case StStmtKind::Repeat:
        case StStmtKind::Exit:
        case StStmtKind::Return:
        case StStmtKind::Continue:
        case StStmtKind::Goto:
        case StStmtKind::Label:
            break;
        }
        for (const StBranch& branch : s.branches) {
            if (branch.condition)
                ExpectType(StType::Bool, Read(*branch.condition), StError::ConditionNotBool,
                           branch.condition->pos, messages);
            Block(branch.body);
        }
        Block(s.elseBody);
    }

    // One operand as written against a rule, and its type; a single-quoted string is read as the
    // double-quoted form.
    StType Operand(const StExpr& expr, const OperandRule& rule, int argument) {
        QString text = expr.text;
        if (text.startsWith(u'\''))
            text = u'"' + text.mid(1, text.size() - 2) + u'"';
        const ParsedOperand operand = ParseOperand(text);
        const OperandForm form = operand.form;
        CILLineChecker::OperandOutcome out;
        if (rule.IsWritten() && (form == OperandForm::Integer || form == OperandForm::Real ||
                                 form == OperandForm::String || form == OperandForm::BadConstant))
            out.error = CheckMessage::ReadOnlyDestination;
        else if (operands.CheckOperand(text, rule, out))
            return Met(operand, out);
        messages << MakeStMessage(out.error, expr.pos, argument);
        return StType::Unknown;
    }

    StType Met(const ParsedOperand& operand, const CILLineChecker::OperandOutcome& out) {
        met << out;
        // A symbol stands for the element it names.
        const bool symbol = operand.form == OperandForm::Name && !out.pair.isEmpty();
        const ParsedOperand element = symbol ? ParseOperand(out.pair) : operand;
        // Letters with a value kind besides their bit (timers, counters) read as contact or value by
        // use, as in the IL: either fits.
        if (element.form == OperandForm::Element && operands.Model().FindKind(element.letters + u'V'))
            return StType::Unknown;
        return OperandType(operand, out.dataType);
    }

    // The type of what is written.
    StType Destination(const StExpr& expr, const OperandRule& rule, int argument) {
        if (!IsOperandNode(&expr)) {
            messages << MakeStMessage(argument ? StError::OutputNotOperand : StError::NotAssignable, expr.pos,
                                      argument);
            return StType::Unknown;
        }
        if (expr.kind == StExprKind::Index) {
            const StType element = Destination(*expr.children[0], rule, argument);
            Number(*expr.children[1]);
            return element;
        }
        return Operand(expr, rule, argument);
    }

    StType Read(const StExpr& expr) {
        switch (expr.kind) {
        case StExprKind::Operand:
            return Operand(expr, kReadRule, 0);
        case StExprKind::Call:
            return Call(expr, true);
        case StExprKind::Bool:
            return StType::Bool;
        case StExprKind::Unary:
            return UnaryType(expr, Read(*expr.children[0]), messages);
        case StExprKind::Binary: {
            const StType left = Read(*expr.children[0]);
            return BinaryType(expr, left, Read(*expr.children[1]), messages);
        }
        case StExprKind::Index: {
            const StType element = Read(*expr.children[0]);
            Number(*expr.children[1]);
            return element;
        }
        }
        return StType::Unknown;
    }

    // An expression that must give a number: a FOR bound, a CASE selector, an index.
    void Number(const StExpr& expr) {
        ExpectType(StType::Number, Read(expr), StError::NumberExpected, expr.pos, messages);
    }

    // An argument against its parameter: written parameters and "=>" outputs take an operand only.
    void Argument(const StArgument& argument, const OperandRule& rule, int number) {
        if (rule.IsWritten() || argument.bOutput)
            Destination(*argument.value, rule.IsWritten() ? rule : kWriteRule, number);
        else if (argument.value->kind == StExprKind::Operand)
            Operand(*argument.value, rule, number);
        else
            ExpectType(DataTypeClass(rule.dwDataTypes), Read(*argument.value), StError::AssignMismatch,
                       argument.value->pos, messages);
    }

    // The type of the call's result: of the function's trailing written operand when it is used in an
    // expression, unknown for units and instances.
    StType Call(const StExpr& call, bool inExpression) {
        const InstructionRule* rule = operands.Model().FindInstruction(call.text.toUpper(), true);
        if (!rule) {
            // An instance of a function block (a variable) or a program unit: arguments of any kind.
            CILLineChecker::OperandOutcome out;
            const ParsedOperand name = ParseOperand(call.text);
            const bool instance = (name.form == OperandForm::Name || name.form == OperandForm::Local) &&
                                  operands.CheckOperand(call.text, kReadRule, out) && out.kind != 0;
            if (!instance && !(isUnit && isUnit(call.text))) {
                messages << MakeStMessage(StError::UnknownFunction, call.pos);
                return StType::Unknown;
            }
            for (std::size_t i = 0; i < call.arguments.size(); ++i)
                Argument(call.arguments[i], kReadRule, int(i) + 1);
            return StType::Unknown;
        }
        const QList<OperandRule>& params = rule->operands;
        // Used in an expression, a function's trailing written operand is its result.
        const bool hasResult = inExpression && !params.isEmpty() && params.last().IsWritten();
        const int most = int(params.size()) - (hasResult ? 1 : 0);
        const int least = std::min(rule->nMinOperands, most);
        const bool named = !call.arguments.empty() && !call.arguments.front().name.isEmpty();
        QList<bool> given(params.size(), false);
        for (std::size_t i = 0; i < call.arguments.size(); ++i) {
            const StArgument& argument = call.arguments[i];
            const int number = int(i) + 1;
            if (argument.name.isEmpty() == named) {
                messages << MakeStMessage(StError::MixedArguments, argument.pos, number);
                return StType::Unknown;
            }
            int slot = int(i);
            if (named) {
                slot = -1;
                for (int p = 0; p < most && slot < 0; ++p) {
                    if (params[p].strName.compare(argument.name, Qt::CaseInsensitive) == 0)
                        slot = p;
                }
                if (slot < 0) {
                    messages << MakeStMessage(StError::UnknownParameter, argument.pos, number);
                    continue;
                }
                if (argument.bOutput && !params[slot].IsWritten()) {
                    messages << MakeStMessage(StError::OutputToInput, argument.pos, number);
                    continue;
                }
                if (given[slot]) {
                    messages << MakeStMessage(StError::DuplicateArgument, argument.pos, number);
                    continue;
                }
            } else if (slot >= most) {
                messages << MakeStMessage(CheckMessage::TooManyOperands, argument.pos, most);
                return StType::Unknown;
            }
            given[slot] = true;
            Argument(argument, params[slot], number);
        }
        for (int p = 0; p < least; ++p) {
            if (!given[p] && !params[p].bOptional) {
                messages << MakeStMessage(CheckMessage::TooFewOperands, call.pos, least);
                return StType::Unknown;
            }
        }
        return hasResult ? DataTypeClass(params.last().dwDataTypes) : StType::Unknown;
    }
};

CStChecker::CStChecker(IHardwareDobrin* hardware, IInstructionDobrin* instruction)
    : m_operands(hardware, instruction) {}

void CStChecker::SetSymbols(const CGVTList* symbols, const CCustomVarData* globals, const CLVTList* locals) {
    m_operands.SetSymbols(symbols, globals, locals);
}

void CStChecker::SetUnitLookup(std::function<bool(const QString&)> lookup) {
    m_isUnit = std::move(lookup);
}

std::optional<StBlock> CStChecker::CheckProgram(const QString& text, QList<StMessage>& messages) {
    Walk walk{m_operands, m_isUnit, {}, {}};
    std::optional<StBlock> program = walk.Program(text);
    messages << walk.messages;
    if (!walk.messages.isEmpty())
        return std::nullopt;
    return program;
}

bool CStChecker::Check(const QString& text, tagCheckResult& result) {
    ResetCheckedFields(result);
    Walk walk{m_operands, m_isUnit, {}, {}};
    const std::optional<StBlock> program = walk.Program(text);
    for (const StMessage& message : walk.messages) {
        result.lstMsgCodes << message.code;
        result.lstMsgArgs << message.argument;
        result.lstMsgArgs2 << message.pos.line;
        result.lstFileTexts << QString();
        result.lstPositions << message.pos.offset;
    }
    if (!walk.messages.isEmpty())
        return false;
    for (const CILLineChecker::OperandOutcome& out : walk.met)
        out.AppendTo(result);
    if (program->size() != 1 || program->front()->kind != StStmtKind::Call)
        return true;
    const StExpr& call = *program->front()->value;
    result.strInstruction = call.text;
    // A call of plain operands in order is what the line checker reads too: its record then carries
    // the instruction's kind, class and parameters as for the same call written in IL.
    const bool plain = std::all_of(call.arguments.begin(), call.arguments.end(), [](const StArgument& a) {
        return a.name.isEmpty() && a.value->kind == StExprKind::Operand;
    });
    if (plain) {
        tagCheckResult full = result;
        if (m_operands.Check(text, full))
            result = full;
    }
    return true;
}

bool IsStructuredText(const QString& text) {
    StMessage error;
    const std::optional<QList<StToken>> tokens = TokenizeSt(text, error);
    if (!tokens) // cannot be split: judged by its signs alone
        return text.contains(u';') || text.contains(QLatin1String(":=")) || text.trimmed().contains(u'\n');
    for (const StToken& token : *tokens) {
        if (token.pos.line > 0 && token.kind != StTokenKind::End)
            return true;
        if (token.Is(";") || token.Is(":=") || token.Is("=>"))
            return true;
    }
    for (const char* word : kStatementWords) {
        if (tokens->front().IsKeyword(word))
            return true;
    }
    return false;
}

} // namespace compiler
