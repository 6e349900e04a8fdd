#pragma once

#include <QString>

class CSymbolNameParser;
class IHardwareDobrin;
class IInstructionDobrin;

// Results of g_GetElemAddress.
enum EnumElemAddressResult : int {
    ELEM_ADDR_VALID = 0,
    ELEM_ADDR_EMPTY = 1,
    ELEM_ADDR_NOT_ELEMENT = 2,
    ELEM_ADDR_WRONG_KIND = 3, // BOOL needs M, X or Y; a word type D, R or W
    ELEM_ADDR_BAD_NUMBER = 4,
};

// A plain element address (D100, X17; X and Y octal) of a kind the data type allows. The text is trimmed
// and upper-cased; letters and number are set only for ELEM_ADDR_VALID. Data type 0 allows every register.
int g_GetElemAddress(const QString& text, QString& letters, int& number, int dataType);

// The element number of a register's number text: octal for X and Y (either case), -1 when a digit is
// 8 or 9; decimal otherwise; -1 when the text is no number.
int g_RegisterAddrLetterCheck(const QString& letters, const QString& digits);

// Rewrites the number of an X or Y element (also inside Kn and indexed forms) between octal (8) and
// decimal (10) numbering; other texts stay unchanged. FALSE when the number cannot be read in the from
// base, the text then unchanged.
bool g_fChangeAddrBase(QString& text, int fromBase, int toBase);
bool g_fChangeAddrBase(const CSymbolNameParser& parser, QString& text, int fromBase, int toBase);

// The model whose element ranges and read-only elements the helpers below follow (borrowed; null for
// none). The data hub sets it when it is given a model and clears it when it goes.
void g_SetElemModel(IHardwareDobrin* hardware);
IHardwareDobrin* g_GetElemModel();
// The instruction description of the same model (its extended index flag), set and cleared alike.
void g_SetElemInstructionModel(IInstructionDobrin* instruction);
IInstructionDobrin* g_GetElemInstructionModel();

// The parser class (non-zero) when the text has the form of an element address whose register and numbers
// are valid (X and Y octal unless decimalXY), whatever the model; else 0.
int g_IsElemAddressForm(const QString& text, int decimalXY);
// The same, and with a model every element the text names lies in the model's ranges: a bit group all its
// bits, an indexed element its base and its index register.
int g_IsElemAddress(const QString& text, int decimalXY);

// TRUE when the element (X and Y numbered decimal) may be forced (force 1) or written (force 0) online:
// a register of the controller's address space, forced only as a whole element; with a model also inside
// its ranges and none of its elements read-only.
bool CanForceOrWrite(const QString& name, int force);
bool CanForceOrWrite(const CSymbolNameParser& parser, int force);

// Constant value of an operand: 1 with the integer for an optionally signed digit string, 2 with the real
// for a number with one inner decimal point, else 0. "2#", "8#" and "16#" forms are converted first
// (taken as 32 bits, so 16#FFFFFFFF gives -1).
int g_GetElemConstValue(const QString& text, int& intValue, double& realValue);
