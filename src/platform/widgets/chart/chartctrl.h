#pragma once
// The chart window: four axis slots, series and cursors by id, legend and title, all drawn into an
// off-screen image that painting only copies. A left drag pans (the bottom axis may refuse), a right
// drag zooms to a rectangle and a drag up or left undoes the zoom; level markers at the left of the plot
// are dragged to move a series; cursors take presses first. Owners are told through callbacks with a
// context value and through a mouse listener.

#include "platform/widgets/chart/chartdefs.h"
#include "platform/widgets/chart/chartmouselistener.h"

#include <QColor>
#include <QImage>
#include <QWidget>

#include <map>
#include <memory>
#include <vector>

class CChartAxis;
class CChartCursor;
class CChartLegend;
class CChartLineSerie;
class CChartPointsSerie;
class CChartSerie;
class CChartStandardAxis;
class CChartTitle;

class CChartCtrl : public QWidget {
    Q_OBJECT

public:
    enum AxisPosition { LeftAxis = 0, BottomAxis = 1, RightAxis = 2, TopAxis = 3 };

    explicit CChartCtrl(QWidget* parent = nullptr);
    ~CChartCtrl() override;

    // Places the chart in its parent (a dialog keeps the control id as the object name) and draws it.
    bool Create(QWidget* parent, const QRect& rect, int controlId);

    // The chart owns the axis; an axis already at that position is deleted.
    void AttachCustomAxis(CChartAxis* axis, int position);
    CChartStandardAxis* CreateStandardAxis(int position);
    CChartAxis* GetAxis(int position) const;
    CChartAxis* GetLeftAxis() const { return GetAxis(LeftAxis); }
    CChartAxis* GetBottomAxis() const { return GetAxis(BottomAxis); }
    CChartAxis* GetRightAxis() const { return GetAxis(RightAxis); }
    CChartAxis* GetTopAxis() const { return GetAxis(TopAxis); }

    CChartLineSerie* CreateLineSerie(bool secondaryHorizontal = false, bool secondaryVertical = false);
    CChartPointsSerie* CreatePointsSerie(bool secondaryHorizontal = false, bool secondaryVertical = false);
    CChartSerie* GetSerie(unsigned id) const;
    void RemoveSerie(unsigned id);
    void RemoveAllSeries();
    std::size_t GetSeriesCount() const { return m_series.size(); }

    // The chart owns the cursor.
    void AttachCustomCursor(CChartCursor* cursor);
    void RemoveCursor(unsigned id);

    CChartLegend* GetLegend() const { return m_pLegend.get(); }
    CChartTitle* GetTitle() const { return m_pTitle.get(); }

    // Draws into the off-screen image and invalidates; while refreshing is disabled only marks a refresh
    // as pending.
    void RefreshCtrl();
    // Counted: false down, true up; back above 0 a pending refresh is drawn at once, or, when only points
    // were added meanwhile, just those points.
    void EnableRefresh(bool enable);
    void RefreshAxisScrollState();
    // Moves x onto the nearest point of the first visible series that finds one.
    bool SnapToSeriePoint(int& screenX) const;
    void UndoPanZoom();

    const CChartRect& GetPlottingRect() const { return m_plottingRect; }
    // Writes the chart as it shows, cursors included, to an image file of the kind the name ends in.
    bool SaveAsImage(const QString& path);

    void SetCallbackContext(quintptr context) { m_callbackContext = context; }
    void SetViewChangedCallback(ChartCallback callback) { m_viewChanged = callback; }
    void SetMouseMoveCallback(ChartCallback callback) { m_mouseMoved = callback; }
    void SetPlotDblClickCallback(ChartCallback callback) { m_plotDblClick = callback; }

    // These only store; the caller refreshes when it wants the change shown at once.
    void SetZoomRectColor(const QColor& color) { m_zoomRectColor = color; }
    void SetZoomRectPenStyle(Qt::PenStyle style) { m_zoomRectPenStyle = style; }
    void SetBackColor(const QColor& color) { m_backColor = color; }
    QColor GetBackColor() const { return m_backColor; }
    void SetBackGradientEnabled(bool enabled) { m_bBackGradient = enabled; }
    void SetBackGradient(const QColor& top, const QColor& bottom);
    void SetBorderColor(const QColor& color) { m_borderColor = color; }
    void SetEdgeRaised(bool raised) { m_bEdgeRaised = raised; }
    void SetGraticuleVisible(bool visible) { m_bGraticule = visible; }
    void SetMouseTracking(bool enabled) { m_bTrackingEnabled = enabled; }
    void SetPointMarkers(bool markers) { m_bPointMarkers = markers; }
    bool GetPointMarkers() const { return m_bPointMarkers; }

    void SetPanEnabled(bool enabled) { m_bPanEnabled = enabled; }
    bool IsPanEnabled() const { return m_bPanEnabled; }
    void SetZoomEnabled(bool enabled) { m_bZoomEnabled = enabled; }
    bool IsZoomEnabled() const { return m_bZoomEnabled; }
    void ShowMouseCursor(bool visible) { m_bPointerVisible = visible; }
    void SetMouseListener(CChartMouseListener* listener) { m_pMouseListener = listener; }

    bool IsTrackingActive() const { return m_bTrackingActive; }
    QPoint GetLastMousePos() const { return m_lastMousePos; }
    // The series whose level marker is under the point, -1 for none.
    int HitTestLevelMarker(const QPoint& point) const;

    // Draws the points just added to a series onto the off-screen image.
    void DrawNewPoints(CChartSerie* serie);
    // Automatic axes follow their series; true when a range changed and the chart was drawn again.
    bool RefreshAutoAxes();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void DrawBackground(QPainter& painter, const QRect& client) const;
    void DrawChart(QPainter& painter, CChartRect rect);
    void LayoutAxes(QPainter& painter, CChartRect& area);
    void DrawGraticule(QPainter& painter) const;
    void DrawLevelMarkers(QPainter& painter) const;
    // The marker's row for a series, false when it has none in the left axis range.
    bool LevelMarkerRow(const CChartSerie* serie, int& row) const;
    void AddSerie(CChartSerie* serie, bool secondaryHorizontal, bool secondaryVertical);
    void SendMouseEvent(CChartMouseListener::MouseEvent mouseEvent, const QPoint& point);
    void Notify(ChartCallback callback) const;

    void OnLButtonDown(const QPoint& point);
    void OnLButtonUp(const QPoint& point);
    void OnRButtonDown(const QPoint& point);
    void OnRButtonUp(const QPoint& point);
    void OnMouseMove(const QPoint& point);
    void PanMove(const QPoint& point);
    void DragLevelMarker(const QPoint& point);

    std::unique_ptr<CChartAxis> m_axes[4];
    std::map<unsigned, std::unique_ptr<CChartSerie>> m_series;
    std::map<unsigned, std::unique_ptr<CChartCursor>> m_cursors;
    std::unique_ptr<CChartLegend> m_pLegend;
    std::unique_ptr<CChartTitle> m_pTitle;

    CChartRect m_plottingRect;
    int m_axisMargins[4] = {0, 0, 0, 0};
    QImage m_image;
    int m_nRefreshCounter = 1;
    bool m_bPendingRefresh = false;
    std::vector<unsigned> m_pendingNewPoints; // series with points added while refreshing was off
    bool m_bFirstPaint = true;

    QColor m_backColor;
    bool m_bBackGradient = false;
    QColor m_gradientTop = QColor(255, 255, 255);
    QColor m_gradientBottom = QColor(200, 200, 200);
    QColor m_borderColor = QColor(0, 0, 0);
    bool m_bEdgeRaised = true;

    bool m_bPanEnabled = true;
    bool m_bZoomEnabled = true;
    QColor m_zoomRectColor = QColor(255, 255, 255);
    Qt::PenStyle m_zoomRectPenStyle = Qt::DashLine;
    bool m_bPointerVisible = true;
    bool m_bGraticule = false;
    bool m_bPointMarkers = false;
    CChartMouseListener* m_pMouseListener = nullptr;

    int m_nSelectedMarker = -1;
    bool m_bLMouseDown = false;
    QPoint m_panAnchor;
    QPoint m_bottomPanAnchor;
    bool m_bRMouseDown = false;
    QPoint m_zoomStart;
    QPoint m_zoomEnd;

    quintptr m_callbackContext = 0;
    ChartCallback m_viewChanged = nullptr;
    ChartCallback m_mouseMoved = nullptr;
    ChartCallback m_plotDblClick = nullptr;

    bool m_bTrackingEnabled = false;
    bool m_bTrackingActive = false;
    QPoint m_lastMousePos;
};
