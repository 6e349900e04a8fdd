// The user variable table view: exchange with "Var.csv" and the export for an HMI.
//
// A row holds the row number (empty on member rows), the name (the dotted path on member rows), type,
// initial value, "Hold" or "Not Hold" (empty on member rows), element address, comment and new value, then
// the attribute as "Yes" or "No". Member rows come from the variable set, so a folded table writes them too.
#include "ladrion/tables/customvarview.h"

#include "ladrion/shell/hmiexport.h"
#include "ladrion/shell/tamberlinapp.h"
#include "ladrion/shell/varservices.h"
#include "ladrion/tables/customvardoc.h"
#include "ladrion/tables/varaddressrule.h"

#include "baslet/core/csvdatamanager.h"
#include "baslet/core/datamanagecenter.h"
#include "baslet/elements/customvardata.h"
#include "baslet/elements/elemaddress.h"
#include "baslet/elements/varitem.h"
#include "baslet/widgets/filedialogs.h"
#include "baslet/widgets/flexgrid.h"
#include "platform/messagebox.h"

#include <QSet>

namespace {

// Positions, counted from 1, in the filter list ExportCsv passes to the chooser; 0 comes back when
// it is cancelled.
enum : int { FILTER_ANSI = 1, FILTER_UTF8 = 2 };
enum : int {
    // Positions in a line, in the order ExportCsv writes its header and rows. Import reads by
    // these positions alone, so both have to change together.
    FIELD_NUMBER,
    FIELD_NAME,
    FIELD_TYPE,
    FIELD_INIT,
    FIELD_HOLD,
    FIELD_ADDRESS,
    FIELD_COMMENT,
    FIELD_NEW,
    FIELD_ATTRIBUTE
};
// Number through comment: a line may lack the new value and the attribute and still be read.
constexpr int kMinFields = 7;

const QString kCsvName = QStringLiteral("Var.csv");
const QString kCsvExt = QStringLiteral("csv");
const QString kHold = QStringLiteral("Hold");
const QString kNotHold = QStringLiteral("Not Hold");
const QString kYes = QStringLiteral("Yes");
const QString kNo = QStringLiteral("No");

// Writes each member directly followed by its own members. A hidden member takes everything below
// it out as well. The full names have to be up to date before the call, and the empty first field
// is what marks a member row for ImportRows.
void AddMemberRows(const CVarItem& item, QList<tagCsvData>& rows) {
    for (int i = 0; i < item.GetMemberCount(); ++i) {
        const CVarItem& member = *item.GetMember(i);
        if (member.m_bHidden)
            continue;
        rows.append({{QString(), member.m_strFullName, member.GetDataTypeName(), member.GetInitValStr(),
                      QString(), QString(), member.GetRemark(), member.m_strNewValue}});
        AddMemberRows(member, rows);
    }
}

QString Field(const QStringList& fields, int index) {
    return index < fields.size() ? fields[index] : QString();
}

} // namespace

void CCustomVarView::ExportCsv() {
    const CCustomVarData* set = GetVarData();
    if (!set)
        return;
    QString path;
    const CCustomVarDoc* doc = GetCustomVarDoc();
    const QString proposed = doc ? theApp.GetFileDisplayName(doc->GetFileId()) + u".csv"_qs : kCsvName;
    const int filter =
        g_ExportFile(this, path, platform::LookupText(u"210170"_qs), proposed, kCsvExt,
                     {{u"CSV_ANSI(*.csv)"_qs, u"*.csv"_qs}, {u"CSV_UTF-8(*.csv)"_qs, u"*.csv"_qs}});
    if (filter == 0)
        return;
    QList<tagCsvData> rows;
    QStringList header;
    for (const int col : {COL_ROW, COL_NAME, COL_TYPE, COL_INIT, COL_RETAIN, COL_ADDRESS, COL_COMMENT,
                          COL_NEW, COL_ATTRIBUTE})
        header << m_pGrid->TextMatrix(0, col);
    rows.append({header});
    // Counts only the variables written: with the second of three hidden, the numbers are 1 and 2.
    int number = 0;
    for (int i = 0; i < set->GetCount(); ++i) {
        CVarItem& var = *set->GetAt(i);
        if (var.m_bHidden)
            continue;
        // Brings the dotted paths of the members up to date, which AddMemberRows writes next.
        var.UpdateAllName(QString());
        rows.append({{QString::number(++number), var.m_strName, var.GetDataTypeName(), var.GetInitValStr(),
                      var.m_bRetain ? kHold : kNotHold, var.m_strAddress, var.GetRemark(), var.m_strNewValue,
                      var.m_bAttribute ? kYes : kNo}});
        AddMemberRows(var, rows);
    }
    // A character the legacy code page cannot hold fails the export rather than turning into "?".
    const bool saved = CCsvDataManager::SaveData(rows, path, filter == FILTER_UTF8 ? 0 : 1, 1) != 0;
    platform::MessageBoxByKey(saved ? u"210916"_qs : u"211023"_qs,
                              platform::MB_OK |
                                  (saved ? platform::MB_ICONINFORMATION : platform::MB_ICONERROR));
}

void CCustomVarView::ImportCsv() {
    if (m_bOnline || m_bCompare || !GetVarData())
        return;
    QString path;
    if (!g_ImportFile(this, path, kCsvName, kCsvExt, {{u"*.csv"_qs, u"*.csv"_qs}}))
        return;
    QList<tagCsvData> rows;
    QList<QStringList> lines;
    // When loading fails, lines stays empty, ImportRows returns false and the same message covers
    // both cases.
    if (CCsvDataManager::LoadData(rows, path)) {
        for (const tagCsvData& row : rows)
            lines.append(row.arrData);
    }
    if (!ImportRows(lines)) {
        platform::MessageBoxByKey(u"211024"_qs, platform::MB_OK | platform::MB_ICONWARNING);
        return;
    }
    platform::MessageBoxByKey(u"210917"_qs, platform::MB_OK | platform::MB_ICONINFORMATION);
}

// Builds the new variables in a separate set and replaces the table's set only when at least one
// was accepted; otherwise it returns false with the table unchanged. Lines that do not fit are
// passed over one by one. The caller has to make sure there is a variable set.
bool CCustomVarView::ImportRows(const QList<QStringList>& lines) {
    CCustomVarData* set = GetVarData();
    const CVarStructData* structs = GetStructData();
    IHardwareDobrin* hardware = theApp.GetHardwareDobrin();
    QStringList globals;
    CollectGlobalVarNames(globals, true);
    // All three hold upper-case names, so names are compared without regard to case.
    QSet<QString> others, own, kept;
    for (const QString& name : globals)
        others.insert(name.toUpper());
    for (int i = 0; i < set->GetCount(); ++i)
        own.insert(set->GetAt(i)->m_strName.toUpper());
    CCustomVarData imported;
    CVarItem* current = nullptr;
    for (const QStringList& line : lines) {
        if (line.size() < kMinFields)
            continue;
        if (line[FIELD_NUMBER].trimmed().isEmpty()) {
            // A member line belongs to the last variable accepted. After a refused variable
            // current is null, so that variable's member lines are dropped instead of landing on
            // the one before.
            CVarItem* member = current ? current->FindSub(line[FIELD_NAME].trimmed()) : nullptr;
            // A path that leads to the variable itself is not a member line.
            if (!member || member == current)
                continue;
            member->SetInitVal(line[FIELD_INIT]);
            member->SetRemark(line[FIELD_COMMENT]);
            if (line.size() > FIELD_NEW)
                member->SetNewVal(line[FIELD_NEW]);
            continue;
        }
        current = nullptr;
        // The address is checked by the table's own rule below, so that a refused one only goes.
        QStringList fields = line;
        fields[FIELD_ADDRESS].clear();
        std::unique_ptr<CVarItem> var =
            CVarItem::CreateByStr(fields, VAR_ROW_USER_TABLE, structs, QString(),
                                  [&kept](const QString& name) { return kept.contains(name.toUpper()); });
        // Names from the set being replaced may return, but names used elsewhere may not: if the
        // set holds A and B is defined outside it, "a" passes and "B" is refused. Names that read
        // as element addresses are refused too.
        if (!var || g_IsElemAddress(var->m_strName, 1) ||
            (!own.contains(var->m_strName.toUpper()) && others.contains(var->m_strName.toUpper())) ||
            !var->CheckVarSize(structs))
            continue;
        var->m_bNew = 1;
        // Only "No", in any case, switches the attribute off. In a line of seven fields, Field
        // gives an empty text and the attribute is on.
        var->m_bAttribute =
            Field(line, FIELD_ATTRIBUTE).trimmed().compare(kNo, Qt::CaseInsensitive) == 0 ? 0 : 1;
        var->UpdateInitValue(structs);
        QString address;
        if (CheckVarElemAddress(line[FIELD_ADDRESS], GetVarWidthClass(*var), hardware, &address))
            var->m_strAddress = address;
        // As in the table, a variable with an address is not retained, whatever the hold field
        // said.
        if (!var->m_strAddress.isEmpty())
            var->m_bRetain = 0;
        var->UpdateSizeAndOffsetNew();
        var->UpdateAllName(QString());
        // Entered only once the row is accepted, so a refused row does not block a later one of
        // the same name, and before the variable is moved away below.
        kept.insert(var->m_strName.toUpper());
        // Points into the imported set, where the member lines that follow fill in their values.
        current = imported.InsertVar(std::move(var));
    }
    if (imported.GetCount() == 0)
        return false;
    set->Release();
    while (imported.GetCount() > 0) {
        // The flag is set on the copy itself, so every imported variable counts as new.
        set->InsertVar(imported.GetAt(0)->Copy(1))->m_bNew = 1;
        imported.DeleteVar(0);
    }
    // The rows still point to the variables just released.
    Reload();
    NoteChange();
    return true;
}

void CCustomVarView::ExportForHmi() {
    CCustomVarData* set = GetVarData();
    CDataManageCenter* hub = theApp.GetDataCenter();
    if (!set || !hub)
        return;
    QString failed;
    const CCustomVarData* compiled = hub->GetVarCompileData();
    if (!compiled) {
        // Without compile data no addresses can be taken over, so the message names the first
        // variable. An empty set leaves the name empty and the export goes on.
        failed = set->GetCount() > 0 ? set->GetAt(0)->m_strName : QString();
    } else if (!set->UpdateVarAddr(failed, *compiled, GetStructData()) && failed.isEmpty()) {
        // The update failed without naming a variable, so the first one stands in and the message
        // still appears.
        failed = set->GetCount() > 0 ? set->GetAt(0)->m_strName : QString();
    }
    if (!failed.isEmpty()) {
        platform::MessageBoxByKey(u"84"_qs, platform::MB_OK | platform::MB_ICONWARNING, failed);
        return;
    }
    const CCustomVarDoc* doc = GetCustomVarDoc();
    ExportVarsForHMI(*set, doc ? theApp.GetFileDisplayName(doc->GetFileId()) : QString(), true);
}
