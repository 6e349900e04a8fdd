#pragma once
// The CSV exchange every table offers: the save chooser with its two encodings, writing and the closing
// message; the open chooser and reading, with the message for a file that cannot be read.

#include "baslet/core/csvdatamanager.h"

#include <QList>
#include <QString>

class QWidget;

// Asks where to write the rows ("CSV_ANSI" or "CSV_UTF-8" with a byte-order mark), writes them and says
// how it went; false when cancelled or not written.
bool ExportCsvRows(QWidget* owner, const QString& initialName, const QList<tagCsvData>& rows);
// Asks for a file and reads its rows; false when cancelled, or after "211024" when the file cannot be read
// or holds fewer than minRows rows.
bool ImportCsvRows(QWidget* owner, const QString& initialName, QList<tagCsvData>& rows, int minRows = 1);
