#pragma once
// The element monitor table: one row per element or variable with its data type, display format, current
// and new value and comment; structure and array variables unfold into member rows below them. New values
// are checked against the type, the base and the model's range as they are typed. The same view is the
// fast-monitor tab of the output pane.
//
// Undo records of this table name a row by its top-level position (member rows not counted) and, in the
// column field, the column plus the row's offset below that top-level row times kMemberStride, so that
// records stay valid when member rows are rebuilt.

#include "ladrion/tables/tableview.h"

#include <QList>
#include <QPixmap>
#include <QString>
#include <QStringList>

#include <array>

class CElemMonArray;
class CElemMonDoc;
class CElemMonItem;
class CLDFindElemDlg;
class CSoftAddrMap;

class CElemMonViewNew : public CTableView {
    Q_OBJECT
public:
    enum Column {
        COL_ROW,
        COL_ELEM,
        COL_TYPE,
        COL_FORMAT,
        COL_VALUE,
        COL_NEW,
        COL_COMMENT,
        COL_CHECK,
        COL_COUNT,
    };
    enum : int {
        ID_INSERT_ROW = 32864,
        ID_DELETE_ROWS = 32865,
        ID_FORCE = 32895,
        ID_UNFORCE = 32896,
        ID_UNFORCE_ALL = 32897,
        ID_FORCED_LIST = 32898,
        ID_WRITE_SELECTION = 32966,
        ID_APPEND_ROW = 33013,
        ID_WRITE_ALL = 33017,
        ID_FILL_STEP1 = 33082,
        ID_FILL_DOWN = 33083,
        ID_EXPORT_CSV = 33095,
        ID_IMPORT_CSV = 33096,
        ID_WRITE_SELECTION_ALT = 33149,
        ID_COLLAPSE_ALL = 33185,
        ID_FILL_STEP2 = 33211,
        ID_READ_ONCE = 33222,
        ID_STATUS_PANE = 59139,
        IDR_MONITOR_MENU = 235,
    };
    // Check bits of a row.
    enum : int { CHECK_ELEMENT = 1, CHECK_VALUE = 2 };
    // Force-state pictures of the current-value cell: none, then resources 222, 307, 308 and 306.
    enum : int { FORCE_PICTURES = 5 };
    static constexpr int kMemberStride = 256;
    static constexpr int kMaxGridRows = 65535;

    CElemMonViewNew();
    ~CElemMonViewNew() override;

    CElemMonDoc* GetElemMonDoc() const;
    // The document's rows; null without a document.
    CElemMonArray* GetArray() const;
    // The item of a grid row (from 1); null outside the table.
    CElemMonItem* GetItem(int row) const;
    int GetMonitorState() const { return m_nMonitor; }
    bool IsFastMonitor() const { return m_bFastMonitor; }
    void SetFastMonitor(bool pane) { m_bFastMonitor = pane; }
    CLDFindElemDlg* GetFindElemDlg() const { return m_pFindElemDlg; }
    const QPixmap& GetForcePicture(int state) const;
    // Caption of a display format, and the format of a caption (any other text gives 0).
    QString FormatCaption(int format) const;
    int CaptionFormat(const QString& caption) const;
    // The drop-down list of the format column for a type text.
    QString FormatList(const QString& typeText) const;
    // The admissible types of an element as "BOOL|INT|DINT|REAL" or a part of it ("INT" when none).
    static QString GetElementTypeList(const QString& element);

    void OnInitialUpdate() override;
    void OnActivateView(bool activated) override;
    // Takes the monitor state (0 or 1) and shows it in the row-number column.
    void SetMonitorState(int state);

    // Rows.
    void LoadTableFrom(int firstRow);
    void ShowRow(int row);
    void ShowAppendedRow(int row);
    // Rebuilds member names and rewrites every row's comment (activation).
    void RefreshComments();
    // Adds a row for the element unless one with that name and type exists.
    void AddElement(const QString& name, int dataType);
    // Checks the element cell of a top-level row, unfolds or folds its members; with reload the table is
    // shown again when member rows changed.
    void CommitElementCell(int row, bool reload);
    void CommitNewValueCell(int row);
    // Rewrites a value cell in the display format and type of the row.
    void ReformatCell(int row, int col);
    // Top-level positions of grid rows and back; -1 when there is none.
    int GetTopRowOrdinal(int row) const;
    int GetRowOfTopOrdinal(int ordinal) const;
    int GetTopRowCount() const;
    bool IsMemberRow(int row) const;

    // Operations of the table base.
    void AppendRows(int count) override;
    void RemoveRow(int position) override;
    void InsertRow(int position) override;
    void StoreGridRows() override;
    void OnCellChanged(int row, int col) override;
    bool CanEditCell(int row, int col) override;
    bool CanCopyColumn(int col) override;
    bool CanChangeRows() override { return true; }
    QString GetClipFormat() override;
    QString GetClipFormatAlt() override;
    void PrepareCellChange(int row, int col, int state) override;
    void LoadTable() override;
    int GetFileID() override;
    void OnDataModified() override;
    void ShowCellState(int row, int col, int checkBits) override;
    void AfterCellChange(int row, int col) override;
    void ApplySort(int col) override;
    void DeleteSelection() override;
    void Refresh(int firstRow) override;
    void SetCellText(int row, int col, const QString& text) override;
    void RecordCellEdit() override;
    void RemoveLastRow() override;

    // The undo record of a grid cell, and the grid row a record names (-1 when it no longer exists).
    tagGridCellEdit MakeCellRecord(int row, int col, const QString& text, const QString& oldText) const;
    int RecordRow(const tagGridCellEdit& record) const;

    // Commands.
    void OnInsertRow();
    void OnDeleteRows();
    void OnCollapseAll();
    void OnFillDown();
    bool CanFillDown();
    void FillAddresses(int step);
    bool CanFillAddresses();
    bool CanFillCell(int row, int col, const QString& text);
    void OnCopy();
    void OnCut();
    void OnPaste();
    void OnExportCsv();
    void OnImportCsv();
    // Rebuilds the rows from the grid's texts (after an import), committing from the last row up.
    void RebuildFromGrid();

    // Completion of column 1.
    void ShowCompletionList(const QString& text);
    void CloseFindElemDlg();
    void OnSymbolPicked(const QString& symbol);

    // Posts the changed-watch-list message to the main window while monitoring.
    void NotifyMonitorChanged() const;
    // 1 while the main frame monitors, else 0.
    static int FrameMonitorState();

    // Online operations (elemmononline.cpp).
    // The elements of the rows between the grid's top and bottom visible rows for the poller; collapsed
    // members, invalid and empty rows are left out.
    void CollectVisibleRows(CSoftAddrMap& map) const;
    // Shows the values read for the rows first to last (hidden rows when asked) with the force state of each
    // element; with copy the values also become the new values (POINTER rows excepted).
    void ShowMonitorValues(int first, int last, const CSoftAddrMap& map, bool hidden, bool copy);
    // The grid rows of the selection (the header counts as row 1), and all data rows.
    QList<int> SelectedRows() const;
    QList<int> AllRows() const;
    // Commits the element and new-value cells again, up to the first structure row.
    void CommitRows(const QList<int>& rows);
    // The force limits over the force table and the rows, and a single row's own checks; false (the
    // message shown, or silently for an empty value) when nothing may be sent.
    bool CheckForceOrWrite(bool force, const QList<int>& rows);
    // The rows to send and the rows left out of a force or write request.
    void BuildForceOrWriteMaps(const QList<int>& rows, CSoftAddrMap& send, CSoftAddrMap& leftOut,
                               bool force) const;
    // Hands the request to the link, the main frame receiving its result.
    void ForceOrWriteRows(bool force, const QList<int>& rows);
    void ForceOrWriteSelection(bool force);
    void OnWriteAll();
    void OnUnforceSelection();
    void OnReadOnce();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void RegisterMonitorCommands();
    void RegisterOnlineCommands();
    // The key a row is polled under (type character and decimal address, or a variable's descriptor);
    // bit is the bit of a word that the row shows, else -1. Empty when the row polls nothing.
    QString MonitorKey(const CElemMonItem& item, int& bit) const;
    bool IsRowVariable(const CElemMonItem& item) const;
    // An element the controller lets write, or a variable (whose own checks decide).
    bool MayWriteRow(const CElemMonItem& item) const;
    void SetupGrid();
    void ShowOutline(int row);
    void MarkDocumentModified();
    // What a row names: an element (a global symbol's address, else the text) or a variable with its
    // type text and whether it may be written.
    struct RowTarget {
        QString element;
        bool variable = false;
        bool writable = true;
        QString typeText;
    };
    RowTarget ResolveRow(int row) const;
    // The address of a global symbol; the text itself otherwise.
    static QString ResolvedElement(const QString& text);
    bool IsValueWritable(int row) const;
    // Handles the keys of the view (and the completion list's while open); true when taken.
    bool HandleKey(QKeyEvent* key);

    // Grid events.
    void OnCurrentCellChanged();
    void OnGridDblClick();
    void OnGridClick();
    void OnGridStartEdit(int row, int col, bool& cancel) override;
    void OnGridChangeEdit();
    void OnAfterEdit(int row, int col);
    void OnGridKeyDown(int& key, Qt::KeyboardModifiers shift);

    // Member values of an import, in order of their structure rows.
    void ApplyImportedMembers(const QList<QStringList>& groups);

    std::array<QString, 3> m_formatCaptions;
    std::array<QPixmap, FORCE_PICTURES> m_forcePictures;
    CLDFindElemDlg* m_pFindElemDlg;
    bool m_bSettingEditText = false;
    bool m_bFastMonitor = false;
    bool m_bUnfoldAfterSort = false; // member rows left the grid for a sort
};

// Registers the monitor table's document, view and menu, and the output pane's fast-monitor table.
void RegisterElemMonEditor();
// The table's context menu (235).
void RegisterElemMonMenu();
