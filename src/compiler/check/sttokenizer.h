#pragma once
// Splits structured text into words, numbers, strings and signs, dropping blanks and comments.
//
//   D100 := (D0 + 16#1F) * 2;   // comment        words, signs, numbers in every base
//   (* a comment over lines *)  'text'  "text"   strings run to their closing quote on one line
//   #count  Motor.Speed  D100.5  K4Y0             local names, members, word bits, bit groups
//   T#1h30m  TIME#1.5s                            time literals, read as their milliseconds ("5400000")

#include "compiler/check/stmessages.h"

#include <QList>
#include <QString>

#include <optional>

namespace compiler {

enum class StTokenKind {
    Word,   // identifier, element or keyword ("IF", "D100", "P_Axis.Pos")
    Local,  // "#" name
    Number, // begins with a digit ("100", "16#1F", "1.5E3"), or a time literal's milliseconds
    String, // with its quotes
    Sign,   // ":=", "=>", "<=", "..", "(", ";", ...
    End,
};

struct StToken {
    StTokenKind kind = StTokenKind::End;
    QString text;
    StPos pos;

    bool Is(const char* sign) const { return kind == StTokenKind::Sign && text == QLatin1String(sign); }
    // A keyword in any case ("if", "End_If").
    bool IsKeyword(const char* word) const {
        return kind == StTokenKind::Word && text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
    }
};

// The tokens of the text, ending with an End token; the first error when the text cannot be split.
std::optional<QList<StToken>> TokenizeSt(const QString& text, StMessage& error);

// True for the reserved words of structured text (compared without regard to case).
bool IsStKeyword(const QString& word);

} // namespace compiler
