#pragma once
// The axis base of the chart: range, automatic modes, screen <-> value conversion, layout beside the
// plot, drawing of the line, ticks, labels, title and grid, and the pan, zoom and scroll operations that
// the chart calls. Tick placement and labels are left to the derived axes.

#include "platform/widgets/chart/chartdefs.h"

#include <QColor>
#include <QString>

#include <memory>
#include <vector>

class QPainter;
class CChartCtrl;
class CChartSerie;
class CChartScrollBar;

class CChartAxis {
public:
    enum EAxisAutoModes { NotAutomatic, FullAutomatic, ScreenAutomatic };

    CChartAxis();
    virtual ~CChartAxis();
    CChartAxis(const CChartAxis&) = delete;
    CChartAxis& operator=(const CChartAxis&) = delete;

    // The operations a derived axis replaces.
    virtual void SetMinMax(double minimum, double maximum);
    virtual double GetFirstTickValue() const = 0;
    // The tick after current; false when there is none.
    virtual bool GetNextTickValue(double current, double& next) const = 0;
    virtual double GetTickPos(double value) const { return ValueToScreenLinear(value); }
    // The screen position of a value on a discrete axis: the centre of its division.
    virtual double ValueToScreenDiscrete(double value) const = 0;
    virtual QString GetTickLabel(double value) const = 0;
    virtual void RefreshTickIncrement() {}
    virtual void RefreshFirstTick() {}
    // Scroll bar geometry in steps of a tenth of the visible width: steps past the page, and where the
    // visible range starts.
    virtual void GetScrollbarSteps(int& steps, int& position) const;
    virtual void SetAxisToScrollStep(int previousStep, int currentStep, bool scrollInverted);
    virtual bool IsPanAllowed(int screenFrom, int screenTo) const;
    virtual void PanAxis(int screenFrom, int screenTo);
    virtual void SetZoomMinMax(double minimum, double maximum);
    virtual void UndoZoom();

    void GetMinMax(double& minimum, double& maximum) const {
        minimum = m_dMinValue;
        maximum = m_dMaxValue;
    }
    double GetMinValue() const { return m_dMinValue; }
    double GetMaxValue() const { return m_dMaxValue; }

    void SetAutomatic(bool automatic) { SetAutomaticMode(automatic ? FullAutomatic : NotAutomatic); }
    bool IsAutomatic() const { return m_autoMode != NotAutomatic; }
    void SetAutomaticMode(EAxisAutoModes mode);
    EAxisAutoModes GetAutomaticMode() const { return m_autoMode; }

    // A manual increment also sets the label decimals to the decimal places of the increment.
    void SetTickIncrement(bool automatic, double increment);
    double GetTickIncrement() const { return m_dTickIncrement; }
    bool IsTickIncrementAutomatic() const { return m_bAutoTicks; }
    void SetDecimals(int decimals) { m_nDecimals = decimals; }
    int GetDecimals() const { return m_nDecimals; }

    void SetInverted(bool inverted);
    bool IsInverted() const { return m_bIsInverted; }
    void SetDiscrete(bool discrete);
    bool IsDiscrete() const { return m_bDiscrete; }
    bool IsHorizontal() const { return m_bIsHorizontal; }
    bool IsSecondary() const { return m_bIsSecondary; }

    void SetVisible(bool visible);
    bool IsVisible() const { return m_bIsVisible; }
    void SetAxisColor(const QColor& color);
    void SetTextColor(const QColor& color);
    QColor GetTextColor() const { return m_textColor; }
    void SetTitle(const QString& title);
    QString GetTitle() const { return m_strTitle; }
    void SetTitleColor(const QColor& color);
    void SetGridVisible(bool visible);
    bool IsGridVisible() const { return m_bGridVisible; }
    void SetGridColor(const QColor& color);

    // The scroll bar along the axis: off by default; auto-hidden bars show while the mouse is over them.
    void EnableScrollBar(bool enabled);
    void SetAutoHideScrollBar(bool autoHide);
    CChartScrollBar* GetScrollBar() const { return m_pScrollBar.get(); }

    double ScreenToValue(int screen) const;
    // Linear, or the division centre on a discrete axis.
    double ValueToScreen(double value) const;
    double ValueToScreenLinear(double value) const;
    // Pixels of the plot the axis spans, set by the chart's layout.
    int GetStartPos() const { return m_nStartPos; }
    int GetEndPos() const { return m_nEndPos; }

    CChartCtrl* GetParent() const { return m_pParent; }
    const std::vector<CChartSerie*>& GetSeries() const { return m_series; }

protected:
    // Asks the chart to draw again (nothing before the axis is attached).
    void RefreshParent() const;
    // Fixed-point text with the given decimals; a value that rounds to zero never reads "-0".
    static QString FixedPointLabel(double value, int decimals);
    // The decimal places the step has, at most limit: what labels one step apart need to differ.
    static int StepDecimals(double step, int limit);

    double m_dMinValue = 0.0;
    double m_dMaxValue = 10.0;
    double m_dTickIncrement = 1.0;
    bool m_bAutoTicks = true;
    int m_nDecimals = 0;

private:
    friend class CChartCtrl;
    friend class CChartScrollBar;

    void Attach(CChartCtrl* parent, int position);
    void RegisterSerie(CChartSerie* serie);
    void UnregisterSerie(CChartSerie* serie);
    // The range of the registered series on this axis (only the points visible on the other axis when
    // visibleOnly); false when they hold no point.
    bool GetSeriesRange(double& minimum, double& maximum, bool visibleOnly) const;
    // Recomputes an automatic range; true when it changed.
    bool RefreshAutoAxis();
    void SetPixelSpan(int start, int end);
    // Pixels the axis takes beside the plot for its ticks, labels and title.
    int GetMargin(const QPainter& painter) const;
    // Pixels the label of the maximum of a horizontal axis reaches past the plot's right edge.
    int GetLabelOverhang(const QPainter& painter) const;
    void Draw(QPainter& painter, const CChartRect& plot) const;
    void DrawGrid(QPainter& painter, const CChartRect& plot) const;
    // The area beside the plot the axis draws in, for the mouse listener.
    CChartRect GetAxisRect(const CChartRect& plot, int margin) const;
    void RefreshScrollBar();
    // Leaves zoom and automatic modes before a pan, zoom or scroll changes the range by hand.
    void LeaveAutomatic();

    CChartCtrl* m_pParent = nullptr;
    bool m_bIsHorizontal = true;
    bool m_bIsSecondary = false;
    bool m_bIsInverted = false;
    bool m_bDiscrete = false;
    bool m_bIsVisible = true;
    EAxisAutoModes m_autoMode = NotAutomatic;
    QColor m_axisColor = QColor(0, 0, 0);
    QColor m_textColor = QColor(0, 0, 0);
    QString m_strTitle;
    QColor m_titleColor = QColor(0, 0, 0);
    bool m_bGridVisible = true;
    QColor m_gridColor = QColor(128, 128, 128);
    int m_nStartPos = 0;
    int m_nEndPos = 0;
    int m_nMargin = 0;
    bool m_bZoomed = false;
    double m_dUnzoomMin = 0.0;
    double m_dUnzoomMax = 0.0;
    EAxisAutoModes m_unzoomMode = NotAutomatic;
    bool m_bScrollBarEnabled = false;
    bool m_bAutoHideScrollBar = true;
    std::unique_ptr<CChartScrollBar> m_pScrollBar;
    std::vector<CChartSerie*> m_series;
};
