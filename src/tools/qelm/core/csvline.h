#pragma once
// The comma-separated lines of the trajectory export and import.

#include <QString>
#include <QStringList>

namespace qelm {

// Appends the fields as one line ending in a line feed; a field holding a comma, a double quote or a line
// feed is quoted with its quotes doubled.
void AppendCsvLine(QString& text, const QStringList& fields);
// Reads the next record from position on into fields (blank lines skipped) and moves position past it; at
// the end of the source the source is emptied, which tells the caller that nothing follows.
void ReadCsvRecord(qsizetype& position, QStringList& fields, QString& source);

} // namespace qelm
