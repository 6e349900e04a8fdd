#pragma once
// The pane below the module rack: one row per module with its position, name, the octal X and Y ranges it
// occupies and its elements. Choosing a row selects the module in the rack.

#include "baslet/core/usedranges.h"
#include "platform/widgets/view.h"

#include <QString>

class CModListView;
class CVSFlexGrid;
class SpecModal;

// The I/O range text of a module type from the running input and output numbers, which move on by the
// module's points ("X10 - X17;Y10 - Y17;"); empty and unmoved for a type without digital points.
QString ModuleIoRangeText(int type, int& nextX, int& nextY);

class CExtInfoView : public CView {
    Q_OBJECT
public:
    enum { IDD = 279, IDC_GRID = 1229, IDC_TAB = 1863 };

    CExtInfoView();

    void OnInitialUpdate() override;
    CVSFlexGrid* Grid() const { return m_pGrid; }
    int StoredRow() const { return m_nStoredRow; }

    void FillModuleRows(int slot);
    void SelectSlotRow(int slot);
    void OnRowChosen(bool open);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    CModListView* RackView() const;
    // The register column takes the rest of the pane, or more when its texts need it (the pane scrolls).
    void FitRegisterColumn();
    // Shows the module's row in red, with the overlaps in its tooltip, when another module or the program
    // uses one of its registers.
    void MarkOverlaps(int row, int slot, const UsedRanges& program);

    CVSFlexGrid* m_pGrid = nullptr;
    int m_nStoredRow = -1;
};
