// The controller's element map onto Modbus coils and registers, and element lists to and from address maps.
#include "trellink/modbusprotocol.h"

#include "baslet/core/numberhelpers.h"
#include "baslet/elements/softaddrmap.h"

#include <QHash>

#include <bit>
#include <optional>

namespace {

// One stretch of element numbers with a constant distance to its addresses. Areas that are split
// over the address space have a row for each stretch.
struct Range {
    const char* area;
    int first, last; // element numbers; last -1 for "any"
    int offset;      // address = number + offset
};

// M2047 is coil 4047, while M2048 continues at 2048 + 9952 = 12000.
constexpr Range kCoilRanges[] = {
    {"Y", 0, -1, 0},      {"X", 0, -1, 1200},      {"M", 0, 2047, 2000}, {"M", 2048, 10239, 9952},
    {"SM", 0, 255, 4400}, {"SM", 256, 511, 29744}, {"S", 0, 1023, 6000}, {"S", 1024, 4096, 29976},
    {"T", 0, 255, 8000},  {"T", 256, 511, 10744},  {"C", 0, 255, 9200},  {"C", 256, 511, 9744},
};
// Counter numbers here are register positions, not always real counters: a 32-bit counter takes
// two of them, as Analyze1AddrTo2Addr works out.
constexpr Range kRegisterRanges[] = {
    {"D", 0, -1, 0},     {"SD", 0, 255, 8000},  {"SD", 256, 511, 11744},
    {"Z", 0, -1, 8500},  {"T", 0, 255, 9000},   {"T", 256, 511, 10744},
    {"C", 0, 311, 9500}, {"C", 312, 411, 9688}, {"R", 0, -1, 13000},
};

// Address ranges back to elements: from this address up to the next entry's, element = address - offset; a
// range without an area holds no element.
struct Back {
    int from;
    const char* area;
    int offset;
};
// Rows must ascend by address and begin at 0, because the lookup keeps the last row that starts at
// or below the address. Coil 12000 falls in the row of offset 9952 and becomes M2048. The offsets
// must agree with the forward tables.
constexpr Back kCoilsBack[] = {{0, "Y", 0},        {1200, "X", 1200},    {2000, "M", 2000},
                               {4400, "SM", 4400}, {6000, "S", 6000},    {8000, "T", 8000},
                               {9200, "C", 9200},  {10000, "C", 9744},   {11000, "T", 10744},
                               {12000, "M", 9952}, {30000, "SM", 29744}, {31000, "S", 29976}};
// No counter maps to the registers between C311 (9811) and C312 (10000): naming them C312 on would give the
// registers of C312 on a second address.
constexpr Back kRegistersBack[] = {
    {0, "D", 0},        {8000, "SD", 8000}, {8500, "Z", 8500},   {9000, "T", 9000},    {9500, "C", 9500},
    {9812, nullptr, 0}, {10000, "C", 9688}, {11000, "T", 10744}, {12000, "SD", 11744}, {13000, "R", 13000}};

// The 32-bit counters C200 to C255 keep their two words in the registers of C200 to C311.
constexpr int kCounterRegFirst = 9700;
constexpr int kCounterRegLast = 9811;

struct ElemName {
    QString area;
    int number = 0;
};

// Splits leading letters from a decimal number and raises the letters to upper case, so "sm12"
// gives SM and 12. A name without letters, without a number or with anything behind the digits is
// refused.
std::optional<ElemName> SplitElem(const QString& elem) {
    int i = 0;
    while (i < elem.size() && elem.at(i).isLetter())
        ++i;
    if (i == 0 || i == elem.size())
        return std::nullopt;
    bool ok = false;
    const int number = elem.mid(i).toInt(&ok, 10);
    if (!ok || number < 0)
        return std::nullopt;
    return ElemName{elem.left(i).toUpper(), number};
}

QString MakeElem(const QString& area, int number) {
    return area + QString::number(number);
}

} // namespace

// Takes the first row whose area and number range match; addr is left alone when there is none.
bool CModbusProtocol::ConvElemToModbusAddr(const QString& elem, bool coil, std::uint16_t& addr) {
    const auto name = SplitElem(elem);
    if (!name)
        return false;
    const auto check = [&](const auto& ranges) {
        for (const Range& r : ranges) {
            if (name->area != QLatin1String(r.area) || name->number < r.first ||
                (r.last >= 0 && name->number > r.last))
                continue;
            const int address = name->number + r.offset;
            // Rows without an upper bound can run past 16 bits: R52535 is register 65535, the last
            // that fits.
            if (address > 0xFFFF)
                return false;
            addr = std::uint16_t(address);
            return true;
        }
        return false;
    };
    return coil ? check(kCoilRanges) : check(kRegisterRanges);
}

bool CModbusProtocol::ConvModbusAddrToElem(std::uint16_t addr, bool coil, QString& elem) {
    const auto find = [&](const auto& table) {
        const Back* hit = nullptr;
        for (const Back& b : table)
            if (addr >= b.from)
                hit = &b;
        // The hit is never null, since both tables start at address 0.
        const int number = addr - hit->offset;
        // Covers the gap row, which has no area, and caps the element number at 9999.
        if (!hit->area || number > 9999)
            return false;
        elem = MakeElem(QLatin1String(hit->area), number);
        return true;
    };
    return coil ? find(kCoilsBack) : find(kRegistersBack);
}

// Names the two registers that hold a 32-bit value, high word first. Ordinary elements use their
// neighbour, D10 and D11. Counters are spread out from C200: C200 uses C200 and C201, C201 uses
// C202 and C203, and C255 uses C310 and C311. Below C100 the formula would go negative.
bool CModbusProtocol::Analyze1AddrTo2Addr(const QString& elem, QString& high, QString& low) {
    const auto name = SplitElem(elem);
    if (!name)
        return false;
    if (name->area == QLatin1String("C")) {
        if (name->number < 100)
            return false;
        high = MakeElem(name->area, 2 * name->number - 200);
        low = MakeElem(name->area, 2 * name->number - 199);
    } else {
        high = MakeElem(name->area, name->number);
        low = MakeElem(name->area, name->number + 1);
    }
    return true;
}

// Sorts the map's entries into registers and coils by data type. Entries without a Modbus address
// are left out without an error, so the lists can be shorter than the map or even empty although 1
// is returned.
int CModbusProtocol::GetElemValueListFromMap(const CSoftAddrMap* map, WordElemList& words,
                                             BitElemList& bits) {
    words.clear();
    bits.clear();
    if (!map || map->IsEmpty())
        return 0;
    const auto addWord = [&](const QString& elem, std::uint16_t value) {
        std::uint16_t addr = 0;
        if (ConvElemToModbusAddr(elem, false, addr))
            words.push_back({addr, value});
    };
    const auto addPair = [&](const QString& elem, std::uint32_t value) {
        QString high, low;
        std::uint16_t a = 0, b = 0;
        // Both halves must have an address before either is added, so half a value is never put in
        // the list.
        if (Analyze1AddrTo2Addr(elem, high, low) && ConvElemToModbusAddr(high, false, a) &&
            ConvElemToModbusAddr(low, false, b)) {
            // High word first: 65538 in D10 puts 1 into D10 and 2 into D11.
            words.push_back({a, std::uint16_t(value >> 16)});
            words.push_back({b, std::uint16_t(value)});
        }
    };
    for (auto it = map->begin(); it != map->end(); ++it) {
        const tagSoftAddr* entry = it->value;
        if (!entry) {
            // A null entry voids the whole list, so the caller does not get a partial one.
            words.clear();
            bits.clear();
            return 0;
        }
        const QString& name = entry->m_strName;
        switch (entry->m_nDataType) {
        case ZQM_DATA_BOOL: {
            std::uint16_t addr = 0;
            // Only the exact text ON sets the coil; any other value clears it.
            if (ConvElemToModbusAddr(name, true, addr))
                bits.push_back({addr, std::uint8_t(entry->m_strValue == QLatin1String("ON") ? 1 : 0)});
            break;
        }
        case ZQM_DATA_WORD:
        case ZQM_DATA_INT:
            // Negative values wrap to their 16-bit pattern, -1 to 65535; text that is no number
            // gives 0.
            addWord(name, std::uint16_t(entry->m_strValue.toInt()));
            break;
        case ZQM_DATA_DWORD:
        case ZQM_DATA_DINT:
            // Parsed in 64 bits so that both -1 and 4294967295 are accepted; they give the same
            // pattern, 0xFFFFFFFF.
            addPair(name, std::uint32_t(entry->m_strValue.toLongLong()));
            break;
        case ZQM_DATA_REAL:
            // The bits of the float are sent, not its rounded value: 1.0 is 0x3F800000, that is
            // the words 0x3F80 and 0.
            addPair(name, std::bit_cast<std::uint32_t>(entry->m_strValue.toFloat()));
            break;
        default: // strings, pointers and bytes have no Modbus form
            break;
        }
    }
    return 1;
}

// With create, each coil that has an element name gets a new entry; without it, only entries
// already in the map change and other coils are ignored.
void CModbusProtocol::UpdateMapFromBitList(const BitElemList& bits, CSoftAddrMap& map, bool create) {
    for (const auto& bit : bits) {
        QString elem;
        if (!ConvModbusAddrToElem(bit.wAddr, true, elem))
            continue;
        const QString value = bit.nValue ? QStringLiteral("ON") : QStringLiteral("OFF");
        const QString key = MakeSoftAddrKey(ZQM_DATA_BOOL, elem);
        if (create) {
            auto* entry = new tagSoftAddr(elem, 0, QString(), ZQM_DATA_BOOL, 0);
            entry->m_strValue = value;
            map.SetAt(key, entry);
        } else if (tagSoftAddr* entry = map.Find(key)) {
            entry->m_strValue = value;
        }
    }
}

void CModbusProtocol::UpdateMapFromWordList(const WordElemList& words, CSoftAddrMap& map, bool create) {
    if (create)
        AddWordListToMap(words, map);
    else
        UpdateWordListToMap(words, map);
}

void CModbusProtocol::AddWordListToMap(const WordElemList& words, CSoftAddrMap& map) {
    for (const auto& word : words) {
        // These registers are halves of 32-bit counters and must be merged in pairs; as plain INT
        // entries they would show up as counters that do not exist.
        if (word.wAddr >= kCounterRegFirst && word.wAddr <= kCounterRegLast) {
            UpdateVitureAddrToMap(word, map);
            continue;
        }
        QString elem;
        if (!ConvModbusAddrToElem(word.wAddr, false, elem))
            continue;
        auto* entry = new tagSoftAddr(elem, 0, QString(), ZQM_DATA_INT, 0);
        entry->m_strValue = QString::number(word.wValue);
        map.SetAt(MakeSoftAddrKey(ZQM_DATA_INT, elem), entry);
    }
}

// Merges one half of a 32-bit counter into its entry. Registers 9702 and 9703 give m = 202 and
// 203, and both lead to C201; the even one is the high word. With 1 in 9702 and 2 in 9703 the
// value goes from 65536 to 65538. The halves may come in either order.
void CModbusProtocol::UpdateVitureAddrToMap(const tagWordElemAndValue& word, CSoftAddrMap& map) {
    const int m = word.wAddr - 9500;
    const QString counter = MakeElem(QStringLiteral("C"), 200 + (m - 200) / 2);
    const QString key = MakeSoftAddrKey(ZQM_DATA_DINT, counter);
    tagSoftAddr* entry = map.Find(key);
    if (!entry) {
        entry = new tagSoftAddr(counter, 0, QString(), ZQM_DATA_DINT, 0);
        // A new entry starts at 0, so a half that has not arrived reads as zero.
        entry->m_strValue = QStringLiteral("0");
        map.SetAt(key, entry);
    }
    std::uint32_t value = entry->m_strValue.toUInt();
    value = m % 2 == 0 ? (value & 0xFFFFu) | std::uint32_t(word.wValue) << 16
                       : (value & 0xFFFF0000u) | word.wValue;
    entry->m_strValue = QString::number(value);
}

// Indexes the words by element name first, then lets each entry of the map fetch what its data
// type needs. When an address occurs twice, the later word wins.
void CModbusProtocol::UpdateWordListToMap(const WordElemList& words, CSoftAddrMap& map) {
    QHash<QString, std::uint16_t> byElem;
    for (const auto& word : words) {
        QString elem;
        if (ConvModbusAddrToElem(word.wAddr, false, elem))
            byElem.insert(elem, word.wValue);
    }
    // Yields a value only when both words are there; otherwise the entry keeps its old value.
    const auto pair = [&](const QString& name) -> std::optional<std::uint32_t> {
        QString high, low;
        if (!Analyze1AddrTo2Addr(name, high, low) || !byElem.contains(high) || !byElem.contains(low))
            return std::nullopt;
        return std::uint32_t(byElem.value(high)) << 16 | byElem.value(low);
    };
    for (auto it = map.begin(); it != map.end(); ++it) {
        tagSoftAddr* entry = it->value;
        if (!entry)
            continue;
        switch (entry->m_nDataType) {
        case ZQM_DATA_WORD:
        case ZQM_DATA_INT:
            // Compared as text, so the entry's name must have the form ConvModbusAddrToElem
            // builds, such as D10. The register is read as signed: 65535 becomes -1.
            if (byElem.contains(entry->m_strName))
                entry->m_strValue = QString::number(std::int16_t(byElem.value(entry->m_strName)));
            break;
        case ZQM_DATA_DWORD:
        case ZQM_DATA_DINT:
            if (const auto value = pair(entry->m_strName))
                entry->m_strValue = QString::number(std::int32_t(*value));
            break;
        case ZQM_DATA_REAL:
            // The reverse of the bit copy made for sending: 0x3F80 and 0 give 1.0 again.
            if (const auto value = pair(entry->m_strName))
                entry->m_strValue = TransFloatToString(std::bit_cast<float>(*value), -1);
            break;
        default:
            break;
        }
    }
}
