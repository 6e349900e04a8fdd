#pragma once

#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

class CCustomVarData;
class CForceTable;
class CGVTList;
class CSoftAddrMap;
struct tagCheckResult;
struct tagSoftAddr;

// The monitored addresses of one ladder element, one entry per operand of its last compile check, in
// operand order. The element owns one of these; values and force states persist in the entries between
// polls and are drawn the next time the element's shapes are built.
class CLDAddrList {
public:
    CLDAddrList();
    CLDAddrList(const CLDAddrList&) = delete;
    CLDAddrList& operator=(const CLDAddrList&) = delete;
    ~CLDAddrList();

    // Rebuilds the list from a check result. 0 when the check carries fewer skip flags or operand kinds
    // than operands: the entries made up to that operand stay. An operand that does not resolve is no
    // error; its entry is kept with the skip flag set.
    int RecreateAddrList(const tagCheckResult& check, const CGVTList* symbols, const CCustomVarData* globals,
                         const CCustomVarData* locals);
    void ClearAddrList();
    const std::vector<std::unique_ptr<tagSoftAddr>>& GetAddrList() const { return m_entries; }
    int GetCount() const { return static_cast<int>(m_entries.size()); }

    // Adds copies of what must be polled to the map, which owns them; keys already present are kept, so
    // that several elements share one entry. Returns 1.
    int PutIntoBuffer(CSoftAddrMap* map) const;
    // Takes polled values and force states back (the map holds decimal X and Y names). Sets rebuildMark
    // to 1 when any value or force state changed; leaves it alone otherwise. Returns 1.
    int GetFromBuffer(const CSoftAddrMap* map, const CForceTable* forces, uint32_t& rebuildMark);
    // Copies of every entry under the keys "0", "1", ... in list order.
    void AppendToMap(CSoftAddrMap* map) const;
    // Copies of every entry except bits of D and R words, under type character + name.
    void AppendToMapExceptDdot(CSoftAddrMap* map) const;

    // The text a value is drawn with; hex: the "DisplayType" setting.
    static QString DisplayText(const tagSoftAddr& entry, bool hex);
    // DisplayText with the "DisplayType" setting of the settings store.
    static QString DisplayText(const tagSoftAddr& entry);

private:
    std::vector<std::unique_ptr<tagSoftAddr>> m_entries;
};
