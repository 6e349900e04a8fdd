/*
 * Stores and loads the table's rows in two forms, plain and with the linked stations behind them;
 * loading fills temporary lists first, so a read that raises leaves the current rows alone.
 */
#include "baslet/core/gvttable.h"

#include "baslet/fieldbus/linkedstation.h"
#include "platform/archive.h"

IMPLEMENT_RUNTIME_CLASS(CGVTTable, CBaseData, 1)

CGVTTable::CGVTTable() = default;
CGVTTable::~CGVTTable() = default;

void CGVTTable::Serialize(CArchive& ar) {
    CBaseData::Serialize(ar);
    if (ar.IsStoring()) {
        m_GVTList.Serialize(ar);
        return;
    }
    // Only a whole table replaces the rows.
    CGVTList loaded;
    loaded.Serialize(ar);
    ReplaceRows(loaded);
}

void CGVTTable::CompressSerialize(CArchive& ar, CLinkedData& linked) {
    if (ar.IsStoring()) {
        Serialize(ar);
        linked.SerializetoZQM(ar);
        return;
    }
    // Serialize is not called here because it would replace the rows before the stations are read.
    CBaseData::Serialize(ar);
    CGVTList rows;
    rows.Serialize(ar);
    CLinkedData stations;
    stations.SerializetoZQM(ar);
    ReplaceRows(rows);
    linked.ReleaseAll();
    while (stations.GetSize() > 0)
        linked.Add(stations.RemoveAt(0));
    linked.RefreshMap();
}

void CGVTTable::ReplaceRows(CGVTList& loaded) {
    m_GVTList.ReleaseAll();
    // Taking from the front keeps the row order and leaves the loaded list empty.
    while (loaded.GetSize() > 0)
        m_GVTList.Add(loaded.RemoveAt(0));
}

bool CGVTTable::IsEmpty() const {
    return m_GVTList.GetSize() == 0;
}

void CGVTTable::DeleteContents() {
    CBaseData::DeleteContents();
    m_GVTList.ReleaseAll();
}
