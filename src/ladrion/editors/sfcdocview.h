#pragma once
// What the SFC document asks of the chart view that shows it. The document finds its view as the first of
// its views that offers this interface; without one the document still edits, finds and saves its chart.

#include <QPoint>

class CSFCElemMap;

class ISFCDocView {
public:
    // Moves the chart cursor to the cell; innerRow and innerCol (-1 for none) name a cell of the
    // element's inner ladder that a search found.
    virtual void GotoPosition(int row, int col, int innerRow, int innerCol) = 0;
    // The cursor cell, without scrolling or selecting.
    virtual void SetCursorCell(int row, int col) = 0;
    // Places a new element of the palette's kind (0 initial step ... 5 reset) at the cursor, or at the
    // screen point of a drop.
    virtual void InsertElementByKind(int kind) = 0;
    virtual void DropElementAt(const QPoint& screenPoint, int kind) = 0;
    // Whether a palette element may be dropped at the screen point.
    virtual bool TrackDropPoint(const QPoint& screenPoint) = 0;
    // 1 while the chart shows live values, else 0.
    virtual int GetMonitorMode() const = 0;
    virtual void SetMonitorMode(int mode) = 0;
    // The chart's size or the cell height changed: scroll sizes follow.
    virtual void UpdateExtents() = 0;
    // The zoom setting changed.
    virtual void ApplyZoomSetting() = 0;
    // The elements inside the visible area, kept by the view as it scrolls; null before it has one.
    virtual const CSFCElemMap* GetVisibleElements() const = 0;
    // Paints the chart again.
    virtual void RedrawChart() = 0;
    virtual void PrintPreview() = 0;
    virtual void Print() = 0;

protected:
    ~ISFCDocView() = default;
};
