/*
 * Keeps the operands of one ladder element as a list of entries and moves their values to and from
 * a poll map. RecreateAddrList fills the list from a compile check and has to run first, since the
 * other methods work only on the entries it left. PutIntoBuffer then asks for values by adding
 * copies to the map, and GetFromBuffer looks the results up by key, stores them in the entries and
 * raises the rebuild mark on a change. DisplayText turns a stored value into the text to draw.
 */
#include "baslet/ladder/ldmonitor.h"

#include "baslet/core/checkresult.h"
#include "baslet/core/numberhelpers.h"
#include "baslet/core/resourcecenter.h"
#include "baslet/elements/customvardata.h"
#include "baslet/elements/elemaddress.h"
#include "baslet/elements/forcetable.h"
#include "baslet/elements/gvtlist.h"
#include "baslet/elements/operand.h"
#include "baslet/elements/softaddr.h"
#include "baslet/elements/softaddrmap.h"

#include <bit>

namespace {

// A BOOL operand on a D, R or W register names one bit of a word ("D100.5"): the word is polled.
bool IsWordBit(const tagSoftAddr& entry) {
    // The empty test comes first because at(0) needs at least one character. The dot itself is not
    // tested, so the two helpers below also accept a name without one.
    if (entry.m_nDataType != ZQM_DATA_BOOL || entry.m_strName.isEmpty())
        return false;
    const QChar c = entry.m_strName.at(0).toUpper();
    return c == u'D' || c == u'R' || c == u'W';
}

// Cuts at the first dot: "D100.5" gives "D100", and a name without a dot comes back whole.
QString WordOfBit(const QString& name) {
    const qsizetype dot = name.indexOf(u'.');
    return dot < 0 ? name : name.left(dot);
}

// "D100.5" gives 5; a name without a dot counts as bit 0.
int BitOfWord(const QString& name) {
    const qsizetype dot = name.indexOf(u'.');
    return dot < 0 ? 0 : name.mid(dot + 1).toInt();
}

bool IsUnpolledElement(const QString& name) {
    return name.startsWith(u'V', Qt::CaseInsensitive) || name.startsWith(u'#') ||
           name.startsWith(QStringLiteral("LM"), Qt::CaseInsensitive);
}

// Takes the polled value of the key when it is valid and differs from what the entry shows; true when
// the entry changed. A bit of a word (bit 0 to 15) shows as ON or OFF, so that only its bit counts.
bool TakeValue(tagSoftAddr& entry, const CSoftAddrMap& map, const QString& key, int bit = -1) {
    // When the key is missing or has not been polled yet, the entry keeps its last value, so the
    // picture neither blanks nor gets rebuilt.
    const tagSoftAddr* polled = map.Find(key);
    if (!polled || !polled->m_bUpdated)
        return false;
    QString value = polled->m_strValue;
    if (bit >= 0 && bit < 16) {
        // The mask makes a negative word readable bit by bit: "-32768" becomes 0x8000, so bit 15
        // is ON and the other bits are OFF.
        const uint32_t word = static_cast<uint32_t>(value.toLongLong()) & 0xFFFF;
        value = (word >> bit) & 1 ? QStringLiteral("ON") : QStringLiteral("OFF");
    }
    // Compared after the bit is cut out: a word going from 1 to 3 changes the entry for bit 1 but
    // not the one for bit 0.
    if (value == entry.m_strValue)
        return false;
    entry.m_strValue = value;
    return true;
}

// The map gets the pointer only through release(); if the key is already there, the copy is
// destroyed on return.
void AddIfMissing(CSoftAddrMap& map, const QString& key, std::unique_ptr<tagSoftAddr> copy) {
    if (!map.Find(key))
        map.SetAt(key, copy.release());
}

} // namespace

// Constructor and destructor are defined here because the header only forward-declares
// tagSoftAddr, and unique_ptr needs the complete type to delete an entry.
CLDAddrList::CLDAddrList() = default;
CLDAddrList::~CLDAddrList() = default;

void CLDAddrList::ClearAddrList() {
    m_entries.clear();
}

int CLDAddrList::RecreateAddrList(const tagCheckResult& check, const CGVTList* symbols,
                                  const CCustomVarData* globals, const CCustomVarData* locals) {
    // Old values and force states go with the old entries; nothing is carried over.
    ClearAddrList();
    const qsizetype count = std::min(check.lstOperands.size(), check.lstDataTypes.size());
    for (qsizetype i = 0; i < count; ++i) {
        if (i >= check.lstSkipFlags.size() || i >= check.lstOperandKinds.size())
            return 0;
        auto entry = std::make_unique<tagSoftAddr>();
        entry->m_strName = check.lstOperands.at(i);
        if (symbols) {
            QString address;
            if (symbols->FindAddressByName(entry->m_strName, address))
                entry->m_strName = address;
        }
        entry->m_nForceState = FORCE_NONE;
        entry->m_nDataType = MonitoredDataType(check.lstDataTypes.at(i));
        entry->m_nDeclType = entry->m_nDataType;
        // A skipped operand still gets its entry, because CLDElement::CreateTextList pairs entries
        // with operand words by position.
        if (check.lstSkipFlags.at(i) == 1 || entry->m_strName == QStringLiteral("-"))
            entry->m_bSkip = 1;
        if (check.lstOperandKinds.at(i) != 0) {
            entry->m_nOperandKind = check.lstOperandKinds.at(i);
            tagOperand op;
            // Stays OPERAND_NONE for a local operand without a watched instance, which sends it to
            // the skip branch below.
            quint16 result = OPERAND_NONE;
            if (entry->m_strName.startsWith(u'#')) {
                // Local operands are only monitored while an instance of the unit is watched.
                if (locals && !locals->m_strInstName.isEmpty()) {
                    // The '#' only marks the operand as local, so the lookup gets the bare name,
                    // with the local table in first place instead of the global one.
                    op.m_strText = entry->m_strName.mid(1);
                    result = CCustomVarData::GetOperandData(op, locals, globals);
                }
            } else {
                op.m_strText = entry->m_strName;
                result = CCustomVarData::GetOperandData(op, globals, locals);
            }
            if (result != OPERAND_RESOLVED || op.m_dwDataType == ZQM_DATA_ARRAY ||
                op.m_dwDataType == ZQM_DATA_STRUCT) {
                entry->m_bSkip = 1;
            } else {
                op.FillSoftAddr(*entry);
                // Assigned again after FillSoftAddr, so that the kind from the check holds
                // whatever the fill wrote.
                entry->m_nOperandKind = check.lstOperandKinds.at(i);
            }
        }
        m_entries.push_back(std::move(entry));
    }
    return 1;
}

int CLDAddrList::PutIntoBuffer(CSoftAddrMap* map) const {
    if (!map)
        return 1;
    for (const auto& entry : m_entries) {
        if (entry->m_bSkip)
            continue;
        // Variables are tested before the device names; otherwise one whose name starts with V or
        // D could be dropped or cut at its dot.
        if (entry->IsVariable()) {
            AddIfMissing(*map, entry->GetKey(), std::make_unique<tagSoftAddr>(*entry));
        } else if (IsUnpolledElement(entry->m_strName)) {
            continue;
        } else if (IsWordBit(*entry)) {
            // Bits of one word share a single polled entry: "D100.5" and "D100.6" both ask for
            // "D100" as INT. GetFromBuffer has to build the same word entry to find it.
            auto word = std::make_unique<tagSoftAddr>(*entry);
            word->m_strName = WordOfBit(entry->m_strName);
            word->m_nDataType = ZQM_DATA_INT;
            // The key is taken before the move, because the order in which arguments are evaluated
            // is not fixed and the pointer could already be empty.
            const QString key = word->GetKey();
            AddIfMissing(*map, key, std::move(word));
        } else {
            AddIfMissing(*map, entry->GetKey(), std::make_unique<tagSoftAddr>(*entry));
        }
    }
    return 1;
}

int CLDAddrList::GetFromBuffer(const CSoftAddrMap* map, const CForceTable* forces, uint32_t& rebuildMark) {
    for (const auto& entry : m_entries) {
        if (entry->m_bSkip)
            continue;
        if (entry->IsVariable()) {
            if (map && TakeValue(*entry, *map, entry->GetKey()))
                rebuildMark = 1;
            continue;
        }
        // Only a copy is converted, from octal to decimal ("X10" becomes "X8"), so the entry keeps
        // the name the diagram uses.
        tagSoftAddr copy(*entry);
        g_fChangeAddrBase(copy.m_strName, 8, 10);
        const bool wordBit = IsWordBit(*entry);
        // The bit number has to be read before the name is cut down to its word.
        const int bit = wordBit ? BitOfWord(copy.m_strName) : -1;
        if (wordBit) {
            copy.m_strName = WordOfBit(copy.m_strName);
            copy.m_nDataType = ZQM_DATA_INT;
        }
        if (forces) {
            QString forcedValue;
            // Only the state is used; the value shown comes from the poll map.
            const int state = forces->GetForcedResult(copy, forcedValue);
            if (state != entry->m_nForceState) {
                entry->m_nForceState = state;
                rebuildMark = 1;
            }
        }
        if (map && TakeValue(*entry, *map, copy.GetKey(), bit))
            rebuildMark = 1;
    }
    return 1;
}

void CLDAddrList::AppendToMap(CSoftAddrMap* map) const {
    if (!map)
        return;
    // Numbered keys keep two operands with the same name apart.
    int index = 0;
    for (const auto& entry : m_entries)
        map->SetAt(QString::number(index++), new tagSoftAddr(*entry));
}

void CLDAddrList::AppendToMapExceptDdot(CSoftAddrMap* map) const {
    if (!map)
        return;
    for (const auto& entry : m_entries) {
        const QChar first = entry->m_strName.isEmpty() ? QChar() : entry->m_strName.at(0).toUpper();
        // Bits of W words pass this test and are copied, as are entries with the skip flag.
        if (entry->m_nDataType == ZQM_DATA_BOOL && (first == u'D' || first == u'R'))
            continue;
        map->SetAt(entry->GetKey(), new tagSoftAddr(*entry));
    }
}

QString CLDAddrList::DisplayText(const tagSoftAddr& entry, bool hex) {
    QString text = entry.m_strValue;
    int type = entry.m_nDataType;
    if (type == ZQM_DATA_ANY && !text.isEmpty() && text != QStringLiteral("NULL")) {
        // From here on the declared type decides, also for the hex conversion at the end.
        type = entry.m_nDeclType;
        qint64 number = 0;
        if (text == QStringLiteral("ON")) {
            number = 1;
        } else if (text != QStringLiteral("OFF")) {
            // The poller marks some values with a leading 0x1E or 0x1F.
            if (text.at(0) == QChar(0x1E) || text.at(0) == QChar(0x1F))
                text.remove(0, 1);
            number = text.toLongLong();
        }
        // The low 32 bits are read according to the type: 65535 shows as -1 for INT but as 65535
        // in the last branch, and 1065353216 (0x3F800000) shows as 1 for REAL.
        const uint32_t bits = static_cast<uint32_t>(number);
        if (type == ZQM_DATA_BOOL)
            text = (bits & 1) ? QStringLiteral("ON") : QStringLiteral("OFF");
        else if (type == ZQM_DATA_REAL)
            text = TransFloatToString(std::bit_cast<float>(bits), -1);
        else if (type == ZQM_DATA_INT)
            text = QString::number(static_cast<int16_t>(bits));
        else
            text = QString::number(static_cast<int32_t>(bits));
    }
    if (hex && type != ZQM_DATA_STRING)
        g_FormatDecToHex(text, type);
    return text;
}

QString CLDAddrList::DisplayText(const tagSoftAddr& entry) {
    int displayType = 0;
    CResourceCenter::GetData(QStringLiteral("DisplayType"), displayType);
    return DisplayText(entry, displayType != 0);
}
