#pragma once
// The user variable table: a variable file's variables as an outline grid (structures and arrays unfold
// into member rows) with names, types, initial values, retention, bound element addresses, the attribute
// and comments, the values read from and written to the controller, and the CSV exchange. Every change
// acts on the variable set at once; there are no undo steps. In compare mode it shows one side of two
// aligned sets, read-only, in step with its partner.

#include "ladrion/tables/tableview.h"

#include <QPointer>
#include <QString>

#include <memory>
#include <vector>

class CCustomVarData;
class CCustomVarDoc;
class CMonitElemBuffer;
class CSoftAddrMap;
class CVarItem;

class CCustomVarView : public CTableView {
    Q_OBJECT
public:
    enum Column : int {
        COL_ROW,
        COL_NAME,
        COL_TYPE,
        COL_INIT,
        COL_RETAIN,
        COL_ADDRESS,
        COL_ATTRIBUTE,
        COL_SIZE,
        COL_CURRENT,
        COL_NEW,
        COL_COMMENT,
        COL_COUNT
    };
    enum : int {
        ID_WRITE_SELECTED = 32966,
        ID_WRITE_ALL = 33017,
        ID_FILL_DOWN = 33083,
        ID_INSERT_VAR = 33109,
        ID_DELETE_VAR = 33110,
        ID_ADD_VAR = 33111,
        ID_FOLD_ALL = 33185,
        ID_ASSIGN_ADDRESSES = 33200,
        ID_IMPORT = 33209,
        ID_EXPORT = 33210,
        ID_COPY_NAME = 33215,
        ID_EXPORT_HMI = 33219,
        ID_READ_ONCE = 33222,
        ID_CLOSE_COMPARE = 33240,
        ID_PREV_DIFF = 33242,
        ID_NEXT_DIFF = 33243,
        IDR_CONTEXT_MENU = 412,
    };
    static constexpr int kMaxNameLength = 64;
    static constexpr int kMaxValueLength = 256;
    static constexpr int kMaxCommentLength = 127;

    CCustomVarView();
    ~CCustomVarView() override;

    CCustomVarDoc* GetCustomVarDoc() const;
    // The set shown: the compared set in compare mode, else the document's; null without either.
    CCustomVarData* GetVarData() const;
    // Compare mode, set before the initial update: the view shows (and owns) the set.
    void SetCompareMode(std::unique_ptr<CCustomVarData> set, CCustomVarView* partner);
    bool IsCompareMode() const { return m_bCompare; }
    CCustomVarView* GetPartner() const { return m_pPartner; }

    void OnInitialUpdate() override;
    void OnActivateView(bool activated) override;
    void SetMonitorMode(int flag) override;
    void SetOnlineEditMode(int flag) override;
    bool IsOnline() const { return m_bOnline; }
    // Reads the frame's online state; rows are recoloured when it changed.
    void RefreshOnlineFlag();

    // Loads the set again after callers changed it.
    void Reload();
    // Selects the n-th variable (rows of outline level 0, from 0) over columns 0 to 10.
    void GotoVariable(int n);
    // Rebuilds the type lists; non-zero reload makes the next load rebuild the grid.
    void UpdateTypeList(int reload);
    const QString& GetTypeList() const { return m_strTypeList; }
    const QString& GetElemTypeList() const { return m_strElemTypeList; }

    // The item a grid row shows (null for the header, the last row and beyond).
    CVarItem* RowItem(int row) const;
    int GetItemRowCount() const { return int(m_rows.size()); }
    // The row of the variable that owns the row (itself for a variable row).
    int TopLevelRow(int row) const;
    bool IsMemberRow(int row) const;

    // Operations of the table base.
    bool CanEditCell(int row, int col) override;
    bool IsEditable() override;
    void LoadTable() override;
    void DeleteSelection() override {}
    int GetFileID() override;

    // Commands.
    void OnInsertVar();
    void OnAddVar();
    void OnDeleteVar();
    void OnCopy();
    void OnCut();
    void OnPaste();
    void OnClear();
    void OnFillDown();
    bool CanFillDown();
    void OnAssignAddresses();
    bool CanAssignAddresses();
    void OnFoldAll();
    void OnCopyName();
    // The nearest variable above or below with a compare mark, here and in the partner; false when none.
    bool StepToDifference(bool forward);
    void ExportCsv();
    void ImportCsv();
    void ExportForHmi();

    // Online values (customvaronline.cpp): the new values of the selected rows or of all rows written, the
    // values of all rows read once; the monitor cycle's collection of the visible rows and their values.
    void OnWriteValues(bool all);
    void OnReadOnce();
    bool CollectMonitorElems(CMonitElemBuffer& buffer);
    void UpdateMonitorValues(CMonitElemBuffer& buffer);

protected:
    // A project compile's end: the set is shown again with the addresses it gave.
    bool event(QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    void RegisterCustomVarCommands();
    void RegisterOnlineCommands();
    // Online, new rows yellow and the others silver, the value columns light cyan; else white.
    void ColourValueRow(int row);
    std::vector<const CVarItem*> RowItems(int firstRow, int lastRow, bool visibleOnly) const;
    // Shows the values read for the rows in column 8 and, adopted, as new values; true when one was adopted.
    bool ShowValues(const CSoftAddrMap& values, int firstRow, int lastRow, bool visibleOnly, bool adopt);
    void AddRows(CVarItem* item, int level, int isNew, bool fold);
    // Writes the item's texts into the row and colours it.
    void FillRow(int row);
    void ColourRow(int row);
    void RecolourRows();
    QString AddressText(int row) const;
    void NoteChange(bool varsChanged = true);
    // The top-level variables of the rows from first to last, in set order.
    std::vector<CVarItem*> TopLevelVars(int firstRow, int lastRow) const;
    // The selection's rows clamped to the item rows; false when none.
    bool SelectedItemRows(int& firstRow, int& lastRow, int& firstCol, int& lastCol);
    // The selection's item rows, when at least one of them is a variable's own row.
    bool SelectionHoldsTopLevelRow(int& firstRow, int& lastRow);
    // The set's index of the variable that owns the row; -1 for none.
    int TopLevelIndex(int row) const;
    // Appends the empty last row.
    void AppendLastRow();
    void InsertNewVar(int index, int row);

    // Grid events and edit.
    void ApplyEditRule();
    void OnValidateEdit(int row, int col, bool& cancel);
    void OnAfterEdit(int row, int col);
    void OnComboCloseUp(int row, int col, bool& finish);
    void OnDblClick();
    void OnKeyDown(int& key, Qt::KeyboardModifiers shift);
    void OnAfterCollapse(int row, int state);
    void OnAfterScroll();
    void OnRowColChange();
    void AddFromLastRow(const QString& name);
    void RenameVar(int row, const QString& text);
    void ChangeType(int row, const QString& text);
    void ChangeAddress(int row, const QString& text);
    void EditInitialValues(int row);
    void PostWatchListChanged();

    // CSV.
    bool ImportRows(const QList<QStringList>& lines);

    std::vector<CVarItem*> m_rows; // grid row r shows m_rows[r - 1]
    bool m_bOnline = false;
    bool m_bReload = true;
    bool m_bCompare = false;
    bool m_bFollowing = false;
    QPointer<CCustomVarView> m_pPartner;
    std::unique_ptr<CCustomVarData> m_pCompareData;
    QString m_strHold, m_strNotHold, m_strAttrSet, m_strAttrClear;
    QString m_strTypeList, m_strElemTypeList;
};

// The table's context menu.
void RegisterCustomVarMenus();
