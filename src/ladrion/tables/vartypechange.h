#pragma once
// A variable's type changed from a table's type column: ARRAY and STRING are asked through their
// dialogs, the new type must give the variable a size, and what no longer fits the type goes (retention
// and bound address of a POINTER, a bound address that changes between bit and word, the initial value).

#include <QString>

class CVarItem;
class CVarStructData;
class QWidget;

// False, the variable unchanged, when the text is empty or the same type, a dialog was cancelled, or the
// size check failed ("211056" with the variable's name).
bool ChangeVarType(CVarItem& var, const QString& text, const QString& elemTypeList,
                   const CVarStructData* structs, QWidget* parent);
// Gives the variable the source's type (type, element type and count, type text) with the same drops,
// its kind flags and stored initial value reset and its members rebuilt.
void TakeVarType(CVarItem& var, const CVarItem& source, const CVarStructData* structs);
