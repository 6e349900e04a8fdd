#pragma once
// The table editor's texts and cell rules without widgets: the function and option lists of the language,
// the check of a typed cell, and the CSV exchange of a table.

#include "baslet/core/csvdatamanager.h"
#include "tools/portsmith/core/portsmithdata.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace portsmith {

// Table columns: 0 the row number, 1-9 the editable fields, 10 the running offsets.
constexpr int kColumnCount = 11;
constexpr int kOffsetColumn = 10;
constexpr int kCountColumn = 9;
constexpr int kFunctionColumn = 5;

struct tagFunctionName {
    QString strName;
    std::uint8_t byCode = 0;
};

// The pieces of the function list text that begin with "0x" (either case), coded by the two hexadecimal
// digits behind it; other pieces are left out.
QList<tagFunctionName> ParseFunctionList(const QString& text);
// The number a cell holds, read as the C library reads one: leading blanks, a sign, the leading digits.
long CellNumber(const QString& text);

// What the editor shows in a column for an entry.
QString CellText(const CComTable& entry, int column, const QStringList& options,
                 const QList<tagFunctionName>& functions);

// A refused cell: the message key and, for a range, its limits.
struct tagCellRefusal {
    QString strKey;
    int nLow = 0;
    int nHigh = 0;
};

// Stores a typed text into an entry's field. False with the refusal when the value breaks the column's rule
// (the entry then unchanged); a text matching no option or function name leaves the field as it is.
bool StoreCell(CComTable& entry, int column, const QString& text, const QStringList& options,
               const QList<tagFunctionName>& functions, tagCellRefusal* refusal);

// The CSV exchange: a title line of the first ten column titles, then one line per entry.
QList<tagCsvData> TableToCsv(const QList<CComTable>& table, const QStringList& titles);
enum class CsvResult { Imported, NoEntry, TooMany };
// Every line after the first with at least ten cells becomes an entry (cells cut to their field's width,
// no range check); entries receives them only when the result is Imported.
CsvResult CsvToTable(const QList<tagCsvData>& rows, QList<CComTable>& entries);

} // namespace portsmith
