// The local variable pane's exchange with "Lvt.csv": one row per variable of a function block or function
// (row number, name, IO class, type, initial value, retention, comment), headers first.
#include "ladrion/tables/csvimport.h"
#include "ladrion/tables/lvtview.h"

#include "ladrion/shell/csvexport.h"

#include "ladrion/shell/mdidocbase.h"
#include "ladrion/shell/tamberlinapp.h"
#include "ladrion/shell/varservices.h"

#include "baslet/core/lvtlist.h"
#include "baslet/elements/customvardata.h"
#include "baslet/elements/elemoperandcheck.h"
#include "baslet/elements/varitem.h"
#include "baslet/elements/varstructdata.h"
#include "baslet/widgets/flexgrid.h"
#include "platform/messagebox.h"

namespace {

// Writes the variable set of the pane to a CSV file and rebuilds the set from one. Export reads
// the grid texts, so it sends what the pane shows, with the retention text put into a fixed form.
// Import collects acceptable rows in a temporary set first and touches the real set only when at
// least one row was kept, then reloads the pane through AfterVarSetChange.
const QString kCsvName = QStringLiteral("Lvt.csv");
// The retention field is the same in every language.
const QString kHold = QStringLiteral("Hold");
const QString kNotHold = QStringLiteral("Not Hold");

} // namespace

void CLVTView::ExportCsv() {
    if (!HasVarSet())
        return;
    ExportCsvRows(this, kCsvName, [this] {
        QList<tagCsvData> rows;
        for (int row = 0; row < m_pGrid->Rows(); ++row) {
            // This leaves out the empty row that LoadVarSet keeps at the end for a new variable.
            if (m_pGrid->TextMatrix(row, COL_NAME).isEmpty())
                continue;
            QStringList fields;
            for (int col = COL_ADDRESS; col <= COL_COMMENT; ++col)
                fields << m_pGrid->TextMatrix(row, col);
            // Row 0 holds the headers and keeps its text. The list is indexed by column number,
            // which fits only while COL_ADDRESS is 0.
            if (row > 0)
                fields[COL_RETAIN] = fields[COL_RETAIN] == m_strHold ? kHold : kNotHold;
            rows.append({fields});
        }
        return rows;
    });
}

void CLVTView::ImportCsv() {
    if (!IsEditable() || !HasVarSet() || m_nOnlineEdit)
        return;
    QList<tagCsvData> rows;
    if (!ImportCsvRows(this, kCsvName, rows))
        return;
    const bool function = m_nPOUType == CLVTList::POU_FC;
    const CVarStructData* structs = GetStructData();
    // A function block's own type (and a type that contains it) cannot be one of its variables.
    const QString owner = function ? QString() : theApp.GetFileDisplayName(GetFileID());
    CCustomVarData kept;
    for (const tagCsvData& row : rows) {
        std::unique_ptr<CVarItem> var = CVarItem::CreateByStr(
            row.arrData, VAR_ROW_LOCAL_TABLE, structs, owner,
            [&kept](const QString& name) { return kept.FindVarByName(name) != nullptr; });
        // A function takes no function block instances, so types starting with FB_ are dropped
        // there, whatever their case.
        if (!var || IsElementAddressText(var->m_strName) || !var->CheckVarSize(structs) ||
            (function && var->GetDataTypeName().startsWith(u"FB_", Qt::CaseInsensitive)))
            continue;
        var->m_bNew = 1;
        // Function variables and function block instances become TEMP without retention or initial
        // value, whatever the row says.
        if (function || var->SupportType(kVarKindFbInstance)) {
            var->m_nIoType = PARAM_IO_TEMP;
            var->m_bRetain = 0;
            var->m_nInitVal = 0;
            var->m_dInitVal = 0;
            var->m_strInitVal.clear();
        }
        var->UpdateInitValue(structs);
        kept.InsertVar(std::move(var));
    }
    if (kept.GetCount() == 0) {
        Message(QStringLiteral("211024"));
        return;
    }
    CCustomVarData* set = GetVarSet();
    set->Release();
    // The temporary set goes away on return, so the real set gets copies of its own.
    for (int i = 0; i < kept.GetCount(); ++i)
        set->InsertVar(kept.GetAt(i)->Copy(1));
    AfterVarSetChange();
    platform::MessageBoxByKey(QStringLiteral("210917"), platform::MB_OK | platform::MB_ICONINFORMATION);
}
