// The function-block variable table view: exchange with "FbVar.csv" (row number, name, FB type, initial
// value, comment per row, header row and empty last row included) and the export for an HMI.
#include "ladrion/tables/fbvarview.h"

#include "ladrion/shell/csvexport.h"
#include "ladrion/shell/hmiexport.h"
#include "ladrion/shell/tamberlinapp.h"
#include "ladrion/shell/varservices.h"
#include "ladrion/tables/csvimport.h"
#include "ladrion/tables/fbvardoc.h"

#include "baslet/core/datamanagecenter.h"
#include "baslet/elements/customvardata.h"
#include "baslet/elements/elemaddress.h"
#include "baslet/elements/varitem.h"
#include "baslet/widgets/flexgrid.h"
#include "platform/messagebox.h"

#include <QSet>

namespace {

const QString kCsvName = QStringLiteral("FbVar.csv");

// Lower case on both sides makes the set difference and the lookup in ImportCsv ignore case.
QSet<QString> LowerNames(const QStringList& names) {
    QSet<QString> lower;
    for (const QString& name : names)
        lower.insert(name.toLower());
    return lower;
}

} // namespace

void CFbVarView::ExportCsv() {
    if (IsSystemTable())
        return;
    ExportCsvRows(this, kCsvName, [this] {
        QList<tagCsvData> rows;
        rows.reserve(m_pGrid->Rows());
        for (int row = 0; row < m_pGrid->Rows(); ++row) {
            QStringList fields;
            // The fields come from the grid's texts, so the export holds what the table shows,
            // including an initial value still displayed as it was typed.
            for (int col : {int(COL_ROW), int(COL_NAME), int(COL_TYPE), int(COL_INIT), int(COL_COMMENT)})
                fields.append(m_pGrid->TextMatrix(row, col).trimmed());
            rows.append({fields});
        }
        return rows;
    });
}

// Replaces the whole table with the accepted rows, which is why it is refused while online, when
// existing instances are locked.
void CFbVarView::ImportCsv() {
    CCustomVarData* set = GetSet();
    if (IsSystemTable() || m_bOnline || !set)
        return;
    QList<tagCsvData> rows;
    if (!ImportCsvRows(this, kCsvName, rows))
        return;
    QStringList globals;
    CollectGlobalVarNames(globals, true);
    QStringList own;
    for (int i = 0; i < set->GetCount(); ++i)
        own.append(set->GetAt(i)->m_strName);
    // The present instances are about to be replaced, so their names are free again. With A, B and
    // C in use and B from this table, a row named "b" is accepted and one named "a" is skipped.
    const QSet<QString> otherNames = LowerNames(globals) - LowerNames(own);
    const CVarStructData* structs = GetStructData();
    CCustomVarData kept;
    for (const tagCsvData& row : rows) {
        std::unique_ptr<CVarItem> var = CVarItem::CreateByStr(
            row.arrData, VAR_ROW_FB_INSTANCE, structs, QString(),
            [&kept](const QString& name) { return kept.FindVarByName(name) != nullptr; });
        // An unusable row is passed over without a message; the rest of the import goes on.
        if (!var || g_IsElemAddress(var->m_strName, 1) || otherNames.contains(var->m_strName.toLower()) ||
            !var->CheckVarSize(structs))
            continue;
        var->m_bNew = 1;
        var->m_dwKind |= kVarKindFbInstance;
        var->UpdateInitValue(structs);
        kept.InsertVar(std::move(var));
    }
    // The set has not been touched up to here, so an import without a usable row leaves the table
    // intact.
    if (kept.GetCount() == 0) {
        platform::MessageBoxByKey(u"211024"_qs, platform::MB_OK | platform::MB_ICONWARNING);
        return;
    }
    set->Release();
    for (int i = 0; i < kept.GetCount(); ++i)
        set->InsertVar(kept.GetAt(i)->Copy(1));
    LoadTable();
    MarkChanged(true);
    platform::MessageBoxByKey(u"210917"_qs, platform::MB_OK | platform::MB_ICONINFORMATION);
}

void CFbVarView::ExportHmi() {
    CCustomVarData* set = GetSet();
    if (!set)
        return;
    const bool system = IsSystemTable();
    if (!system) {
        CDataManageCenter* hub = theApp.GetDataCenter();
        const CCustomVarData none;
        // Without compile data an empty set stands in, so UpdateVarAddr always has one to work
        // with.
        const CCustomVarData* compiled = hub && hub->GetVarCompileData() ? hub->GetVarCompileData() : &none;
        QString failed;
        // Addresses are refreshed before the export, and a failure stops it with the text from
        // failed. System variables skip this step.
        if (!set->UpdateVarAddr(failed, *compiled, GetStructData())) {
            platform::MessageBoxByKey(u"84"_qs, platform::MB_OK | platform::MB_ICONWARNING, failed);
            return;
        }
    }
    ExportVarsForHMI(*set, system ? u"System"_qs : u"FB"_qs, true);
}
