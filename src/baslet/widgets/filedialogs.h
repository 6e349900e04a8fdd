#pragma once
// The open and save file choosers every program uses, on the platform's prompt service (tests answer it).

#include <QList>
#include <QPair>
#include <QString>

class QWidget;

// File type filters: (name, patterns) pairs such as ("CSV_UTF-8", "*.csv").
using FileFilterList = QList<QPair<QString, QString>>;

// The two CSV file types every export offers, in this order: the legacy code page (named), then UTF-8 with a
// byte-order mark.
FileFilterList CsvFileFilters();

// Longest path the choosers hand back (the original's 500-character buffer, its terminator included).
inline constexpr int kMaxChosenPathLength = 499;

// Filters are offered as "name (patterns)", or as the name alone when it ends with its patterns in brackets.
// Save As: the chosen path in path (the default extension added to a name without one). When the file
// exists, the question is asked with Yes and No. The 1-based index of the filter the person chose (when the
// chooser does not tell: the first filter the file matches, 1 when none); 0 when cancelled, declined or the
// path is too long.
int g_ExportFile(QWidget* owner, QString& path, const QString& question, const QString& initialName,
                 const QString& defaultExt, const FileFilterList& filters);
// Open: 1 with the chosen path, 0 when cancelled or the path is too long.
int g_ImportFile(QWidget* owner, QString& path, const QString& initialName, const QString& defaultExt,
                 const FileFilterList& filters);
// Open a file of one extension (".ext"): one filter "filter name (*.ext)" and, when the all-files label is
// not empty, a second for "*.*". True with the path when the user chose an existing file.
bool g_fGetFileNameByExt(QString& path, const QString& ext, const QString& filterName,
                         const QString& allFilesLabel, const QString& title);
