#pragma once
// The local variable grid of a program unit. So far it has its compare mode: a read-only grid of one side
// of two aligned tables, each row coloured by its compare mark, that keeps its top row, left column and
// current cell in step with its partner and steps from difference to difference.

#include "platform/widgets/view.h"

#include <QPointer>

class CLVTList;
class CVSFlexGrid;

class CLVTView : public CView {
    Q_OBJECT
public:
    enum Column : int {
        COL_ADDRESS,
        COL_NAME,
        COL_IO,
        COL_TYPE,
        COL_INIT,
        COL_RETAIN,
        COL_COMMENT,
        COL_CHECK,
        COL_COUNT
    };
    enum : int { ID_CLOSE_COMPARE = 33240, ID_PREV_DIFF = 33242, ID_NEXT_DIFF = 33243 };

    CLVTView();

    // The table shown (not owned); null shows the header alone.
    void SetLVTList(CLVTList* list);
    // The unit's program kind: kinds 4 and 5 show their variable set, every kind but 4 hides the initial
    // value and retention columns.
    void SetPOUType(int kind);
    // Compare mode, set before the initial update.
    void SetCompareMode(CLVTView* partner);
    bool IsCompareMode() const { return m_bCompare; }
    CLVTView* GetPartner() const { return m_pPartner; }

    void OnInitialUpdate() override;
    void LoadTable();
    CVSFlexGrid* GetGrid() const { return m_pGrid; }
    // Selects the table's row (from 0) in this grid and the partner's.
    void GotoRow(int row);
    // The nearest row below (forward) or above the current one with a compare mark; false when none.
    bool StepToDifference(bool forward);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void FillRow(int row, const QStringList& cells, quint8 mark);
    quint8 RowMark(int row) const;
    void FollowScroll();
    void FollowCell(int row, int column);

    CVSFlexGrid* m_pGrid;
    CLVTList* m_pList = nullptr;
    int m_nPOUType = 0;
    bool m_bCompare = false;
    QPointer<CLVTView> m_pPartner;
    bool m_bFollowing = false;
};

// Registers the local variable grids over the code panes of the project compare's detail view.
void RegisterLVTComparePanes();
