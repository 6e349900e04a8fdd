// The element monitor table view: the completion list of the element column.
#include "ladrion/monitor/elemmonview.h"

#include "baslet/widgets/ldfindelemdlg.h"
#include "ladrion/ladder/ldcompletion.h"
#include "ladrion/ladder/ldoperandtext.h"
#include "ladrion/shell/varservices.h"

#include "baslet/widgets/flexgrid.h"

#include <QLineEdit>

void CElemMonViewNew::ShowCompletionList(const QString& text) {
    // The old list is hidden before any early return, so text that ends in a bracket or has no
    // completions leaves no stale list open.
    CloseFindElemDlg();
    if (text.endsWith(u']') || text.endsWith(u'['))
        return;
    QStringList entries;
    CollectSymbolCompletions(text, entries);
    if (entries.isEmpty())
        return;
    // While the list is open the editor's keys come here first.
    if (QLineEdit* editor = m_pGrid->GetEditor())
        editor->installEventFilter(this);
    ShowCompletionUnderCell(*m_pFindElemDlg, entries, *m_pGrid);
}

void CElemMonViewNew::CloseFindElemDlg() {
    if (m_pFindElemDlg->isVisible())
        m_pFindElemDlg->hide();
}

void CElemMonViewNew::OnSymbolPicked(const QString& symbol) {
    const int row = m_pGrid->Row();
    const bool editing = m_pGrid->IsEditing();
    // The pick is merged into the text in the open editor, or into the stored cell text when the
    // cell is not being edited.
    const QString text =
        ApplyPick(editing ? m_pGrid->EditText() : m_pGrid->TextMatrix(row, COL_ELEM), symbol);
    if (editing) {
        // The flag is raised just around the text set by code and must be down again before the
        // user types on.
        m_bSettingEditText = true;
        m_pGrid->SetEditText(text);
        m_bSettingEditText = false;
        return;
    }
    // Without an open editor the change is stored and processed here directly, which needs a row
    // with an item.
    if (!GetItem(row))
        return;
    m_pGrid->SetTextMatrix(row, COL_ELEM, text);
    AfterCellChange(row, COL_ELEM);
}
