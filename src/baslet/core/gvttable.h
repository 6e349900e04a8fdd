#pragma once
// The global variable table document (POUS/GlobalVarTbl.GVT); an empty one is the initial file of a new
// entry.

#include "baslet/core/basedata.h"
#include "baslet/elements/gvtlist.h"

class CLinkedData;

class CGVTTable : public CBaseData {
    DECLARE_RUNTIME_CLASS(CGVTTable)

    CGVTTable();
    ~CGVTTable() override;

    // Header and local table, then the rows.
    void Serialize(CArchive& ar) override;
    bool IsEmpty() const override;
    // The controller's copy of the table (PLCAPP.GVT body): the document exactly as Serialize writes
    // it, then the linked stations in their controller form (CLinkedData::SerializetoZQM: count, then
    // alias, station and the three device numbers of each valid entry). Loading replaces the rows and
    // the stations only once both were read whole; the archive raises on a short or malformed body.
    void CompressSerialize(CArchive& ar, CLinkedData& linked);

    CGVTList& GetGVTList() { return m_GVTList; }
    const CGVTList& GetGVTList() const { return m_GVTList; }

protected:
    void DeleteContents() override;

private:
    // Moves the rows of a whole table read in place of the current ones.
    void ReplaceRows(CGVTList& loaded);

    CGVTList m_GVTList;
};
