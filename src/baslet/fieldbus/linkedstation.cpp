/*
 * Keeps the linked stations in an owning list and indexes them by station number and by
 * upper-cased alias in two multimaps of plain pointers. Lookups and uniqueness checks work on the
 * maps, so a changed key or an entry appended without indexing must be brought into them first.
 * Uniqueness checks set bits in the entries, and those bits then decide which entries are valid
 * for lookup, for the station list and for the controller form. Loading replaces the list and
 * rebuilds both maps.
 */
#include "baslet/fieldbus/linkedstation.h"

#include "platform/archive.h"

IMPLEMENT_RUNTIME_CLASS(CLinkedItem, CObject, 1)
IMPLEMENT_RUNTIME_CLASS(CLinkedData, CBaseData, 1)

void CLinkedItem::SerializeNumbers(CArchive& ar) {
    if (ar.IsStoring())
        ar << m_nFactory << m_nProduct << m_nProtocol;
    else
        ar >> m_nFactory >> m_nProduct >> m_nProtocol;
}

void CLinkedItem::Serialize(CArchive& ar) {
    if (ar.IsStoring())
        ar << m_strAlias << m_strStation;
    else
        ar >> m_strAlias >> m_strStation;
    SerializeNumbers(ar);
    if (ar.IsStoring())
        ar << m_dwCheckResult;
    else
        ar >> m_dwCheckResult;
}

void CLinkedItem::SerializeToZQM(CArchive& ar) {
    if (ar.IsStoring()) {
        ar << ((m_dwCheckResult & CHECK_ALIAS_MASK) ? QString() : m_strAlias) << m_strStation;
    } else {
        ar >> m_strAlias >> m_strStation;
        // The controller form carries no result, so an entry read from it counts as valid, with no
        // alias or station bit set.
        m_dwCheckResult = 0;
    }
    SerializeNumbers(ar);
}

CLinkedData::CLinkedData() {
    Initialize();
}

CLinkedData::~CLinkedData() {
    ReleaseAll();
}

void CLinkedData::Initialize() {
    if (m_items.size() > 4)
        return;
    while (m_items.size() < 5)
        Add(std::make_unique<CLinkedItem>());
}

void CLinkedData::CheckIndex(int index, int size) const {
    if (index < 0 || index >= size)
        throw CInvalidArgException(
            QStringLiteral("linked station index %1 outside 0..%2").arg(index).arg(size - 1));
}

CLinkedItem* CLinkedData::GetAt(int index) const {
    CheckIndex(index, GetSize());
    return m_items[size_t(index)].get();
}

int CLinkedData::GetCurectSize() const {
    // A new entry does not count: CHECK_NEW 0x162 & CHECK_STATION_MASK 0x1F0 leaves 0x160.
    return int(
        std::count_if(m_items.begin(), m_items.end(), [](const auto& item) { return item->ItemIsOK(); }));
}

void CLinkedData::EnterMaps(CLinkedItem* item) {
    // Entries with equal keys, empty ones included, stand side by side, which is what lets
    // CheckUnique count duplicates. The pointers survive growth of m_items, as only the owning
    // pointers move.
    m_stationMap.emplace(item->GetStationNo(), item);
    m_aliasMap.emplace(AliasKey(item->GetAlias()), item);
}

int CLinkedData::Add(std::unique_ptr<CLinkedItem> item) {
    // The maps are filled first because the move leaves item null.
    EnterMaps(item.get());
    m_items.push_back(std::move(item));
    return GetSize() - 1;
}

void CLinkedData::InsertAt(int index, std::unique_ptr<CLinkedItem> item) {
    // The size is raised by one so that an index equal to the list size is accepted and appends.
    // Checking before EnterMaps keeps a rejected entry out of the maps.
    CheckIndex(index, GetSize() + 1);
    EnterMaps(item.get());
    m_items.insert(m_items.begin() + index, std::move(item));
}

void CLinkedData::AddElemAt(int index) {
    InsertAt(index, std::make_unique<CLinkedItem>());
}

void CLinkedData::AddElemToEnd(int count) {
    for (int i = 0; i < count; ++i)
        m_items.push_back(std::make_unique<CLinkedItem>());
}

std::unique_ptr<CLinkedItem> CLinkedData::RemoveAt(int index) {
    CheckIndex(index, GetSize());
    // Ownership is taken before the erase, so the entry is still alive to supply its keys. Those
    // must be the keys it is mapped under, or its pointers stay in the maps.
    std::unique_ptr<CLinkedItem> item = std::move(m_items[size_t(index)]);
    m_items.erase(m_items.begin() + index);
    Remove(STATION_MAP, item->GetStationNo(), item.get());
    Remove(ALIAS_MAP, item->GetAlias(), item.get());
    return item;
}

void CLinkedData::Remove(MapKind map, const QString& key, const CLinkedItem* item) {
    // Stations are kept as written: upper-casing their key would miss the pair and leave the entry behind.
    KeyMap& keys = Map(map);
    auto [first, last] = keys.equal_range(map == ALIAS_MAP ? AliasKey(key) : key);
    // Several entries may share the key, so the pointer decides which pair goes.
    for (auto it = first; it != last; ++it) {
        if (it->second == item) {
            keys.erase(it);
            return;
        }
    }
}

// Call it after SetAlias: the old key comes from the caller, the new one from the entry.
// UpdateStationMap works the same way.
void CLinkedData::UpdateAliasMap(const QString& oldAlias, CLinkedItem* item) {
    Remove(ALIAS_MAP, oldAlias, item);
    m_aliasMap.emplace(AliasKey(item->GetAlias()), item);
}

void CLinkedData::UpdateStationMap(const QString& oldStation, CLinkedItem* item) {
    Remove(STATION_MAP, oldStation, item);
    m_stationMap.emplace(item->GetStationNo(), item);
}

void CLinkedData::RefreshMap() {
    m_stationMap.clear();
    m_aliasMap.clear();
    for (const auto& item : m_items)
        EnterMaps(item.get());
}

int CLinkedData::FirstValid(const KeyMap& map, const QString& key, CLinkedItem*& item) {
    // Blank entries are in the maps under the empty key, so an empty search must stop here. When 0
    // is returned, item keeps its former value.
    if (key.isEmpty())
        return 0;
    auto [first, last] = map.equal_range(key);
    for (auto it = first; it != last; ++it) {
        if (it->second->ItemIsOK()) {
            item = it->second;
            return 1;
        }
    }
    return 0;
}

int CLinkedData::GetItemByStation(const QString& station, CLinkedItem*& item) const {
    return FirstValid(m_stationMap, station, item);
}

int CLinkedData::GetItemByAlias(const QString& alias, CLinkedItem*& item) const {
    return FirstValid(m_aliasMap, AliasKey(alias), item);
}

void CLinkedData::CheckUnique(MapKind map, quint32 bit) {
    const KeyMap& keys = Map(map);
    for (const auto& item : m_items) {
        const QString key = map == ALIAS_MAP ? AliasKey(item->GetAlias()) : item->GetStationNo();
        // The count covers invalid entries too. Aliases "ab" and "AB" share the key "AB", so both
        // get the bit; once one is renamed and the map updated, the next check clears it from
        // both.
        if (key.isEmpty() || keys.count(key) < 2) {
            item->SetCheckResult(item->GetCheckResult() & ~bit);
            continue;
        }
        auto [first, last] = keys.equal_range(key);
        for (auto it = first; it != last; ++it)
            it->second->SetCheckResult(it->second->GetCheckResult() | bit);
    }
}

void CLinkedData::CheckAliasUnique() {
    CheckUnique(ALIAS_MAP, CLinkedItem::CHECK_ALIAS_SAME);
}

void CLinkedData::CheckStationUnique() {
    CheckUnique(STATION_MAP, CLinkedItem::CHECK_STATION_SAME);
}

int CLinkedData::GetStationList(QStringList& list) const {
    for (const auto& item : m_items) {
        if (!item->ItemIsOK())
            continue;
        // The alias is listed only with a result of 0, so an entry with an alias bit set still
        // offers its station. The list is appended to, not emptied first.
        if (item->GetCheckResult() == 0 && !item->GetAlias().isEmpty())
            list.append(item->GetAlias());
        list.append(item->GetStationNo());
    }
    return 1;
}

void CLinkedData::ReleaseAll() {
    // The maps point at entries owned by m_items, so all three are emptied together.
    m_stationMap.clear();
    m_aliasMap.clear();
    m_items.clear();
}

void CLinkedData::DeleteContents() {
    ReleaseAll();
    Initialize();
    CBaseData::DeleteContents();
}

void CLinkedData::ReadEntries(CArchive& ar, bool controllerForm) {
    const quint32 count = ar.ReadCount();
    std::vector<std::unique_ptr<CLinkedItem>> read;
    for (quint32 i = 0; i < count; ++i) {
        auto item = std::make_unique<CLinkedItem>();
        if (controllerForm)
            item->SerializeToZQM(ar);
        else
            item->Serialize(ar);
        read.push_back(std::move(item));
    }
    // This leaves both maps empty, so the callers must run RefreshMap before any lookup.
    ReleaseAll();
    m_items = std::move(read);
}

void CLinkedData::Serialize(CArchive& ar) {
    CBaseData::Serialize(ar);
    if (ar.IsStoring()) {
        ar.WriteCount(quint32(m_items.size()));
        for (const auto& item : m_items)
            item->Serialize(ar);
    } else {
        ReadEntries(ar, false);
    }
    RefreshMap();
}

void CLinkedData::SerializetoZQM(CArchive& ar) {
    if (ar.IsStoring()) {
        // The count has to use the same validity test as the loop below, or a reader would expect
        // a different number of entries.
        ar.WriteCount(quint32(GetCurectSize()));
        for (const auto& item : m_items)
            if (item->ItemIsOK())
                item->SerializeToZQM(ar);
        return;
    }
    ReadEntries(ar, true);
    RefreshMap();
}
