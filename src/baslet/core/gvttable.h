#pragma once
// The global variable table document (POUS/GlobalVarTbl.GVT); an empty one is the initial file of a new
// entry.

#include "baslet/core/basedata.h"
#include "baslet/elements/gvtlist.h"

class CGVTTable : public CBaseData {
    DECLARE_RUNTIME_CLASS(CGVTTable)

    CGVTTable();
    ~CGVTTable() override;

    // Header and local table, then the rows.
    void Serialize(CArchive& ar) override;
    bool IsEmpty() const override;

    CGVTList& GetGVTList() { return m_GVTList; }
    const CGVTList& GetGVTList() const { return m_GVTList; }

protected:
    void DeleteContents() override;

private:
    CGVTList m_GVTList;
};
