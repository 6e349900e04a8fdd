#pragma once
// The registers a project already uses, as runs of consecutive numbers with the name of their user (a
// program unit, a table, a module or a configuration entry). The wizards propose areas apart from them and
// the module rack marks overlaps with them.

#include <QList>
#include <QString>
#include <QStringList>

struct tagUsedRange {
    QString strLetters;
    qint32 nFirst = 0;
    qint32 nLast = 0;
    QString strUser;
};
using UsedRanges = QList<tagUsedRange>;

// One register number in use and its user.
struct tagUsedNumber {
    QString strUser;
    QString strLetters;
    qint32 nNumber = 0;
};
// The numbers as runs of consecutive numbers per user and letters, users in the order they first appear.
UsedRanges MakeUsedRanges(const QList<tagUsedNumber>& uses);
// The users whose ranges of the letters meet first..last, each once, in list order.
QStringList RangeUsers(const UsedRanges& used, const QString& letters, qint32 first, qint32 last);
// The lowest start from `from` at which count registers, all at or below last, meet no used range of the
// letters; -1 when there is none.
qint32 FirstFreeStart(const UsedRanges& used, const QString& letters, qint32 from, qint32 last, qint32 count);
