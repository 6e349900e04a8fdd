#pragma once
// The written forms of one operand, read without the model: what the text is, not whether the
// instruction or the model accepts it.
//
//   K100 -5 100        decimal constants        H1F 16#1F 2#101 8#17   constants in other bases
//   1.5 -2.5E3         real constants           "text"                 string constant
//   D100 X17 SM8       elements (X and Y octal) K4Y0                   bit group of 4 digits
//   D100Z1 M0D10       indexed by Z1 or by D10  D100.5 D100.F          bit of a word
//   #name              local symbol             Motor_On, P_Axis.Pos   global symbol or variable
//   P10                label

#include <QString>

namespace compiler {

enum class OperandForm {
    Integer,
    Real,
    String,
    Element,  // letters and number, optionally indexed
    BitGroup, // Kn letters number, optionally indexed
    WordBit,  // register number "." bit
    Label,    // P number
    Local,    // "#" name
    Name,     // an identifier: symbol, variable or unit name
    BadConstant,
    Malformed,
};

struct ParsedOperand {
    OperandForm form = OperandForm::Malformed;
    qint64 integer = 0;
    bool bHexForm = false; // written in a base other than ten: a bit pattern, not a signed value
    double real = 0;
    QString letters;      // element letters in upper case ("D", "SM"); a bit group's element letters
    int number = -1;      // element number (octal digits read as octal for X and Y)
    int kn = 0;           // digit count of a bit group
    QString indexLetters; // "Z" or "D" when indexed
    int indexNumber = -1;
    int bit = -1; // bit of a word
    QString name; // local or symbol name, without "#"
};

ParsedOperand ParseOperand(const QString& text);

// True for element letters whose numbers are written in octal.
bool IsOctalElement(const QString& letters);

// The canonical address of an element ("X17", "D100"), as the symbol tables key it.
QString ElementAddress(const QString& letters, int number);

} // namespace compiler
