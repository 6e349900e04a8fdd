#pragma once
// The CSV exchange every variable table offers: the save chooser with the legacy code page and UTF-8
// filters and the reports of how the export went, and the open chooser of an import.

#include "baslet/core/csvdatamanager.h"

#include <QList>
#include <QString>

class QWidget;

// Asks for the file (the overwrite question "210170") and writes the rows, in the legacy code page for the
// first filter and as UTF-8 with a byte-order mark for the second; "210916" or "211023" tells how it went.
// False when cancelled or not written.
bool ExportTableCsv(QWidget* owner, const QString& initialName, const QList<tagCsvData>& rows);
// Asks for a CSV file and reads its rows. False when cancelled, or with "211024" shown when the file does
// not read.
bool ImportTableCsv(QWidget* owner, const QString& initialName, QList<tagCsvData>& rows);
