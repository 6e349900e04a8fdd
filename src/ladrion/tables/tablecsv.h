#pragma once
// The CSV export of the tables: the save chooser with its two encodings, the writing and its message.

#include "baslet/core/csvdatamanager.h"

#include <QList>
#include <QString>

class QWidget;

// Asks where to write the table (default name, "csv"; ANSI or UTF-8 with byte-order mark); false when
// cancelled. utf8 tells the chosen encoding.
bool ChooseCsvExportPath(QWidget* owner, const QString& defaultName, QString& path, bool& utf8);
// Writes the rows and says so ("210916", or "211023" when the file cannot be written); true when written.
// A character the legacy code page cannot hold fails the export rather than turning into "?".
bool SaveCsvAndReport(const QList<tagCsvData>& rows, const QString& path, bool utf8);
