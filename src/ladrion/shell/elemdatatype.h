#pragma once
// The data type an element address gives an operand in the text editors (IL cross reference, ST view).

#include <QString>

// The EnumZQMDataType value of the address (1 BOOL, 4 INT, 16 DINT), 0 for a text that names no plain
// element (constants, symbols, local LM and V elements).
int GetElemDataType(const QString& address);
