/*
 * Converts table entries to cell texts and CSV lines and back, with the column number as the
 * common key. WithField maps a column to its field, and FieldValue and SetField read and write
 * through it, so the editor and the CSV exchange agree on the mapping. StoreCell checks a typed
 * number in columns with limits before storing it, while CsvToTable stores cut numbers without
 * that check. Both call UpdateByteLength after changing the function or count, because the byte
 * length follows from these two.
 */
#include "tools/portsmith/core/comtablecells.h"

#include <cstdlib>
#include <type_traits>

namespace portsmith {

namespace {

// The row number and the nine fields; the running offsets are left out because they can be
// computed from the entries.
constexpr int kCsvCells = 10;

struct tagRange {
    int nLow;
    int nHigh;
};

// The limits of the numeric columns 2, 4, 6, 7, 8 and 9 (9 for functions other than 20).
tagRange ColumnRange(int column) {
    switch (column) {
    case 2:
        return {1, 247};
    case 4:
        return {0, 63};
    case 6:
        return {0, 255};
    case 7:
    case 8:
        return {0, 65535};
    // StoreCell gets here with column 9 alone, as columns 1, 3 and 5 are handled before the range
    // is asked for.
    default:
        return {1, 2000};
    }
}

// The entry's field of columns 1 to 9 (column 3 the option's index, 5 the function's code) handed to use;
// use gets nothing for any other column.
template <typename Entry, typename Use> void WithField(Entry& entry, int column, Use use) {
    switch (column) {
    case 1:
        use(entry.m_bySwitch);
        break;
    case 2:
        use(entry.m_byStation);
        break;
    case 3:
        use(entry.m_byOption);
        break;
    case 4:
        use(entry.m_byValueA);
        break;
    case 5:
        use(entry.m_byFunction);
        break;
    case 6:
        use(entry.m_byValueB);
        break;
    case 7:
        use(entry.m_wValueC);
        break;
    case 8:
        use(entry.m_wValueD);
        break;
    case 9:
        use(entry.m_wCount);
        break;
    default:
        break;
    }
}

// Sets the field from the number cut to its width.
void SetField(CComTable& entry, int column, long value) {
    // The conversion keeps the low bits: 300 in an eight-bit field becomes 44.
    WithField(entry, column,
              [value](auto& field) { field = std::remove_reference_t<decltype(field)>(value); });
}

int FieldValue(const CComTable& entry, int column) {
    int value = 0;
    WithField(entry, column, [&value](const auto& field) { value = field; });
    return value;
}

} // namespace

QList<tagFunctionName> ParseFunctionList(const QString& text) {
    QList<tagFunctionName> list;
    for (const QString& piece : text.split(u'|')) {
        // "0x03 Read" gives the head "0X03" and code 3; digits that are no hexadecimal number keep
        // the piece with code 0.
        const QString head = piece.left(4).toUpper();
        if (!head.startsWith(QLatin1String("0X")))
            continue;
        bool ok = false;
        const uint code = head.mid(2).toUInt(&ok, 16);
        list.append({piece, std::uint8_t(ok ? code : 0)});
    }
    return list;
}

long CellNumber(const QString& text) {
    const QByteArray latin = text.toLatin1();
    // Reading stops at the first character that is no digit: "12ab" gives 12, and a text without
    // leading digits gives 0.
    return std::strtol(latin.constData(), nullptr, 10);
}

QString CellText(const CComTable& entry, int column, const QStringList& options,
                 const QList<tagFunctionName>& functions) {
    if (column == 3)
        return entry.m_byOption < options.size() ? options[entry.m_byOption] : QString();
    if (column == kFunctionColumn) {
        for (const tagFunctionName& function : functions)
            if (function.byCode == entry.m_byFunction)
                return function.strName;
        return QString();
    }
    if (column >= 1 && column <= 9)
        return QString::number(FieldValue(entry, column));
    return QString();
}

bool StoreCell(CComTable& entry, int column, const QString& text, const QStringList& options,
               const QList<tagFunctionName>& functions, tagCellRefusal* refusal) {
    const auto refuse = [&](const QString& key, int low, int high) {
        if (refusal)
            *refusal = {key, low, high};
        return false;
    };
    switch (column) {
    case 1:
        SetField(entry, column, CellNumber(text));
        return true;
    case 3:
        if (const qsizetype index = options.indexOf(text); index >= 0)
            entry.m_byOption = std::uint8_t(index);
        return true;
    case kFunctionColumn:
        for (const tagFunctionName& function : functions)
            if (function.strName == text) {
                entry.m_byFunction = function.byCode;
                // The count of function 20 may be 2, 4 or 8, so choosing it replaces the old count
                // with 4 before the byte length is computed.
                if (function.byCode == 20)
                    entry.m_wCount = 4;
                entry.UpdateByteLength();
                break;
            }
        return true;
    default:
        break;
    }
    if (column < 2 || column > 9)
        return true;
    const long value = CellNumber(text);
    // The rule depends on the function the entry has now, so 10 is refused for function 20 and
    // accepted for function 3.
    if (column == kCountColumn && entry.m_byFunction == 20) {
        if (value != 2 && value != 4 && value != 8)
            return refuse(QStringLiteral("211418"), 0, 0);
    } else if (const tagRange range = ColumnRange(column); value < range.nLow || value > range.nHigh) {
        return refuse(QStringLiteral("210315"), range.nLow, range.nHigh);
    }
    SetField(entry, column, value);
    if (column == kCountColumn)
        entry.UpdateByteLength();
    return true;
}

QList<tagCsvData> TableToCsv(const QList<CComTable>& table, const QStringList& titles) {
    QList<tagCsvData> rows;
    rows.append({titles.mid(0, kCsvCells)});
    for (qsizetype i = 0; i < table.size(); ++i) {
        tagCsvData row;
        row.arrData.append(QString::number(i + 1));
        // Option and function are written as numbers and not as their texts, so the lines do not
        // depend on the language lists.
        for (int column = 1; column < kCsvCells; ++column)
            row.arrData.append(QString::number(FieldValue(table[i], column)));
        rows.append(row);
    }
    return rows;
}

CsvResult CsvToTable(const QList<tagCsvData>& rows, QList<CComTable>& entries) {
    QList<CComTable> read;
    for (qsizetype i = 1; i < rows.size(); ++i) {
        const QStringList& cells = rows[i].arrData;
        if (cells.size() < kCsvCells)
            continue;
        // Checked before the next entry is added, so exactly kMaxEntries still pass.
        if (read.size() == kMaxEntries)
            return CsvResult::TooMany;
        CComTable entry;
        for (int column = 1; column < kCsvCells; ++column)
            SetField(entry, column, CellNumber(cells[column]));
        entry.UpdateByteLength();
        read.append(entry);
    }
    if (read.isEmpty())
        return CsvResult::NoEntry;
    // Reached with at least one entry; the earlier returns leave the caller's table alone.
    entries = read;
    return CsvResult::Imported;
}

} // namespace portsmith
