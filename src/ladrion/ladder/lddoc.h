#pragma once
// The document of one ladder: the model, its undo history and the drawing state of its rows. Every
// change and query of a ladder by the views, dialogs, find, compare and the SFC editor goes through it.
// A stand-alone program unit (mode 3) owns its model; the ladder of an SFC element (modes 0 to 2) works
// on the chart's model and reports its changes to the chart's document.

#include "ladrion/shell/mdidocbase.h"

#include "baslet/ladder/lddata.h"
#include "platform/widgets/undostack.h"

#include <QRect>
#include <QString>

#include <memory>
#include <vector>

class CLDDoc;
class QWidget;
class CMonitElemBuffer;
class QPainter;
struct tagCheckResult;

// The SFC document a ladder of a chart element belongs to.
class ILDDocOwner {
public:
    virtual void SetModifiedFlag(bool modified) = 0;
    // The ladder's window closes: the owner takes the block's changes.
    virtual void OnLadderClosed(CLDDoc* doc) = 0;
    // The chart's local variable table; null when it has none.
    virtual CLVTList* GetLVTList() = 0;
    // The ladder's back command: the chart shows the element whose ladder the window holds.
    virtual void ShowElement(QWidget* blockFrame) = 0;

protected:
    ~ILDDocOwner() = default;
};

// What the document asks of the ladder view that shows it: the first view of the document that offers
// this is the ladder view.
class ILDDocView {
public:
    // The part of the document the view shows, in document pixels (the row margin starts at x 0).
    virtual QRect GetVisibleDocRect() const = 0;
    // Repaints; full: the model changed as a whole (scroll sizes and drawing state are recomputed).
    virtual void RefreshView(bool full) = 0;
    // Operand kinds of the parameters of a called program unit, 0 for a parameter whose operand decides;
    // false when the unit has none.
    virtual bool GetCallParamKinds(const QString& unit, QList<uint32_t>& kinds) = 0;
    // What the document passes on from the main frame and the palette.
    virtual void SetZoom(int percent) = 0;
    virtual void SetMonitorMode(bool on) = 0;
    virtual bool CanDropInstruction(const QString& instruction, int x, int y) = 0;
    virtual void DropInstruction(const QString& instruction, int x, int y) = 0;
    // Opens the completion list at the cursor, preset with the instruction.
    virtual void InsertInstruction(const QString& instruction) = 0;
    virtual void PrintPreview() = 0;
    virtual void Print() = 0;

protected:
    ~ILDDocView() = default;
};

class CLDDoc : public CMDIDocBase {
    Q_OBJECT
public:
    // Who owns the model.
    enum EnumOwnMode : int { ModeLadBlock = 0, ModeStepAction = 1, ModeTransition = 2, ModeStandAlone = 3 };
    static constexpr int kMinLeftMargin = 20;
    // Rows a covering element is looked for above a cell.
    static constexpr int kCoverSearchRows = 64;

    CLDDoc();
    ~CLDDoc() override;
    CLDDoc(const CLDDoc&) = delete;
    CLDDoc& operator=(const CLDDoc&) = delete;

    // Document.
    // Only a stand-alone unit that is not locked and no compare copy counts as modified.
    bool IsModified() const override;
    // A ladder of a chart tells its owner instead.
    void SetModifiedFlag(bool modified = true) override;
    // The framework's flag is set, or the content differs from the saved point.
    bool IsContentModified() const;
    void ResetModified();
    // A modified ladder is stored without its network start rows.
    void Serialize(CArchive& ar) override;
    // Through the document base's cipher; false, with model and history as they were, on failure.
    bool OnOpenDocument(const QString& path) override;
    bool OnSaveDocument(const QString& path) override;
    void OnCloseDocument() override;
    bool CanCloseFrame(CMDIChildFrame* frame) override;
    // The Save command: only for a modified stand-alone unit.
    bool CanSave() const;
    // Instructions may be dropped or inserted: not into a locked unit.
    bool CanDropInstruction(const QString& instruction, int x, int y) override;
    void DropInstruction(const QString& instruction, int x, int y) override;
    void InsertInstruction(const QString& instruction) override;
    void SetZoom(int percent) override;
    void PrintPreview() override;
    void Print() override;
    bool IsCrypted() const override;
    void ApplyProtection(const CProtection& protection) override;
    // The program unit's name as the project shows it; the file's base name until the opener sets it.
    QString GetUnitName() const;
    void SetUnitName(const QString& name) { m_strUnitName = name; }

    CLDData* GetLDData() const { return m_pLDData; }
    int GetMode() const { return m_nMode; }
    ILDDocOwner* GetOwner() const { return m_pOwner; }
    CLVTList* GetLVTList() override { return m_pLDData ? &m_pLDData->m_LVTList : nullptr; }
    // Binds the model of an SFC element; see the modes above.
    void AttachLDData(CLDData* model, int mode, ILDDocOwner* owner);
    void SyncLVTFromOwner();
    void SetCompareCopy(bool compare) { m_bCompareCopy = compare; }
    bool IsCompareCopy() const { return m_bCompareCopy; }
    // For the compare: the file without history and modified state, normalised.
    bool LoadFromFile(const QString& path);
    // After a compile: the file as the compiler left it; the old model stays when it cannot be read.
    bool ReloadFromFile();
    // A called unit was renamed; true when anything changed.
    bool UpdateCallName(const QString& oldName, const QString& newName);
    // 1 shows symbols, 0 addresses.
    void SetAddressingWay(int way) override;

    // View.
    ILDDocView* GetLDView() const;
    bool RedrawViews() override;
    // Every element drawn anew and the view refreshed as a whole.
    void RebuildView() override;
    void MarkAllChanged(bool reset) override;
    void SetAllElementsDirty();
    void ClearAllAddrLists();
    // 1 monitoring, 0 not.
    bool SetMonitorMode(int state) override;

    // History.
    UNDO::CommandStack& GetHistory() { return m_history; }
    // One user action as one step; false (and the step dropped) when it is refused.
    bool ExecuteStep(std::unique_ptr<UNDO::Command> step);
    void ClearHistory() { m_history.Clear(); }
    bool Undo();
    bool Redo();
    bool CanUndo() const { return m_history.CanUndo(); }
    bool CanRedo() const { return m_history.CanRedo(); }

    // Model.
    CLDElementPtr GetElemByCoor(int row, int col) const;
    // The model's last element row, kept until the next change (a scan of every element otherwise).
    int GetMaxElemRow() const { return LastElemRow(); }
    uint32_t GetEndRow() const { return m_pLDData->GetEndRow(); }
    const QList<uint16_t>& GetNetworks() const { return m_pLDData->GetNetworks(); }
    // Primitives of the undo commands.
    bool AddElement(const CLDElementPtr& elem);
    bool AddBlockComment(const CLDElementPtr& elem);
    bool AddVLine(int row, int col);
    bool RemoveVLine(int row, int col);
    bool RemoveElem(int row, int col);
    void InsertRowsAt(int row, int count);
    void DeleteRowsAt(int row, int count);

    // Rows and folding (ldlayout.cpp).
    int GetLeftMargin() const { return m_nLeftMargin; }
    bool SetLeftMargin(int width);
    int GetRowHeight(int row);
    int GetRowTop(int row);
    int GetRowAtY(int y, int* top = nullptr);
    // Drops the row positions (they are computed again on the next use) and repaints.
    void ResetRowCache();
    // The row structure changed: hidden rows, row positions and the last element row are computed again.
    void SetFoldStale() {
        m_bFoldStale = true;
        ForgetRowLayout();
    }
    // The highest row an element reaches, kept until the next change.
    int LastElemRow() const;
    bool IsHiddenRow(int row) const;
    void UpdateHiddenRows();
    void FoldAllComments(bool unfold);
    // Key of the last block comment; -1 without one.
    int64_t GetLastCommentKey() const;
    CLDElementPtr FindRowLeftElem(int row, int col) const;
    CLDElementPtr FindNextElemRight(int row, int col) const;
    CLDElementPtr FindCoveringElem(int row, int col, bool boxes) const;
    bool IsInsideWideElem(int row, int col) const;
    // The column of the element that reaches into the cell from the left, else col.
    int GetFirstCoveredCol(int row, int col) const;
    bool RowHasElements(int row) const;
    void FindRungStart(int& row) const;
    // First and last index of the network start rows in [fromRow, toRow]; both -1 when none.
    std::pair<int, int> GetNetworkRange(int fromRow, int toRow) const;
    CLDElementPtr FindMarkedElem(uint32_t key, bool forward) const;

    // Painting (lddrawrange.cpp). An element whose width no longer fits the cell-width setting is laid out
    // again, which clears the history.
    void DrawRange(QPainter* dc, const QRect& clip, int viewMode, int scrollX, int scrollY);

    // Editing (ldeditplace.cpp, ldeditrows.cpp, ldresize.cpp, ldnormalize.cpp). Operations that take a
    // step add their commands to it; without one they run their own as one undo step.
    // The cursor cell the view keeps in step with the document; edits start there.
    tagCoordinate GetCursor() const { return m_cursor; }
    void SetCursor(int row, int col) { m_cursor = tagCoordinate(row, col); }
    // The cell the Down key goes to from the cell: past a multi-row box, else one row down up to the end row.
    tagCoordinate CellBelow(tagCoordinate cell) const;
    // Whether an element of the kind may stand at the cell; report shows the reason of a refusal.
    bool CanPlaceElement(int kind, bool linkBelow, int row, int col, bool replacing, bool report) const;
    // Mode 0 a plain insertion at the cursor, 1 and 2 a pasted element of the first and a later row.
    bool InsertElement(const tagCheckResult& result, bool overwrite, UNDO::MultiCommand* step = nullptr,
                       int mode = 0, bool skipCheck = false, bool keepCursor = false);
    // A checked line typed at the cursor: a block comment takes the text, anything else is inserted.
    bool ApplyInput(const tagCheckResult& result, bool overwrite, bool keepCursor);
    // Whether a typed line may go onto a cell holding an element of cellKind (-1 empty).
    bool CheckInputKind(const tagCheckResult& result, int cellKind) const;
    // A checked instruction at the cursor in the frame's overwrite mode, as its own step.
    using CMDIDocBase::CheckProgram;
    bool CheckProgram(const tagCheckResult* result);
    bool ShowCheckResult(tagCheckResult* result) override;
    // Adds the room a new element needs: everything wired to its cells from its column on moves right.
    // False, with "210574" shown, when something would pass the last column.
    bool MakeRoom(const CLDElementPtr& elem, UNDO::MultiCommand& step);
    // Adds what an element in its cell needs to change from oldWidth to newWidth; the old element leaves
    // its cell and the caller puts the new one. False when the row has no room.
    bool ResizeElement(const CLDElementPtr& elem, int oldWidth, int newWidth, UNDO::MultiCommand& step);
    // Adds the removal of what stands in count cells from the cell on, with their links.
    void RemoveCells(int row, int col, int count, UNDO::MultiCommand& step) const;
    // Adds the removal of the element that starts left of the cell and reaches into it.
    void RemoveCoveringElem(int row, int col, UNDO::MultiCommand& step) const;
    // Rows from row on, at most count, that are free from the column to the last.
    int CountFreeRowsBelow(int row, int col, int count) const;
    // One row out, its links carried over; refused below the highest element row.
    bool DeleteRow(int row);
    // Empty rows in, the links that cross the row continued through them.
    bool InsertRows(int row, int count);
    // Everything in the rectangle; false when it holds nothing.
    bool DeleteRange(int firstRow, int lastRow, int firstCol, int lastCol,
                     UNDO::MultiCommand* step = nullptr);
    // A link down from the cursor cell (down the left edge of a box there), rows opened where it
    // cannot end; quiet leaves the main window untold.
    bool InsertVLine(UNDO::MultiCommand* step = nullptr, bool quiet = false);
    bool DeleteVLine(int row, int col);
    // With overwrite into the empty cursor row, else as a new row at the start of the cursor's rung.
    bool InsertBlockComment(const QString& text, UNDO::MultiCommand* step = nullptr, bool overwrite = false);
    // The rectangle onto the clipboard ("CF LR_LD"); an empty one writes nothing and succeeds.
    bool CopyToClipboard(int firstRow, int lastRow, int firstCol, int lastCol);
    // The clipboard's ladder block at the cell as one step; a block that is not sound changes nothing.
    bool Paste(int row, int col);
    // The next variant of a contact or coil at the cell, through the IL verifier.
    bool ToggleElement(int row, int col);
    // Outputs moved to the column, normalised; cannot be undone.
    void AlignOutputs(int column);
    // Find and replace (ldfind.cpp). Hits are cells in row order; block comments never match.
    // The next hit from the cell on (the cell itself included), forwards or backwards.
    bool FindFrom(int row, int col, tagCoordinate& hit, const QString& text, bool forward, bool matchCase,
                  bool wholeWord) const;
    // Every hit of the ladder, each added to the find page under fileName when report is set.
    int FindInProgram(const QString& text, bool forward, bool matchCase, bool wholeWord,
                      const QString& fileName, bool report) const;
    int FindInProgram(const QString& text, bool fromStart, bool matchCase, bool wholeWord,
                      bool report) override;
    // The text with the find text replaced in its blank-separated words (whole word: a word, or the root or
    // an index of a structure path); a text of one word is never changed.
    static QString ReplaceInText(const QString& text, const QString& find, const QString& replacement,
                                 bool matchCase, bool wholeWord);
    enum EnumReplaceResult : int { kReplaceNothing = 0, kReplaceRefused = 1, kReplaced = 2 };
    // Replaces in the element at the cell; the new line goes through the IL verifier, a refusal is shown
    // when report is set. The change goes into composite, or without one is its own undo step.
    int ReplaceAt(int row, int col, const QString& find, const QString& replacement, bool matchCase,
                  bool wholeWord, bool report, UNDO::MultiCommand* composite = nullptr);
    // Every element as one undo step, refused replacements skipped silently; the number replaced.
    int ReplaceAll(const QString& find, const QString& replacement, bool matchCase, bool wholeWord);
    int ReplaceAll(const QString& text, const QString& replacement, bool fromStart, bool matchCase,
                   bool wholeWord) override;
    // The parameter list of a called unit changed: every multi-row CALL box of it takes the new list,
    // keeping the operands of the parameters that stay, one undo step per box.
    void UpdateCallInstructions(const QString& programName);
    // Dangling links cut, outputs lifted onto the line that ends their rung, rows without elements
    // removed. Each row removal is a step of its own: callers clear the history.
    void Normalize();

    // Monitoring (ldmonitorhooks.cpp).
    bool CollectMonitorElems(CMonitElemBuffer* buffer) override;
    bool UpdateMonitorValues(CMonitElemBuffer* buffer) override;
    bool IsWatchListPending() const { return m_bWatchListPending; }
    void SetWatchListPending(bool pending) { m_bWatchListPending = pending; }
    void UpdateCallParamKinds(const CLDElementPtr& elem, tagCheckResult& check);

    // Tells the main window that the monitored elements may have changed.
    static void PostMonitorChanged();
    // The receiver of that message; null: the main frame.
    static void SetMonitorReceiver(QObject* receiver);

private:
    // Rows, first to last, whose cells a rectangle of document pixels shows; false when nothing shows.
    struct tagVisibleCells {
        int firstRow = 0;
        int lastRow = -1;
        int firstCol = 0;
        int lastCol = -1;
    };
    bool GetVisibleCells(tagVisibleCells& cells);
    void GrowRowsFor(const CLDElementPtr& elem);
    void BindModel(CLDData* model);
    // The unit's rows leave the project's cross-reference: they are stale once the file changed.
    static void DropCrossReferences(const QString& path);
    void RefreshView(bool full) const;
    bool IsBlockCommentRow(int row, CLDElementPtr* comment = nullptr) const;
    void ForgetRowLayout() {
        m_nMaxRowCache = -1;
        m_rowTops.clear();
    }
    // The row positions, computed again when a change or the grid heights made them stale.
    const std::vector<int>& RowTops();
    int ComputeRowHeight(int row) const;
    // The nearest block-comment row at or above the row, -1 when none is.
    int CommentRowAtOrAbove(int row);
    // Rows may have changed anywhere: layout and drawing start again.
    void AfterHistoryStep();
    bool OpenGap(int row, int col, int width, bool cutLink, UNDO::MultiCommand& step);
    bool HasLinkAt(int row, int col) const;
    // A step an operation made for itself: into the history, the title and view follow.
    bool RunStep(std::unique_ptr<UNDO::MultiCommand> step);
    void NormalizeBoxLinks(const CLDElementPtr& box);
    // One element of a pasted block at its cell, into the paste's step.
    bool PasteElement(const CLDElementPtr& elem, int mode, UNDO::MultiCommand& step);
    void AddParallelBranch(const tagCheckResult& result, const CLDElementPtr& elem, UNDO::MultiCommand& step);
    // The cursor after the element was placed by a plain insertion; nextRow is the row after it.
    void AdvanceAfterInsert(const CLDElementPtr& placed, int nextRow);
    // The first row below a placed element and the rows of its parameters.
    int RowAfter(const CLDElementPtr& placed) const;
    // A row that a link joins to the row above belongs to the same rung.
    bool IsRowOfRung(int row) const;
    void LiftOutputOntoLine(const CLDElementPtr& line);
    void DrawNetworkLabels(QPainter* dc, int firstRow, int lastRow, int scrollX, int scrollY);

    CLDData* m_pLDData = nullptr;
    std::unique_ptr<CLDData> m_pOwnedData; // mode 3
    int m_nMode = ModeStandAlone;
    ILDDocOwner* m_pOwner = nullptr;
    UNDO::CommandStack m_history;
    int m_nLeftMargin = 0;
    bool m_bFoldStale = true;
    std::vector<uint32_t> m_hiddenRows; // ascending
    bool m_bCompareCopy = false;
    bool m_bWatchListPending = false;
    QString m_strUnitName;
    mutable int m_nMaxRowCache = -1;
    // Row positions to the last element row + 1, from row 0, and the block-comment rows, ascending; empty
    // until used after a change. The grid heights they were computed with tell when they went out of date.
    std::vector<int> m_rowTops;
    std::vector<int> m_commentRows;
    uint32_t m_nTopsGridHeight = 0;
    uint32_t m_nTopsGridComment = 0;
    tagCoordinate m_cursor{0, 0};
};
