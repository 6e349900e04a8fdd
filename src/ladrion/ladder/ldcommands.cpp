/*
 * Changes the ladder model through the document and takes the changes back. Execute and Undo make
 * the same document calls with the direction reversed, or with old and new values swapped.
 * Elements are held by handle, so a removed element returns as the same object, at the position
 * stored in it.
 */
#include "ladrion/ladder/ldcommands.h"

#include "ladrion/ladder/lddoc.h"

void CLDElemListCommand::AddElement(const CLDElementPtr& elem) {
    if (elem)
        m_elems.push_back(elem);
}

bool CLDElemCommand::Apply(bool add) {
    CLDDoc::PostMonitorChanged();
    for (const CLDElementPtr& elem : m_elems) {
        if (add) {
            elem->m_dwMark = 1;
            // Vertical links are restored by a command of their own, so the element comes back
            // without one.
            elem->m_bVLine = 0;
            elem->SetRecreateFlag(1);
            m_pDoc->AddElement(elem);
        } else {
            // The cell is found by the element's stored position, which must still match the model
            // when the command runs.
            m_pDoc->RemoveElem(elem->m_nRow, elem->m_nCol);
        }
    }
    return true;
}

bool CLDBlockCommand::Apply(bool add) {
    for (const CLDElementPtr& elem : m_elems) {
        if (add) {
            elem->m_dwMark = 1;
            m_pDoc->AddBlockComment(elem);
        } else {
            m_pDoc->RemoveElem(elem->m_nRow, elem->m_nCol);
        }
    }
    return true;
}

void CLDMoveCommand::AddElement(const CLDElementPtr& elem) {
    if (elem)
        m_elems.push_back(elem);
}

bool CLDMoveCommand::Move(int sign) {
    // Everything leaves its cell before anything is put back, so that a list may move onto cells its
    // own members held.
    std::vector<char> placed(m_elems.size(), 0);
    std::vector<char> linked(m_elems.size(), 0);
    for (size_t i = 0; i < m_elems.size(); ++i) {
        const CLDElementPtr& elem = m_elems[i];
        // The link state is noted before removal, since the second loop can no longer ask the
        // model. A bare VLine has only its link removed and later added again.
        if (elem->HasVLink()) {
            m_pDoc->RemoveVLine(elem->m_nRow, elem->m_nCol);
            linked[i] = 1;
        }
        if (elem->GetType() != CLDElement::VLine) {
            m_pDoc->RemoveElem(elem->m_nRow, elem->m_nCol);
            placed[i] = 1;
        }
    }
    for (size_t i = 0; i < m_elems.size(); ++i) {
        const CLDElementPtr& elem = m_elems[i];
        // With a row offset of 3, row 10 becomes 13, and undo with sign -1 brings it back to 10.
        elem->SetPosition(elem->m_nRow + sign * m_nRowOffset, elem->m_nCol + sign * m_nColOffset);
        if (placed[i]) {
            // The old flag is cleared first; AddVLine below makes the link anew at the new cell.
            elem->m_bVLine = 0;
            m_pDoc->AddElement(elem);
        }
        if (linked[i])
            m_pDoc->AddVLine(elem->m_nRow, elem->m_nCol);
    }
    CLDDoc::PostMonitorChanged();
    return true;
}

void CLDLineCommand::Apply(bool add) {
    if (add)
        m_pDoc->InsertRowsAt(m_nRow, m_nCount);
    else
        m_pDoc->DeleteRowsAt(m_nRow, m_nCount);
}

bool CLDLineCommand::Execute() {
    if (m_bApplied)
        return true;
    m_bApplied = true;
    Apply(m_bAdd);
    CLDDoc::PostMonitorChanged();
    return true;
}

bool CLDLineCommand::Undo() {
    // Clearing the flag lets a redo apply the rows again.
    m_bApplied = false;
    Apply(!m_bAdd);
    return true;
}

bool CLDVLineCommand::Apply(bool add) {
    for (const tagCoordinate& at : m_cells) {
        if (add)
            m_pDoc->AddVLine(at.nRow, at.nCol);
        else
            m_pDoc->RemoveVLine(at.nRow, at.nCol);
    }
    return true;
}

bool CLDModifyCommand::Apply(const QString& text, int height) {
    // Without an element nothing is modified, but the monitor change is still posted.
    if (m_elem) {
        m_elem->m_strText = text;
        m_elem->m_nRowSpan = height;
        m_elem->m_dwMark = 1;
        m_elem->SetRecreateFlag(1);
        m_pDoc->SetFoldStale();
    }
    CLDDoc::PostMonitorChanged();
    return true;
}

bool CLDRenameCallCommand::Execute() {
    const bool changed = m_pDoc->GetLDData()->UpdateCallName(m_oldName, m_newName) != 0;
    m_pDoc->MarkAllChanged(false);
    // Only the first run reports whether a name was found. Undo leaves m_bDone set, so a redo
    // always succeeds.
    if (m_bDone)
        return true;
    m_bDone = true;
    return changed;
}

bool CLDRenameCallCommand::Undo() {
    m_pDoc->GetLDData()->UpdateCallName(m_newName, m_oldName);
    m_pDoc->MarkAllChanged(false);
    return true;
}
