/*
 * Turns the maps and strings of one parsed description into queries that fill the caller's
 * variables. A query with output parameters returns 1 when it has answered and 0 when the
 * description lacks the item, and on 0 the outputs keep the caller's values. GetIntTable,
 * GetIntPriority and GetModCharacter return 1 even when there is nothing to report, so their
 * callers must look at the result itself. Element letters and names are trimmed and upper-cased
 * before the lookup, which relies on upper-case keys. The description is only read, so queries may
 * come in any order until Release.
 */
#include "dobrin/hardwaredobrin.h"

#include <array>
#include <utility>

namespace dobrin {

namespace {

// A miss returns 0 and leaves out as it was, so a caller can preset a fallback.
int Lookup(const QMap<int, QString>& map, int nCode, QString& out) {
    auto it = map.constFind(nCode);
    if (it == map.constEnd())
        return 0;
    out = *it;
    return 1;
}

// Octal kinds answer a base-8 query in written form: Y377 is the last Y, reported as 377.
int WrittenForm(int nNumber, int nOwnBase, int nBase) {
    // Both bases must be 8, so a decimal element keeps its number even in a base-8 query. For an
    // octal element 127 becomes the digits 177, read back as the decimal int 177: a number to
    // show, not to calculate with.
    if (nBase != 8 || nOwnBase != 8)
        return nNumber;
    return QString::number(nNumber, 8).toInt();
}

// Each listed member is written, with 0 where the description has no such child; members of the
// record outside the table keep their values. N and Record are deduced from the table, so one
// table serves one record type.
template <typename Record, size_t N>
void FillByName(Record& record, const QMap<QString, quint32>& values,
                const std::array<std::pair<const char*, std::uint32_t Record::*>, N>& fields) {
    for (const auto& [name, member] : fields)
        record.*member = values.value(QLatin1String(name), 0);
}

// The member's identifier is also the lookup key, compared with case, so renaming a member in the
// record breaks the match with the XML element.
#define FIELD(Record, name)                                                                                  \
    std::pair<const char*, std::uint32_t Record::*> {                                                        \
#name, &Record::name                                                                                 \
    }
const std::array kCapabilityFields = {
    FIELD(tagZqmCapability, UcdCapability), FIELD(tagZqmCapability, SbkCapability),
    FIELD(tagZqmCapability, DbkCapability), FIELD(tagZqmCapability, DbkWordCount),
    FIELD(tagZqmCapability, PouCapability), FIELD(tagZqmCapability, GvtCapability),
    FIELD(tagZqmCapability, DbsCapability), FIELD(tagZqmCapability, VarCapability),
    FIELD(tagZqmCapability, VarHold),       FIELD(tagZqmCapability, VarUnhold),
    FIELD(tagZqmCapability, VarPointer),
};
const std::array kLimitFields = {
    FIELD(tagProgLimit, MaxSubProg),   FIELD(tagProgLimit, MaxSubProgPar), FIELD(tagProgLimit, MaxCallDepth),
    FIELD(tagProgLimit, MaxForDepth),  FIELD(tagProgLimit, MaxProgLbl),    FIELD(tagProgLimit, MaxEnEu),
    FIELD(tagProgLimit, MaxHcnt),      FIELD(tagProgLimit, MaxFGen),       FIELD(tagProgLimit, MaxERom),
    FIELD(tagProgLimit, MaxModbusIns), FIELD(tagProgLimit, MaxPID),        FIELD(tagProgLimit, MaxHTOUCH),
    FIELD(tagProgLimit, MaxFbProg),    FIELD(tagProgLimit, MaxFcProg),     FIELD(tagProgLimit, MaxTimer),
    FIELD(tagProgLimit, MaxCANXMT),
};
#undef FIELD

} // namespace

// The queries use m_desc without a null test. CHardwareDescription::Parse can return null, so that
// has to be ruled out before an object is built.
CHardwareDobrin::CHardwareDobrin(std::shared_ptr<const CHardwareDescription> desc)
    : m_desc(std::move(desc)) {}

// The object must come from new, and the pointer is dead after this call. The description lives on
// while another owner holds it.
void CHardwareDobrin::Release() {
    delete this;
}

int CHardwareDobrin::GetRunErrorText(int nCode, QString& text, QString* detail) {
    auto it = m_desc->runErrors.constFind(nCode);
    if (it == m_desc->runErrors.constEnd())
        return 0;
    text = it->strDesc;
    // The level is optional: callers that want only the text pass null.
    if (detail)
        *detail = it->strLevel;
    return 1;
}

int CHardwareDobrin::GetExpModTypeKey(int nType, QString& key) {
    return Lookup(m_desc->expModTypes, nType, key);
}
int CHardwareDobrin::GetCommModTypeKey(int nType, QString& key) {
    return Lookup(m_desc->commModTypes, nType, key);
}
int CHardwareDobrin::GetBatteryStateKey(int nCode, QString& key) {
    return Lookup(m_desc->batteryStates, nCode, key);
}
int CHardwareDobrin::GetRunStateKey(int nCode, QString& key) {
    return Lookup(m_desc->runStates, nCode, key);
}

int CHardwareDobrin::GetZqmCapability(tagZqmCapability& capability) {
    // Returning 0 here keeps a description without capabilities apart from one whose capabilities
    // are zero.
    if (m_desc->capability.isEmpty())
        return 0;
    FillByName(capability, m_desc->capability, kCapabilityFields);
    return 1;
}

int CHardwareDobrin::GetIntTable(QMap<int, QString>& table) {
    // Only the events the model can use are offered.
    table.clear();
    for (auto it = m_desc->interrupts.cbegin(); it != m_desc->interrupts.cend(); ++it)
        if (it->bInUse)
            table.insert(it.key(), it->strDescription);
    return 1;
}

// The result is indexed by interrupt id and holds 1 where the event has a non-zero priority, else
// 0. Ids 3 and 8 give nine bytes, with 0 in the gaps. Unlike GetIntTable, events not in use are
// included.
int CHardwareDobrin::GetIntPriority(QByteArray& priorities) {
    priorities.clear();
    // lastKey needs a non-empty map, so this test must come first.
    if (m_desc->interrupts.isEmpty())
        return 1;
    // The map is sorted by id, so its last key is the highest index needed.
    priorities.fill(0, m_desc->interrupts.lastKey() + 1);
    for (auto it = m_desc->interrupts.cbegin(); it != m_desc->interrupts.cend(); ++it)
        if (it.key() >= 0)
            priorities[it.key()] = it->nPriority != 0 ? 1 : 0;
    return 1;
}

int CHardwareDobrin::GetSoftElementRange(const QString& letters, int nBase, int& nFirst, int& nLast,
                                         int& nOwnBase) {
    auto it = m_desc->ranges.constFind(letters.trimmed().toUpper());
    if (it == m_desc->ranges.constEnd())
        return 0;
    // The bounds may come back as octal digits; nOwnBase tells the caller how the element itself
    // is numbered.
    nFirst = WrittenForm(it->nFirst, it->nBase, nBase);
    nLast = WrittenForm(it->nLast, it->nBase, nBase);
    nOwnBase = it->nBase;
    return 1;
}

int CHardwareDobrin::GetModCharacter(tagModCharacter& character) {
    // Cleared first, so a value from an earlier model cannot survive where this one has no entry.
    character = tagModCharacter{};
    for (auto it = m_desc->character.cbegin(); it != m_desc->character.cend(); ++it)
        SetModCharacterField(character, it.key(), it.value());
    return 1;
}

// The name must match exactly, case included. Unlike the filled record, this tells an absent value
// (0 returned) from one that is present and zero.
int CHardwareDobrin::GetModCharacterValue(const QString& name, quint32& value) {
    auto it = m_desc->character.constFind(name);
    if (it == m_desc->character.constEnd())
        return 0;
    value = *it;
    return 1;
}

int CHardwareDobrin::GetProgLimit(tagProgLimit& limit) {
    if (m_desc->progLimit.isEmpty())
        return 0;
    FillByName(limit, m_desc->progLimit, kLimitFields);
    return 1;
}

// Compares with the stored bounds, not the written form: for an octal range 0 to 255, 255 is
// inside and 377 is outside. Both ends count as valid, and unknown letters give 0.
int CHardwareDobrin::CheckSpecRegister(const QString& letters, int nNumber) {
    auto it = m_desc->ranges.constFind(letters.trimmed().toUpper());
    return it != m_desc->ranges.constEnd() && nNumber >= it->nFirst && nNumber <= it->nLast;
}

int CHardwareDobrin::GetElemInfo(const QString& name, qint64& lower, qint64& upper) {
    auto it = m_desc->valueLimits.constFind(name.trimmed().toUpper());
    if (it == m_desc->valueLimits.constEnd())
        return 0;
    lower = it->first;
    upper = it->second;
    return 1;
}

int CHardwareDobrin::IsReadOnlyElement(const QString& name) {
    return m_desc->readOnly.contains(name.trimmed().toUpper());
}

int CHardwareDobrin::GetCPUVersion(QString& version) {
    // An empty string counts as absent here, as it does for the two names below.
    if (m_desc->strCPUVersion.isEmpty())
        return 0;
    version = m_desc->strCPUVersion;
    return 1;
}

int CHardwareDobrin::GetModuleName(QString& name) {
    if (m_desc->strModuleName.isEmpty())
        return 0;
    name = m_desc->strModuleName;
    return 1;
}

int CHardwareDobrin::GetDefMainModule(QString& name) {
    if (m_desc->strDefMainModule.isEmpty())
        return 0;
    name = m_desc->strDefMainModule;
    return 1;
}

} // namespace dobrin
