#pragma once
// The CSV export every table offers: the save chooser with the two code pages, the file written, and
// the report.

#include "baslet/core/csvdatamanager.h"

#include <QList>
#include <QString>

#include <functional>

class QWidget;

// Asks for the file (CsvFileFilters: the legacy code page or UTF-8 with a byte-order mark; an existing file
// only after "210170"), writes the rows made by makeRows and reports doneKey (the variables' "210916" unless
// told) or "211023". A character the legacy code page cannot hold fails the export rather than turning into
// "?". False when the person cancelled.
bool ExportCsvRows(QWidget* owner, const QString& initialName,
                   const std::function<QList<tagCsvData>()>& makeRows,
                   const QString& doneKey = QStringLiteral("210916"));
