#pragma once
// The chart's undo commands: adding and removing elements, inserting and deleting a row, and replacing one
// element by another. Elements are shared handles: an element that leaves the chart lives on in the command
// that removed it, and undo puts the very same object back. The commands change only the chart's element
// map and the ladder windows of elements that leave it or move; refreshing the views is the document's.

#include "baslet/sfc/sfcelembase.h"
#include "baslet/sfc/sfcelemlist.h"
#include "platform/widgets/undostack.h"

class CSFCDoc;

namespace SFC_UNDO {

class AddCommand : public UNDO::Command {
public:
    AddCommand(const CSFCElemList& elems, CSFCDoc* doc);
    bool Execute() override;
    bool Undo() override;

private:
    CSFCElemList m_elems;
    CSFCDoc* m_pDoc;
};

class ClearCommand : public UNDO::Command {
public:
    ClearCommand(const CSFCElemList& elems, CSFCDoc* doc);
    bool Execute() override;
    bool Undo() override;

private:
    CSFCElemList m_elems;
    CSFCDoc* m_pDoc;
};

// Fails, changing nothing, for a row below the last occupied one.
class AddRowCommand : public UNDO::Command {
public:
    AddRowCommand(int row, CSFCDoc* doc);
    bool Execute() override;
    bool Undo() override;

private:
    int m_nRow;
    CSFCDoc* m_pDoc;
};

class DelRowCommand : public UNDO::Command {
public:
    DelRowCommand(int row, CSFCDoc* doc);
    bool Execute() override;
    bool Undo() override;

private:
    CSFCElemList m_removed;
    int m_nRow;
    CSFCDoc* m_pDoc;
};

// The two elements may stand in different cells.
class ModifyCommand : public UNDO::Command {
public:
    ModifyCommand(const CSFCElemPtr& oldElem, const CSFCElemPtr& newElem, CSFCDoc* doc);
    bool Execute() override;
    bool Undo() override;

private:
    bool Swap(const CSFCElemPtr& leaving, const CSFCElemPtr& coming);

    CSFCElemPtr m_old;
    CSFCElemPtr m_new;
    CSFCDoc* m_pDoc;
};

} // namespace SFC_UNDO
