#pragma once
// Message codes of the line checks. Each code is a key of the language tables; its text takes the
// first message argument (an operand number from 1, or 0 for the whole line) as its only "%d".

#include <QString>

struct tagCheckResult;

namespace compiler {

enum class CheckMessage {
    UnknownInstruction,  // the model has no such mnemonic
    TooFewOperands,      // argument: operands the instruction needs at least
    TooManyOperands,     // argument: operands the instruction takes at most
    KindRefused,         // the operand's element kind is not accepted in this operand
    BeyondRange,         // the element number lies outside the model's range
    ReadOnlyDestination, // a read-only element or a constant is written
    MalformedConstant,   // a constant with a digit of the wrong base or a bad form
    ConstantOutOfRange,  // a constant that the operand's data type cannot hold
    DataTypeRefused,     // a variable or element whose data type the operand refuses
    IndexRefused,        // an index register where the operand takes none, or a bad index
    KnOutOfRange,        // a bit group digit count outside 1..4 (16 bits) or 1..8 (32 bits)
    UnknownLocal,        // a "#" name that the unit's local table lacks
    UnknownSymbol,       // a name that is neither an element, a symbol nor a variable
    UnterminatedComment, // "(*" without "*)"
    UnterminatedString,  // a string constant without its closing quote
    MalformedOperand,    // an operand that follows no operand form
    KindNotInModel,      // an element kind the model does not have
    RegisterRefused,     // data block: the register is neither D nor R (or R on a model without R)
    ValuesPastRange,     // data block: the values run past the last register of the model
    MalformedStatement,  // an ST statement that is not a call of the form NAME(arguments);
    NoModel,             // no model is in force: the project has no model interfaces
    RangeReversed,       // the first end of an element range stands after the last
};

// The language key of a message ("E0101", ...).
QString MessageCode(CheckMessage message);

// Empties what a check fills, keeping what the caller set before checking (operand index, insertion
// mode, keep and hand-over flags).
void ResetCheckedFields(tagCheckResult& result);

// Appends a message to the record's error lists.
void AddCheckMessage(tagCheckResult& result, CheckMessage message, int argument, int position);

} // namespace compiler
