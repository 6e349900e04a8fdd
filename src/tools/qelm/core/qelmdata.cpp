/*
 * Stores and loads the project tree of modules, groups, parameters and bit fields, and looks up
 * its nodes. The same Serialize runs in both directions, so the field order in its storing and
 * loading branches must stay equal. Children are written as a count followed by blocks that carry
 * their own length, which lets a damaged block be dropped while its neighbours still load. Loading
 * numbers the kept groups and parameters by position instead of reading those numbers from the
 * file.
 */
#include "tools/qelm/core/qelmdata.h"

#include "baslet/core/archivefile.h"
#include "platform/archive.h"
#include "platform/exceptions.h"
#include "platform/file.h"

namespace qelm {

namespace {

constexpr int kLoadBuffer = 4096;
constexpr int kStoreBuffer = 16384;

void WriteZeros(CArchive& ar, int count) {
    ar.Write(QByteArray(count, '\0'));
}

void SkipBytes(CArchive& ar, int count) {
    ar.ReadBytes(count);
}

// A count of records of at least minSize bytes each that cannot fit in what is left is damage.
bool CountFits(const CArchive& ar, quint32 count, qint64 minSize) {
    // Callers pass 4 for blocks, the size of the length in front of each: with 10 bytes left, a
    // count of 2 passes and 3 is refused.
    return qint64(count) <= ar.GetRemainingBytes() / minSize;
}

// Loads count blocks into fresh items, appending those that read whole with their 1-based position set.
template <typename Item, typename SetPosition>
void LoadBlocks(CArchive& ar, quint32 count, QList<Item>& into, SetPosition setPosition) {
    for (quint32 i = 0; i < count; ++i) {
        Item item;
        // A block that fails has already been taken from the archive at its full length, so the
        // next one starts at the right place. Positions count kept items: if the second of three
        // fails, the others become 1 and 2.
        if (!item.SerializeBlock(ar))
            continue;
        setPosition(item, int(into.size()) + 1);
        into.append(std::move(item));
    }
}

template <typename Item> void StoreBlocks(CArchive& ar, QList<Item>& items) {
    ar << quint32(items.size());
    for (Item& item : items)
        item.SerializeBlock(ar);
}

} // namespace

bool CFunParameter::operator==(const CFunParameter& other) const = default;
bool CFunGroup::operator==(const CFunGroup& other) const = default;
bool CQelmModuleData::operator==(const CQelmModuleData& other) const = default;

int CQelmBase::OpenFile(const QString& path) {
    return g_LoadArchiveFile(path, kLoadBuffer, [this](CArchive& ar) { return Serialize(ar); });
}

int CQelmBase::SaveFile(const QString& path) {
    return g_SaveArchiveFile(path, kStoreBuffer, [this](CArchive& ar) { return Serialize(ar); });
}

int CQelmBase::Serialize(CArchive&) {
    return 1;
}

int CQelmBase::SerializeBlock(CArchive& ar) {
    if (ar.IsStoring()) {
        // The length goes in front of the content but is known only afterwards, so the content is
        // first written to memory.
        CMemFile memory;
        {
            CArchive inner(&memory, CArchive::store, 1024);
            Serialize(inner);
            // Closing flushes the archive's buffer; without it the bytes in memory could be
            // incomplete when their size is taken.
            inner.Close();
        }
        ar << quint32(memory.Data().size());
        ar.Write(memory.Data());
        return 1;
    }
    const quint32 length = ar.Read<quint32>();
    // An empty block counts as read and leaves the item as it was constructed.
    if (length == 0)
        return 1;
    // This is thrown outside the try below, so it reaches the enclosing block's handler: a bad
    // length in a parameter drops the group that holds it.
    if (qint64(length) > ar.GetRemainingBytes())
        throw CArchiveException(CArchiveException::endOfFile);
    CMemFile memory(ar.ReadBytes(length));
    try {
        CArchive inner(&memory, CArchive::load);
        // The inner archive sees this block's bytes alone, so reading too far ends in an exception
        // here and cannot run into the next block. It also lets GetRemainingBytes tell where the
        // block ends.
        return Serialize(inner);
    } catch (const CException&) {
        return 0;
    }
}

bool CQelmData::SerializeHeader(CArchive& ar) {
    if (ar.IsStoring()) {
        ar << m_strTag << quint32(0);
        WriteZeros(ar, 32);
        return true;
    }
    // The whole header is read before the tag is judged, in the same order and length as it is
    // stored.
    const QString tag = ar.ReadText();
    ar >> m_dwReserved;
    SkipBytes(ar, 32);
    return tag == m_strTag;
}

int CQelmProjectData::Serialize(CArchive& ar) {
    if (!SerializeHeader(ar))
        return 0;
    if (ar.IsStoring()) {
        StoreBlocks(ar, m_arrModules);
        return 1;
    }
    // Cleared after the header has been accepted, so a file with another tag leaves the module
    // list as it was.
    m_arrModules.clear();
    const quint32 count = ar.Read<quint32>();
    if (!CountFits(ar, count, 4))
        return 0;
    LoadBlocks(ar, count, m_arrModules, [](CQelmModuleData&, int) {});
    return 1;
}

// Returns the first module with that station. The pointer leads into the list and must not be kept
// across adding or removing modules.
CQelmModuleData* CQelmProjectData::FindModule(int station) {
    for (CQelmModuleData& module : m_arrModules)
        if (module.m_nStation == station)
            return &module;
    return nullptr;
}

int CQelmProjectData::RemoveModule(int station) {
    for (qsizetype i = 0; i < m_arrModules.size(); ++i) {
        if (m_arrModules[i].m_nStation == station) {
            m_arrModules.removeAt(i);
            return 1;
        }
    }
    return 0;
}

void CQelmProjectData::AddModule(int index, const CQelmModuleData& module) {
    // Grows the list with default modules up to the index: index 5 in a list of two makes six
    // entries, with 2 to 4 left at their defaults. A module already at the index is replaced. The
    // index must not be negative.
    if (index >= m_arrModules.size())
        m_arrModules.resize(index + 1);
    m_arrModules[index] = module;
}

int CQelmModuleData::Serialize(CArchive& ar) {
    if (!SerializeHeader(ar))
        return 0;
    if (ar.IsStoring()) {
        ar << m_nTypeId << m_strName << m_nModuleCode << m_nStation << m_wChannelCount1 << m_wChannelCount2;
        WriteZeros(ar, 30);
        StoreBlocks(ar, m_arrGroups);
        return 1;
    }
    ar >> m_nTypeId >> m_strName >> m_nModuleCode >> m_nStation >> m_wChannelCount1 >> m_wChannelCount2;
    SkipBytes(ar, 30);
    m_arrGroups.clear();
    const quint32 count = ar.Read<quint32>();
    if (!CountFits(ar, count, 4))
        return 0;
    LoadBlocks(ar, count, m_arrGroups, [](CFunGroup& group, int position) { group.m_nNumber = position; });
    // Has to follow the loading of the groups, since it writes the channel counts into them.
    NormalizeChannelCounts();
    return 1;
}

void CQelmModuleData::NormalizeChannelCounts() {
    // A count of 0 or above the slot number becomes 1, which keeps channel loops inside the value
    // arrays of the parameters.
    for (std::uint16_t* count : {&m_wChannelCount1, &m_wChannelCount2})
        if (*count == 0 || *count > kChannelSlots)
            *count = 1;
    for (CFunGroup& group : m_arrGroups) {
        // Kinds 1 and 2 take the module's first and second count; groups of other kinds keep their
        // own.
        if (group.m_nKind == 1)
            group.m_wChannelCount = m_wChannelCount1;
        else if (group.m_nKind == 2)
            group.m_wChannelCount = m_wChannelCount2;
    }
}

CFunParameter* CQelmModuleData::FindParameter(std::uint16_t address) {
    for (CFunGroup& group : m_arrGroups) {
        // Groups of kind 0 to 2 are searched; a trajectory group, kind 3, is passed over even if
        // it holds the address.
        if (group.m_nKind < 0 || group.m_nKind > 2)
            continue;
        if (CFunParameter* found = group.FindParameter(address))
            return found;
    }
    return nullptr;
}

CFunGroup* CQelmModuleData::FindGroup(int number) {
    for (CFunGroup& group : m_arrGroups)
        if (group.m_nNumber == number)
            return &group;
    return nullptr;
}

int CFunGroup::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        ar << m_strName << m_nKind;
        StoreBlocks(ar, m_arrParams);
        ar << m_nTimeSpan << m_bStacked << m_bAutoScroll << m_bTriggerEnable << m_nTriggerChannel
           << m_nTriggerCondition << m_dTriggerValue << m_bAutoScale;
        return 1;
    }
    ar >> m_strName >> m_nKind;
    m_arrParams.clear();
    const quint32 count = ar.Read<quint32>();
    if (!CountFits(ar, count, 4))
        return 0;
    LoadBlocks(ar, count, m_arrParams, [](CFunParameter& p, int position) { p.m_nIndex = position; });
    // Files of older versions end before the trajectory settings.
    if (ar.GetRemainingBytes() < 4)
        return 1;
    ar >> m_nTimeSpan >> m_bStacked >> m_bAutoScroll >> m_bTriggerEnable >> m_nTriggerChannel >>
        m_nTriggerCondition >> m_dTriggerValue;
    // A block may also end right before this field, which then keeps its initial value.
    if (ar.GetRemainingBytes() >= 4)
        ar >> m_bAutoScale;
    return 1;
}

CFunParameter* CFunGroup::FindParameter(std::uint16_t address) {
    for (CFunParameter& p : m_arrParams) {
        // The top bit is cleared, so a negative kind is judged by its lower 31 bits: 0x80000002
        // counts as 2. Parameters of kind 1 to 3 are never returned, even when the address
        // matches.
        const std::int32_t kind = p.m_nKind & 0x7FFFFFFF;
        if (p.m_wAddress == address && (kind < 1 || kind > 3))
            return &p;
    }
    return nullptr;
}

// Restores the values in memory and sends nothing to the module. Other group kinds and parameters
// of negative kind keep their values, and so do the bit fields in m_arrBits until SplitBitFields
// runs.
void CFunGroup::ResetToDefaults() {
    if (m_nKind < 0 || m_nKind > 2)
        return;
    for (CFunParameter& p : m_arrParams)
        if (p.m_nKind >= 0)
            std::fill(std::begin(p.m_dwValues), std::end(p.m_dwValues), p.m_dwDefault);
}

int CFunParameter::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        ar << m_wAddress << m_wBitField << m_wExtra << m_strNameKey << m_strCode << m_strUnit << m_nKind
           << m_nAccess << m_nFormat;
        // All channel slots are written without a count, so the slot number is part of the file
        // format and changing it would make existing files unreadable.
        for (std::uint32_t value : m_dwValues)
            ar << value;
        ar << m_dwDefault << m_dwMin << m_dwMax << m_strComboKey << m_strDescKey;
        // Bit fields are parameters too and go through this same method, each in a block of its
        // own.
        StoreBlocks(ar, m_arrBits);
        ar << m_wChannel << m_nColor << m_dOffset << m_dScale << quint32(m_arrPoints.size());
        for (const SChartXYPoint& point : m_arrPoints)
            ar << point.X << point.Y;
        return 1;
    }
    ar >> m_wAddress >> m_wBitField >> m_wExtra >> m_strNameKey >> m_strCode >> m_strUnit >> m_nKind >>
        m_nAccess >> m_nFormat;
    for (std::uint32_t& value : m_dwValues)
        ar >> value;
    ar >> m_dwDefault >> m_dwMin >> m_dwMax >> m_strComboKey >> m_strDescKey;
    m_arrBits.clear();
    m_arrPoints.clear();
    const quint32 count = ar.Read<quint32>();
    if (!CountFits(ar, count, 4))
        return 0;
    LoadBlocks(ar, count, m_arrBits, [](CFunParameter& p, int position) { p.m_nIndex = position; });
    // A block may end after the bit fields; the channel, colour, scaling and points then stay at
    // their initial values.
    if (ar.GetRemainingBytes() < 2)
        return 1;
    ar >> m_wChannel >> m_nColor >> m_dOffset >> m_dScale;
    const quint32 points = ar.Read<quint32>();
    // With 16 bytes to a point, 160 bytes left allow at most 10. The check comes before the
    // reserve, so a damaged count cannot ask for a huge amount of memory.
    if (!CountFits(ar, points, 16))
        return 0;
    m_arrPoints.reserve(points);
    for (quint32 i = 0; i < points; ++i) {
        SChartXYPoint point;
        ar >> point.X >> point.Y;
        m_arrPoints.append(point);
    }
    return 1;
}

} // namespace qelm
