#pragma once
// The cross-reference table: one read-only row per element use of the project (element, program unit or
// configuration name, context, position). A double click opens the unit at the use; sorting reorders the
// project's entries to match. Under the element usage map the same view lists the uses of one element.

#include "ladrion/tables/tableview.h"

#include <functional>

class CCrossRefData;
class CCrossRefInfo;

class CCrossRefTblView : public CTableView {
    Q_OBJECT
public:
    enum : int { ID_GOTO_USE = 32983, IDR_CROSS_MENU = 394, IDR_CROSS_FRAME_MENU = 185 };
    // Grid columns: element, file, context, position text and the hidden position key.
    enum : int { COL_ELEMENT = 1, COL_FILE = 2, COL_CONTEXT = 3, COL_POSITION = 4, COL_KEY = 5, COLUMNS = 6 };

    CCrossRefTblView();

    // The usage-pane mode: the lower pane of the element usage window, showing one element's uses (the
    // window's frame marks its lower pane "embedded").
    bool IsUsagePane() const { return m_bUsagePane || property("embedded").toInt() != 0; }
    void SetUsagePane(bool on) { m_bUsagePane = on; }

    // "***" for a use that cannot be opened, else the row and column (chart cell first for a chart's
    // uses) counted from 1.
    static QString PositionText(const CCrossRefInfo& info);
    // "sfcRow,sfcCol,row,col,sfcName", each position + 1.
    static QString PositionKey(const CCrossRefInfo& info);

    void OnInitialUpdate() override;
    void OnActivateView(bool activated) override;

    bool CanEditCell(int, int) override { return false; }
    bool CanChangeRows() override { return false; }
    bool IsEditable() override { return false; }
    bool IsDataColumn(int col) override { return col != COL_KEY && CTableView::IsDataColumn(col); }
    int GetFileID() override;
    void Refresh(int firstRow) override { RefreshRowNumbers(firstRow); }
    void ApplySort(int col) override;
    // Rebuilds the project's cross reference and shows all of it.
    void LoadTable() override;
    // The project's entries in grid order (the full table only: the pane shows a part of them).
    void StoreGridRows() override;

    // The usage pane: the entries whose element is text or alias.
    void ShowElementUses(const QString& text, const QString& alias);
    void ClearRows();
    // Opens the use a grid row stands for: by index in the full table, by its texts in the pane.
    bool OpenRow(int row);
    bool OpenMatchingRow(int row);
    // Opens the unit (or user variable table) of the entry at the use; false when it cannot be opened.
    static bool OpenCrossRefEntry(const CCrossRefInfo& info);

protected:
    void OnGridMouseDown(int button, int shift, int x, int y) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void SetupColumns();
    // The position column reaches to the grid's right edge.
    void ExtendLastColumn();
    void FillRow(int row, const CCrossRefInfo& info);
    // The grid shows the entries shows accepts (all without it), in array order.
    void FillRows(const std::function<bool(const CCrossRefInfo&)>& shows);
    void OpenGridRow(int row);
    static CCrossRefData* CrossRef();

    bool m_bUsagePane = false;
};

// The templates of the cross-reference table and the element usage window, with their view classes,
// the table's context menu and the builders of the rebuild.
void RegisterCrossRefTables();
