// The user variable table online: the rows' colours, the values of the visible rows in the monitor cycle,
// and the values written and read once on command.
#include "ladrion/tables/customvarview.h"

#include "ladrion/shell/mainframe.h"
#include "ladrion/shell/tamberlinapp.h"
#include "ladrion/tables/customvardoc.h"
#include "ladrion/tables/varvalues.h"

#include "baslet/elements/monitelembuffer.h"
#include "baslet/elements/softaddrmap.h"
#include "baslet/elements/varitem.h"
#include "baslet/widgets/flexgrid.h"
#include "platform/messagebox.h"
#include "platform/widgets/waitcursor.h"

namespace {

const QColor kNewRowColour(255, 255, 0);
const QColor kOldRowColour(192, 192, 192);
const QColor kValueColour(224, 255, 255);

} // namespace

// The three commands stay enabled whatever the state. ID_WRITE_SELECTED is also run from code,
// after a new value is typed and on Enter while monitoring.
void CCustomVarView::RegisterOnlineCommands() {
    const auto always = [](CCmdUI& ui) { ui.Enable(true); };
    OnCommand(
        ID_WRITE_SELECTED, [this](int) { OnWriteValues(false); }, always);
    OnCommand(
        ID_WRITE_ALL, [this](int) { OnWriteValues(true); }, always);
    OnCommand(
        ID_READ_ONCE, [this](int) { OnReadOnce(); }, always);
}

// Offline rows and the blank last row are white. Online, the colour tells new variables from the
// others.
void CCustomVarView::ColourValueRow(int row) {
    if (!m_bOnline || !RowItem(row)) {
        m_pGrid->SetRangeBackColor(row, COL_NAME, row, COL_COMMENT, Qt::white);
        return;
    }
    m_pGrid->SetRangeBackColor(row, COL_NAME, row, COL_COMMENT,
                               RowItem(row)->m_bNew ? kNewRowColour : kOldRowColour);
    // Painted after the whole row, so the current and new value cells keep their own colour on top
    // of it.
    m_pGrid->SetRangeBackColor(row, COL_CURRENT, row, COL_NEW, kValueColour);
}

// Clamps the range to the rows that have items, which drops the header and the blank last row.
// With five item rows, a range of 0 to 9 gives rows 1 to 5.
std::vector<const CVarItem*> CCustomVarView::RowItems(int firstRow, int lastRow, bool visibleOnly) const {
    std::vector<const CVarItem*> items;
    for (int row = std::max(firstRow, 1); row <= std::min(lastRow, GetItemRowCount()); ++row) {
        if (!visibleOnly || !m_pGrid->RowHidden(row))
            items.push_back(RowItem(row));
    }
    return items;
}

// Asks for the values of the rows in view only, leaving out those hidden by a collapsed parent.
// With two rows or fewer there is just the header and the blank row, so nothing is collected.
bool CCustomVarView::CollectMonitorElems(CMonitElemBuffer& buffer) {
    if (m_pGrid->Rows() <= 2)
        return false;
    return CollectVarValues(RowItems(m_pGrid->TopRow(), m_pGrid->BottomRow(), true), GetVarData(), buffer);
}

// The rows in view may have changed since the values were requested. Each value is therefore
// looked up by its variable, and a row without one keeps its text.
void CCustomVarView::UpdateMonitorValues(CMonitElemBuffer& buffer) {
    CSoftAddrMap values;
    if (buffer.ReadMonitBuf(values))
        ShowValues(values, m_pGrid->TopRow(), m_pGrid->BottomRow(), true, false);
}

// Stores and shows the value found for each row in the range. With adopt set the value also
// becomes the new value, except for pointers and for values SetNewVal refuses; the result tells
// whether that happened for at least one row, so that the caller can report a change.
bool CCustomVarView::ShowValues(const CSoftAddrMap& values, int firstRow, int lastRow, bool visibleOnly,
                                bool adopt) {
    bool adopted = false;
    for (int row = std::max(firstRow, 1); row <= std::min(lastRow, GetItemRowCount()); ++row) {
        CVarItem* item = RowItem(row);
        const tagSoftAddr* value =
            visibleOnly && m_pGrid->RowHidden(row) ? nullptr : FindVarValue(*item, GetVarData(), values);
        if (!value)
            continue;
        item->m_strCurValue = value->m_strValue;
        m_pGrid->SetTextMatrix(row, COL_CURRENT, item->m_strCurValue);
        if (adopt && item->m_nDataType != VAR_TYPE_POINTER && item->SetNewVal(value->m_strValue)) {
            m_pGrid->SetTextMatrix(row, COL_NEW, item->m_strNewValue);
            adopted = true;
        }
    }
    return adopted;
}

// Writes the new values of all rows or of the selected ones; without a selected item row the
// second form does nothing.
void CCustomVarView::OnWriteValues(bool all) {
    int first = 1, last = GetItemRowCount(), firstCol = 0, lastCol = 0;
    if (!all && !SelectedItemRows(first, last, firstCol, lastCol))
        return;
    bool written = false;
    {
        // The inner block ends before the message box opens, so the wait cursor and the polling
        // pause do not last while the box waits for an answer.
        const CWaitCursor wait;
        const ScopedPollingPause paused;
        written = WriteVarValues(RowItems(first, last, false), GetVarData());
    }
    if (!written)
        platform::MessageBoxByKey(u"210989"_qs, platform::MB_OK | platform::MB_ICONWARNING);
}

// Reads the values of all rows once, hidden ones included. Answering No still reads and shows them
// but leaves the new value column alone.
void CCustomVarView::OnReadOnce() {
    if (GetItemRowCount() == 0)
        return;
    // Asked before polling is paused, so the monitor cycle goes on while the question is open.
    const bool adopt = platform::MessageBoxByKey(
                           u"1122"_qs, platform::MB_YESNO | platform::MB_ICONQUESTION) == platform::IDYES;
    CSoftAddrMap values;
    bool read = false;
    {
        const CWaitCursor wait;
        const ScopedPollingPause paused;
        read = ReadVarValues(RowItems(1, GetItemRowCount(), false), GetVarData(), values);
        // What came before a failed batch is shown too.
        if (ShowValues(values, 1, GetItemRowCount(), false, adopt))
            NoteChange(false);
    }
    if (!read)
        platform::MessageBoxByKey(u"210989"_qs, platform::MB_OK | platform::MB_ICONWARNING);
}

// Reports false when there is no buffer or no view, so the caller knows that nothing was
// collected.
bool CCustomVarDoc::CollectMonitorElems(CMonitElemBuffer* buffer) {
    CCustomVarView* view = GetCustomVarView();
    return buffer && view && view->CollectMonitorElems(*buffer);
}

bool CCustomVarDoc::UpdateMonitorValues(CMonitElemBuffer* buffer) {
    if (CCustomVarView* view = GetCustomVarView(); buffer && view)
        view->UpdateMonitorValues(*buffer);
    return true;
}
