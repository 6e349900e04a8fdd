#pragma once

#include "baslet/elements/elemmonitem.h"

#include <memory>
#include <vector>

class CArchive;
class CVarItem;

// The rows of a monitor table, owned, in table order.
class CElemMonArray {
public:
    // Rows a new table shows.
    static constexpr int kInitialRows = 5;

    CElemMonArray() = default;
    CElemMonArray(const CElemMonArray&) = delete;
    CElemMonArray& operator=(const CElemMonArray&) = delete;
    ~CElemMonArray() = default;

    int GetSize() const { return static_cast<int>(m_items.size()); }
    // Null outside the table.
    CElemMonItem* GetAt(int index) const;
    void RemoveAt(int index);
    void ReleaseAll() { m_items.clear(); }

    // Pads the table with empty rows to five; a table of more than four rows stays as it is.
    void Initialize();
    void AddElemtoEnd(int count);
    // Inserts an empty row at the index (clamped to the table).
    void AddElemAt(int index);
    // 0 when a row of that name and type exists; else appends one (display binary for BOOL, hexadecimal
    // for POINTER, decimal otherwise) and returns 1.
    int AddElem(const QString& name, int dataType);
    // Deletes the rows from the index on while their level is 2 or more (the members below a variable).
    void DeleteStructOrArray(int index);
    // Inserts one row per member of the variable that is not hidden, at the index (advanced past each),
    // with the member's name, type and the level depth; members of members follow at depth + 1.
    void AddStructOrArray(int& index, const CVarItem* var, int depth);
    // Rebuilds the names of member rows from the rows above them: "." before a member, "[n]" for an
    // element of an array.
    void UpdateVarName();

    int CompareData(const CElemMonArray& other) const;
    // Row count (16-bit, or 0xFFFF and 32-bit), then each row. Loading empties the table first.
    void Serialize(CArchive& ar);

private:
    std::vector<std::unique_ptr<CElemMonItem>> m_items;
};
