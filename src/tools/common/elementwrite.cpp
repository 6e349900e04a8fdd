/*
 * Checks one typed value for a controller element and sends it. PrepareElementWrite cleans the
 * texts, has IsWritableAddress judge the address and report its register letters, and settles the
 * type before it formats the value, as the format depends on the final type. WriteElementNow puts
 * the result into a map with one entry and passes it to the communication library; the other two
 * functions just work on text.
 */
#include "tools/common/elementwrite.h"

#include "trellink/communicater.h"

#include "baslet/elements/elementtypes.h"
#include "baslet/elements/softaddr.h"
#include "baslet/elements/softaddrmap.h"
#include "baslet/elements/symbolnameparser.h"

#include <QStringList>

#include <algorithm>

bool IsWritableAddress(const QString& address, QString* letters) {
    const CSymbolNameParser parser(address.trimmed().toUpper());
    const QString reg = parser.GetRegName().toUpper();
    const QString offset = parser.GetOffsetText();
    // Filled before the tests, so the caller receives the letters of a refused address as well.
    if (letters)
        *letters = reg;
    if (reg.isEmpty() || offset.isEmpty() || reg == u"LM"_qs || reg == u"V"_qs)
        return false;
    // X17 passes, X18 does not, since 8 is no octal digit.
    if (CSymbolNameParser::IsXYRegister(reg) &&
        !std::all_of(offset.begin(), offset.end(), [](QChar c) { return c >= u'0' && c <= u'7'; }))
        return false;
    switch (parser.GetSymType()) {
    case SYM_WORD_BIT:
        return parser.GetDDotValue() >= 0 && parser.GetDDotValue() <= 15;
    case SYM_ELEM:
    case SYM_KN:
    case SYM_ELEM_Z:
    case SYM_KN_Z:
        return true;
    default:
        return false;
    }
}

std::optional<tagElementWrite> PrepareElementWrite(const QString& address, const QString& value,
                                                   int typeIndex) {
    tagElementWrite write;
    write.strAddress = address.trimmed().toUpper();
    const QString text = value.trimmed();
    static constexpr int kTypes[] = {ZQM_DATA_BOOL, ZQM_DATA_INT, ZQM_DATA_DINT};
    write.nDataType = typeIndex >= 0 && typeIndex < 3 ? kTypes[typeIndex] : ZQM_DATA_REAL;
    QString letters;
    if (write.strAddress.isEmpty() || text.isEmpty() || !IsWritableAddress(write.strAddress, &letters))
        return std::nullopt;
    // The register overrules the chosen type: M10 with REAL is written as BOOL and D10 with BOOL
    // as INT, while T5 keeps BOOL.
    static const QStringList kBitLetters = {u"M"_qs, u"SM"_qs, u"S"_qs, u"X"_qs, u"Y"_qs};
    if (kBitLetters.contains(letters))
        write.nDataType = ZQM_DATA_BOOL;
    else if (write.nDataType == ZQM_DATA_BOOL && letters != u"T"_qs && letters != u"C"_qs)
        write.nDataType = ZQM_DATA_INT;
    // 1.5 as REAL becomes 1.500000; as BOOL, 1 gives ON, and 0 or -1 gives OFF.
    if (write.nDataType == ZQM_DATA_REAL)
        write.strValue = QString::asprintf("%f", text.toDouble());
    else if (write.nDataType == ZQM_DATA_BOOL)
        write.strValue = text.toLongLong() > 0 ? u"ON"_qs : u"OFF"_qs;
    else
        write.strValue = QString::asprintf("%d", int(text.toLongLong()));
    return write;
}

bool WriteElementNow(const tagElementWrite& write, bool keepPort) {
    CSoftAddrMap map;
    auto* entry = new tagSoftAddr(write.strAddress, 0, QString(), write.nDataType, 0);
    entry->m_strValue = write.strValue;
    map.SetAt(entry->GetKey(), entry);
    // Works on the entries in the map, so it must follow SetAt and precede the write: X10 goes out
    // as number 8.
    map.OctToDec();
    const int result = CCommunicater::OscilloWriteElem(&map);
    if (!keepPort)
        CCommunicater::CloseCPPSerialPort();
    return result == 1;
}
