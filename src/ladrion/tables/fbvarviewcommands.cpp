// The function-block variable table view: instances added, deleted, copied and pasted, the attribute filled
// down and the name copied.
#include "ladrion/tables/fbvarview.h"

#include "ladrion/shell/tamberlinapp.h"
#include "ladrion/shell/unitservices.h"
#include "ladrion/shell/varservices.h"
#include "ladrion/tables/fbvardoc.h"

#include "baslet/elements/customvardata.h"
#include "baslet/elements/varitem.h"
#include "baslet/widgets/flexgrid.h"
#include "platform/messagebox.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>

// Called once from the constructor. Each command is paired with the function that enables it, and
// several handlers test the same conditions again, so a rule changed here must be changed there
// too.
void CFbVarView::RegisterFbVarCommands() {
    const auto unlessSystem = [this](CCmdUI& ui) { ui.Enable(!IsSystemTable()); };
    const auto always = [](CCmdUI& ui) { ui.Enable(true); };
    OnCommand(
        ID_INSERT, [this](int) { OnInsert(); }, unlessSystem);
    OnCommand(
        ID_APPEND, [this](int) { OnAppend(); }, unlessSystem);
    const auto canDelete = [this](CCmdUI& ui) {
        // With an open cell editor, delete and cut act on its text, so the selected rows do not
        // matter then.
        ui.Enable(!IsSystemTable() && (m_pGrid->IsEditing() || AllSelectedChangeable()));
    };
    OnCommand(
        ID_DELETE, [this](int) { OnDelete(); }, canDelete);
    OnCommand(
        ID_EDIT_CUT, [this](int) { OnCut(); }, canDelete);
    OnCommand(
        ID_EDIT_COPY, [this](int) { OnCopy(); },
        [this](CCmdUI& ui) {
            ui.Enable(!IsSystemTable() && (m_pGrid->IsEditing() || !SelectedRows().empty()));
        });
    OnCommand(
        ID_EDIT_PASTE, [this](int) { OnPaste(); },
        [this](CCmdUI& ui) {
            // Row and RowSel are the two ends of the selection in either order; the smaller is the
            // upper one. The empty last row, which has no variable, is a valid target too.
            const int first = std::min(m_pGrid->Row(), m_pGrid->RowSel());
            const QString format = CCustomVarData::m_ClipFormatFbTable;
            ui.Enable(!IsSystemTable() &&
                      (m_pGrid->IsEditing() || (ClipboardHasFormat(format, format) && first >= 1 &&
                                                (!RowVar(first) || CanChangeVar(RowVar(first))))));
        });
    OnCommand(
        ID_FILL_DOWN, [this](int) { OnFillDown(); },
        [this](CCmdUI& ui) {
            int firstRow = 0, lastRow = 0, firstCol = 0, lastCol = 0;
            GetSelection(firstRow, lastRow, firstCol, lastCol);
            ui.Enable(!IsSystemTable() && firstCol == COL_ATTRIBUTE && lastCol == COL_ATTRIBUTE &&
                      SelectedRows().size() > 1);
        });
    OnCommand(
        ID_COPY_NAME, [this](int) { OnCopyName(); }, always);
    OnCommand(
        ID_IMPORT, [this](int) { ImportCsv(); },
        [this](CCmdUI& ui) { ui.Enable(!IsSystemTable() && !m_bOnline); });
    OnCommand(
        ID_EXPORT, [this](int) { ExportCsv(); }, unlessSystem);
    OnCommand(
        ID_EXPORT_HMI, [this](int) { ExportHmi(); }, always);
}

// Clips the selection to rows that hold variables. With 3 instances, and so 5 rows, a selection of
// 0 to 4 becomes 1 to 3; the empty row 4 alone gives first 4 and last 3, hence an empty list.
std::vector<int> CFbVarView::SelectedRows() {
    int firstRow = 0, lastRow = 0, firstCol = 0, lastCol = 0;
    GetSelection(firstRow, lastRow, firstCol, lastCol);
    firstRow = std::max(firstRow, 1);
    lastRow = std::min(lastRow, m_pGrid->Rows() - 2);
    std::vector<int> rows;
    for (int row = firstRow; row <= lastRow; ++row)
        rows.push_back(row);
    return rows;
}

bool CFbVarView::AllSelectedChangeable() {
    const std::vector<int> rows = SelectedRows();
    // all_of is true for an empty range, so the emptiness test is needed. While online, one locked
    // instance in the selection refuses the whole operation.
    return !rows.empty() &&
           std::all_of(rows.begin(), rows.end(), [this](int row) { return CanChangeVar(RowVar(row)); });
}

void CFbVarView::OnInsert() {
    if (IsSystemTable())
        return;
    // The new instance takes the place of the current row and pushes it down. From the header it
    // goes to row 1; from the empty last row, row 4 with 3 instances, it gets index 3, which is
    // the end of the set.
    const int row = std::clamp(m_pGrid->Row(), 1, m_pGrid->Rows() - 1);
    if (!AddInstance(CollectVarNamesForCopy(u"Var"_qs), row - 1))
        return;
    m_pGrid->InsertRow(row);
    ShowRow(row);
    RefreshRowNumbers(row);
    ApplyEditRule();
    MarkChanged(true);
}

void CFbVarView::OnAppend() {
    if (IsSystemTable())
        return;
    if (!AddInstance(CollectVarNamesForCopy(u"Var"_qs), -1))
        return;
    // The empty row's position is where the new instance belongs: with 3 instances, row 4 is
    // inserted and the empty row moves on to 5.
    const int row = m_pGrid->Rows() - 1;
    m_pGrid->InsertRow(row);
    ShowRow(row);
    RefreshRowNumbers(row);
    ApplyEditRule();
    MarkChanged(true);
}

void CFbVarView::OnDelete() {
    CCustomVarData* set = GetSet();
    if (IsSystemTable() || !set)
        return;
    if (QLineEdit* editor = m_pGrid->GetEditor()) {
        editor->del();
        return;
    }
    if (!AllSelectedChangeable())
        return;
    const std::vector<int> rows = SelectedRows();
    // Deleting from the bottom up keeps the remaining numbers valid. Going down, removing row 2
    // would turn row 3 into row 2, and the next step would hit the wrong instance.
    for (auto row = rows.rbegin(); row != rows.rend(); ++row) {
        set->DeleteVar(*row - 1);
        m_pGrid->RemoveRow(*row);
    }
    ClearRowSelection();
    RefreshRowNumbers(1);
    ApplyEditRule();
    MarkChanged(true);
}

void CFbVarView::OnCut() {
    if (QLineEdit* editor = m_pGrid->GetEditor()) {
        editor->cut();
        return;
    }
    // Tested before copying, so that a refused cut leaves the clipboard as it was.
    if (!AllSelectedChangeable())
        return;
    OnCopy();
    OnDelete();
}

void CFbVarView::OnCopy() {
    if (QLineEdit* editor = m_pGrid->GetEditor()) {
        editor->copy();
        return;
    }
    CCustomVarData scratch;
    for (int row : SelectedRows())
        scratch.InsertVar(RowVar(row)->Copy(1));
    if (scratch.GetCount() == 0)
        return;
    if (!scratch.CopyToClip(CCustomVarData::m_ClipFormatFbTable))
        platform::MessageBoxByKey(u"210576"_qs, platform::MB_OK | platform::MB_ICONWARNING);
}

void CFbVarView::OnPaste() {
    CCustomVarData* set = GetSet();
    if (IsSystemTable() || !set)
        return;
    if (QLineEdit* editor = m_pGrid->GetEditor()) {
        editor->paste();
        return;
    }
    CCustomVarData pasted;
    if (!pasted.PasteFromClip(CCustomVarData::m_ClipFormatFbTable)) {
        platform::MessageBoxByKey(u"210576"_qs, platform::MB_OK | platform::MB_ICONWARNING);
        return;
    }
    const int first = std::min(m_pGrid->Row(), m_pGrid->RowSel());
    if (first < 1 || (RowVar(first) && !CanChangeVar(RowVar(first))))
        return;
    QStringList used;
    CollectGlobalVarNames(used, true);
    // Pasted instances go in above the upper selected row. From the empty row 4 of a table with 3
    // instances, the index is 3, the end of the set.
    int index = std::min(first - 1, set->GetCount());
    for (int i = 0; i < pasted.GetCount(); ++i) {
        std::unique_ptr<CVarItem> var = pasted.GetAt(i)->Copy(1);
        var->m_strName = MakeUniqueName(var->m_strName, used, true);
        // The new mark keeps a pasted instance changeable while online, even if the copied one was
        // locked.
        var->m_bNew = 1;
        // Each name given is added to the list at once, so two pasted instances of the same name
        // cannot end up alike.
        used.append(var->m_strName);
        set->InsertVar(std::move(var), index++);
    }
    LoadTable();
    MarkChanged(true);
}

// The topmost selected row supplies the attribute and may itself be locked; locked rows below it
// are skipped while the others are filled.
void CFbVarView::OnFillDown() {
    const std::vector<int> rows = SelectedRows();
    if (IsSystemTable() || rows.size() < 2)
        return;
    const int attribute = RowVar(rows.front())->m_bAttribute;
    bool changed = false;
    for (auto row = rows.begin() + 1; row != rows.end(); ++row) {
        CVarItem* var = RowVar(*row);
        if (!CanChangeVar(var))
            continue;
        var->m_bAttribute = attribute;
        ShowRow(*row);
        changed = true;
    }
    if (changed)
        MarkChanged(false);
}

void CFbVarView::OnCopyName() {
    const QString name = m_pGrid->TextMatrix(m_pGrid->Row(), COL_NAME);
    // Works for system variables too, as it only reads the cell; the header's title and an empty
    // name are not copied.
    if (!name.isEmpty() && m_pGrid->Row() >= 1)
        QApplication::clipboard()->setText(name);
}
