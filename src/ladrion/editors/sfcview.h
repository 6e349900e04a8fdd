#pragma once
// The chart view of an SFC unit: the chart's elements on their dotted grid at the user's zoom, a cell
// cursor and a rectangular selection moved by mouse and keys, tooltips with an element's address and
// comment, live step values while monitoring, and the SFC menu's commands through the document.
// Split: display, cursor, selection and mouse (sfcview.cpp), the command table and keys
// (sfcviewcommands.cpp), element edits (sfcviewedit.cpp), clipboard and printing (sfcviewprint.cpp),
// find (sfcviewfind.cpp), monitor commands (sfcviewmonitor.cpp).

#include "ladrion/editors/sfcdocview.h"
#include "ladrion/editors/sfcgeometry.h"
#include "ladrion/editors/sfcprint.h"
#include "ladrion/editors/zoomview.h"
#include "ladrion/shell/findsheet.h"
#include "ladrion/shell/positionview.h"

#include "baslet/sfc/sfcelemlist.h"
#include "baslet/sfc/sfcelemmap.h"

#include <QPoint>
#include <QRect>
#include <QTimer>

#include <memory>

class CSFCDoc;
class QPrinter;

// The document and the application name a chart position in two orders of the same four numbers; each
// order reaches GotoCell (chart cell, then the cell of the element's inner ladder, -1 for none).
class CSFCDocViewTarget : public ISFCDocView {
public:
    void GotoPosition(int row, int col, int innerRow, int innerCol) final {
        GotoCell(row, col, innerRow, innerCol);
    }
    virtual void GotoCell(int row, int col, int innerRow, int innerCol) = 0;

protected:
    ~CSFCDocViewTarget() = default;
};

// Find hits and messages: inner cell (p1, p2), then chart cell (p3, p4).
class CSFCPositionTarget : public CPositionView {
public:
    void GotoPosition(int p1, int p2, int p3, int p4) final { GotoCell(p3, p4, p1, p2); }
    virtual void GotoCell(int row, int col, int innerRow, int innerCol) = 0;
};

class CSFCView : public CZoomView,
                 public CSFCDocViewTarget,
                 public CSFCPositionTarget,
                 public IFindSheetView {
    Q_OBJECT
public:
    enum : int {
        ID_INSERT_LAD = 32853,
        ID_INSERT_INIT_STEP = 32845,
        ID_INSERT_STEP = 32846,
        ID_INSERT_TRANS = 32847,
        ID_INSERT_JUMP = 32848,
        ID_INSERT_RESET = 32947,
        ID_SELECTIVE_DIVERGENCE = 32849,
        ID_SELECTIVE_CONVERGENCE = 32850,
        ID_SIMULTANEOUS_DIVERGENCE = 32851,
        ID_SIMULTANEOUS_CONVERGENCE = 32852,
        ID_HLINE = 32948,
        ID_VLINE = 32949,
        ID_CORNER_DOWN = 32951,
        ID_CORNER_UP = 32950,
        ID_OPEN_BLOCK = 32953,
        ID_EDIT_ELEMENT = 32952,
        ID_EDIT_ELEMENT_MENU = 33187,
        ID_EDIT_UNDO = 57643,
        ID_EDIT_REDO = 57644,
        ID_EDIT_CUT = 57635,
        ID_EDIT_COPY = 57634,
        ID_EDIT_PASTE = 57637,
        ID_EDIT_CLEAR = 57632,
        ID_EDIT_SELECT_ALL = 57642,
        ID_EDIT_FIND = 57636,
        ID_EDIT_REPLACE = 57641,
        ID_EDIT_GOTO = 32866,
        ID_INSERT_ROW = 32864,
        ID_DELETE_ROWS = 32865,
        ID_FILE_PRINT = 57607,
        ID_FILE_PRINT_DIRECT = 57608,
        ID_FILE_PRINT_PREVIEW = 57609,
        ID_COMMENT_LINES = 33124,
        ID_WRITE = 32966,
        ID_FORCE = 32895,
        ID_UNFORCE = 32896,
        ID_UNFORCE_ALL = 32897,
        ID_FORCED_LIST = 32898,
        ID_CURSOR_DOWN = 32955,
        ID_CURSOR_UP = 32956,
        ID_CURSOR_LEFT = 32957,
        ID_CURSOR_RIGHT = 32958,
        ID_CURSOR_HOME = 33042,
        ID_CURSOR_END = 33043,
        ID_CURSOR_FIRST = 33044,
        ID_CURSOR_LAST = 33045,
        ID_INDICATOR_POSITION = 59139,
        ID_INDICATOR_OVERWRITE = 59140,
    };
    static constexpr int kScrollInterval = 100; // ms
    static constexpr int kTooltipWidth = 250;   // pixels
    static constexpr int kTooltipLength = 79;   // characters

    CSFCView();
    ~CSFCView() override;

    CSFCDoc* GetSFCDoc() const;

    // Display (sfcview.cpp).
    void OnInitialUpdate() override;
    void OnUpdate(CView* sender, qint64 hint, QObject* hintObject) override;
    void OnActivateView(bool activated) override;
    const sfcgrid::Metrics& GetGrid() const { return m_grid; }
    tagCoordinate GetCursor() const { return tagCoordinate(m_nCursorRow, m_nCursorCol); }
    const QRect& GetSelectionRect() const { return m_rcSelect; }
    const CSFCElemList& GetSelection() const { return m_selection; }
    CSFCElemPtr GetSelectedElement() const;
    bool IsUnitLocked() const;
    bool CanEdit() const;
    void UpdateExtents(bool resetCursor);
    void SetCursorByKey(uint32_t key);
    bool SetSelectionRect(const QRect& rect);
    void SelectInRect(const QRect& rect);
    void EnsureRectVisible(const QRect& rect);
    // After a drag selection the commands act where the drag ended.
    void CollapseSelectionToClick();
    void NotifyVisibleChanged() const;
    // The tooltip of the cell under a window point; empty for none.
    QString TooltipTextAt(const QPoint& windowPoint) const;
    bool IsScrollTimerActive() const { return m_scrollTimer.isActive(); }
    // One tick of the auto-scroll timer: the drag again at the pointer's position.
    void OnScrollTimer();

    // ISFCDocView.
    // Ignores a negative cell; an inner cell other than (-1, -1) opens the element's ladder there.
    void GotoCell(int row, int col, int innerRow, int innerCol) override;
    void SetCursorCell(int row, int col) override;
    void InsertElementByKind(int kind) override;
    void DropElementAt(const QPoint& screenPoint, int kind) override;
    bool TrackDropPoint(const QPoint& screenPoint) override;
    int GetMonitorMode() const override { return m_nMonitorMode; }
    void SetMonitorMode(int mode) override;
    void UpdateExtents() override { UpdateExtents(false); }
    void ApplyZoomSetting() override;
    const CSFCElemMap* GetVisibleElements() const override { return &m_visible; }
    void RedrawChart() override { update(); }
    void PrintPreview() override;
    void Print() override;

    // Commands (sfcviewcommands.cpp).
    static int AcceleratorCommand(int key, Qt::KeyboardModifiers modifiers);

    // Edits (sfcviewedit.cpp).
    bool InsertSingle(int kind);
    bool InsertBranch(int command);
    bool InsertList(CSFCElemList& list);
    bool InsertOne(const CSFCElemPtr& elem, bool advance);
    bool CanDrawLine(int command) const;
    void DrawLine(int command);
    bool EditElement();
    void DeleteRows();
    void OpenLadderBlock();

    // Clipboard and printing (sfcviewprint.cpp).
    bool Copy();
    void Cut();
    bool Paste();
    void SelectAll();
    static bool ClipboardHasChart();
    // Lays the pages out for the printer; false without a usable printer.
    bool PreparePrinting(QPrinter* printer);
    // Prints every page of the printer's range; the number of pages printed.
    int PrintTo(QPrinter* printer);
    const SFCPrintLayout* GetPrintLayout() const { return m_pPrint.get(); }
    const QStringList& GetPrintHeader() const { return m_printHeader; }

    // Find (sfcviewfind.cpp). A request of the find sheet (message 1224).
    void OnFindReplaceRequest(int request, const FindSheetRequest& texts);
    bool FindSilently(const FindSheetRequest& request) override;
    bool ReplaceSilently(const FindSheetRequest& request) override;

    // Monitor commands (sfcviewmonitor.cpp).
    bool HasSelectedStep() const;
    void OpenSetElementDialog(int mode);
    void AddStepsToMonitorTable(int command);

protected:
    void OnDraw(QPainter& painter) override;
    void OnScroll() override;
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

private:
    void RegisterCommands();
    // The view's keys win over the frame's shortcuts while it has the focus.
    static bool TakeShortcutOverride(QEvent* event);
    void RegisterEditCommands();
    void RegisterMonitorCommands();
    void MoveCursorBy(int command);
    void PageCursor(bool down);
    void DrawGridDots(QPainter& painter, const QRect& visible) const;
    void DrawSelectionFrame(QPainter& painter) const;
    void DrawElements(QPainter& painter);
    void DrawLockedNotice(QPainter& painter) const;
    // The window point as a clamped logical point.
    QPoint ToClampedLogical(const QPoint& windowPoint) const;
    void DragTo(const QPoint& windowPoint);
    void UpdateStatusPanes() const;
    void ShowRefusal(const char* key) const;
    // The element a line command extends: the selected one, else the line left of the cursor.
    CSFCElemPtr LeftNeighbour() const;
    CSFCElemPtr ElementAt(int row, int col) const;
    // A step's comment goes to the global variable table under its address; the table file is saved.
    static void StoreStepComment(const QString& address, const QString& comment);
    // The insert command of a palette kind (0 initial step ... 5 reset); 0 for none.
    static int InsertCommandOfKind(int kind);
    // The grid key of the cursor cell.
    uint32_t CursorKey() const;

    sfcgrid::Metrics m_grid;
    QPoint m_downPoint{sfcgrid::kMargin, sfcgrid::kMargin};
    QPoint m_dragPoint{sfcgrid::kMargin, sfcgrid::kMargin};
    QPoint m_lastMousePoint;
    QRect m_rcSelect;
    QRect m_rcPrevSelect;
    int m_nMonitorMode = 0;
    int m_nCursorRow = 0;
    int m_nCursorCol = 0;
    CSFCElemMap m_visible;
    CSFCElemList m_selection;
    CSFCElemList m_toUnselect;
    QTimer m_scrollTimer;
    bool m_bCapture = false;
    std::unique_ptr<SFCPrintLayout> m_pPrint;
    QStringList m_printHeader;
};

// Registers the chart view under the SFC units' template and the SFC menus.
void RegisterSFCView();
