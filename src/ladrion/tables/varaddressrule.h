#pragma once
// The element address a user variable may be bound to, by the width of its value: a bit (BOOL and BOOL
// arrays) sits on M, S, X or Y or on a bit 0..15 of a D, R or W word; a word or a double word on D, R or
// W, a double word on two numbers the model both has. Used by the table's edit, its import and the
// consecutive assignment alike.

#include <QString>
#include <QStringList>

#include <vector>

class CVarItem;
class IHardwareDobrin;

enum EnumVarWidthClass : int { VAR_WIDTH_BIT = 0, VAR_WIDTH_WORD = 1, VAR_WIDTH_DWORD = 2 };

// The class of the variable's value: bit for BOOL and BOOL arrays, double word for DINT and REAL.
int GetVarWidthClass(const CVarItem& var);

// True when the text may be bound for the class; normalised receives the form stored ("%s%d" upper
// case with the offset's digits as written, so X and Y stay octal, or "%s%d.%d"). An empty text is valid.
// Without a model only the form is checked.
bool CheckVarElemAddress(const QString& text, int widthClass, IHardwareDobrin* hardware,
                         QString* normalised = nullptr);

// Consecutive addresses after first: widths holds the width of every variable (1 for BOOL and INT, 2 for
// DINT and REAL), the first one's included. The address of variable i + 1 follows variable i; the list
// stops where the running sum of widths would pass the end of the register's range (for a bit of a word,
// the bits left). Empty when first is no register address or word bit of the model's ranges, or is LM or V.
QStringList AssignConsecutiveAddresses(const QString& first, const std::vector<int>& widths,
                                       IHardwareDobrin* hardware);
