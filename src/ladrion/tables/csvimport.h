#pragma once
// The CSV import of the tables: the open chooser and reading, with the message for a file that cannot be
// read (the export is ExportCsvRows of the shell).

#include "baslet/core/csvdatamanager.h"

#include <QList>
#include <QString>

class QWidget;

// Asks for a file and reads its rows; false when cancelled, or after "211024" when the file cannot be read
// or holds fewer than minRows rows.
bool ImportCsvRows(QWidget* owner, const QString& initialName, QList<tagCsvData>& rows, int minRows = 1);
