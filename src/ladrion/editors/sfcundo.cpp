#include "ladrion/editors/sfcundo.h"

#include "ladrion/editors/sfcdoc.h"

#include "baslet/sfc/sfcelemmap.h"

namespace SFC_UNDO {

namespace {

uint32_t KeyOf(const CSFCElemPtr& elem) {
    return elem->GetItemKey(CSFCElemBase::m_lMaxCols);
}

void StoreAll(CSFCElemMap& map, const CSFCElemList& elems) {
    for (const CSFCElemPtr& elem : elems)
        map.SetAt(KeyOf(elem), elem);
}

void RemoveAll(CSFCDoc& doc, const CSFCElemList& elems) {
    doc.CloseLADBlockWindowsOf(elems);
    CSFCElemMap& map = *doc.GetSFCMap();
    for (const CSFCElemPtr& elem : elems) {
        // Only the listed object: a cell that holds another element by now keeps it.
        CSFCElemPtr stored;
        if (map.Lookup(KeyOf(elem), stored) && stored.get() == elem.get())
            map.RemoveKey(KeyOf(elem));
    }
}

// Every element whose row passes the test moves by one row (down or up); then the map and the ladder
// windows take the new cells.
template <class Test> void MoveRows(CSFCDoc& doc, bool down, Test test) {
    CSFCElemMap& map = *doc.GetSFCMap();
    for (const auto& entry : map) {
        if (entry.value && test(entry.value->GetRow()))
            down ? entry.value->MoveDown(1) : entry.value->MoveUp(1);
    }
    map.PutRightKey();
    doc.RekeyLADBlockWindows();
}

bool IsBelowLastRow(const CSFCDoc& doc, int row) {
    return doc.GetLastRow() < row;
}

} // namespace

AddCommand::AddCommand(const CSFCElemList& elems, CSFCDoc* doc) : m_elems(elems), m_pDoc(doc) {}

bool AddCommand::Execute() {
    StoreAll(*m_pDoc->GetSFCMap(), m_elems);
    return true;
}

bool AddCommand::Undo() {
    RemoveAll(*m_pDoc, m_elems);
    return true;
}

ClearCommand::ClearCommand(const CSFCElemList& elems, CSFCDoc* doc) : m_elems(elems), m_pDoc(doc) {}

bool ClearCommand::Execute() {
    RemoveAll(*m_pDoc, m_elems);
    return true;
}

bool ClearCommand::Undo() {
    StoreAll(*m_pDoc->GetSFCMap(), m_elems);
    return true;
}

AddRowCommand::AddRowCommand(int row, CSFCDoc* doc) : m_nRow(row), m_pDoc(doc) {}

bool AddRowCommand::Execute() {
    // An element on the chart's last row could not move down and would meet the one above it.
    if (IsBelowLastRow(*m_pDoc, m_nRow) || m_pDoc->GetLastRow() + 1 >= CSFCElemBase::GetMaxRows())
        return false;
    MoveRows(*m_pDoc, true, [this](int row) { return row >= m_nRow; });
    return true;
}

bool AddRowCommand::Undo() {
    if (IsBelowLastRow(*m_pDoc, m_nRow))
        return false;
    MoveRows(*m_pDoc, false, [this](int row) { return row > m_nRow; });
    return true;
}

DelRowCommand::DelRowCommand(int row, CSFCDoc* doc) : m_nRow(row), m_pDoc(doc) {}

bool DelRowCommand::Execute() {
    if (IsBelowLastRow(*m_pDoc, m_nRow))
        return false;
    m_removed.clear();
    CSFCElemMap& map = *m_pDoc->GetSFCMap();
    for (const auto& entry : map) {
        if (entry.value && entry.value->GetRow() == m_nRow)
            m_removed.push_back(entry.value);
    }
    // The removed elements' ladders must not stay editable in a window of their own.
    RemoveAll(*m_pDoc, m_removed);
    MoveRows(*m_pDoc, false, [this](int row) { return row > m_nRow; });
    return true;
}

bool DelRowCommand::Undo() {
    MoveRows(*m_pDoc, true, [this](int row) { return row >= m_nRow; });
    StoreAll(*m_pDoc->GetSFCMap(), m_removed);
    return true;
}

ModifyCommand::ModifyCommand(const CSFCElemPtr& oldElem, const CSFCElemPtr& newElem, CSFCDoc* doc)
    : m_old(oldElem), m_new(newElem), m_pDoc(doc) {}

bool ModifyCommand::Swap(const CSFCElemPtr& leaving, const CSFCElemPtr& coming) {
    m_pDoc->CloseLADBlockWindow(leaving);
    CSFCElemMap& map = *m_pDoc->GetSFCMap();
    map.RemoveKey(KeyOf(leaving));
    map.SetAt(KeyOf(coming), coming);
    return true;
}

bool ModifyCommand::Execute() {
    return Swap(m_old, m_new);
}

bool ModifyCommand::Undo() {
    return Swap(m_new, m_old);
}

} // namespace SFC_UNDO
