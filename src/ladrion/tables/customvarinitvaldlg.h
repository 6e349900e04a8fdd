#pragma once
// A structured or array variable as a tree of its members, with each member's initial value and comment.
// Editing mode is modal and works on the dialog's own copy, which the caller takes after OK; display mode
// is modeless and read-only (a system variable from the project tree) and deletes itself when closed.

#include "baslet/widgets/scrolldialog.h"

#include <QString>

#include <memory>
#include <vector>

class CVarItem;
class CVarStructData;
class CVSFlexGrid;

class CCustomVarInitValDlg : public CScrollDialog {
    Q_OBJECT
public:
    enum { IDD = 598, IDC_GRID = 1229, IDM_POPUP = 621, ID_COPY_CELL = 33228 };
    enum Column { COL_NAME, COL_TYPE, COL_ELEM, COL_INIT, COL_COMMENT, COL_COUNT };
    // Fills the tree once the dialog shows.
    static constexpr quint32 WM_FILL_TREE = 1444;

    CCustomVarInitValDlg(const CVarItem* var, bool displayOnly, QWidget* parent = nullptr);
    ~CCustomVarInitValDlg() override;

    // Editing a table's structure or array variable: its size is checked ("211056" with its name, null),
    // its members and sizes rebuilt (retained as UpdateSizeAndOffsetNew takes it), and the dialog opened on
    // it; the edited copy after OK, null when cancelled.
    static std::unique_ptr<CVarItem> EditVariable(CVarItem& var, const CVarStructData* structs, int retained,
                                                  bool hideElemColumn, QWidget* parent);
    // The modeless read-only form: shown at once, deleted when closed.
    static CCustomVarInitValDlg* ShowDisplay(const CVarItem* var, QWidget* parent = nullptr);

    bool OnInitDialog() override;
    void OnCancel() override;

    CVSFlexGrid* GetGrid() const { return m_pGrid; }
    const CVarItem* GetVarItem() const { return m_pVarItem.get(); }
    // The edited copy, for the caller to put in place of its variable after OK.
    std::unique_ptr<CVarItem> TakeVarItem() { return std::move(m_pVarItem); }
    bool IsFilled() const { return m_bFilled; }
    // Puts the current cell's text on the clipboard; the name column gives the member's full path.
    void CopyCellText();

    bool m_bHideElemColumn = false;
    bool m_bModified = false;

protected:
    bool event(QEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void FillTree();
    void AddTreeRows(CVarItem* item, int level);
    void FitNameColumn();
    CVarItem* RowVar(int row) const;
    void OnEnterCell();
    void OnAfterEdit(int row, int col);
    void OnMouseDown(int button);

    std::unique_ptr<CVarItem> m_pVarItem;
    bool m_bDisplayOnly;
    bool m_bFilled = false;
    bool m_bFillPosted = false;
    std::vector<CVarItem*> m_rowVars; // row r shows entry r - 1
    CVSFlexGrid* m_pGrid;
};
