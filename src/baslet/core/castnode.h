#pragma once
// Lexical analysis of structured text (ST).

#include <QList>
#include <QString>
#include <QStringView>

// Token kinds. Identifiers (13) and element addresses (20) are what callers look at; the other
// numbers are this lexer's own.
enum EnumLexKind : int {
    LEX_SPACE = 0,    // blanks and tabs
    LEX_NEWLINE = 1,  // LF, CR LF or CR
    LEX_COMMENT = 2,  // "//" to the line end, "(* *)" or "/* */"
    LEX_KEYWORD = 3,  // one of the 30 ST reserved words
    LEX_INTEGER = 4,  // decimal digits, underscores allowed
    LEX_REAL = 5,     // digits with a point and/or an exponent
    LEX_BASED = 6,    // 2#, 8#, 16# literal or a typed literal such as T#5s
    LEX_STRING = 7,   // '...' or "..." (a doubled quote or $ escapes inside)
    LEX_OPERATOR = 8, // operators and punctuation
    LEX_IDENTIFIER = 13,
    LEX_ELEMENT = 20, // element address, with its attached ":B", ":D" or ":R" type suffix
    LEX_INVALID = 99, // unterminated string or comment, or a character no rule takes
};

struct tagLexItem {
    int nLine = 0;   // from 0
    int nColumn = 0; // from 0, of the item's first character
    int nKind = LEX_INVALID;
    QString strText;

    bool operator==(const tagLexItem&) const = default;
};

class CASTNode {
public:
    // Splits the text into items in text order. With flag 0 every item goes to `items`, so that their
    // texts joined give the text back; with a non-zero flag blanks, line breaks and comments go to
    // `trivia` instead. Invalid items are also copied to `trivia` with flag 0. Returns the number of
    // invalid items.
    static int ST_LexAnalysis(const QString& text, QList<tagLexItem>& items, QList<tagLexItem>& trivia,
                              int flag);
    // True for the 30 ST reserved words, compared without regard to case.
    static bool IsKeyWord(QStringView word);
    // True when the word has the form of an element address (D100, X17, D100.5, K4M0, D100Z2, ...).
    static bool IsElementText(QStringView word);
};
