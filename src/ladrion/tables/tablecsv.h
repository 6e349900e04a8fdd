#pragma once
// The CSV exchange every table offers: the save chooser with the ANSI and UTF-8 filters and the overwrite
// question, the open chooser, and the messages that report either.

#include "baslet/core/csvdatamanager.h"

#include <QList>
#include <QString>

class QWidget;

// Writes the rows to the file the person chooses, in the encoding of the chosen filter (a character the
// legacy code page cannot hold fails the export rather than turning into "?"), and reports "210916" or
// "211023". False when cancelled or not written.
bool ExportTableCsv(QWidget* owner, const QString& initialName, const QList<tagCsvData>& rows);
// Reads the file the person chooses; an unreadable one reports "211024". False when cancelled or
// unreadable.
bool ImportTableCsv(QWidget* owner, const QString& initialName, QList<tagCsvData>& rows);
