#pragma once
// The text rules of the CALL dialog as plain functions: reading a CALL line, spreading its actual
// parameters over the formal ones, and writing them back.

#include <QString>
#include <QStringList>

// "CALL unit[:instance] actuals...": the unit upper-cased; the instance only for a function block
// ("FB_" prefix); the actuals as one text.
struct CallText {
    QString unit;
    QString instance;
    QString actuals;
};
CallText ParseCallText(const QString& text);

// The actual parameter of each grid row: an actual goes to the row whose formal name (any case) stands at
// its position in formals; the actuals left over fill the empty rows in order.
QStringList SpreadActuals(const QStringList& rowNames, const QStringList& formals, const QString& actuals);

// The actual parameters joined by blanks, trimmed, an empty one as "-". False with the 0-based index of a
// value that holds a line break.
bool JoinActuals(const QStringList& values, QString& text, int& badIndex);
