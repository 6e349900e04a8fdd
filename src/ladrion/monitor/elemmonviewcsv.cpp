// The element monitor table view: exchange with "Mon.csv". A record holds element, type, format caption,
// new value, current value, "Hide" for a member row and the comment; the header row comes first.
#include "ladrion/monitor/elemmonview.h"

#include "ladrion/tables/tablecsv.h"

#include "baslet/elements/elemmondata.h"
#include "baslet/widgets/filedialogs.h"
#include "baslet/widgets/flexgrid.h"
#include "platform/messagebox.h"
#include "platform/widgets/waitcursor.h"

namespace {

const QString kCsvName = QStringLiteral("Mon.csv");
constexpr int kImportCols = 8;

QString Field(const QStringList& fields, int index) {
    return index < fields.size() ? fields[index] : QString();
}

// The new value of a record, or its current value when it has none.
QString RecordValue(const QStringList& fields) {
    const QString value = Field(fields, 3);
    return value.isEmpty() ? Field(fields, 4) : value;
}

bool IsMemberRecord(const QStringList& fields) {
    return fields.size() >= 6 && fields[5].compare(u"Hide", Qt::CaseInsensitive) == 0;
}

} // namespace

void CElemMonViewNew::OnExportCsv() {
    QString path;
    bool utf8 = false;
    if (!ChooseCsvExportPath(this, kCsvName, path, utf8))
        return;
    CWaitCursor wait;
    int last = 0;
    for (int row = m_pGrid->Rows() - 1; row >= 1; --row) {
        if (!m_pGrid->TextMatrix(row, COL_ELEM).isEmpty()) {
            last = row;
            break;
        }
    }
    QList<tagCsvData> rows;
    for (int row = 0; row <= last; ++row) {
        const QString hide = IsMemberRow(row) ? u"Hide"_qs : QString();
        rows.append({{m_pGrid->TextMatrix(row, COL_ELEM), m_pGrid->TextMatrix(row, COL_TYPE),
                      m_pGrid->TextMatrix(row, COL_FORMAT), m_pGrid->TextMatrix(row, COL_NEW),
                      m_pGrid->TextMatrix(row, COL_VALUE), hide, m_pGrid->TextMatrix(row, COL_COMMENT)}});
    }
    SaveCsvAndReport(rows, path, utf8);
}

void CElemMonViewNew::OnImportCsv() {
    if (m_nMonitor)
        return;
    QString path;
    if (!g_ImportFile(this, path, kCsvName, u"csv"_qs, {{u"*.csv"_qs, u"*.csv"_qs}}))
        return;
    QList<tagCsvData> records;
    if (!CCsvDataManager::LoadData(records, path)) {
        platform::MessageBoxByKey(u"211024"_qs, platform::MB_OK | platform::MB_ICONWARNING);
        return;
    }
    // The first record is the header, whatever it holds; a record without fields ends the file.
    QList<QStringList> rows;
    QList<QStringList> groups;
    QStringList group;
    for (qsizetype i = 1; i < records.size(); ++i) {
        const QStringList& fields = records[i].arrData;
        if (fields.isEmpty())
            break;
        if (fields.front().isEmpty())
            continue;
        if (IsMemberRecord(fields)) {
            group.append(RecordValue(fields));
            continue;
        }
        if (!group.isEmpty())
            groups.append(std::exchange(group, {}));
        rows.append({fields.front(), Field(fields, 1), Field(fields, 2), RecordValue(fields)});
    }
    if (!group.isEmpty())
        groups.append(group);
    // A file without a usable row leaves the table as it is.
    if (rows.isEmpty()) {
        platform::MessageBoxByKey(u"211024"_qs, platform::MB_OK | platform::MB_ICONWARNING);
        return;
    }
    CWaitCursor wait;
    CloseFindElemDlg();
    m_pGrid->SetRows(int(std::min<qsizetype>(rows.size() + 1, kMaxGridRows)));
    for (int row = 1; row < m_pGrid->Rows(); ++row) {
        const QStringList& fields = rows[row - 1];
        m_pGrid->SetTextMatrix(row, COL_ELEM, fields[0]);
        m_pGrid->SetTextMatrix(row, COL_TYPE, fields[1]);
        m_pGrid->SetTextMatrix(row, COL_FORMAT, fields[2]);
        m_pGrid->SetTextMatrix(row, COL_VALUE, QString());
        m_pGrid->SetTextMatrix(row, COL_NEW, fields[3]);
    }
    RebuildFromGrid();
    ApplyImportedMembers(groups);
    // Undo steps recorded before name rows the import replaced.
    GetHistory().Clear();
    MarkDocumentModified();
    m_pGrid->SetRangeAlignment(1, 0, m_pGrid->Rows() - 1, COL_COMMENT, 2);
    platform::MessageBoxByKey(u"210917"_qs, platform::MB_OK | platform::MB_ICONINFORMATION);
}

void CElemMonViewNew::RebuildFromGrid() {
    CElemMonArray* array = GetArray();
    if (!array)
        return;
    if (m_pGrid->Cols() > kImportCols)
        m_pGrid->SetCols(kImportCols);
    if (m_pGrid->Rows() > kMaxGridRows)
        m_pGrid->SetRows(kMaxGridRows);
    array->ReleaseAll();
    array->AddElemtoEnd(m_pGrid->Rows() - 1);
    // From the last row up: members inserted below a row never shift a row still to be committed.
    for (int row = m_pGrid->Rows() - 1; row >= 1; --row) {
        CommitElementCell(row, false);
        CommitNewValueCell(row);
    }
    LoadTable();
}

void CElemMonViewNew::ApplyImportedMembers(const QList<QStringList>& groups) {
    qsizetype next = 0;
    for (int row = 1; row < m_pGrid->Rows() && next < groups.size(); ++row) {
        const CElemMonItem* item = GetItem(row);
        if (!item || item->GetLevel() != 1)
            continue;
        const QStringList& values = groups[next++];
        for (int i = 0; i < values.size() && IsMemberRow(row + 1 + i); ++i) {
            const int member = row + 1 + i;
            m_pGrid->SetTextMatrix(member, COL_NEW, values[i]);
            CommitNewValueCell(member);
            ReformatCell(member, COL_NEW);
        }
    }
}
