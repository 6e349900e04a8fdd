// CTableView: sorting the filled rows by a column, element addresses in numeric order.
#include "ladrion/tables/tableview.h"

#include "baslet/elements/symbolnameparser.h"
#include "baslet/widgets/flexgrid.h"
#include "platform/widgets/waitcursor.h"

namespace {
// Zeros in front make text order follow numeric order: 2 and 10 become 00002 and 00010. Five is
// the least width, so longer numbers stay whole, and text that is no number gives 00000.
QString Padded(const QString& digits) {
    return QStringLiteral("%1").arg(digits.toLongLong(), 5, 10, QLatin1Char('0'));
}
} // namespace

// The parser's symbol type decides which parts make up the key. Register name D with offset 2
// gives D00002, which sorts before D00010, while the plain texts D2 and D10 would sort the other
// way round.
QString CTableView::MakeSortKey(const QString& text) {
    const CSymbolNameParser parser(text, 0);
    QString key;
    switch (parser.GetSymType()) {
    case SYM_ELEM:
        key = parser.GetRegName() + Padded(parser.GetOffsetText());
        break;
    case SYM_KN:
        key = u'K' + Padded(parser.GetKnText()) + parser.GetRegName() + Padded(parser.GetOffsetText());
        break;
    case SYM_ELEM_Z:
        key = parser.GetRegName() + Padded(parser.GetOffsetText()) + u'Z' + Padded(parser.GetIndexText());
        break;
    case SYM_KN_Z:
        key = u'K' + Padded(parser.GetKnText()) + parser.GetRegName() + Padded(parser.GetOffsetText()) +
              u'Z' + Padded(parser.GetIndexText());
        break;
    case SYM_ELEM_D:
        key = parser.GetRegName() + Padded(parser.GetOffsetText()) + u'D' + Padded(parser.GetIndexText());
        break;
    default:
        return text;
    }
    return key.toUpper();
}

int CTableView::CompareRows(int row1, int row2) {
    // Takes the key SortGridRows prepared. A null entry means none was made for the row, and the
    // key is then built from the grid, so the comparison also works outside a running sort.
    const auto keyOf = [this](int row) {
        if (row >= 0 && row < int(m_sortKeys.size()) && !m_sortKeys[size_t(row)].isNull()) {
            return m_sortKeys[size_t(row)];
        }
        return MakeSortKey(m_pGrid->TextMatrix(row, m_nSortCol));
    };
    const int order = keyOf(row1).compare(keyOf(row2), Qt::CaseSensitive);
    if (order == 0) {
        return 0;
    }
    const int ascending = order < 0 ? -1 : 1;
    // Descending order only turns the sign; equal keys have already returned 0 in both directions.
    return m_nSortDirection == SORT_ASCENDING ? ascending : -ascending;
}

void CTableView::SortGridRows(bool byAddress) {
    if (!byAddress) {
        m_pGrid->Sort(m_nSortDirection == SORT_ASCENDING ? CVSFlexGrid::SortGenericAscending
                                                         : CVSFlexGrid::SortGenericDescending);
        return;
    }
    // Each row's key is made once for the whole sort; the rows keep their numbers while it runs.
    const int first = qMin(m_pGrid->Row(), m_pGrid->RowSel());
    const int last = qMax(m_pGrid->Row(), m_pGrid->RowSel());
    m_sortKeys.assign(size_t(m_pGrid->Rows()), QString());
    for (int row = qMax(0, first); row <= last; ++row) {
        m_sortKeys[size_t(row)] = MakeSortKey(m_pGrid->TextMatrix(row, m_nSortCol));
        // CompareRows reads null as not made, so a null result must not stay in the list, or that
        // key would be built again at every comparison.
        if (m_sortKeys[size_t(row)].isNull()) {
            m_sortKeys[size_t(row)] = QLatin1String("");
        }
    }
    m_pGrid->Sort(CVSFlexGrid::SortCustom, [this](int row1, int row2) { return CompareRows(row1, row2); });
    // The keys belong to the row numbers before the sort; left in place, they would be taken for
    // the rows that now have those numbers.
    m_sortKeys.clear();
}

void CTableView::SortByColumn(int col) {
    if (col <= 0 || col >= m_pGrid->Cols()) {
        return;
    }
    CWaitCursor wait;
    // The direction turns on every accepted call, also when the column differs from the last one
    // or the grid has no data rows.
    m_nSortDirection = m_nSortDirection == SORT_ASCENDING ? SORT_DESCENDING : SORT_ASCENDING;
    m_nSortCol = col;
    const int rows = m_pGrid->Rows();
    if (rows > 1) {
        // Looks from the bottom for the last row with a text in this column, so that the empty
        // rows at the end stay there. With texts in rows 1, 2 and 5 of 10, rows 1 to 5 are sorted,
        // the empty cells of 3 and 4 included.
        int filled = 1;
        for (int row = rows - 1; row >= 2; --row) {
            if (!m_pGrid->TextMatrix(row, col).isEmpty()) {
                filled = row;
                break;
            }
        }
        m_pGrid->SetSelectionMode(CVSFlexGrid::SelectionFree);
        m_pGrid->Select(1, col, filled, m_pGrid->Cols() - 1);
        ApplySort(col);
    }
    m_history.Clear(); // the steps name rows that have moved
    Refresh(1);
    ClearRowSelection();
    StoreGridRows();
    m_pGrid->Select(0, 0);
}
