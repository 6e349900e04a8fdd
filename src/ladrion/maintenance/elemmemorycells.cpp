/*
 * Maps element memory, stored as 16-bit words in four areas, onto the rows and columns of a grid,
 * and converts between words and the text a cell shows. CellElement is the base of the display
 * path: CellInArea and CellText build on it, and FillGrid writes the results row by row. Entries
 * go the other way, through ParseValue and StoreValue or through PackText and StoreWords. The
 * caller must pass the same view for showing and storing a cell. ExportRows and ImportRows move
 * the same words to and from CSV rows.
 */
#include "ladrion/maintenance/elemmemorydlg.h"

#include "baslet/core/csvdatamanager.h"
#include "baslet/widgets/flexgrid.h"
#include "platform/codepage.h"

#include <QRegularExpression>

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

namespace elemmemory {

namespace {

constexpr int kPerRow = 10;

// Joins the two words of a pair; StoreValue splits them by the same rule. Words 0x0001 and 0x0002
// give 0x00020001 with lowWordFirst and 0x00010002 without it.
quint32 PairValue(const ElemMemoryView& view, quint16 first, quint16 second) {
    return view.lowWordFirst ? quint32(second) << 16 | first : quint32(first) << 16 | second;
}

bool IsHexText(const QString& text) {
    return std::all_of(text.begin(), text.end(), [](QChar c) {
        return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
    });
}

// The words a row shows, in element order (pairs: first word, then second).
QList<quint16> RowWords(const ElemMemoryView& view, const CElemMemoryData& data, int row) {
    QList<quint16> words;
    for (int col = 1; col < view.TextColumn(); ++col) {
        if (!CellInArea(view, data, row, col))
            continue;
        const int element = CellElement(view, row, col);
        words.append(data.GetWord(view.area, element));
        if (view.Wide())
            words.append(data.GetWord(view.area, element + 1));
    }
    return words;
}

} // namespace

QString AreaLetter(int area) {
    switch (area) {
    case CElemMemoryData::AREA_M:
        return u"M"_qs;
    case CElemMemoryData::AREA_R:
        return u"R"_qs;
    case CElemMemoryData::AREA_W:
        return u"W"_qs;
    default:
        return u"D"_qs;
    }
}

// Gives the first element a cell shows, or -1 for the header row, the label column and the text
// column. Row 3, column 2 is element 21 for single words, 22 for pairs and 23 for pairs with
// oddAlign. The upper end of the area is left to CellInArea.
int CellElement(const ElemMemoryView& view, int row, int col) {
    if (row < 1 || col < 1 || col >= view.TextColumn())
        return -1;
    const int base = kPerRow * (row - 1);
    return view.Wide() ? base + 2 * (col - 1) + (view.oddAlign ? 1 : 0) : base + col - 1;
}

bool CellInArea(const ElemMemoryView& view, const CElemMemoryData& data, int row, int col) {
    const int element = CellElement(view, row, col);
    // A pair needs its second word inside the area too: with 10 elements, the odd pair starting at
    // 9 is out. The test for element >= 0 is still needed, since -1 would give a last of 0 for a
    // pair.
    const int last = element + (view.Wide() ? 1 : 0);
    return element >= 0 && last < data.GetAreaSize(view.area);
}

QString CellText(const ElemMemoryView& view, const CElemMemoryData& data, int row, int col) {
    if (row < 1)
        return {};
    if (col == 0)
        return QString::number(kPerRow * (row - 1));
    if (col == view.TextColumn()) {
        if (view.area == CElemMemoryData::AREA_M)
            return {};
        QString text;
        for (quint16 word : RowWords(view, data, row))
            text += WordToCharText(word);
        return text;
    }
    if (!CellInArea(view, data, row, col))
        return {};
    const int element = CellElement(view, row, col);
    const quint16 word = data.GetWord(view.area, element);
    // Only the exact value 1 shows as ON; a stored 2 reads OFF.
    if (view.area == CElemMemoryData::AREA_M)
        return word == 1 ? u"ON"_qs : u"OFF"_qs;
    if (!view.Wide())
        return view.hex ? QStringLiteral("%1").arg(word, 4, 16, QChar(u'0')).toUpper()
                        : QString::number(qint16(word));
    const quint32 value = PairValue(view, word, data.GetWord(view.area, element + 1));
    // Hex is tested before REAL, so a REAL cell in hex shows its raw bits: 1.0 appears as
    // 3F800000.
    if (view.hex)
        return QStringLiteral("%1").arg(value, 8, 16, QChar(u'0')).toUpper();
    if (view.dataType == ElemMemoryView::REAL)
        return QString::asprintf("%f", double(std::bit_cast<float>(value)));
    return QString::number(qint32(value));
}

// The low byte is the first character, so 0x4241 gives AB. Zero bytes are dropped, and a word of 0
// gives empty text.
QString WordToCharText(quint16 word) {
    QByteArray bytes;
    for (const quint8 byte : {quint8(word & 0xFF), quint8(word >> 8)})
        if (byte != 0)
            bytes.append(char(byte));
    QString text = platform::FromLegacy(bytes);
    for (QChar& c : text)
        if (!c.isPrint() || c == QChar::ReplacementCharacter)
            c = kUnprintable;
    return text;
}

// Packs text two bytes to a word, low byte first: ABC becomes 0x4241 and 0x0043. maxBytes counts
// encoded bytes, not characters, and empty text gives an empty list, so StoreWords then writes
// nothing.
QList<quint16> PackText(const QString& text, int maxBytes) {
    const QByteArray bytes = platform::ToLegacy(text).left(maxBytes);
    QList<quint16> words;
    for (qsizetype at = 0; at < bytes.size(); at += 2) {
        // The quint8 casts keep a byte of 0x80 or more from being sign-extended into the other
        // half of the word where char is signed.
        quint16 word = quint8(bytes[at]);
        if (at + 1 < bytes.size())
            word |= quint16(quint8(bytes[at + 1])) << 8;
        words.append(word);
    }
    return words;
}

// Turns a typed entry into the bits StoreValue writes, and leaves value untouched when it returns
// an error. The hex display takes priority over the data type, so hex digits typed into a REAL
// cell are its raw bits.
ValueError ParseValue(const ElemMemoryView& view, const QString& typed, quint32& value) {
    const QString text = typed.trimmed();
    if (view.hex) {
        if (!IsHexText(text))
            return ValueError::Hex;
        // Extra digits are cut from the right, not refused: 12345 in a single word becomes 0x1234.
        value = text.left(view.Wide() ? 8 : 4).toUInt(nullptr, 16);
        return ValueError::None;
    }
    if (view.dataType == ElemMemoryView::REAL) {
        static const QRegularExpression real(u"^-?(\\d+\\.?\\d*|\\.\\d+)$"_qs);
        if (!real.match(text).hasMatch())
            return ValueError::Number;
        value = std::bit_cast<quint32>(text.toFloat());
        return ValueError::None;
    }
    static const QRegularExpression integer(u"^-?\\d+$"_qs);
    bool ok = false;
    // A number too long for 64 bits leaves ok false and is reported as Number, not Range.
    const qint64 number = integer.match(text).hasMatch() ? text.toLongLong(&ok) : 0;
    if (!ok)
        return ValueError::Number;
    // A number the cell's type cannot hold is refused, never wrapped into another value.
    if (view.dataType == ElemMemoryView::INT) {
        if (number < std::numeric_limits<qint16>::min() || number > std::numeric_limits<qint16>::max())
            return ValueError::Range;
        // Going through quint16 keeps the upper half zero: -1 becomes 0x0000FFFF, while the DINT
        // branch gives 0xFFFFFFFF.
        value = quint32(quint16(number));
    } else {
        if (number < std::numeric_limits<qint32>::min() || number > std::numeric_limits<qint32>::max())
            return ValueError::Range;
        value = quint32(qint32(number));
    }
    return ValueError::None;
}

void StoreValue(const ElemMemoryView& view, CElemMemoryData& data, int element, quint32 value) {
    if (!view.Wide()) {
        data.SetWord(view.area, element, quint16(value));
        return;
    }
    // A pair is stored whole or not at all, so the last word of an area never takes half a value.
    if (element + 1 >= data.GetAreaSize(view.area))
        return;
    const quint16 high = quint16(value >> 16);
    const quint16 low = quint16(value);
    data.SetWord(view.area, element, view.lowWordFirst ? low : high);
    data.SetWord(view.area, element + 1, view.lowWordFirst ? high : low);
}

// The writing happens in the loop condition: the first word SetWord refuses ends the loop, and the
// words before it stay stored.
void StoreWords(CElemMemoryData& data, int area, int element, const QList<quint16>& words) {
    for (int at = 0; at < words.size() && data.SetWord(area, element + at, words[at]); ++at) {
    }
}

void FillGridRow(CVSFlexGrid& grid, const ElemMemoryView& view, const CElemMemoryData& data, int row) {
    for (int col = 0; col < view.Columns(); ++col)
        grid.SetTextMatrix(row, col, CellText(view, data, row, col));
}

void FillGrid(CVSFlexGrid& grid, const ElemMemoryView& view, const CElemMemoryData& data, bool columns,
              const QString& textTitle) {
    const int count = data.GetAreaSize(view.area);
    // Rounds up and adds the header row: 25 elements need 3 rows plus 1, and an empty area leaves
    // the header alone.
    const int rows = (count + kPerRow - 1) / kPerRow + 1;
    grid.SetRedraw(false);
    if (columns) {
        grid.SetRows(1);
        grid.SetCols(view.Columns());
        QStringList headers{AreaLetter(view.area)};
        // Headers are offsets to add to the row label: 0, 2, 4 for pairs, or 1, 3, 5 with
        // oddAlign. They must follow the formula in CellElement.
        for (int col = 1; col < view.TextColumn(); ++col)
            headers << QString::number(view.Wide() ? 2 * (col - 1) + (view.oddAlign ? 1 : 0) : col - 1);
        headers << textTitle;
        grid.SetColumnHeaders(headers.join(u'|'));
        constexpr int kValueWidth = 800;
        grid.SetColWidth(0, kValueWidth);
        for (int col = 1; col < view.TextColumn(); ++col)
            grid.SetColWidth(col, view.Wide() ? 2 * kValueWidth : kValueWidth);
        grid.SetColWidth(view.TextColumn(), 5 * kValueWidth / 2);
    }
    grid.SetRows(rows);
    for (int row = 1; row < rows; ++row)
        FillGridRow(grid, view, data, row);
    if (rows > 1) {
        constexpr int kRightCentre = 7;
        constexpr int kLeftCentre = 1;
        grid.SetRangeAlignment(1, 0, rows - 1, view.TextColumn() - 1, kRightCentre);
        grid.SetRangeAlignment(1, view.TextColumn(), rows - 1, view.TextColumn(), kLeftCentre);
    }
    grid.SetRedraw(true);
}

// The inverse of CellElement; x is the column and y the row. Element 20 lies in row 3, column 1
// for words and plain pairs, but in row 2, column 5 with oddAlign, as the second word of the pair
// at 19. Element 0 belongs to no odd pair and falls to the first cell.
QPoint JumpCell(const ElemMemoryView& view, int n) {
    if (!view.Wide())
        return {n % kPerRow + 1, n / kPerRow + 1};
    if (view.oddAlign && n > 0)
        return {((n - 1) % kPerRow) / 2 + 1, (n - 1) / kPerRow + 1};
    return {(n % kPerRow) / 2 + 1, n / kPerRow + 1};
}

QList<tagCsvData> ExportRows(const CElemMemoryData& data, int memoryType, const QString& elementTitle,
                             const QString& valueTitle) {
    QList<tagCsvData> rows{tagCsvData{{elementTitle, valueTitle}}};
    QList<int> areas{CElemMemoryData::AREA_D, CElemMemoryData::AREA_M};
    if (memoryType > 1)
        areas.append(CElemMemoryData::AREA_R);
    if (memoryType > 2)
        areas.append(CElemMemoryData::AREA_W);
    qsizetype total = rows.size();
    for (int area : areas)
        total += data.GetAreaSize(area);
    rows.reserve(total);
    for (int area : areas) {
        const QString letter = AreaLetter(area);
        for (int element = 0; element < data.GetAreaSize(area); ++element)
            rows.append(tagCsvData{
                {letter + QString::number(element), QString::number(qint16(data.GetWord(area, element)))}});
    }
    return rows;
}

// Applies the rows over the existing data and returns how many it applied; elements no row names
// keep their values, and a later duplicate wins. Row 0 is skipped as the title row that ExportRows
// writes.
int ImportRows(CElemMemoryData& data, const QList<tagCsvData>& rows) {
    int applied = 0;
    for (qsizetype at = 1; at < rows.size(); ++at) {
        const QStringList& fields = rows[at].arrData;
        if (fields.size() < 2)
            continue;
        const QStringView name = QStringView(fields[0]).trimmed();
        const QStringView digits = name.mid(1);
        if (name.size() < 2 ||
            !std::all_of(digits.begin(), digits.end(), [](QChar c) { return c.isDigit(); }))
            continue;
        int area = -1;
        switch (name[0].toUpper().unicode()) {
        case u'D':
            area = CElemMemoryData::AREA_D;
            break;
        case u'M':
            area = CElemMemoryData::AREA_M;
            break;
        case u'R':
            area = CElemMemoryData::AREA_R;
            break;
        case u'W':
            area = CElemMemoryData::AREA_W;
            break;
        default:
            continue;
        }
        bool indexOk = false;
        const int index = digits.toInt(&indexOk);
        // Whole numbers, as the export writes them, read without the slower decimal reader.
        const QStringView text = QStringView(fields[1]).trimmed();
        bool numberOk = false;
        double value = text.toInt(&numberOk);
        if (!numberOk)
            value = text.toDouble(&numberOk);
        // A value that is no number is left out like a row of another letter: reading it as 0 would
        // overwrite a stored value.
        if (!indexOk || index >= data.GetAreaSize(area) || !numberOk || !std::isfinite(value) ||
            std::fabs(value) > 1e15)
            continue;
        // Area M keeps only 0 or 1. Elsewhere the fraction is dropped, so 12.7 stores 12, and -1
        // stores 0xFFFF. The 1e15 limit above keeps the value within what qint64 can hold, since a
        // cast beyond its range is undefined.
        data.SetWord(area, index,
                     area == CElemMemoryData::AREA_M ? quint16(value != 0.0 ? 1 : 0)
                                                     : quint16(qint64(value)));
        ++applied;
    }
    return applied;
}

} // namespace elemmemory
