#pragma once
// Extension modules by position (or slot), owned, with the section that writes which module sits where
// and the four buffer-memory lists of the modules.

#include "baslet/sysblock/extmodule.h"

#include <map>
#include <memory>
#include <vector>

class CArchive;
class CSysBlockData;

class CSpecModalsMap {
public:
    // The buffer-memory lists hold the special modules of positions 0 to 31 only.
    static constexpr int kMaxPositions = 32;

    CSpecModalsMap() = default;
    CSpecModalsMap(const CSpecModalsMap& other) { *this = other; }
    CSpecModalsMap& operator=(const CSpecModalsMap& other);

    void SetParent(CSysBlockData* parent) { m_pParent = parent; }
    void DeleteAll() { m_modules.clear(); }
    // Stores the module at the position, replacing one that was there. A special module (kind other than
    // 255) at a position the lists cannot hold is refused: null, and the map stays as it was.
    SpecModal* SetAt(quint16 position, std::unique_ptr<SpecModal> module);
    SpecModal* Lookup(quint16 position) const;
    void RemoveKey(quint16 position) { m_modules.erase(position); }
    // Hands the module of the position to the caller and removes the position; null when it has none.
    std::unique_ptr<SpecModal> Take(quint16 position);
    const std::map<quint16, std::unique_ptr<SpecModal>>& Modules() const { return m_modules; }
    bool IsEmpty() const { return m_modules.empty(); }

    void Serialize(CArchive& ar);
    void SerializeAddrModal(CArchive& ar);
    void SerializeBFMArea(CArchive& ar);
    // The items of one list of a module, in the order they are written.
    static std::vector<BFMNode> GetWRList(const SpecModal& module, int list);
    // Applies one loaded item to the module; false when no node takes it.
    static bool SetBFMValue(SpecModal& module, quint16 id, quint16 value);
    int GetSavedSize() const;

    quint16 wBFMTag = 12;
    quint16 wAddrTag = 11;

private:
    int GetSpecCount() const;
    // The special modules (kind other than 255) at positions 0 to 31, in position order.
    std::vector<std::pair<quint16, SpecModal*>> SpecModules() const;
    std::vector<BFMNode> ListItems(quint16 position, const SpecModal& module, int list) const;
    void SaveWRList(CArchive& ar, int list);
    void LoadWRList(CArchive& ar, int moduleCount);

    std::map<quint16, std::unique_ptr<SpecModal>> m_modules;
    CSysBlockData* m_pParent = nullptr;
    quint16 wCount = 0;
};
