#pragma once
// What a type column's drop-down choice turns into: "ARRAY" asks element type and count, "STRING" its
// length; every other choice stands as picked. Shared by the grids that edit variable and member types.

#include <QString>

class CVarItem;
class QWidget;

struct tagTypeChoice {
    QString type;
    QString elemType;
    int count = 1;
};

// The array dialog offers elemTypeList and starts from the variable's element type and count (an array)
// or its type; the length dialog starts from the variable's STRING length, else 32. False when the person
// cancels, or keeps the STRING length the variable has.
bool AskTypeChoice(QWidget* parent, const CVarItem& var, const QString& picked, const QString& elemTypeList,
                   tagTypeChoice& choice);
