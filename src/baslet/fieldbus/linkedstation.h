#pragma once
// The project's linked stations: controllers or devices the program reaches over a link, each with a
// station number, an alias programs may use instead, device numbers and the check result of the editor.
// Kept as a document of its own and, with its valid entries only, in the controller's variable file.

#include "baslet/core/basedata.h"

#include <QStringList>

#include <map>
#include <memory>
#include <vector>

class CLinkedItem : public CObject {
    DECLARE_RUNTIME_CLASS(CLinkedItem)

    // Check result bits: 0 to 3 concern the alias, 4 to 8 the station.
    enum : quint32 {
        CHECK_ALIAS_SAME = 0x01,
        CHECK_ALIAS_MASK = 0x0F,
        CHECK_STATION_SAME = 0x10,
        CHECK_STATION_MASK = 0x1F0,
        CHECK_NEW = 0x162,
    };

    void SetAlias(const QString& alias) { m_strAlias = alias; }
    void SetStationNo(const QString& station) { m_strStation = station; }
    void SetFactoryNo(qint16 number) { m_nFactory = number; }
    void SetProductNo(qint16 number) { m_nProduct = number; }
    void SetProtocolNo(qint16 number) { m_nProtocol = number; }
    void SetCheckResult(quint32 result) { m_dwCheckResult = result; }
    QString GetAlias() const { return m_strAlias; }
    QString GetStationNo() const { return m_strStation; }
    qint16 GetFactoryNo() const { return m_nFactory; }
    qint16 GetProductNo() const { return m_nProduct; }
    qint16 GetProtocolNo() const { return m_nProtocol; }
    quint32 GetCheckResult() const { return m_dwCheckResult; }
    // Valid when no station bit is set.
    bool ItemIsOK() const { return (m_dwCheckResult & CHECK_STATION_MASK) == 0; }

    // Project form.
    void Serialize(CArchive& ar) override;
    // Controller form: no check result; the alias is left empty when any alias bit is set.
    void SerializeToZQM(CArchive& ar);

private:
    void SerializeNumbers(CArchive& ar);

    QString m_strAlias;
    QString m_strStation;
    qint16 m_nFactory = 0;
    qint16 m_nProduct = 0;
    qint16 m_nProtocol = 0;
    quint32 m_dwCheckResult = CHECK_NEW;
};

class CLinkedData : public CBaseData {
    DECLARE_RUNTIME_CLASS(CLinkedData)

    enum MapKind { STATION_MAP, ALIAS_MAP };

    CLinkedData();
    ~CLinkedData() override;

    // Fills a list of fewer than five entries up to five empty ones.
    void Initialize();

    int GetSize() const { return int(m_items.size()); }
    // An index outside the list raises CInvalidArgException.
    CLinkedItem* GetAt(int index) const;
    // Number of valid entries.
    int GetCurectSize() const;

    int Add(std::unique_ptr<CLinkedItem> item);
    void InsertAt(int index, std::unique_ptr<CLinkedItem> item);
    void AddElemAt(int index);
    // Appends empty entries to the list only; RefreshMap enters them into the maps.
    void AddElemToEnd(int count);
    // Takes the entry out of the list and both maps and hands it to the caller.
    std::unique_ptr<CLinkedItem> RemoveAt(int index);
    // Erases the pair (key, item) from one map; the key as that map keeps it.
    void Remove(MapKind map, const QString& key, const CLinkedItem* item);
    void UpdateAliasMap(const QString& oldAlias, CLinkedItem* item);
    void UpdateStationMap(const QString& oldStation, CLinkedItem* item);
    void RefreshMap();

    // The first valid entry with that key in map order; 0 for an empty key or none.
    int GetItemByStation(const QString& station, CLinkedItem*& item) const;
    // The alias compared without regard to letter case.
    int GetItemByAlias(const QString& alias, CLinkedItem*& item) const;

    void CheckAliasUnique();
    void CheckStationUnique();
    // For each valid entry: its alias when usable and not empty, then its station.
    int GetStationList(QStringList& list) const;
    void ReleaseAll();

    void Serialize(CArchive& ar) override;
    void SerializetoZQM(CArchive& ar);

protected:
    void DeleteContents() override;

private:
    using KeyMap = std::multimap<QString, CLinkedItem*>;
    static QString AliasKey(const QString& alias) { return alias.toUpper(); }
    void EnterMaps(CLinkedItem* item);
    KeyMap& Map(MapKind map) { return map == STATION_MAP ? m_stationMap : m_aliasMap; }
    static int FirstValid(const KeyMap& map, const QString& key, CLinkedItem*& item);
    // Sets or clears one uniqueness bit by how many entries share each key.
    void CheckUnique(MapKind map, quint32 bit);
    // Reads count entries and replaces the list only once all were read.
    void ReadEntries(CArchive& ar, bool controllerForm);
    void CheckIndex(int index, int size) const;

    std::vector<std::unique_ptr<CLinkedItem>> m_items;
    KeyMap m_stationMap;
    KeyMap m_aliasMap;
};
