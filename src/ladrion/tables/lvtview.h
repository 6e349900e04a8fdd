#pragma once
// The local variable pane of a program unit window: a table over the unit's local variable table. Main
// programs, subroutines and interrupts edit their items through the grid's undo history; function blocks
// and functions edit their variable set at once (it is their interface). In compare mode the pane is a
// read-only grid of one side of two aligned tables, each row coloured by its compare mark, that keeps its
// top row, left column and current cell in step with its partner and steps from difference to difference.

#include "ladrion/shell/lvtpane.h"
#include "ladrion/tables/tableview.h"
#include "ladrion/tables/varcellrules.h"

#include <QPointer>
#include <QString>

class CCustomVarData;
class CLVTItem;
class CLVTList;
class CMDIDocBase;
class CVarItem;

class CLVTView : public CTableView, public CLVTPane, public VarCellRules {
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
    enum : int {
        ID_INSERT_VAR = 32864,
        ID_DELETE_VARS = 32865,
        ID_APPEND_VAR = 33013,
        ID_MOVE_UP = 33213,
        ID_MOVE_DOWN = 33214,
        ID_ORDER_BY_IO = 33212,
        ID_IMPORT = 33209,
        ID_EXPORT = 33210,
        ID_CLOSE_COMPARE = 33240,
        ID_PREV_DIFF = 33242,
        ID_NEXT_DIFF = 33243,
        ID_NEXT_LINE = 32955,
        IDR_LVT_MENU = 190,
    };
    // Check result bit of an item above the name's.
    enum : int { CHECK_COMMENT = 0x10 };
    static constexpr int kMaxParams = 128; // of a variable set; its TEMP variables are not limited

    CLVTView();
    ~CLVTView() override;

    // The pane's side, as documents and frames see it.
    void SetLVTList(CLVTList* list) override;
    void SetPOUType(int kind) override;
    void SetMonitorMode(bool on) override { SetMonitorMode(int(on)); }
    void SetOnlineEditMode(int flag) override;
    void SetLocked(bool locked) override;
    void RefreshRows() override;
    void GotoRow(int row) override;
    void ClearHistory() override;

    CLVTList* GetLVTList() const { return m_pList; }
    int GetPOUType() const { return m_nPOUType; }
    bool HasVarSet() const;
    // The bound table's variable set (kinds 4 and 5); null otherwise.
    CCustomVarData* GetVarSet() const;
    // Compare mode, set before the initial update.
    void SetCompareMode(CLVTView* partner);
    bool IsCompareMode() const { return m_bCompare; }
    CLVTView* GetPartner() const { return m_pPartner; }
    // The nearest row below (forward) or above the current one with a compare mark; false when none.
    bool StepToDifference(bool forward);
    const QString& GetHoldText() const { return m_strHold; }
    const QString& GetNotHoldText() const { return m_strNotHold; }
    // The type lists of the variable-set model: the drop-down's, and the array dialog's element types.
    const QString& GetTypeList() const { return m_strTypeList; }
    const QString& GetElemTypeList() const { return m_strElemTypeList; }

    void OnInitialUpdate() override;
    void OnActivateView(bool activated) override;

    // Operations of the table base.
    void SetMonitorMode(int flag) override;
    void AppendRows(int count) override;
    void RemoveRow(int row) override;
    void InsertRow(int row) override;
    void StoreGridRows() override;
    void OnCellChanged(int row, int col) override;
    void CheckAll(int flag) override;
    bool CanEditCell(int row, int col) override;
    bool CanCopyColumn(int col) override;
    bool IsEditable() override;
    bool CanChangeRows() override;
    QString GetClipFormat() override;
    QString GetClipFormatAlt() override;
    void LoadTable() override;
    int GetFileID() override;
    void OnDataModified() override;
    void ShowCellState(int row, int col, int checkBits) override;

    // Commands.
    void OnInsertVar();
    void OnDeleteVars();
    void OnAppendVar();
    void OnMoveVar(bool up);
    void OnOrderByIo();
    void OnCopy();
    void OnCut();
    void OnPaste();
    void ExportCsv();
    void ImportCsv();
    void OnNextLine();

protected:
    bool event(QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void OnGridMouseDown(int button, int shift, int x, int y) override;

private:
    CMDIDocBase* GetDoc() const;
    void RegisterLVTCommands();
    void SetUpGrid();
    void RefreshTypeLists();
    void MarkDocModified();
    // The variable set changed: the unit's interface changes with it.
    void MarkInterfaceChanged();
    void ChangeOnlineState(int& state, int flag, int other);
    void ApplyEditRule();
    void OnAfterEdit(int row, int col);
    void OnValidateEdit(int row, int col, bool& cancel);
    void OnKeyDown(int& key, Qt::KeyboardModifiers shift);
    void OnDblClick();
    void Message(const QString& key) const;

    // Item model (kinds 0 to 2).
    void LoadItems();
    void ShowItemRow(int row);
    void ItemEditRule(int row, int col);
    void ItemAfterEdit(int row, int col);
    void CheckItemName(int row);
    void InsertItem();
    void AppendItem();
    void DeleteItems();
    void PasteItems();
    void ShowAddressMessage(const QString& message) const;

    // Variable-set model (kinds 4 and 5).
    void LoadVarSet();
    void ShowVarRow(int row);
    void ColourVarRow(int row, const CVarItem* var);
    void VarEditRule(int row, int col);
    void VarAfterEdit(int row, int col);
    bool RenameVar(int row, const QString& text);
    void ChangeVarIo(int row, const QString& text);
    bool ChangeVarType(int row, QString text);
    void EditVarInitValues(int row);
    // Variable row (grid row - 1) or null for the header and the empty last row.
    CVarItem* VarAt(int row) const;
    bool IsVarRowEditable(int row) const;
    bool CanDeleteVars() const;
    bool CanPasteVars() const;
    void InsertVar(int row);
    void AppendVar();
    void DeleteVars();
    void CopyVars();
    void PasteVars();
    void AfterVarSetChange();
    // The first and last selected variable rows; false when none is selected.
    bool SelectedVarRows(int& first, int& last) const;
    QStringList VarNames() const;

    // Compare mode.
    void ColourCompareRow(int row, quint8 mark);
    quint8 RowMark(int row) const;
    void FollowScroll();
    void FollowCell(int row, int column);

    CLVTList* m_pList = nullptr;
    int m_nPOUType = 0;
    bool m_bCompare = false;
    QPointer<CLVTView> m_pPartner;
    bool m_bFollowing = false;
    bool m_bLocked = false;
    bool m_bHideInitColumns = false;
    QString m_strHold;
    QString m_strNotHold;
    QString m_strTypeList;
    QString m_strElemTypeList;
};

// Registers the pane as the program unit windows' local variable view, and the grids over the code
// panes of the project compare's detail view.
void RegisterLVTView();
void RegisterLVTComparePanes();
