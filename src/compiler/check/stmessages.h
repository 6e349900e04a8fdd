#pragma once
// Messages of the structured-text check: the operand and call codes of the line checks where they
// fit, and codes of their own for what only structured text has. Positions count from 0.

#include "compiler/check/checkmessages.h"

#include <QList>
#include <QString>

namespace compiler {

enum class StError {
    UnexpectedCharacter, // a character that structured text does not use
    SyntaxError,         // a word or sign missing or out of place
    UnclosedBlock,       // IF, CASE, FOR, WHILE or REPEAT without its end
    UnopenedBlockEnd,    // END_IF, ELSIF, ELSE, UNTIL ... with no block of its own open
    MissingSemicolon,    // a statement not ended by ";"
    NotAssignable,       // an assignment to something that is no element or variable
    UnknownFunction,     // a call of a name that is no instruction, unit or instance
    UnknownParameter,    // argument: a named argument the function has no parameter for
    MixedArguments,      // argument: positional and named arguments in one call
    OutputNotOperand,    // argument: an output or written parameter given an expression
    ExitOutsideLoop,     // EXIT or CONTINUE outside FOR, WHILE and REPEAT
    CaseLabelMalformed,  // a CASE label that is no integer constant or range
    DuplicateArgument,   // argument: a parameter given twice
    NestedTooDeeply,     // blocks or brackets nested deeper than the parser follows
    OutputToInput,       // argument: "name => operand" for a parameter the function reads
    UnknownLabel,        // GOTO to a number that no LABEL of the unit carries
    DuplicateLabel,      // a second LABEL with the same number
    MalformedTime,       // a time literal without a duration, with an unknown unit or units out of order
    NumberExpected,      // a BOOL value in arithmetic, a FOR bound, a CASE selector or an index
    ConditionNotBool,    // a number as the condition of IF, ELSIF, WHILE or UNTIL
    MixedComparison,     // a BOOL value compared with a number
    MixedLogic,          // AND, OR or XOR joining a BOOL value and a number
    AssignMismatch,      // a BOOL value assigned to a number, or a number to a BOOL
};

// Where a message points: offset into the text, line and column.
struct StPos {
    int offset = 0;
    int line = 0;
    int column = 0;
};

struct StMessage {
    QString code;     // language key
    int argument = 0; // argument or operand number from 1, 0 for the whole statement
    StPos pos;
};

QString StMessageCode(StError error);

StMessage MakeStMessage(StError error, const StPos& pos, int argument = 0);
StMessage MakeStMessage(CheckMessage message, const StPos& pos, int argument = 0);

} // namespace compiler
