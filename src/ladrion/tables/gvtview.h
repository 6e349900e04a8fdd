#pragma once
// The global variable table: the first tab lists the project's symbols row by row, each further tab every
// address of one element kind with the symbol and comment the table (or the system's element list) gives
// it, so symbols can be assigned address by address. Names and addresses are checked as they are typed
// and faulty cells marked; the table tab's edits are undoable, the element tabs' are not.

#include "ladrion/tables/tableview.h"
#include "ladrion/tables/varcellrules.h"

#include <QString>
#include <QStringList>

class CGVTDoc;
class CGVTList;
class CGVTItem;

class CGVTView : public CTableView, public VarCellRules {
    Q_OBJECT
public:
    enum Column { COL_ROW, COL_NAME, COL_ADDRESS, COL_COMMENT, COL_STATE, COL_COUNT };
    enum : int {
        ID_INSERT_ROW = 32864,
        ID_DELETE_ROWS = 32865,
        ID_APPEND_ROW = 33013,
        ID_FILL_STEP1 = 33082,
        ID_FILL_STEP2 = 33211,
        ID_EXPORT_CSV = 33093,
        ID_EXPORT = 33210,
        ID_IMPORT_CSV = 33094,
        ID_IMPORT = 33209,
        ID_STATUS_PANE = 59139,
        IDR_GVT_MENU = 184,
        IDR_TABLE_MENU = 190,
    };
    // Check bits of a row above the name's.
    enum : int {
        CHECK_ADDRESS_DUPLICATE = 0x10,
        CHECK_ADDRESS_INVALID = 0x20,
        CHECK_ADDRESS_BITS = 0x30,
        CHECK_COMMENT_BITS = 0x40,
    };
    static constexpr int kMinTabWidth = 45;

    CGVTView();
    ~CGVTView() override;

    CGVTDoc* GetGVTDoc() const;
    // The hub's table; null without a project.
    CGVTList* GetList() const;
    int GetCurTab() const { return m_nCurTab; }
    const QStringList& GetTabNames() const { return m_tabNames; }
    void SelectTab(int index);

    void OnInitialUpdate() override;
    void OnActivateView(bool activated) override;

    // Operations of the table base.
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
    void ApplySort(int col) override;
    void DeleteSelection() override;
    void Refresh(int firstRow) override;

    // Commands.
    void OnInsertRow();
    void OnDeleteRows();
    void OnPaste();
    void FillAddresses(int step);
    bool CanFillAddresses();
    void ExportCsv();
    void ImportCsv();

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void RegisterGVTCommands();
    void CreateTabs();
    void ApplyCurrentCell();
    void OnTabChanged(int index);
    void LoadElementTab();
    void ShowRow(int row);
    // An element tab's address cell shows whether the address has a symbol.
    void ShowAddressBackground(int row, bool named);
    void MarkDocumentModified();

    // Checks and stores of one table-tab cell into its list row.
    void CheckNameCell(int row);
    void CheckAddressCell(int row);
    void CheckCommentCell(int row);
    void ApplyElementTabEdit(int row, int col);
    void RebuildListFromGrid();
    int RowBits(int row) const;
    void SetRowBits(int row, int bits);
    QStringList OtherGlobalNames() const;
    // The element tab's register letters and whether its numbers are octal.
    QString TabLetters() const;
    bool IsOctalTab() const;

    // Grid events.
    void OnEnterCell();
    void OnAfterEdit(int row, int col);
    void OnKeyDown(int& key, Qt::KeyboardModifiers shift);
    void OnDblClick();

    void ImportToTable(const QList<QStringList>& lines);
    void ImportToElementTab(const QList<QStringList>& lines);

    int m_nCurTab = 0;
    QStringList m_tabNames;
};

// The global variable table's menu bar additions and the tables' context menu.
void RegisterGVTMenus();
