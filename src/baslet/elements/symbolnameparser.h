#pragma once

#include <QString>

// Result classes of the element address parser. Element forms:
//   2 D100, X17      14 K4M0      16 D100Z2      18 K2M10Z1      40 D100.5      43 D100D5
// Constant forms (the constant text keeps what follows the letter prefix, or the whole number):
//   4 K-100 (decimal)   6 H1F (hexadecimal, a digit first so that names such as HEAD stay symbols)
//   8 1.5E3 (real with exponent)   10 16#1F, 8#17, 2#101 (based)   32 -100 (integer)   34 1.5 (real)
// 1 is any other non-empty text (a symbol), 0 an empty text.
enum EnumSymType : int {
    SYM_EMPTY = 0,
    SYM_SYMBOL = 1,
    SYM_ELEM = 2,
    SYM_CONST_K = 4,
    SYM_CONST_H = 6,
    SYM_CONST_EXP = 8,
    SYM_CONST_BASED = 10,
    SYM_KN = 14,
    SYM_ELEM_Z = 16,
    SYM_KN_Z = 18,
    SYM_CONST_INT = 32,
    SYM_CONST_REAL = 34,
    SYM_WORD_BIT = 40,
    SYM_ELEM_D = 43,
};

// Parses an operand text into its element address parts at construction. Lower-case input parses; the
// register letters come back upper-cased, the number texts as written.
class CSymbolNameParser {
public:
    // decimalXY 0: X and Y numbers are octal.
    explicit CSymbolNameParser(const QString& text, int decimalXY = 0);

    // (class, register letters, offset text, Kn digit count text, index text (the Z or D index number),
    // constant text)
    void GetResult(int& symType, QString& regName, QString& offset, QString& knDigits, QString& index,
                   QString& constant) const;
    int GetSymType() const { return m_nSymType; }
    QString GetRegName() const { return m_strReg; }
    QString GetOffsetText() const { return m_strOffset; }
    QString GetKnText() const { return m_strKn; }
    QString GetIndexText() const { return m_strIndex; }
    QString GetConstText() const { return m_strConst; }
    // The element number (X and Y read octal unless decimalXY); -1 without a number or with a digit that
    // is not allowed in the register's numbering.
    int GetRegOffset() const;
    // The bit after the dot of a word bit (D100.5 gives 5); -1 for other classes.
    int GetDDotValue() const { return m_nBit; }
    bool IsDecimalXY() const { return m_bDecimalXY; }
    bool IsElement() const;
    bool IsConstant() const;

    static bool IsXYRegister(const QString& regName);

private:
    void Parse(const QString& text);
    bool ParseConstant(const QString& text);
    bool ParseElement(const QString& text);

    int m_nSymType = SYM_EMPTY;
    bool m_bDecimalXY = false;
    QString m_strReg;
    QString m_strOffset;
    QString m_strKn;
    QString m_strIndex;
    QString m_strConst;
    int m_nBit = -1;
};
