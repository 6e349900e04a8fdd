#pragma once
// The series base of the chart: identity, visibility, colour, the two axes it is bound to, the level
// marker and the vertical offset and scale applied when it is drawn.

#include "platform/widgets/chart/chartdefs.h"

#include <QColor>
#include <QPoint>
#include <QString>

#include <cstddef>

class QPainter;
class CChartAxis;
class CChartCtrl;
class CChartSerie;

// Told of mouse events on the points of one series.
class CChartSeriesMouseListener {
public:
    virtual ~CChartSeriesMouseListener() = default;
    // Returns true when it took the event.
    virtual bool OnMouseEventSeries(int mouseEvent, const QPoint& point, CChartSerie* serie,
                                    std::size_t pointIndex) = 0;
};

class CChartSerie {
public:
    virtual ~CChartSerie() = default;
    CChartSerie(const CChartSerie&) = delete;
    CChartSerie& operator=(const CChartSerie&) = delete;

    unsigned GetSerieId() const { return m_uSerieId; }
    CChartCtrl* GetParent() const { return m_pParent; }
    CChartAxis* GetHorizontalAxis() const { return m_pHorizontalAxis; }
    CChartAxis* GetVerticalAxis() const { return m_pVerticalAxis; }

    void SetVisible(bool visible);
    bool IsVisible() const { return m_bIsVisible; }
    void SetColor(const QColor& color);
    QColor GetColor() const { return m_color; }
    // The series' entry in the legend.
    void SetName(const QString& name);
    QString GetName() const { return m_strName; }

    // x through the horizontal axis; y scaled and offset, then through the vertical axis.
    QPoint ValueToScreen(double x, double y) const;
    double TransformY(double y) const { return m_dScale * y + m_dOffset + m_dExtraOffset; }

    virtual void DrawAll(QPainter& painter) = 0;
    // Draws what was added since the last drawing.
    virtual void Draw(QPainter& painter) = 0;
    // False when new points cannot be drawn on their own and the whole chart must be drawn again.
    virtual bool CanDrawNewPoints() const { return true; }
    virtual void DrawLabels(QPainter&) {}
    virtual void DrawLegendSymbol(QPainter& painter, const QRect& box) const;

    // Ranges of the drawn values (y scaled and offset); false without points.
    virtual bool GetSerieXMinMax(double& minimum, double& maximum) const = 0;
    virtual bool GetSerieYMinMax(double& minimum, double& maximum) const = 0;
    // The y range of the points whose x lies between xMin and xMax.
    virtual bool GetSerieYScreenMinMax(double xMin, double xMax, double& minimum, double& maximum) const = 0;
    virtual bool IsPointOnSerie(const QPoint& screen, std::size_t& index) const = 0;

    void SetMouseListener(CChartSeriesMouseListener* listener) { m_pMouseListener = listener; }
    // Passes the event to the listener when it falls on a point; true when taken.
    bool OnMouseEvent(int mouseEvent, const QPoint& point);

    // Written and read directly by the owner.
    bool m_bLevelMarker = false; // the chart draws a draggable marker at the series' level
    double m_dOffset = 0.0;      // the level: added to every value drawn
    double m_dExtraOffset = 0.0;
    double m_dScale = 1.0;
    int m_nChannelIndex = 0;      // the marker shows it + 1
    int m_bBitChannel = 0;        // drawn as steps
    double m_dTriggerMark = -1.0; // x of the trigger line, below 0 for none

protected:
    explicit CChartSerie(CChartCtrl* parent);
    void RefreshParent() const;

private:
    friend class CChartCtrl;

    CChartCtrl* m_pParent;
    CChartAxis* m_pHorizontalAxis = nullptr;
    CChartAxis* m_pVerticalAxis = nullptr;
    unsigned m_uSerieId;
    bool m_bIsVisible = true;
    QColor m_color = QColor(0, 0, 0);
    QString m_strName;
    CChartSeriesMouseListener* m_pMouseListener = nullptr;
};
