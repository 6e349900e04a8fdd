#pragma once
// Splits one IL line (or one ST call statement) into its mnemonic, its operands and its comment.
//
//   MOV D0 D1 // comment        operands separated by blanks, tabs or commas
//   STRMOV "a b" D0 (* note *)  a string constant runs to its closing quote; (* *) is a comment too
//   MOV(D0, D1);                the ST call form: arguments in brackets, an optional closing ";"

#include "compiler/check/checkmessages.h"

#include <QList>
#include <QString>

namespace compiler {

struct ILToken {
    QString text;
    int position = -1; // offset of the first character in the line
};

struct ILLine {
    ILToken mnemonic; // empty text: the line holds at most a comment
    QList<ILToken> operands;
    QString comment;
    bool bStCall = false; // written as NAME(arguments);
};

// False with the message and its position when the line cannot be split; the line is then partial.
bool SplitILLine(const QString& text, ILLine& line, CheckMessage& error, int& position);

} // namespace compiler
