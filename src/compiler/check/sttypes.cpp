/*
 * Sorts the values of structured text into BOOL, number and unknown, and reports operands that do
 * not fit their operator. The data-type bits of an operand are first reduced to a class; the
 * operator functions then take the classes of their operands, append to the caller's message list
 * and return the class of the result. A message never stops the work, so a whole expression can be
 * judged from its leaves upwards. An unknown class passes every test.
 */
#include "compiler/check/sttypes.h"

#include "baslet/elements/elementtypes.h"
#include "compiler/check/operandparser.h"

#include <array>

namespace compiler {

namespace {

constexpr quint32 kNumberTypes =
    ZQM_DATA_WORD | ZQM_DATA_INT | ZQM_DATA_DWORD | ZQM_DATA_DINT | ZQM_DATA_REAL | ZQM_DATA_BYTE;

constexpr std::array<const char*, 6> kArithmetic = {"+", "-", "*", "/", "MOD", "**"};
constexpr std::array<const char*, 6> kComparisons = {"=", "<>", "<", ">", "<=", ">="};

template <std::size_t N> bool OneOf(const QString& op, const std::array<const char*, N>& ops) {
    for (const char* candidate : ops) {
        if (op == QLatin1String(candidate))
            return true;
    }
    return false;
}

bool Known(StType type) {
    return type != StType::Unknown;
}

} // namespace

StType DataTypeClass(quint32 dataTypes) {
    if (dataTypes == ZQM_DATA_BOOL)
        return StType::Bool;
    // A mixed set stays a number as long as all its bits are numeric, as INT with DINT. No bits at
    // all, or BOOL beside a word type, gives unknown.
    if (dataTypes && !(dataTypes & ~kNumberTypes))
        return StType::Number;
    return StType::Unknown;
}

StType OperandType(const ParsedOperand& operand, quint32 dataTypes) {
    switch (operand.form) {
    case OperandForm::Integer:
        // The literal 2 is a number, but 0 and 1 stay unknown and so fit a BOOL too.
        return operand.integer == 0 || operand.integer == 1 ? StType::Unknown : StType::Number;
    case OperandForm::Real:
        return StType::Number;
    case OperandForm::Element:
    case OperandForm::BitGroup:
    case OperandForm::WordBit:
    case OperandForm::Local:
    case OperandForm::Name:
        return DataTypeClass(dataTypes);
    case OperandForm::String:
    case OperandForm::Label:
    case OperandForm::BadConstant:
    case OperandForm::Malformed:
        break;
    }
    return StType::Unknown;
}

StType UnaryType(const StExpr& unary, StType operand, QList<StMessage>& messages) {
    // The match is case-sensitive, as in OneOf, so operator words must arrive in upper case.
    if (unary.text == u"NOT") // logical on a BOOL, bitwise on a word
        return operand;
    ExpectType(StType::Number, operand, StError::NumberExpected, unary.children[0]->pos, messages);
    // Also returned after a mismatch, so one mistake is not reported again further up: (X0 + 1) *
    // 2 gives one message.
    return StType::Number;
}

StType BinaryType(const StExpr& binary, StType left, StType right, QList<StMessage>& messages) {
    const StExpr& second = *binary.children[1];
    if (OneOf(binary.text, kArithmetic)) {
        ExpectType(StType::Number, left, StError::NumberExpected, binary.children[0]->pos, messages);
        ExpectType(StType::Number, right, StError::NumberExpected, second.pos, messages);
        return StType::Number;
    }
    const bool mixed = Known(left) && Known(right) && left != right;
    if (OneOf(binary.text, kComparisons)) {
        if (mixed)
            messages << MakeStMessage(StError::MixedComparison, second.pos);
        return StType::Bool;
    }
    // AND, "&", OR, XOR: of BOOL values a BOOL, of words a word.
    if (mixed) {
        messages << MakeStMessage(StError::MixedLogic, second.pos);
        // Unknown keeps the enclosing operator from complaining about the same operands again.
        return StType::Unknown;
    }
    // One known side decides: a word AND the constant 1 is a number. With both unknown the result
    // is unknown.
    return Known(left) ? left : right;
}

void ExpectType(StType wanted, StType actual, StError error, const StPos& pos, QList<StMessage>& messages) {
    if (Known(wanted) && Known(actual) && wanted != actual)
        messages << MakeStMessage(error, pos);
}

} // namespace compiler
