/*
 * Takes a CALL line apart, pairs its actual parameters with the rows of a grid and joins edited
 * values into text again. Blanks are the only separators, so an actual parameter is one word.
 * JoinActuals writes "-" for an empty value because SpreadActuals drops empty parts when it
 * splits: without the placeholder, later values would move up one position.
 */
#include "ladrion/ladder/ldcalltext.h"

CallText ParseCallText(const QString& text) {
    CallText call;
    const int blank = text.indexOf(u' ');
    if (text.isEmpty() || blank < 0)
        return call;
    const QString rest = text.mid(blank + 1);
    const int next = rest.indexOf(u' ');
    call.unit = next < 0 ? rest : rest.left(next);
    if (next >= 0)
        call.actuals = rest.mid(next + 1);
    const int colon = call.unit.indexOf(u':');
    // "CALL FB_X:m1 1 2" gives unit "FB_X", instance "m1" and actuals "1 2". For a unit without
    // the prefix the colon stays in the unit name.
    if (call.unit.startsWith(u"FB_", Qt::CaseInsensitive) && colon >= 0) {
        call.instance = call.unit.mid(colon + 1);
        call.unit = call.unit.left(colon);
    }
    call.unit = call.unit.toUpper();
    return call;
}

QStringList SpreadActuals(const QStringList& rowNames, const QStringList& formals, const QString& actuals) {
    QStringList values(rowNames.size());
    QStringList remaining = actuals.split(u' ', Qt::SkipEmptyParts);
    if (remaining.isEmpty())
        return values;
    QStringList names = formals;
    for (int row = 0; row < rowNames.size() && !names.isEmpty(); ++row) {
        int j = 0;
        while (j < names.size() && names[j].compare(rowNames[row], Qt::CaseInsensitive) != 0)
            ++j;
        if (j == names.size())
            continue;
        // names and remaining lose the same index, so their positions keep matching. With formals
        // A B C, actuals 1 2 3 and rows B, A, D: B takes 2, A takes 1, and 3 is left for the empty
        // row D.
        if (j < remaining.size()) {
            values[row] = remaining[j];
            remaining.removeAt(j);
        }
        names.removeAt(j);
    }
    for (int row = 0; row < rowNames.size() && !remaining.isEmpty(); ++row) {
        if (values[row].isEmpty())
            values[row] = remaining.takeFirst();
    }
    return values;
}

bool JoinActuals(const QStringList& values, QString& text, int& badIndex) {
    QStringList parts;
    for (int i = 0; i < values.size(); ++i) {
        // Tested before trimming, so a line break at either end is refused too; text is then left
        // unchanged.
        if (values[i].contains(u'\n') || values[i].contains(u'\r')) {
            badIndex = i;
            return false;
        }
        const QString value = values[i].trimmed();
        parts.append(value.isEmpty() ? QStringLiteral("-") : value);
    }
    text = parts.join(u' ');
    return true;
}
