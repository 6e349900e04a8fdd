// The global variable table view: exchange with "GVT.csv" (name, address, comment per row, headers first).
#include "ladrion/tables/gvtview.h"

#include "ladrion/shell/varservices.h"
#include "ladrion/tables/csvexchange.h"

#include "baslet/core/csvdatamanager.h"
#include "baslet/elements/gvtlist.h"
#include "baslet/widgets/flexgrid.h"
#include "platform/messagebox.h"

#include <QHash>

namespace {

const QString kCsvName = QStringLiteral("GVT.csv");

QString Field(const QStringList& fields, int index, int usable) {
    return index < usable && index < fields.size() ? fields[index] : QString();
}

} // namespace

void CGVTView::ExportCsv() {
    QList<tagCsvData> rows;
    rows.reserve(m_pGrid->Rows());
    for (int row = 0; row < m_pGrid->Rows(); ++row)
        rows.append({{m_pGrid->TextMatrix(row, COL_NAME), m_pGrid->TextMatrix(row, COL_ADDRESS),
                      m_pGrid->TextMatrix(row, COL_COMMENT)}});
    ExportCsvRows(this, kCsvName, rows);
}

void CGVTView::ImportCsv() {
    if (!IsEditable())
        return;
    QList<tagCsvData> rows;
    // A file with nothing below its header line would empty the table: it is refused like an unreadable one.
    if (!ImportCsvRows(this, kCsvName, rows, 2))
        return;
    QList<QStringList> lines;
    for (const tagCsvData& row : rows)
        lines.append(row.arrData);
    if (m_nCurTab == 0)
        ImportToTable(lines);
    else
        ImportToElementTab(lines);
    platform::MessageBoxByKey(u"210917"_qs, platform::MB_OK | platform::MB_ICONINFORMATION);
}

void CGVTView::ImportToTable(const QList<QStringList>& lines) {
    // The header line's place is the grid's header row; only as many fields as it has are read.
    const int usable = int(lines.front().size());
    m_bRecording = false;
    m_pGrid->SetRows(int(lines.size()));
    for (int row = 1; row < lines.size(); ++row) {
        for (int field = 0; field < 3; ++field)
            m_pGrid->SetTextMatrix(row, COL_NAME + field, Field(lines[row], field, usable));
    }
    RebuildListFromGrid();
    CheckAll(-1);
    RefreshRowNumbers(1);
    MarkDocumentModified();
    // Undo steps recorded before refer to rows the import replaced.
    GetHistory().Clear();
    m_bRecording = true;
    LoadTable();
}

void CGVTView::ImportToElementTab(const QList<QStringList>& lines) {
    CGVTList* list = GetList();
    if (!list)
        return;
    // By address (upper case): the first line's name and comment.
    QHash<QString, std::pair<QString, QString>> byAddress;
    for (const QStringList& line : lines) {
        if (line.size() < 2 || line[1].trimmed().isEmpty())
            continue;
        const QString key = line[1].trimmed().toUpper();
        if (!byAddress.contains(key))
            byAddress.insert(key, {line[0].trimmed(), line.size() > 2 ? line[2].trimmed() : QString()});
    }
    for (int row = 1; row < m_pGrid->Rows(); ++row) {
        const QString address = m_pGrid->TextMatrix(row, COL_ADDRESS);
        const auto found = byAddress.constFind(address.toUpper());
        if (found == byAddress.constEnd())
            continue;
        const auto& [name, comment] = *found;
        QString current;
        if (name.isEmpty() && comment.isEmpty()) {
            list->GetNameByAddress(address, current);
            if (!current.isEmpty()) {
                list->SetCommByAddr(address, QString());
                list->SetNameByAddress(address, QString(), CheckNameText(QString()));
            }
            continue;
        }
        list->SetCommByAddr(address, comment.left(kMaxCommentLength));
        list->SetNameByAddress(address, name, CheckNameText(name));
    }
    list->CheckNameUnique(OtherGlobalNames());
    MarkDocumentModified();
    LoadTable();
}
