#pragma once
// The ladder view: shows a ladder document's cells with the row margin, network labels and the focus
// rectangle, moves the cursor and selection with keys and mouse, runs the editing commands of the ladder
// menu through the document, copies and pastes cells, prints, and answers the find sheet.
// Split: display and scrolling (ldview.cpp), cursor, mouse and editing (ldviewedit.cpp), the command
// table (ldviewcommands.cpp), clipboard and printing (ldviewprint.cpp), find (ldviewfind.cpp).

#include "ladrion/ladder/bigscrollview.h"
#include "ladrion/ladder/lddoc.h"
#include "ladrion/shell/findsheet.h"
#include "ladrion/shell/positionview.h"

#include "baslet/ladder/coordinate.h"

#include <QPointer>
#include <QRect>
#include <QTimer>

#include <functional>

class CLDFindElemDlg;
class CLDInsInfoDlg;
class CLDManualInputDlg;
class QPrinter;
struct LDPrintLayout;

// What the instruction help and the tooltips show of an instruction's or a called unit's operands.
struct LDOperandInfo {
    QString title;
    QString description;
    QList<quint32> masks;     // element kinds per operand
    QList<quint32> dataTypes; // data type bits per operand
    int nMin = 0;
    int nMax = 0;
    QStringList typeNames;
    QStringList names;
    QStringList descriptions;
};

class CLDView : public CBigScrollView, public ILDDocView, public IFindSheetView, public CPositionView {
    Q_OBJECT
public:
    // Command ids of the view (the ladder menu's).
    enum : int {
        ID_LD = 32931,
        ID_LDI = 32932,
        ID_LDP = 32933,
        ID_LDF = 32934,
        ID_STL = 32926,
        ID_OUT = 32840,
        ID_COMPARE_INS = 32927,
        ID_INSTRUCTION = 32841,
        ID_BLOCK_COMMENT = 32954,
        ID_HLINE = 32937,
        ID_VLINE = 32935,
        ID_INV = 32929,
        ID_DEL_VLINE = 32930,
        ID_EU = 33167,
        ID_ED = 33168,
        ID_TOGGLE = 33099,
        ID_BACK_TO_CHART = 33050,
        ID_ALIGN_OUTPUTS = 33020,
        ID_TO_SYMBOLS = 33230,
        ID_TO_ADDRESSES = 33231,
        ID_COMMENT_LINES_0 = 33123,
        ID_COMMENT_LINES_TOGGLE = 33124,
        ID_COMMENT_LINES_4 = 33125,
        ID_INSERT_ROWS = 32864,
        ID_DELETE_ROWS = 32865,
        ID_INSERT_CELL = 33155,
        ID_DELETE_CELLS = 33156,
        ID_EDIT_CLEAR = 57632,
        ID_EDIT_COPY = 57634,
        ID_EDIT_CUT = 57635,
        ID_EDIT_PASTE = 57637,
        ID_EDIT_SELECT_ALL = 57642,
        ID_EDIT_UNDO = 57643,
        ID_EDIT_REDO = 57644,
        ID_EDIT_FIND = 57636,
        ID_EDIT_REPLACE = 57641,
        ID_FIND_IN_PROGRAMS = 33097,
        ID_FOLD_ALL = 33185,
        ID_UNFOLD_ALL = 33186,
        ID_COPY_OPERAND = 33215,
        ID_SWITCH_COMMENT = 33225,
        ID_FILE_PRINT = 57607,
        ID_FILE_PRINT_DIRECT = 57608,
        ID_FILE_PRINT_PREVIEW = 57609,
        ID_FILE_PRINT_SETUP = 57606,
        ID_INDICATOR_POSITION = 59139,
        ID_INDICATOR_OVERWRITE = 59140,
        ID_CALL = 33029,
        ID_EDIT_COMMENT = 33114,

        // Monitoring and online commands (ldviewonline.cpp).
        ID_FORCE = 32895,
        ID_WRITE = 32966,
        ID_UNFORCE = 32896,
        ID_SET_ELEMENT = 33149,
        ID_FAST_MONITOR = 33208,
        ID_OPEN_TARGET = 33198,
        ID_UPDATE_PARAMS = 33220,
        ID_OPEN_FB_INSTANCE = 33224,
        ID_ASSIGN_VARIABLES = 33227,
        // Compare views: back to the compare trees (the compare window's), previous and next difference.
        ID_CLOSE_COMPARE = 33240,
        ID_PREV_DIFF = 33242,
        ID_NEXT_DIFF = 33243,
    };
    // Menus: the menu bar's additions while a ladder is active, the context menus when editing and when
    // monitoring.
    static constexpr int IDR_LD_MENU = 130;
    static constexpr int IDR_LD_CONTEXT_MENU = 209;
    static constexpr int IDR_LD_DEBUG_MENU = 224;
    static constexpr int kDragInterval = 100; // ms
    static constexpr int kMinZoomPercent = 50;
    static constexpr int kMaxZoomPercent = 200;
    static constexpr int kZoomStep = 25;

    CLDView();
    ~CLDView() override;

    CLDDoc* GetLDDoc() const;

    // Display (ldview.cpp).
    void OnInitialUpdate() override;
    void OnActivateView(bool activated) override;
    void OnUpdate(CView* sender, qint64 hint, QObject* hintObject) override;
    int GetZoom() const { return m_nZoom; }
    void UpdateScrollSizes();
    // rect in logical pixels of the whole ladder.
    void EnsureRectVisible(const QRect& rect, bool toTop);
    void UpdateLeftMargin();
    void UpdateFocusRect(bool withSelection);
    QRect GetCellRect(tagCoordinate cell, bool forMove) const;
    void ClearSelection();
    void RefreshLayout(bool locked);
    // After a compile: a unit that owns its model reads what the compiler left in its file, then margin,
    // scroll sizes and focus follow.
    void OnCompileFinished();
    // The main frame's compile messages (1124 and the margin message after a project compile).
    bool TakeCompileMessage(QEvent* event);
    // The logical rectangle the client area shows (origin = scroll position / zoom).
    QRect GetVisibleRect() const;
    const QRect& GetFocusRect() const { return m_rcFocus; }
    bool IsRangeSelected() const { return m_bRangeSel; }
    void SetCompare(bool compare) { m_bCompare = compare; }
    bool IsCompare() const { return m_bCompare; }
    // Compare views (ldcomparepanes.cpp): both partners move to the nearest marked element after
    // (forward) or before the cursor that either document has; false when there is none.
    bool StepToDifference(bool forward);
    int GetMonitorState() const { return m_nMonitorState; }

    // ILDDocView.
    QRect GetVisibleDocRect() const override { return GetVisibleRect(); }
    void RefreshView(bool full) override;
    bool GetCallParamKinds(const QString& unit, QList<uint32_t>& kinds) override;
    void SetZoom(int percent) override;
    void SetMonitorMode(bool on) override;
    bool CanDropInstruction(const QString& instruction, int x, int y) override;
    void DropInstruction(const QString& instruction, int x, int y) override;
    void InsertInstruction(const QString& instruction) override;
    void PrintPreview() override;
    void Print() override;

    // Monitoring (ldviewmonitor.cpp). A change of state marks every element for re-checking; leaving
    // monitoring also drops their operand records. The selection is cleared either way.
    void SetMonitorState(int state);

    // Tooltips (ldviewtooltip.cpp): the text for a window point; empty for no tip.
    QString GetToolTipText(const QPoint& windowPoint);

    // Online commands (ldviewonline.cpp).
    // The element at the cursor; null on an empty cell.
    CLDElementPtr GetCursorElement() const;
    // Mode 1 force, 2 write, 3 release the cursor element's operands through the set-element dialog;
    // 0 gives them to the main frame's modeless one. False when the element has no operands.
    bool OpenSetElementDialog(int mode);
    // Adds the cursor element's operands to the monitor table of the command (or the fast monitor).
    void AddToMonitorTable(int command);
    // 33198: the called unit at its instance, the cam table or cut parameters, or the instruction
    // dialog of the cursor element.
    void OpenCursorTarget();
    // 33220 on a box.
    void UpdateBoxParameters();
    // 33227: new variables for the open parameters of the cursor box; false when nothing was applied.
    bool AssignOpenParameters();

    // Cursor and editing (ldviewedit.cpp).
    tagCoordinate GetCursor() const { return m_cursor; }
    tagCoordinate GetSelectionEnd() const { return m_selEnd; }
    void SetFocusCell(tagCoordinate cell, bool refresh);
    void Refresh(bool recomputeFocus, bool scrollIntoView, bool rangeFlag);
    bool IsReadOnly() const;
    bool IsUnitLocked() const;
    bool CanEdit() const { return !IsReadOnly() && !IsUnitLocked(); }
    bool CanPlaceInRow() const;
    // The cells of the focus rectangle; false when it covers none.
    bool GetSelectedCells(int& firstRow, int& lastRow, int& firstCol, int& lastCol) const;
    bool SelectionHasElements() const;
    void DeleteSelection();
    void DeleteRows();
    void InsertRows();
    void SelectAll();
    void UndoRedo(bool redo);
    void FoldAll(bool unfold);
    void UpdateNoteList(int treeFlag, int mode);
    // A rows per page for the page keys.
    int PageRows() const;
    // The drag timer runs while a drag left the window.
    bool IsDragTimerActive() const { return m_dragTimer.isActive(); }
    // One tick of the drag timer (what the timer does every kDragInterval ms).
    void OnDragTimer();

    // Commands (ldviewcommands.cpp).
    // The command a key of the view's accelerator table stands for; 0 for none.
    static int AcceleratorCommand(int key, Qt::KeyboardModifiers modifiers);
    // Opens the operand wizard for one of the contact and coil commands.
    void OpenOperandWizard(int commandId);
    // The instruction dialog at the cursor (mode 0 every group, else the compare contacts) with an initial
    // IL line; true when it placed something.
    bool OpenInstructionDialog(int mode, const QString& line);
    // The block comment dialog: a new comment row at the cursor, or the text of the given comment.
    bool OpenBlockCommentDialog(const CLDElementPtr& comment = nullptr);
    // A line, INV, EU or ED at the cursor; insert places it in insert mode whatever the frame's mode.
    bool PlaceSimpleElement(int kind, bool insert = false);

    // Typed instruction input, completion and instruction placement (ldviewinput.cpp).
    // Opens the typed input for the text: under the cursor cell, or at the rectangle (logical pixels) or the
    // pointer with atRect; operandIndex > 0 of an instruction box edits that operand alone.
    void ShowManualInput(bool show, const QString& text, int kind, int operandIndex, bool atRect,
                         const QRect& rect = {});
    void CloseManualInput();
    CLDManualInputDlg* GetManualInput() const;
    // The input closes and the CALL dialog opens on the typed CALL line (empty: a new call).
    void OpenCallFromInput(const QString& text = {});
    // After the document placed a line: cursor, scroll sizes and focus follow.
    void AfterInputPlaced();
    void UpdateCompletionList(const QString& text, bool isMnemonic);
    void CloseCompletionList();
    // Sends the list's selection to the input and closes the list; false when no list is open.
    bool SendCompletionSelection();
    void MoveCompletionSelection(bool up);
    CLDFindElemDlg* GetCompletionList() const { return m_pFindElem; }
    void ShowInstructionInfo(const QString& name, int operandIndex, bool isCall);
    void CloseInstructionInfo();
    CLDInsInfoDlg* GetInstructionInfo() const { return m_pInsInfo; }
    bool GetOperandInfo(const QString& name, bool isCall, LDOperandInfo& info) const;
    // The element kind of a mnemonic; 9999 when the model does not know it.
    int LookupInstructionKind(const QString& name) const;
    // Opens the dialog of an instruction's kind at the cursor (atCursor) or at the drop point.
    bool PlaceInstruction(const QString& name, const QPoint& screenPoint, bool atCursor);
    bool DragOverInstruction(const QString& name, const QPoint& screenPoint);
    // The CALL dialog on a CALL text (empty for a new call) with the element's parameter names.
    bool OpenCallDialog(const QString& text, const QStringList& paramNames = {});
    // The operand comment dialog of the element at the cursor.
    bool OpenOperandCommentDialog();
    // The screen area the typed input must stay in; tests set their own.
    using ScreenGeometry = std::function<QRect(const QWidget*)>;
    static void SetScreenGeometry(ScreenGeometry geometry);

    // Clipboard and printing (ldviewprint.cpp).
    void Copy();
    void Cut();
    void Paste();
    static bool ClipboardHasLadder();
    // Paginates the ladder for the printer; false (nothing to print) without one.
    bool PreparePrinting(QPrinter* printer);
    bool PrintTo(QPrinter* printer);
    int GetPrintPageCount() const;
    const LDPrintLayout* GetPrintLayout() const { return m_pPrint.get(); }

    // Find (ldviewfind.cpp).
    QString GetInitialFindText() const;
    bool FindNext(const QString& text, bool down, bool matchCase, bool wholeWord, bool silent,
                  bool includeCurrent = false);
    bool ReplaceNext(const QString& text, const QString& replacement, bool down, bool matchCase,
                     bool wholeWord, bool silent, bool includeCurrent = false);
    int ReplaceAll(const QString& text, const QString& replacement, bool matchCase, bool wholeWord);
    int FindText(const QString& text, bool down, bool matchCase, bool wholeWord, const QString& file,
                 bool report);
    bool GotoRow(int row);
    // A request of the find and replace sheet; 1.
    int OnFindReplaceRequest(int request, const FindSheetRequest& texts);
    bool FindSilently(const FindSheetRequest& request) override;
    bool ReplaceSilently(const FindSheetRequest& request) override;
    // A find hit or a message: the cursor goes to cell (p1 row, p2 column).
    void GotoPosition(int p1, int p2, int p3, int p4) override;

protected:
    void OnDraw(QPainter& painter) override;
    void OnScroll() override;
    void OnZoomWheel(int steps) override;
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void RegisterCommands();
    void RegisterInputCommands();
    // The element comment lines of every ladder and chart: none, on or off, four.
    void SetCommentLines(int command);
    // The typed-input messages 1441 and 1442; true when the event was one.
    bool HandleInputMessage(QEvent* event);
    // A letter typed on an editable cell opens the typed input; true when it did.
    bool TypeIntoInput(const QKeyEvent* event);
    // Keys that reach the view while its typed input is open go on to the input's field; true when taken.
    bool ForwardKeyToInput(QEvent* event);
    void OnSymbolPicked(const QString& symbol);

    // The view's keys win over the frame's shortcuts while it has the focus.
    static bool TakeShortcutOverride(QEvent* event);

    void RegisterOnlineCommands();
    // While monitoring: the operand under the cursor to the set-element dialog, else 33198.
    void OnMonitorDoubleClick();
    // The view's tooltips: 300 ms after the pointer rests, 30 s shown, gone when it moves.
    void InstallToolTips();
    void ShowOnlineHelp();
    bool OpenCallTarget(const CLDElementPtr& elem);
    void ShowCamTable(const CLDElementPtr& elem);
    void OpenCutDialog(const CLDElementPtr& elem, int code);
    // The instruction text checked by the IL verifier and placed over the cursor element.
    bool ApplyInstructionText(const QString& text);
    void DrawMargin(QPainter& painter, const QRect& visible, bool printer) const;
    void DrawLockedNotice(QPainter& painter, const QRect& visible) const;
    void DrawFocus(QPainter& painter, const QRect& visible) const;
    // A window point in logical pixels of the ladder (scroll and zoom removed).
    QPoint ToLogical(const QPoint& point) const;
    // The cell under a logical point (x without the margin).
    tagCoordinate CellAt(const QPoint& logical) const;
    // The rectangle of rows and columns between two cells; whole rows when wholeRows.
    QRect RangeRect(tagCoordinate from, tagCoordinate to, bool wholeRows) const;
    void DragTo(const QPoint& windowPoint);
    void MoveByKey(int key, Qt::KeyboardModifiers modifiers);
    void ClickMargin(const QPoint& logical);
    void EditCell();
    void PostMonitorChanged() const;
    void UpdateStatusPane() const;
    bool StepCell(tagCoordinate& cell, bool down, bool silent) const;

    int m_nZoom = 100;
    QRect m_rcFocus;
    QRect m_rcSelect;
    tagCoordinate m_cursor{-1, -1};
    tagCoordinate m_selStart{-1, -1};
    tagCoordinate m_selEnd{-1, -1};
    bool m_bRangeSel = false;
    int m_nMonitorState = 0;
    bool m_bCompare = false;
    bool m_bCapture = false;
    QPoint m_lastPointer;
    QTimer m_dragTimer;
    mutable QRect m_rcHasElemsFor;
    mutable bool m_bHasElems = false;
    std::unique_ptr<LDPrintLayout> m_pPrint;
    QPointer<CLDManualInputDlg> m_pInput;
    CLDFindElemDlg* m_pFindElem = nullptr;
    CLDInsInfoDlg* m_pInsInfo = nullptr;
};

// Registers the ladder view's class, so that a ladder unit opens in a child frame, and the paste question.
void RegisterLadderView();
// The context menus of an edited (209) and of a monitored ladder (224).
void RegisterLadderContextMenu();
void RegisterLadderDebugMenu();
// The additions of the ladder's menu bar (130), shown while a ladder view is active.
void RegisterLadderMenuBar();
// Registers the two ladder views of the project compare's detail view.
void RegisterLadderComparePanes();
