// CTableView: the find and replace sheet's requests on the grid's texts.
#include "ladrion/tables/tableview.h"

#include "baslet/widgets/flexgrid.h"
#include "ladrion/shell/findsheet.h"
#include "platform/messagebox.h"

namespace {
// With whole set, the entire cell text must equal the search text; it does not look for a word
// inside it. X1 hits the cell X10 without whole and misses it with whole. An empty search text is
// contained in every cell, so without whole it hits each one.
bool TextMatches(const QString& cell, const QString& text, bool matchCase, bool whole) {
    const Qt::CaseSensitivity cs = matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive;
    return whole ? cell.compare(text, cs) == 0 : cell.contains(text, cs);
}
} // namespace

// Column 0 carries the row numbers and is left out. While m_nHiddenCol has its default of -1, no
// further column is excluded.
bool CTableView::IsSearchedColumn(int col) const {
    return col >= 1 && col != m_nHiddenCol;
}

// The start cell itself is not tested: the scan begins next to it and runs to the end of the grid
// without wrapping, so repeated calls from the last hit move on. Searching down from row 3, column
// 2 tests row 3 from column 3, then row 4 from column 1.
bool CTableView::FindFrom(int startRow, int startCol, const QString& text, bool down, bool matchCase,
                          bool whole) {
    const int rows = m_pGrid->Rows();
    const int cols = m_pGrid->Cols();
    // A hit moves the selection, and that is how its position reaches the callers: they read the
    // grid's current cell afterwards.
    const auto hit = [&](int row, int col) {
        if (!IsSearchedColumn(col) || !TextMatches(m_pGrid->TextMatrix(row, col), text, matchCase, whole)) {
            return false;
        }
        SelectCell(row, col);
        return true;
    };
    if (down) {
        // Row 0 holds the headers: a search from there starts with the whole of row 1.
        if (startRow < 1) {
            startRow = 1;
            startCol = 0;
        }
        for (int row = startRow; row < rows; ++row) {
            for (int col = row == startRow ? startCol + 1 : 1; col < cols; ++col) {
                if (hit(row, col)) {
                    return true;
                }
            }
        }
    } else {
        // A start row past the end is pulled back to the last row, which then differs from
        // startRow and is searched from its last column.
        for (int row = qMin(startRow, rows - 1); row >= 1; --row) {
            for (int col = row == startRow ? startCol - 1 : cols - 1; col >= 1; --col) {
                if (hit(row, col)) {
                    return true;
                }
            }
        }
    }
    return false;
}

bool CTableView::FindInGrid(const QString& text, bool down, bool matchCase, bool whole) {
    return FindFrom(m_pGrid->Row(), m_pGrid->Col(), text, down, matchCase, whole);
}

bool CTableView::FindNext(const QString& text, bool down, bool matchCase, bool whole) {
    if (FindInGrid(text, down, matchCase, whole)) {
        return true;
    }
    // Once more from the start of the grid: every column of the first row searched.
    const int rows = m_pGrid->Rows();
    if (rows <= 1) {
        return false;
    }
    // Column 0 and Cols() lie just outside the searched columns, because FindFrom skips the cell
    // it is given. This pass also covers the cell the first one started from, so a lone match is
    // found again.
    return down ? FindFrom(1, 0, text, down, matchCase, whole)
                : FindFrom(rows - 1, m_pGrid->Cols(), text, down, matchCase, whole);
}

bool CTableView::CurrentCellMatches(const QString& text, bool matchCase, bool whole) {
    const int row = m_pGrid->Row();
    const int col = m_pGrid->Col();
    return row >= 1 && IsSearchedColumn(col) && CanEditCell(row, col) &&
           TextMatches(m_pGrid->TextMatrix(row, col), text, matchCase, whole);
}

// Rewrites the current cell and returns 1 however many occurrences it held, so the sums in
// ReplaceAll count cells.
int CTableView::ReplaceInCell(const QString& find, const QString& replace, bool matchCase, bool whole) {
    const int row = m_pGrid->Row();
    const int col = m_pGrid->Col();
    // The row numbers and the hidden column are never searched, so never replaced either.
    if (find.isEmpty() || row < 1 || !IsSearchedColumn(col) || !CanEditCell(row, col)) {
        return 0;
    }
    // RecordCellEdit compares the grid with this text, so it has to be taken before the cell is
    // written.
    m_strOldText = m_pGrid->TextMatrix(row, col);
    const Qt::CaseSensitivity cs = matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive;
    QString text = m_strOldText;
    if (whole) {
        if (text.compare(find, cs) != 0) {
            return 0;
        }
        text = replace;
    } else {
        if (!text.contains(find, cs)) {
            return 0;
        }
        text.replace(find, replace, cs); // left to right, going on after each inserted text
    }
    m_pGrid->SetTextMatrix(row, col, text);
    // Runs before the recording: RecordCellEdit reads the text back from the grid, so a correction
    // made here is part of the undo step.
    OnCellChanged(row, col);
    RecordCellEdit();
    SelectCell(row, col);
    MarkModified();
    return 1;
}

int CTableView::ReplaceAll(const QString& find, const QString& replace, bool down, bool matchCase,
                           bool whole) {
    const int savedRow = m_pGrid->Row();
    const int savedCol = m_pGrid->Col();
    const int rows = m_pGrid->Rows();
    if (down) {
        m_pGrid->Select(rows > 1 ? 1 : 0, 0);
    } else {
        m_pGrid->Select(rows - 1, m_pGrid->Cols() - 1);
    }
    // Going up, the start is the last cell, which FindInGrid would skip, so it is tried here
    // first. Going down, the start is column 0 and this call returns 0.
    int count = ReplaceInCell(find, replace, matchCase, whole);
    // Each search starts past the cell just handled, so replacing a with aa does not loop.
    // Matching cells that may not be edited add 0 and are passed over.
    while (FindInGrid(find, down, matchCase, whole)) {
        count += ReplaceInCell(find, replace, matchCase, whole);
    }
    if (savedRow >= 0 && savedCol >= 0) {
        m_pGrid->Select(savedRow, savedCol);
    }
    if (count > 0) {
        CheckAll(-1);
    }
    return count;
}

int CTableView::OnFindReplaceRequest(int request, const FindSheetRequest& texts) {
    switch (request) {
    case FindSheetRequest::FIND_NEXT:
        if (!FindNext(texts.find, texts.down, texts.matchCase, texts.wholeWord)) {
            platform::MessageBoxByKey(QStringLiteral("210247"), platform::MB_OK);
        }
        break;
    case FindSheetRequest::REPLACE:
        // Only a current cell that already matches is replaced. On any other cell the request just
        // moves to the next match, so the text is selected before a further request changes it.
        if (CurrentCellMatches(texts.find, texts.matchCase, texts.wholeWord) &&
            ReplaceInCell(texts.find, texts.replace, texts.matchCase, texts.wholeWord) > 0) {
            CheckAll(-1);
        }
        FindNext(texts.find, texts.down, texts.matchCase, texts.wholeWord);
        break;
    case FindSheetRequest::REPLACE_ALL: {
        const int count = ReplaceAll(texts.find, texts.replace, texts.down, texts.matchCase, texts.wholeWord);
        if (texts.reportCount) {
            platform::MessageBoxByKey(QStringLiteral("210248"), platform::MB_OK, count);
        }
        break;
    }
    case FindSheetRequest::GOTO_LINE: {
        bool number = false;
        const int row = texts.find.trimmed().toInt(&number);
        // Row 0 holds the headers, so with 10 grid rows the accepted numbers are 1 to 9.
        if (!number || row <= 0 || row >= m_pGrid->Rows()) {
            platform::MessageBoxByKey(QStringLiteral("210246"), platform::MB_OK);
            break;
        }
        // The old marks go first; clearing them after SetIsSelected would remove the new row's
        // mark as well.
        ClearRowSelection();
        SelectCell(row, 1);
        m_pGrid->SetIsSelected(row, true);
        break;
    }
    default:
        break;
    }
    return 1;
}
