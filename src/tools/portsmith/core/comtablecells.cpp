#include "tools/portsmith/core/comtablecells.h"

#include <cstdlib>

namespace portsmith {

namespace {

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
    default:
        return {1, 2000};
    }
}

// The field of a numeric column, set from the number cut to its width.
void SetField(CComTable& entry, int column, long value) {
    switch (column) {
    case 1:
        entry.m_bySwitch = std::uint8_t(value);
        break;
    case 2:
        entry.m_byStation = std::uint8_t(value);
        break;
    case 3:
        entry.m_byOption = std::uint8_t(value);
        break;
    case 4:
        entry.m_byValueA = std::uint8_t(value);
        break;
    case 5:
        entry.m_byFunction = std::uint8_t(value);
        break;
    case 6:
        entry.m_byValueB = std::uint8_t(value);
        break;
    case 7:
        entry.m_wValueC = std::uint16_t(value);
        break;
    case 8:
        entry.m_wValueD = std::uint16_t(value);
        break;
    case 9:
        entry.m_wCount = std::uint16_t(value);
        break;
    default:
        break;
    }
}

int FieldValue(const CComTable& entry, int column) {
    switch (column) {
    case 1:
        return entry.m_bySwitch;
    case 2:
        return entry.m_byStation;
    case 3:
        return entry.m_byOption;
    case 4:
        return entry.m_byValueA;
    case 5:
        return entry.m_byFunction;
    case 6:
        return entry.m_byValueB;
    case 7:
        return entry.m_wValueC;
    case 8:
        return entry.m_wValueD;
    case 9:
        return entry.m_wCount;
    default:
        return 0;
    }
}

} // namespace

QList<tagFunctionName> ParseFunctionList(const QString& text) {
    QList<tagFunctionName> list;
    for (const QString& piece : text.split(u'|')) {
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
    entries = read;
    return CsvResult::Imported;
}

} // namespace portsmith
