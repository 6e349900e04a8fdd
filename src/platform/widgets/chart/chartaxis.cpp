/*
 * Holds the value range of a chart axis, maps it to pixels and draws the axis and its grid from
 * that. Pan, scroll and zoom leave the automatic mode and then go through SetMinMax, which
 * refreshes the ticks and asks the chart to redraw. Automatic ranges come from the registered
 * series through RefreshAutoAxis, which reports a change and leaves the redraw to its caller. The
 * chart must set the pixel span before it measures or draws, and the tick values come from virtual
 * methods of the derived axes.
 */
#include "platform/widgets/chart/chartaxis.h"

#include "platform/widgets/chart/chartctrl.h"
#include "platform/widgets/chart/chartscrollbar.h"
#include "platform/widgets/chart/chartserie.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {
constexpr int kTickLength = 4;
constexpr int kLabelGap = 2;
// Guards the drawing against a step far too small for the range.
constexpr int kMaxTicks = 1000;
} // namespace

CChartAxis::CChartAxis() = default;
CChartAxis::~CChartAxis() = default;

void CChartAxis::Attach(CChartCtrl* parent, int position) {
    m_pParent = parent;
    // This relies on the numbering of the chart's positions: those of the primary axes must stay
    // below 2.
    m_bIsSecondary = position >= 2;
    m_bIsHorizontal = position == CChartCtrl::BottomAxis || position == CChartCtrl::TopAxis;
    m_pScrollBar = std::make_unique<CChartScrollBar>(this, parent);
}

void CChartAxis::RefreshParent() const {
    if (m_pParent)
        m_pParent->RefreshCtrl();
}

QString CChartAxis::FixedPointLabel(double value, int decimals) {
    QString text = QString::number(value, 'f', decimals);
    // With one decimal, -0.04 is formatted as "-0.0"; the text parses as zero, so the sign is
    // dropped. -0.06 gives "-0.1" and keeps it.
    if (text.startsWith(QLatin1Char('-')) && text.toDouble() == 0.0)
        text.remove(0, 1);
    return text;
}

int CChartAxis::StepDecimals(double step, int limit) {
    int decimals = 0;
    double scaled = std::fabs(step);
    // Multiplies by ten until the step is a whole number: 0.25 becomes 2.5, then 25, so two
    // decimals. The tolerance grows with the value to absorb rounding errors, and the limit ends
    // the loop for a step such as 1/3.
    while (decimals < limit && std::fabs(scaled - std::round(scaled)) > 1e-9 * std::max(1.0, scaled)) {
        scaled *= 10;
        ++decimals;
    }
    return decimals;
}

void CChartAxis::SetMinMax(double minimum, double maximum) {
    // A range that is not finite would leave nothing to draw against; keep the current one.
    if (!std::isfinite(minimum) || !std::isfinite(maximum))
        return;
    // Reversed limits are accepted and put in order. Equal ones pass as well, which is why the
    // conversions have to cope with a span of zero.
    if (maximum < minimum)
        std::swap(minimum, maximum);
    m_dMinValue = minimum;
    m_dMaxValue = maximum;
    RefreshTickIncrement();
    RefreshFirstTick();
    RefreshParent();
}

void CChartAxis::SetAutomaticMode(EAxisAutoModes mode) {
    m_autoMode = mode;
    // Switching to NotAutomatic keeps the current range and needs no redraw, as RefreshAutoAxis
    // then returns false.
    if (RefreshAutoAxis())
        RefreshParent();
}

void CChartAxis::SetTickIncrement(bool automatic, double increment) {
    m_bAutoTicks = automatic;
    if (!automatic) {
        m_dTickIncrement = increment;
        m_nDecimals = StepDecimals(increment, 10);
    }
    RefreshTickIncrement();
    RefreshFirstTick();
    RefreshParent();
}

void CChartAxis::SetInverted(bool inverted) {
    m_bIsInverted = inverted;
    RefreshParent();
}

void CChartAxis::SetDiscrete(bool discrete) {
    m_bDiscrete = discrete;
    RefreshParent();
}

void CChartAxis::SetVisible(bool visible) {
    m_bIsVisible = visible;
    RefreshParent();
}

void CChartAxis::SetAxisColor(const QColor& color) {
    m_axisColor = color;
    RefreshParent();
}

void CChartAxis::SetTextColor(const QColor& color) {
    m_textColor = color;
    RefreshParent();
}

void CChartAxis::SetTitle(const QString& title) {
    m_strTitle = title;
    RefreshParent();
}

void CChartAxis::SetTitleColor(const QColor& color) {
    m_titleColor = color;
    RefreshParent();
}

void CChartAxis::SetGridVisible(bool visible) {
    m_bGridVisible = visible;
    RefreshParent();
}

void CChartAxis::SetGridColor(const QColor& color) {
    m_gridColor = color;
    RefreshParent();
}

void CChartAxis::EnableScrollBar(bool enabled) {
    m_bScrollBarEnabled = enabled;
    RefreshScrollBar();
}

void CChartAxis::SetAutoHideScrollBar(bool autoHide) {
    m_bAutoHideScrollBar = autoHide;
    RefreshScrollBar();
}

void CChartAxis::RefreshScrollBar() {
    if (m_pScrollBar)
        m_pScrollBar->Refresh();
}

// For a vertical axis the chart passes the bottom as start and the top as end, so start is the
// larger number and values grow upwards.
void CChartAxis::SetPixelSpan(int start, int end) {
    m_nStartPos = start;
    m_nEndPos = end;
}

double CChartAxis::ValueToScreenLinear(double value) const {
    const double span = m_dMaxValue - m_dMinValue;
    // Avoids a division by zero: with an empty range each value lands on the start pixel.
    if (span == 0.0)
        return m_nStartPos;
    // Inverting only swaps the two ends. With the range 0 to 10 on pixels 100 to 300, the value
    // 2.5 lands on 150, or on 250 when inverted.
    const double start = m_bIsInverted ? m_nEndPos : m_nStartPos;
    const double end = m_bIsInverted ? m_nStartPos : m_nEndPos;
    return start + (value - m_dMinValue) / span * (end - start);
}

double CChartAxis::ValueToScreen(double value) const {
    return m_bDiscrete ? ValueToScreenDiscrete(value) : ValueToScreenLinear(value);
}

// The inverse of the linear conversion, on a discrete axis too. Before the first layout both ends
// are 0, and the minimum is returned instead of dividing by zero.
double CChartAxis::ScreenToValue(int screen) const {
    const double start = m_bIsInverted ? m_nEndPos : m_nStartPos;
    const double end = m_bIsInverted ? m_nStartPos : m_nEndPos;
    if (end == start)
        return m_dMinValue;
    return m_dMinValue + (screen - start) / (end - start) * (m_dMaxValue - m_dMinValue);
}

void CChartAxis::LeaveAutomatic() {
    m_autoMode = NotAutomatic;
}

void CChartAxis::GetScrollbarSteps(int& steps, int& position) const {
    steps = 0;
    position = 0;
    double low = m_dMinValue, high = m_dMaxValue;
    double seriesMin = 0.0, seriesMax = 0.0;
    // Takes in all points of the series, not only the visible ones, and joins them with the
    // current range, so the view lies inside the scrolled extent even when it was panned past the
    // data.
    if (GetSeriesRange(seriesMin, seriesMax, false)) {
        low = std::min(low, seriesMin);
        high = std::max(high, seriesMax);
    }
    const double stepSize = (m_dMaxValue - m_dMinValue) / 10;
    // A range wider than the largest double has no step to scroll by.
    if (stepSize <= 0.0 || !std::isfinite(stepSize))
        return;
    // With 20 to 30 visible and data from 0 to 100, a step is 1, the total 100, and the result 90
    // steps at position 20. The small subtraction keeps a rounding error from adding a step, and
    // the clamps come before the casts because a double too large for an int must not be
    // converted.
    const double total = std::ceil((high - low) / stepSize - 1e-9);
    steps = int(std::clamp(total - 10, 0.0, 1e6));
    position = int(std::clamp(std::round((m_dMinValue - low) / stepSize), 0.0, double(steps)));
}

void CChartAxis::SetAxisToScrollStep(int previousStep, int currentStep, bool scrollInverted) {
    // One step is a tenth of the visible width: going from step 20 to 23 with 20 to 30 visible
    // moves the range to 23 to 33.
    double delta = (m_dMaxValue - m_dMinValue) / 10 * (currentStep - previousStep);
    if (scrollInverted)
        delta = -delta;
    LeaveAutomatic();
    SetMinMax(m_dMinValue + delta, m_dMaxValue + delta);
}

bool CChartAxis::IsPanAllowed(int, int) const {
    return true;
}

void CChartAxis::PanAxis(int screenFrom, int screenTo) {
    // Both positions are converted with the old range, so the value grabbed stays under the mouse.
    // With 0 to 10 on pixels 100 to 300, a drag from 150 to 170 gives 2.5 - 3.5 = -1 and the range
    // -1 to 9, where pixel 170 shows 2.5.
    const double offset = ScreenToValue(screenFrom) - ScreenToValue(screenTo);
    LeaveAutomatic();
    SetMinMax(m_dMinValue + offset, m_dMaxValue + offset);
}

void CChartAxis::SetZoomMinMax(double minimum, double maximum) {
    // Only the first zoom saves the range and the mode, and it does so before LeaveAutomatic
    // overwrites the mode. Zooming in several times is therefore undone in one go.
    if (!m_bZoomed) {
        m_bZoomed = true;
        m_dUnzoomMin = m_dMinValue;
        m_dUnzoomMax = m_dMaxValue;
        m_unzoomMode = m_autoMode;
    }
    LeaveAutomatic();
    SetMinMax(minimum, maximum);
}

void CChartAxis::UndoZoom() {
    if (!m_bZoomed)
        return;
    m_bZoomed = false;
    m_autoMode = m_unzoomMode;
    SetMinMax(m_dUnzoomMin, m_dUnzoomMax);
    // Points added during the zoom may have widened an automatic range beyond the saved one. The
    // result is ignored, so this adds no redraw; UndoPanZoom holds drawing back until all axes are
    // done.
    RefreshAutoAxis();
}

void CChartAxis::RegisterSerie(CChartSerie* serie) {
    m_series.push_back(serie);
    RefreshAutoAxis();
}

void CChartAxis::UnregisterSerie(CChartSerie* serie) {
    // A serie that is not registered here is no error, which lets the chart call this on every
    // axis when it removes one.
    m_series.erase(std::remove(m_series.begin(), m_series.end(), serie), m_series.end());
    RefreshAutoAxis();
}

bool CChartAxis::GetSeriesRange(double& minimum, double& maximum, bool visibleOnly) const {
    bool found = false;
    for (const CChartSerie* serie : m_series) {
        double low = 0.0, high = 0.0;
        bool has = false;
        if (m_bIsHorizontal)
            has = serie->GetSerieXMinMax(low, high);
        else if (visibleOnly && serie->GetHorizontalAxis()) {
            // What is visible is decided by the serie's own horizontal axis, so series on the
            // bottom and the top axis can share one vertical axis.
            const CChartAxis* other = serie->GetHorizontalAxis();
            has = serie->GetSerieYScreenMinMax(other->GetMinValue(), other->GetMaxValue(), low, high);
        } else
            has = serie->GetSerieYMinMax(low, high);
        if (!has)
            continue;
        // The first serie with points sets both limits, so the caller's initial values do not
        // count: 5 to 8 and 3 to 6 give 3 to 8. Without any points the arguments stay untouched.
        minimum = found ? std::min(minimum, low) : low;
        maximum = found ? std::max(maximum, high) : high;
        found = true;
    }
    return found;
}

bool CChartAxis::RefreshAutoAxis() {
    if (m_autoMode == NotAutomatic)
        return false;
    // A vertical axis in screen mode follows only the points visible on the horizontal axis.
    double minimum = 0.0, maximum = 0.0;
    if (!GetSeriesRange(minimum, maximum, m_autoMode == ScreenAutomatic && !m_bIsHorizontal))
        return false;
    // Points that all have the value 5 would leave an empty range; it becomes 4 to 6.
    if (minimum == maximum) {
        minimum -= 1;
        maximum += 1;
    }
    if (minimum == m_dMinValue && maximum == m_dMaxValue)
        return false;
    m_dMinValue = minimum;
    m_dMaxValue = maximum;
    RefreshTickIncrement();
    RefreshFirstTick();
    // No redraw is requested here, because DrawChart calls this in the middle of one and would be
    // entered again.
    return true;
}

int CChartAxis::GetMargin(const QPainter& painter) const {
    if (!m_bIsVisible)
        return 0;
    const QFontMetrics metrics(painter.font());
    int labels = 0;
    if (m_bIsHorizontal)
        labels = metrics.height();
    else {
        // A vertical axis needs the width of its widest label, so the ticks are walked as Draw
        // walks them. That needs the tick increment and the first tick to be up to date, which
        // LayoutAxes sees to.
        double tick = GetFirstTickValue();
        for (int n = 0; n < kMaxTicks; ++n) {
            labels = std::max(labels, metrics.horizontalAdvance(GetTickLabel(tick)));
            if (!GetNextTickValue(tick, tick))
                break;
        }
    }
    const int title = m_strTitle.isEmpty() ? 0 : metrics.height() + kLabelGap;
    // Must match the offsets in Draw, or the title leaves the space reserved for it: labels 30
    // pixels wide without a title take 4 + 2 + 30 + 2 = 38.
    return kTickLength + kLabelGap + labels + kLabelGap + title;
}

int CChartAxis::GetLabelOverhang(const QPainter& painter) const {
    if (!m_bIsVisible || !m_bIsHorizontal)
        return 0;
    // The label is centred on the plot's edge, so half of it sticks out; the extra pixel makes up
    // for the integer division, 25 giving 13.
    return QFontMetrics(painter.font()).horizontalAdvance(GetTickLabel(m_dMaxValue)) / 2 + 1;
}

CChartRect CChartAxis::GetAxisRect(const CChartRect& plot, int margin) const {
    CChartRect rect = plot;
    if (m_bIsHorizontal) {
        rect.top = m_bIsSecondary ? plot.top - margin : plot.bottom;
        rect.bottom = m_bIsSecondary ? plot.top : plot.bottom + margin;
    } else {
        rect.left = m_bIsSecondary ? plot.right : plot.left - margin;
        rect.right = m_bIsSecondary ? plot.right + margin : plot.left;
    }
    return rect;
}

void CChartAxis::DrawGrid(QPainter& painter, const CChartRect& plot) const {
    if (!m_bIsVisible || !m_bGridVisible)
        return;
    painter.setPen(QPen(m_gridColor, 1, Qt::DotLine));
    double tick = GetFirstTickValue();
    for (int n = 0; n < kMaxTicks; ++n) {
        const int pos = int(std::lround(GetTickPos(tick)));
        // Ticks exactly on the plot's edges get no grid line, as the border and the axis lines are
        // there.
        if (m_bIsHorizontal && pos > plot.left && pos < plot.right)
            painter.drawLine(pos, plot.top, pos, plot.bottom);
        else if (!m_bIsHorizontal && pos > plot.top && pos < plot.bottom)
            painter.drawLine(plot.left, pos, plot.right, pos);
        if (!GetNextTickValue(tick, tick))
            break;
    }
}

void CChartAxis::Draw(QPainter& painter, const CChartRect& plot) const {
    if (!m_bIsVisible)
        return;
    const QFontMetrics metrics(painter.font());
    const int edge = m_bIsHorizontal ? (m_bIsSecondary ? plot.top : plot.bottom)
                                     : (m_bIsSecondary ? plot.right : plot.left);
    // Ticks and labels point away from the plot.
    const int sign = m_bIsHorizontal ? (m_bIsSecondary ? -1 : 1) : (m_bIsSecondary ? 1 : -1);
    painter.setPen(QPen(m_axisColor, 1));
    if (m_bIsHorizontal)
        painter.drawLine(plot.left, edge, plot.right, edge);
    else
        painter.drawLine(edge, plot.top, edge, plot.bottom);

    int labelExtent = 0;
    // A label that would run into the one before it is left out: in a narrow chart every other one shows.
    int labelsEnd = std::numeric_limits<int>::min();
    double tick = GetFirstTickValue();
    for (int n = 0; n < kMaxTicks; ++n) {
        // On a discrete axis the label goes to the centre of its division while the tick mark
        // keeps the position from GetTickPos.
        const double screen = m_bDiscrete ? ValueToScreenDiscrete(tick) : GetTickPos(tick);
        const int pos = int(std::lround(GetTickPos(tick)));
        const QString label = GetTickLabel(tick);
        const int width = metrics.horizontalAdvance(label);
        painter.setPen(QPen(m_axisColor, 1));
        if (m_bIsHorizontal) {
            if (pos >= plot.left && pos <= plot.right)
                painter.drawLine(pos, edge, pos, edge + sign * kTickLength);
            const int labelX = int(std::lround(screen)) - width / 2;
            const int labelY =
                sign > 0 ? edge + kTickLength + kLabelGap : edge - kTickLength - kLabelGap - metrics.height();
            painter.setPen(m_textColor);
            if (screen >= plot.left - 1 && screen <= plot.right + 1 && labelX > labelsEnd) {
                painter.drawText(QRect(labelX, labelY, width, metrics.height()), Qt::AlignCenter, label);
                labelsEnd = labelX + width + metrics.horizontalAdvance(u' ');
            }
            labelExtent = std::max(labelExtent, metrics.height());
        } else {
            if (pos >= plot.top && pos <= plot.bottom)
                painter.drawLine(edge, pos, edge + sign * kTickLength, pos);
            const int labelX =
                sign < 0 ? edge - kTickLength - kLabelGap - width : edge + kTickLength + kLabelGap;
            const int labelY = int(std::lround(screen)) - metrics.height() / 2;
            painter.setPen(m_textColor);
            // One pixel of tolerance keeps the label of a tick at the very end of the range when
            // its position comes out slightly outside.
            if (screen >= plot.top - 1 && screen <= plot.bottom + 1)
                painter.drawText(QRect(labelX, labelY, width, metrics.height()), Qt::AlignCenter, label);
            // Labels that were not drawn count as well, as they do in GetMargin, so the title
            // stays at the distance the margin was computed for.
            labelExtent = std::max(labelExtent, width);
        }
        if (!GetNextTickValue(tick, tick))
            break;
    }

    if (m_strTitle.isEmpty())
        return;
    painter.setPen(m_titleColor);
    const int offset = kTickLength + kLabelGap + labelExtent + kLabelGap;
    if (m_bIsHorizontal) {
        const int y = sign > 0 ? edge + offset : edge - offset - metrics.height();
        painter.drawText(QRect(plot.left, y, plot.Width(), metrics.height()), Qt::AlignCenter, m_strTitle);
    } else {
        painter.save();
        const int x = sign < 0 ? edge - offset - metrics.height() : edge + offset;
        // After moving to the plot's bottom and turning by -90 degrees, the painter's x axis runs
        // up the screen. The rectangle's width is therefore the plot's height, and the title is
        // centred along the axis.
        painter.translate(x, plot.bottom);
        painter.rotate(-90);
        painter.drawText(QRect(0, 0, plot.Height(), metrics.height()), Qt::AlignCenter, m_strTitle);
        painter.restore();
    }
}
