/*
 * Breaks one cross-reference entry into the element records a usage map places. FromInfo has
 * CSymbolNameParser split the entry's name and picks by symbol type how many records to build,
 * while ElementRecord works out name, row and column for each. The records only point to the info
 * object they came from, so that object must outlive any use of the pointer.
 */
#include "baslet/elements/rtused.h"

#include "baslet/elements/crossrefinfo.h"
#include "baslet/elements/symbolnameparser.h"

namespace {

// The record of one element of a register (X and Y numbered octal in names and row keys).
CRTUsed ElementRecord(const QString& letters, int offset, CCrossRefInfo* info) {
    const bool octal = CSymbolNameParser::IsXYRegister(letters);
    const int perRow = octal ? 8 : 10;
    const int base = octal ? 8 : 10;
    CRTUsed record;
    record.m_strRegName = letters;
    record.m_nOffset = offset;
    // Offset 15 of X gives column 7, name X17 and row key X10; offset 105 of D gives column 5,
    // name D105 and row key D100.
    record.m_nColumn = offset % perRow;
    record.m_strElemName = letters + QString::number(offset, base);
    record.m_strRowKey = letters + QString::number(offset - offset % perRow, base);
    record.m_pInfo = info;
    return record;
}

} // namespace

QList<CRTUsed> CRTUsed::FromInfo(CCrossRefInfo* info) {
    QList<CRTUsed> records;
    if (info == nullptr) {
        return records;
    }
    const QString text = info->GetElemName().trimmed();
    const CSymbolNameParser parser(text);
    const int offset = parser.GetRegOffset();
    const QString letters = parser.GetRegName();
    switch (parser.GetSymType()) {
    case SYM_SYMBOL:
        if (!text.startsWith(QLatin1Char('#'))) {
            CRTUsed record;
            record.m_strElemName = text;
            record.m_nColumn = 1;
            record.m_pInfo = info;
            records.append(record);
        }
        break;
    case SYM_ELEM:
    case SYM_WORD_BIT:
    case SYM_ELEM_Z:
    case SYM_ELEM_D:
        if (offset >= 0) {
            records.append(ElementRecord(letters, offset, info));
        }
        break;
    case SYM_KN:
    case SYM_KN_Z:
        if (offset >= 0) {
            // Each Kn unit stands for four bits, so K2M5 covers M5 to M12 and its records fall in
            // the rows M0 and M10.
            const int bits = parser.GetKnText().toInt() * 4;
            for (int bit = 0; bit < bits; ++bit) {
                records.append(ElementRecord(letters, offset + bit, info));
            }
        }
        break;
    default:
        break;
    }
    // The index register of an indexed element is used too.
    bool indexed = false;
    const int index = parser.GetIndexText().toInt(&indexed);
    // An empty index text fails toInt and adds nothing. D100Z2 gives D100 followed by Z2, and
    // D100D5 gives D100 followed by D5.
    if (indexed && !records.isEmpty()) {
        const int type = parser.GetSymType();
        const QString indexReg = type == SYM_ELEM_D ? QStringLiteral("D") : QStringLiteral("Z");
        if (type == SYM_ELEM_Z || type == SYM_KN_Z || type == SYM_ELEM_D) {
            records.append(ElementRecord(indexReg, index, info));
        }
    }
    return records;
}
