#pragma once
// The ST editor's lexer: tokenises with the system's one ST tokenizer (CASTNode::ST_LexAnalysis), asks the
// view what an identifier names, and sets the styles and fold levels the ST view relies on.
//
// | style      | text                                                                          |
// |------------|-------------------------------------------------------------------------------|
// | 1, 2       | block comment ((* *) and /* */), line comment (//)                            |
// | 4, 10-12   | integer, real, based (2#, 8#, 16#) and typed literals (T#..., TIME#...)         |
// | 5          | keyword (code 1), shown upper case                                             |
// | 6, 7       | single-quoted and double-quoted strings                                        |
// | 8          | operators and punctuation                                                      |
// | 9          | an unknown identifier (code 0) between the "(" and ")" of a call               |
// | 13         | element address (tokenizer kind 20, or code 4), shown upper case               |
// | 14         | invalid text: an unterminated string or comment, a character no rule takes      |
// | 15         | variable reference with an error (code 5)                                      |
// | 16         | instruction (code 2) or program-unit name (code 7)                              |
// | 17         | parameter name: an identifier in a call followed by ":=" or "=>"              |
// | 18         | local or global variable or symbol (codes 3, 6)                                |
// | 19         | function-block instance name (code 7 of an instance, or 3/6, followed by "(")  |
//
// Fold levels: base 1024; a line opening IF, CASE, FOR, WHILE, REPEAT or a block comment over several lines
// carries the header flag 0x2000; the next line's level stands in bits 16-27; the matching END_ line closes;
// ELSIF and ELSE lower their own line by one. The line state holds the open parentheses at the line's start
// (count in bits 0-4, bit 5 + n set when parenthesis n opened a call), so a call over several lines keeps
// its operands' styles when styling starts inside it.

#include <Qsci/qscilexercustom.h>

#include <QString>

#include <functional>

class CSTLexer : public QsciLexerCustom {
    Q_OBJECT
public:
    enum Style : int {
        STYLE_DEFAULT = 0,
        STYLE_BLOCK_COMMENT = 1,
        STYLE_LINE_COMMENT = 2,
        STYLE_INTEGER = 4,
        STYLE_KEYWORD = 5,
        STYLE_STRING = 6,
        STYLE_WSTRING = 7,
        STYLE_OPERATOR = 8,
        STYLE_CALL_OPERAND = 9,
        STYLE_REAL = 10,
        STYLE_BASED = 11,
        STYLE_TYPED = 12,
        STYLE_ELEMENT = 13,
        STYLE_INVALID = 14,
        STYLE_VAR_ERROR = 15,
        STYLE_FUNCTION = 16,
        STYLE_PARAMETER = 17,
        STYLE_VARIABLE = 18,
        STYLE_INSTANCE = 19,
    };
    // Identifier codes of the view's classification.
    enum Code : int {
        CODE_UNKNOWN = 0,
        CODE_KEYWORD = 1,
        CODE_INSTRUCTION = 2,
        CODE_LOCAL = 3,
        CODE_ELEMENT = 4,
        CODE_VAR_ERROR = 5,
        CODE_GLOBAL = 6,
        CODE_UNIT_ITEM = 7,
    };
    // Added to CODE_UNIT_ITEM when the item is a function-block instance.
    static constexpr int kInstanceFlag = 0x100;
    static constexpr int kFoldBase = 1024;
    static constexpr int kFoldHeader = 0x2000;
    static int OwnLevel(int foldLevel) { return foldLevel & 0xFFF; }
    static int NextLevel(int foldLevel) { return (foldLevel >> 16) & 0xFFF; }

    using Classifier = std::function<int(const QString& word)>;

    explicit CSTLexer(QObject* parent = nullptr);

    // What an identifier names (a code, with kInstanceFlag); unknown without one.
    void SetClassifier(Classifier classifier) { m_classifier = std::move(classifier); }

    const char* language() const override { return "ST"; }
    QString description(int style) const override;
    // Styles from the start of start's line, backed up to the start of a block comment or invalid text
    // that began on an earlier line, to the end of end's line (to the text's end while a comment is open).
    void styleText(int start, int end) override;

private:
    Classifier m_classifier;
};
