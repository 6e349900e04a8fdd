// Element lists of the framed protocol: descriptors of elements and variables, their values, and the
// decoding of element replies into address maps.
#include "trellink/cppprotocol.h"

#include "baslet/core/codepagehelpers.h"
#include "baslet/core/numberhelpers.h"
#include "baslet/core/texthelpers.h"
#include "baslet/elements/softaddrmap.h"

#include <cstring>

namespace {

using Bytes = std::vector<std::uint8_t>;

// One row serves both directions: ParseArea looks up the code by the name, AreaText the name by
// the code that a descriptor carries.
struct AreaName {
    const char* name;
    int code;
};
// Longer names first, so that "SM" is not read as "S".
constexpr AreaName kAreas[] = {{"AXIS", 18}, {"LM", 4}, {"SM", 5}, {"SD", 12}, {"X", 1},
                               {"Y", 2},     {"M", 3},  {"S", 6},  {"T", 7},   {"C", 8},
                               {"D", 9},     {"V", 10}, {"Z", 11}, {"R", 15},  {"W", 16}};

// Code 18 yields an empty text although the table has it, so DecodeElem reports such an element as
// unknown.
QString AreaText(int code) {
    for (const AreaName& a : kAreas)
        if (a.code == code && code != 18)
            return QString::fromLatin1(a.name);
    return QString();
}

// The area at the start of text; pos moves behind its name. 0 when none.
int ParseArea(const QString& text, int& pos) {
    // The first match in table order wins and the comparison is case-sensitive, so ParseElemName
    // passes upper-cased text. Without a match pos stays where it was.
    for (const AreaName& a : kAreas) {
        const QLatin1String name(a.name);
        if (text.mid(pos).startsWith(name)) {
            pos += name.size();
            return a.code;
        }
    }
    return 0;
}

// The decimal number at pos; -1 when there are no digits.
int ParseNumber(const QString& text, int& pos) {
    int value = -1;
    while (pos < text.size() && text[pos].isDigit()) {
        value = (value < 0 ? 0 : value * 10) + text[pos].digitValue();
        // Checking after each digit keeps the value within the 16-bit field of the descriptor and
        // the multiplication far from overflow. "65535" passes; "65536" gives -1.
        if (value > 0xFFFF)
            return -1;
        ++pos;
    }
    return value;
}

// Area and number of a text such as "D100" or "LM20"; false when either is missing or text remains.
bool ParseElement(const QString& text, int& area, int& number) {
    int pos = 0;
    area = ParseArea(text, pos);
    number = ParseNumber(text, pos);
    // The end check refuses leftovers: "D10A" parses as area 9 and number 10, but pos stops at 3
    // of 4.
    return area != 0 && number >= 0 && pos == text.size();
}

// High byte first. Bits above the low 16 are dropped, so a negative number goes out in two's
// complement: -1 becomes FF FF.
void Put16(Bytes& out, std::uint32_t v) {
    out.insert(out.end(), {std::uint8_t(v >> 8), std::uint8_t(v)});
}

void Put32(Bytes& out, std::uint32_t v) {
    out.insert(out.end(),
               {std::uint8_t(v >> 24), std::uint8_t(v >> 16), std::uint8_t(v >> 8), std::uint8_t(v)});
}

// Ten bytes: first, step, last as 4 + 2 + 4. ReadIndexBlock, VariableDescriptorSize and DecodeElem
// rely on this layout and length.
void PutIndexBlock(Bytes& out, const tagIndexBlock& block) {
    Put32(out, block.dwFirst);
    Put16(out, block.wStep);
    Put32(out, block.dwLast);
}

bool IsIndexedKind(quint8 kind) {
    return kind == '"' || kind == '#' || kind == '\'' || kind == '(' || kind == ')' || kind == ',';
}

// The mode of a variable descriptor by its data type and kind character. A STRING of a kind without an
// index block gets mode 8, because the controller reads an index block behind every mode-9 descriptor.
int VariableMode(const tagSoftAddr& e) {
    if (e.m_nDataType == ZQM_DATA_STRING) {
        if (e.m_cKind == ',')
            return 11;
        return IsIndexedKind(e.m_cKind) ? 9 : 8;
    }
    if (e.m_cKind == ')')
        return 10;
    return IsIndexedKind(e.m_cKind) ? 7 : 6;
}

// Must agree with what EncodeElem writes for a variable. The base 6 is the mode and type byte, the
// flags byte and the 4-byte address; a STRING with one index block takes 6 + 10 + 2 = 18.
int VariableDescriptorSize(const tagSoftAddr& e) {
    int size = 6;
    if (IsIndexedKind(e.m_cKind))
        size += 10;
    if (tagSoftAddr::IsDoubleIndexKind(e.m_cKind))
        size += 10;
    return e.m_nDataType == ZQM_DATA_STRING ? size + 2 : size;
}

// One byte of the declared size is kept for the terminating zero: 256 bits are 32 bytes and leave
// room for 31. A size of 0 gives 0 instead of -1.
int StringCapacity(const tagSoftAddr& e) {
    return std::max(e.m_nStrSizeBits / 8 - 1, 0);
}

// The text of a STRING value as the controller stores it: unescaped, in the legacy code page, cut to the
// variable's size.
QByteArray StringBytes(const tagSoftAddr& e) {
    const QByteArray bytes = g_WideToUTF8(g_StrEscapeChar(e.m_strValue, 0), -1, kCodePageAnsi);
    return bytes.left(StringCapacity(e));
}

// Counts the bytes that EncodeValue writes for the same entry, so a change to one needs the same
// change in the other.
int ValueSize(const tagSoftAddr& e) {
    switch (e.m_nDataType) {
    case ZQM_DATA_BOOL:
    case ZQM_DATA_BYTE:
        return 1;
    case ZQM_DATA_WORD:
    case ZQM_DATA_INT:
        return 2;
    case ZQM_DATA_STRING: {
        const int d = int(StringBytes(e).size());
        // The 3 covers the two length bytes and the terminating zero; an even d needs one more
        // byte of padding. d = 3 gives 6, d = 4 gives 8.
        return d + 3 + (d % 2 == 0 ? 1 : 0);
    }
    default:
        return 4;
    }
}

// Each case checks its text before it appends, so a false return leaves out as it was. Numbers are
// accepted in decimal.
bool EncodeValue(const tagSoftAddr& e, Bytes& out) {
    const QString text = e.m_strValue.trimmed();
    bool ok = true;
    switch (e.m_nDataType) {
    case ZQM_DATA_BOOL:
        // Just these two upper-case words are accepted; "1" or "on" fails the element.
        if (text != QLatin1String("ON") && text != QLatin1String("OFF"))
            return false;
        out.push_back(text == QLatin1String("ON") ? 1 : 0);
        return true;
    case ZQM_DATA_BYTE: {
        const int v = text.toInt(&ok);
        // The range joins the signed and the unsigned reading of a byte: -1 and 255 both go out as
        // FF.
        if (!ok || v < -128 || v > 255)
            return false;
        out.push_back(std::uint8_t(v));
        return true;
    }
    case ZQM_DATA_WORD:
    case ZQM_DATA_INT: {
        const int v = text.toInt(&ok);
        // Signed and unsigned 16-bit values are both accepted, whichever of the two types the
        // entry has; -1 and 65535 give the same bytes.
        if (!ok || v < -32768 || v > 65535)
            return false;
        Put16(out, std::uint32_t(v));
        return true;
    }
    case ZQM_DATA_REAL: {
        const float f = text.toFloat(&ok);
        if (!ok)
            return false;
        std::uint32_t bits = 0;
        // Copies the bit pattern instead of converting the number: 1.0 becomes 3F 80 00 00.
        std::memcpy(&bits, &f, 4);
        Put32(out, bits);
        return true;
    }
    case ZQM_DATA_STRING: {
        QByteArray bytes = StringBytes(e);
        // The terminating zero goes in before the parity test, because the stored length counts
        // both it and the padding. Two characters become 3 bytes, then 4.
        bytes.append('\0');
        if (bytes.size() % 2)
            bytes.append('\0');
        // The length goes low byte first, unlike the other numbers here; DecodeValue reads it back
        // in the same order. "AB" is sent as 04 00, the two letters, 00 00.
        out.insert(out.end(), {std::uint8_t(bytes.size()), std::uint8_t(bytes.size() >> 8)});
        out.insert(out.end(), bytes.begin(), bytes.end());
        return true;
    }
    default: {
        const qlonglong v = text.toLongLong(&ok);
        // DWORD, DINT, POINTER and ANY end up here. The range spans signed and unsigned 32-bit
        // values, so -1 and 4294967295 encode alike.
        if (!ok || v < -2147483648LL || v > 4294967295LL)
            return false;
        Put32(out, std::uint32_t(v));
        return true;
    }
    }
}

// Reads two bytes without a length check; callers must have tested the remaining length first.
std::uint16_t Be16(const std::uint8_t* p) {
    return std::uint16_t(p[0] << 8 | p[1]);
}

std::uint32_t Be32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
}

tagIndexBlock ReadIndexBlock(const std::uint8_t* p) {
    return {Be32(p), Be16(p + 4), Be32(p + 6)};
}

// Decodes one value into the entry; false when the reply ends inside it.
bool DecodeValue(tagSoftAddr& e, int typeCode, const std::uint8_t* data, int length, int& offset) {
    // Every case asks this before it touches p. The entry and offset change after the whole value
    // is known to be present, so a false return leaves both as they were.
    auto need = [&](int n) { return offset + n <= length; };
    const std::uint8_t* p = data + offset;
    switch (typeCode) {
    case 1:
        if (!need(1))
            return false;
        // A byte other than 0 or 1 leaves the text empty.
        e.m_strValue = p[0] == 1 ? QStringLiteral("ON") : p[0] == 0 ? QStringLiteral("OFF") : QString();
        offset += 1;
        return true;
    case 7:
        if (!need(1))
            return false;
        // Read as unsigned: a value written as -1 comes back as 255.
        e.m_strValue = QString::number(p[0]);
        offset += 1;
        return true;
    case 2:
    case 3:
        if (!need(2))
            return false;
        // WORD is shown signed just like INT, so FF FF reads as -1 even if 65535 was written.
        e.m_strValue = QString::number(std::int16_t(Be16(p)));
        offset += 2;
        return true;
    case 4:
    case 5:
        if (!need(4))
            return false;
        e.m_strValue = QString::number(std::int32_t(Be32(p)));
        offset += 4;
        return true;
    case 6: {
        if (!need(4))
            return false;
        const std::uint32_t bits = Be32(p);
        float f = 0;
        std::memcpy(&f, &bits, 4);
        e.m_strValue = TransFloatToString(f, -1);
        offset += 4;
        return true;
    }
    case 8:
        if (!need(4))
            return false;
        // All bits set stands for a null pointer; other values become eight upper-case hex digits,
        // for example 16#0000001F.
        e.m_strValue = Be32(p) == 0xFFFFFFFFu
                           ? QStringLiteral("NULL")
                           : QStringLiteral("16#%1").arg(Be32(p), 8, 16, QLatin1Char('0')).toUpper();
        offset += 4;
        return true;
    case 9: {
        if (!need(2))
            return false;
        // An ANY value names its own type in the first byte; the second byte is skipped. The
        // numbers agree with the type codes: 1 to 3 are followed by two bytes, higher ones by
        // four, 0 by none.
        const int actual = p[0];
        const int size = actual == 0 ? 0 : actual <= 3 ? 2 : 4;
        if (!need(2 + size))
            return false;
        const std::uint32_t value = size == 2 ? Be16(p + 2) : size == 4 ? Be32(p + 2) : 0;
        offset += 2 + size;
        switch (actual) {
        case 0:
            // m_nActualType is not touched here, so an updated entry keeps the type it had before.
            e.m_strValue = QStringLiteral("NULL");
            break;
        case 1:
            e.m_strValue = value ? QStringLiteral("ON") : QStringLiteral("OFF");
            e.m_nActualType = ZQM_DATA_BOOL;
            break;
        case 6:
            // The text holds the bit pattern as a signed decimal behind the marker character, not
            // the float itself: 1.0 arrives as 3F800000 and becomes 1065353216. Readers of the
            // text have to convert it.
            e.m_strValue = QChar(0x1E) + QString::number(std::int32_t(value));
            e.m_nActualType = ZQM_DATA_REAL;
            break;
        case 3:
            e.m_strValue = QChar(0x1F) + QString::number(std::int16_t(value)) + QLatin1Char(' ');
            e.m_nActualType = ZQM_DATA_INT;
            break;
        default:
            // A two-byte value is shown unsigned here, FF FF as 65535, while four bytes are read
            // as signed.
            e.m_strValue = QString::number(size == 2 ? int(value) : std::int32_t(value));
            e.m_nActualType = ZQM_DATA_DINT;
            break;
        }
        return true;
    }
    case 10: {
        if (!need(2))
            return false;
        // Low byte first, as EncodeValue writes it. The count includes terminator and padding.
        const int count = p[0] | p[1] << 8;
        if (!need(2 + count))
            return false;
        QByteArray bytes(reinterpret_cast<const char*>(p + 2), count);
        // The text ends at the first zero, but offset still moves by the full count below, so the
        // next element is found behind the padding.
        if (const int zero = int(bytes.indexOf('\0')); zero >= 0)
            bytes.truncate(zero);
        const QString text = g_StrEscapeChar(g_UTF8ToWide(bytes, -1, kCodePageAnsi), 1);
        // An empty string is stored as one space, so a received STRING does not leave an empty
        // value text.
        e.m_strValue = text.isEmpty() ? QStringLiteral(" ") : text;
        offset += 2 + count;
        return true;
    }
    default:
        // DecodeElem refuses codes outside 1 to 10 before it calls here.
        return false;
    }
}

} // namespace

// The result must fit the low four bits of a descriptor's first byte. 0 marks a type that cannot
// be sent, and EncodeElem then refuses the element.
int CCPPProtocol::DataTypeToTypeCode(int dataType) {
    switch (dataType) {
    case ZQM_DATA_BOOL:
        return 1;
    case ZQM_DATA_WORD:
        return 2;
    case ZQM_DATA_INT:
        return 3;
    case ZQM_DATA_DWORD:
        return 4;
    case ZQM_DATA_DINT:
        return 5;
    case ZQM_DATA_REAL:
        return 6;
    case ZQM_DATA_BYTE:
        return 7;
    case ZQM_DATA_POINTER:
        return 8;
    case ZQM_DATA_ANY:
        return 9;
    case ZQM_DATA_STRING:
        return 10;
    default:
        return 0;
    }
}

int CCPPProtocol::TypeCodeToDataType(int typeCode) {
    // Indexed by type code, so the order has to mirror DataTypeToTypeCode; slot 0 is the answer
    // for no type.
    static constexpr int kTypes[] = {0,
                                     ZQM_DATA_BOOL,
                                     ZQM_DATA_WORD,
                                     ZQM_DATA_INT,
                                     ZQM_DATA_DWORD,
                                     ZQM_DATA_DINT,
                                     ZQM_DATA_REAL,
                                     ZQM_DATA_BYTE,
                                     ZQM_DATA_POINTER,
                                     ZQM_DATA_ANY,
                                     ZQM_DATA_STRING};
    return typeCode >= 0 && typeCode <= 10 ? kTypes[typeCode] : 0;
}

// The positions of K, Z, D and the dot choose the mode, tested in that order, and ParseElement
// reads the remaining part. On failure area and number are zero, but size is still set, which
// GetElemListSize relies on.
int CCPPProtocol::ParseElemName(const QString& name, tagElemDescriptor& d, int& size) {
    d = {};
    const QString t = name.trimmed().toUpper();
    const int k = int(t.indexOf(QLatin1Char('K')));
    const int lastZ = int(t.lastIndexOf(QLatin1Char('Z')));
    const int dot = int(t.indexOf(QLatin1Char('.')));
    const int lastD = int(t.lastIndexOf(QLatin1Char('D')));
    size = 6;
    bool ok = false;
    if (k == 0) {
        int pos = 1;
        const int digits = ParseNumber(t, pos);
        // A missing number (-1) is stored as 0 here and refused later through ok.
        d.extraA = std::uint8_t(std::max(digits, 0));
        if (lastZ > 0) {
            d.mode = 3;
            int zpos = lastZ + 1;
            const int z = ParseNumber(t, zpos);
            d.extraB = std::uint8_t(std::max(z, 0));
            // K4X0Z3 gives extraA 4, area 1, number 0 and extraB 3. A group count of 0 is refused,
            // index 0 is allowed.
            ok = digits > 0 && z >= 0 && zpos == t.size() &&
                 ParseElement(t.mid(pos, lastZ - pos), d.area, d.number);
        } else {
            d.mode = 1;
            ok = digits > 0 && ParseElement(t.mid(pos), d.area, d.number);
        }
    } else if (lastZ > 0) {
        d.mode = 2;
        int zpos = lastZ + 1;
        const int z = ParseNumber(t, zpos);
        d.extraA = std::uint8_t(std::max(z, 0) >> 8);
        d.extraB = std::uint8_t(std::max(z, 0));
        ok = z >= 0 && zpos == t.size() && ParseElement(t.left(lastZ), d.area, d.number);
    } else if (lastD >= 2) {
        d.mode = 5;
        int npos = lastD + 1;
        const int n = ParseNumber(t, npos);
        d.extraA = std::uint8_t(std::max(n, 0) >> 8);
        d.extraB = std::uint8_t(std::max(n, 0));
        ok = n >= 0 && npos == t.size() && ParseElement(t.left(lastD), d.area, d.number);
    } else if (dot >= 0) {
        d.mode = 4;
        int bpos = dot + 1;
        const int bit = ParseNumber(t, bpos);
        d.extraA = std::uint8_t(std::max(bit, 0));
        // Bits 0 to 31 are accepted, so D10.15 gives number 10 and extraA 15.
        ok = bit >= 0 && bit < 32 && bpos == t.size() && ParseElement(t.left(dot), d.area, d.number);
    } else {
        d.mode = 0;
        size = 4;
        ok = ParseElement(t, d.area, d.number);
    }
    if (!ok) {
        d.area = 0;
        d.number = 0;
    }
    return ok ? 1 : 0;
}

int CCPPProtocol::EncodeElem(bool withValues, const tagSoftAddr& e, std::vector<std::uint8_t>& out) {
    const int typeCode = DataTypeToTypeCode(e.m_nDataType);
    if (typeCode == 0)
        return 0;
    // Remembers the end of the list so that a value which cannot be encoded takes its descriptor
    // back out.
    const size_t start = out.size();
    if (e.m_bVarMark) {
        const int mode = VariableMode(e);
        // Mode in the high four bits, type code in the low four: mode 6 with an INT gives 0x63.
        // DecodeElem splits the byte the same way.
        out.push_back(std::uint8_t((mode << 4) ^ typeCode));
        if (tagSoftAddr::IsDoubleIndexKind(e.m_cKind))
            out.push_back(std::uint8_t((e.m_nFlags << 4) + 2));
        else if (IsIndexedKind(e.m_cKind))
            out.push_back((e.m_nFlags & 1) ? 5 : 3);
        else
            out.push_back(0);
        Put32(out, e.m_dwVarAddr);
        // From here the order is fixed: string size in bytes, first block, second block.
        // DecodeElem steps through the descriptor in the same order.
        if (e.m_nDataType == ZQM_DATA_STRING)
            Put16(out, std::uint32_t(e.m_nStrSizeBits / 8));
        if (IsIndexedKind(e.m_cKind))
            PutIndexBlock(out, e.m_index1);
        if (tagSoftAddr::IsDoubleIndexKind(e.m_cKind))
            PutIndexBlock(out, e.m_index2);
    } else {
        tagElemDescriptor d;
        int size = 0;
        if (!ParseElemName(e.m_strName, d, size))
            return 0;
        out.push_back(std::uint8_t((d.mode << 4) ^ typeCode));
        out.push_back(std::uint8_t(d.area));
        Put16(out, std::uint32_t(d.number));
        if (size == 6)
            out.insert(out.end(), {d.extraA, d.extraB});
    }
    if (withValues && !EncodeValue(e, out)) {
        out.resize(start);
        return 0;
    }
    return 1;
}

// After a 0 the elements encoded before the failing one are still in out, so the caller has to
// discard the list.
int CCPPProtocol::EncodeElems(bool withValues, const CSoftAddrMap& map, std::vector<std::uint8_t>& out) {
    QString key;
    tagSoftAddr* e = nullptr;
    for (auto pos = map.GetStartPosition(); pos;) {
        map.GetNextAssoc(pos, key, e);
        if (!e || !EncodeElem(withValues, *e, out))
            return 0;
    }
    return 1;
}

int CCPPProtocol::GetElemListSize(const CSoftAddrMap& map, bool withValues) {
    int size = 0;
    QString key;
    tagSoftAddr* e = nullptr;
    for (auto pos = map.GetStartPosition(); pos;) {
        map.GetNextAssoc(pos, key, e);
        if (!e)
            continue;
        if (e->m_bVarMark) {
            size += VariableDescriptorSize(*e);
        } else {
            tagElemDescriptor d;
            int descriptorSize = 4;
            // The result can be ignored because size is set for unknown names too; EncodeElemList
            // needs the sum just to reserve memory.
            ParseElemName(e->m_strName, d, descriptorSize);
            size += descriptorSize;
        }
        if (withValues)
            size += ValueSize(*e);
    }
    return size;
}

std::vector<std::uint8_t> CCPPProtocol::EncodeElemList(const CSoftAddrMap* map, bool withValues) {
    std::vector<std::uint8_t> out;
    // The count travels in one byte, hence the limit of 255. An empty map is no failure: it gives
    // a list of one zero byte.
    if (!map || map->GetCount() > 255)
        return out;
    out.reserve(size_t(1 + GetElemListSize(*map, withValues)));
    out.push_back(std::uint8_t(map->GetCount()));
    if (!EncodeElems(withValues, *map, out))
        out.clear();
    return out;
}

// offset moves on success alone; after 0 or -1 it still points at the start of the element that
// stopped the decoding.
int CCPPProtocol::DecodeElem(bool create, CSoftAddrMap& map, const std::uint8_t* data, int length,
                             int& offset) {
    if (offset >= length)
        return -1;
    const std::uint8_t* p = data + offset;
    const int mode = p[0] >> 4;
    const int typeCode = p[0] & 0x0F;
    const int dataType = TypeCodeToDataType(typeCode);
    if (dataType == 0 || mode > 11)
        return 0;
    tagSoftAddr decoded;
    decoded.m_nDataType = dataType;
    int size = mode == 0 ? 4 : 6;
    if (mode <= 5) {
        if (offset + size > length)
            return -1;
        const QString area = AreaText(p[1]);
        const int number = Be16(p + 2);
        // A mode 0 descriptor ends after four bytes, so bytes 4 and 5 already belong to its value
        // and must not be taken as extras.
        const int a = mode ? p[4] : 0;
        const int b = mode ? p[5] : 0;
        if (area.isEmpty())
            return 0;
        switch (mode) {
        case 0:
            decoded.m_strName = area + QString::number(number);
            break;
        case 1:
            decoded.m_strName = QStringLiteral("K%1%2%3").arg(a).arg(area).arg(number);
            break;
        case 2:
            decoded.m_strName = QStringLiteral("%1%2Z%3").arg(area).arg(number).arg(b);
            break;
        case 3:
            decoded.m_strName = QStringLiteral("K%1%2%3Z%4").arg(a).arg(area).arg(number).arg(b);
            break;
        case 4:
            decoded.m_strName = QStringLiteral("%1%2.%3").arg(area).arg(number).arg(a);
            break;
        default:
            decoded.m_strName = QStringLiteral("%1%2D%3").arg(area).arg(number).arg(a * 256 + b);
            break;
        }
    } else {
        // The mode alone tells which parts follow the address. Mode 11 has them all: 6 + 2 + 10 +
        // 10 = 28 bytes.
        const bool hasString = mode == 8 || mode == 9 || mode == 11;
        const bool hasIndex = mode == 7 || mode >= 9;
        const bool hasSecond = mode >= 10;
        size = 6 + (hasString ? 2 : 0) + (hasIndex ? 10 : 0) + (hasSecond ? 10 : 0);
        if (offset + size > length)
            return -1;
        const int flagsByte = p[1];
        decoded.m_bVarMark = 1;
        decoded.m_dwVarAddr = Be32(p + 2);
        // Reverses the flags byte of EncodeElem: 5 becomes 3 and any other value 2, so bit 0
        // survives and bit 1 is set. With two blocks the high half holds the flags.
        decoded.m_nFlags = std::uint8_t(mode == 7 || mode == 9 ? (flagsByte == 5 ? 3 : 2)
                                        : hasSecond            ? flagsByte >> 4
                                                               : 0);
        int at = 6;
        if (hasString) {
            decoded.m_nStrSizeBits = Be16(p + at) * 8;
            at += 2;
        }
        if (hasIndex) {
            decoded.m_index1 = ReadIndexBlock(p + at);
            at += 10;
        }
        if (hasSecond)
            decoded.m_index2 = ReadIndexBlock(p + at);
        // Several kinds share modes 7 and 9, so the mode cannot give the character back and it
        // stays 0.
        decoded.m_cKind = hasSecond ? (mode == 11 ? ',' : ')') : 0;
        decoded.m_strName = decoded.MakeDescriptorText();
    }
    // An update finds its entry if the map's key was made from the same type and the same text as
    // rebuilt here, so the name formats above must match those keys.
    const QString key = MakeSoftAddrKey(dataType, decoded.m_strName);
    // An update decodes straight into the map's entry, a create into the local one, which is
    // copied to the heap once its value is complete.
    tagSoftAddr* target = create ? &decoded : map.Find(key);
    if (!target)
        return 0;
    int valueOffset = offset + size;
    if (!DecodeValue(*target, typeCode, data, length, valueOffset))
        return -1;
    target->m_bReceived = 1;
    offset = valueOffset;
    if (create)
        map.SetAt(key, new tagSoftAddr(decoded));
    return 1;
}
