#pragma once
// A read-only view of an SFC chart: the elements drawn on their grid, scrolled, with live step values while
// monitoring. It lets an SFC unit open in a window of its own; the editing chart view registers under the
// same class name and takes its place.

#include "ladrion/editors/sfcdocview.h"

#include "baslet/sfc/sfcelemmap.h"
#include "platform/widgets/view.h"

class CSFCDoc;
class QScrollArea;

class CSFCChartPreview : public CView, public ISFCDocView {
    Q_OBJECT
public:
    explicit CSFCChartPreview(QWidget* parent = nullptr);

    CSFCDoc* GetSFCDoc() const;
    void OnInitialUpdate() override;
    void OnUpdate(CView* sender, qint64 hint, QObject* hintObject) override;

    void GotoPosition(int row, int col, int innerRow, int innerCol) override;
    void SetCursorCell(int row, int col) override;
    void InsertElementByKind(int) override {}
    void DropElementAt(const QPoint&, int) override {}
    bool TrackDropPoint(const QPoint&) override { return false; }
    int GetMonitorMode() const override { return m_nMonitorMode; }
    void SetMonitorMode(int mode) override;
    void UpdateExtents() override;
    void ApplyZoomSetting() override {}
    const CSFCElemMap* GetVisibleElements() const override { return &m_visible; }
    void RedrawChart() override;
    void PrintPreview() override {}
    void Print() override {}

private:
    class Canvas;
    // The elements inside the scrolled area, kept for the monitor feed.
    void UpdateVisibleElements();

    QScrollArea* m_pScroll;
    Canvas* m_pCanvas;
    CSFCElemMap m_visible;
    int m_nMonitorMode = 0;
    tagCoordinate m_cursor{0, 0};
};
