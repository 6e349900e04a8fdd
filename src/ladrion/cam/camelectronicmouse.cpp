// The cam table editor's chart under the mouse: position and speed drags, the point menu, the tooltip.
#include "ladrion/cam/camelectronicdlg.h"

#include "ladrion/shell/menus.h"

#include <QMenu>
#include <QMouseEvent>
#include <QToolTip>

#include <algorithm>
#include <cmath>

namespace {

// Applied to x and y separately and inclusive, so the target around a marker is a square, and a
// press 4 pixels off on both axes still hits.
constexpr double kHit = 4;

} // namespace

// Returns the first match in list order, so where markers overlap the lower index wins. With
// innerOnly the first and last points are left out, and a list of fewer than three points gives -1
// without a test.
int CCamElectronicDlg::HitPositionMarker(const QPoint& at, bool innerOnly) const {
    const int last = int(m_points.size()) - 1;
    for (int k = innerOnly ? 1 : 0; k <= (innerOnly ? last - 1 : last); ++k) {
        const tagCamLine& point = m_points[size_t(k)];
        if (std::abs(MasterToPixel(point.dMaster) - at.x()) <= kHit &&
            std::abs(ValueToPixel(0, point.dSlave) - at.y()) <= kHit)
            return k;
    }
    return -1;
}

// The same search on panel 1, where a marker's height comes from dSlope. Point 0 is included here,
// so its speed can be dragged although its position cannot.
int CCamElectronicDlg::HitSpeedMarker(const QPoint& at) const {
    for (int k = 0; k < int(m_points.size()); ++k) {
        const tagCamLine& point = m_points[size_t(k)];
        if (std::abs(MasterToPixel(point.dMaster) - at.x()) <= kHit &&
            std::abs(ValueToPixel(1, point.dSlope) - at.y()) <= kHit)
            return k;
    }
    return -1;
}

void CCamElectronicDlg::OnChartMouse(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    m_mouse = at;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        if (event->button() == Qt::LeftButton)
            OnLeftDown(at);
        else if (event->button() == Qt::RightButton)
            OnRightDown(at, event->globalPosition().toPoint());
        break;
    case QEvent::MouseButtonRelease:
        if (event->button() == Qt::LeftButton)
            OnLeftUp(at);
        break;
    case QEvent::MouseMove:
        if (m_drag != Drag::None) {
            // Leaving the chart's rectangle drops the drag without calling a setter, so the point
            // keeps its old values. The later release then finds Drag::None and only redraws.
            if (!m_pChart->rect().contains(at)) {
                m_drag = Drag::None;
                m_nSelected = -1;
            }
            DrawChart();
        } else {
            OnHover(at, event->globalPosition().toPoint());
        }
        break;
    default:
        break;
    }
}

// Cancels a running drag in the same way as a move outside the chart: nothing is written to the
// point.
void CCamElectronicDlg::OnChartLeft() {
    if (m_drag == Drag::None)
        return;
    m_drag = Drag::None;
    m_nSelected = -1;
    DrawChart();
}

void CCamElectronicDlg::OnLeftDown(const QPoint& at) {
    const int position = HitPositionMarker(at, false);
    // The test is > 0 and not >= 0 because point 0 must not be moved; a press on it falls through
    // to the speed markers. Where both kinds of marker lie under the mouse, the position marker
    // wins.
    if (position > 0) {
        m_drag = Drag::Position;
        m_nSelected = position;
    } else if (const int speed = HitSpeedMarker(at); speed >= 0) {
        m_drag = Drag::Speed;
        m_nSelected = speed;
    }
    if (m_drag != Drag::None)
        DrawChart();
}

void CCamElectronicDlg::OnLeftUp(const QPoint& at) {
    // The drag state is copied and cleared first, so each return below leaves no drag behind and
    // the setters run with none active.
    const Drag drag = m_drag;
    const int k = m_nSelected;
    m_drag = Drag::None;
    m_nSelected = -1;
    if (drag == Drag::None || k < 0 || k >= int(m_points.size()) || m_chart.Width() <= 0) {
        DrawChart();
        return;
    }
    if (drag == Drag::Position) {
        const int last = int(m_points.size()) - 1;
        // Scales the pixel offset to master units: with a master length of 360 on a plot 720
        // pixels wide, a release 180 pixels from the left edge gives 90.
        double master = (at.x() - m_chart.Left()) * m_dMasterLength / m_chart.Width();
        // The last point stays pinned to the master length, so dragging it changes only its slave
        // value. This branch also keeps k + 1 below within the list.
        if (k == last) {
            master = m_dMasterLength;
        } else {
            // Neighbours closer than two units leave no room: the point stays where it was.
            const double low = m_points[size_t(k) - 1].dMaster + 1;
            // The point keeps at least one unit to each neighbour: between 100 and 110 it can land
            // on 101 to 109. std::clamp needs low <= high, hence the test before it.
            const double high = m_points[size_t(k) + 1].dMaster - 1;
            if (low > high) {
                DrawChart();
                return;
            }
            master = std::clamp(master, low, high);
        }
        // Pixel rows grow downward, so the row is subtracted from the zero line. With a range of
        // 200 on a height of 100 pixels, a release 10 pixels above zero gives 20.
        const double slave =
            std::clamp((m_chart.Zero(0) - at.y()) * (m_dSlaveHigh - m_dSlaveLow) / m_chart.Height(),
                       m_dSlaveLow, m_dSlaveHigh);
        SetPointPosition(k, master, slave);
    } else {
        // Speeds use the scale of panel 1, not the slave range, for both the conversion and the
        // limits.
        const CamChartScale panel = m_chart.Scale(1);
        const double speed =
            std::clamp((m_chart.Zero(1) - at.y()) * (panel.top - panel.bottom) / m_chart.Height(),
                       panel.bottom, panel.top);
        SetPointSpeed(k, speed);
    }
}

void CCamElectronicDlg::OnRightDown(const QPoint& at, const QPoint& global) {
    // A right press ends a running drag uncommitted, even when no menu opens afterwards.
    if (m_drag != Drag::None) {
        m_drag = Drag::None;
        m_nSelected = -1;
        DrawChart();
    }
    // The markers on the plot's edges count as inside it.
    const QRectF plot(m_chart.Left() - kHit, m_chart.TopPixel(0) - kHit, m_chart.Width() + 2 * kHit,
                      m_chart.Height() + 2 * kHit);
    if (!plot.contains(at))
        return;
    // Only inner points count, so on the first or last marker hit is -1 and the menu offers adding
    // instead of deleting. The index is captured by value and serves both callbacks.
    const int hit = HitPositionMarker(at, true);
    std::unique_ptr<QMenu> menu = LoadMenu(kPointMenu);
    QMenu* popup = menu ? GetTemplatePopupMenu(menu.get()) : nullptr;
    if (!popup)
        return;
    ContextMenuCommands commands;
    commands.isEnabled = [hit](int command) {
        return command == ID_ADD_POINT ? hit < 0 : command == ID_DELETE_POINT ? hit >= 0 : false;
    };
    commands.run = [this, hit](int command) {
        if (command == ID_ADD_POINT)
            AddPointAt();
        else if (command == ID_DELETE_POINT && hit >= 0)
            DeletePoint(hit + 1);
    };
    TrackContextMenu(*popup, global, this, commands);
}

// Works from the colour drawn under the cursor: a marker shows its point's stored values, the
// curve shows values evaluated at the cursor's master, and other colours show nothing.
void CCamElectronicDlg::OnHover(const QPoint& at, const QPoint& global) {
    const QColor colour = m_pChart->PixelAt(at);
    if (!colour.isValid() || m_points.empty() || m_chart.Width() <= 0)
        return;
    const bool overMarker = colour == CCamChartPanels::kMarker;
    if (!overMarker && colour != CCamChartPanels::kCurve)
        return;
    const double master = std::max(0.0, (at.x() - m_chart.Left()) * m_dMasterLength / m_chart.Width());
    const bool mm = m_nUnit == 1;
    int panel = -1;
    // There is no break, so if the bands, widened by 4 pixels, overlap, the higher panel number
    // wins.
    for (int p = 0; p < 3; ++p)
        if (at.y() >= m_chart.TopPixel(p) - 4 && at.y() <= m_chart.TopPixel(p) + m_chart.Height() + 4)
            panel = p;
    if (panel < 0)
        return;
    double x = 0;
    double y = 0;
    bool found = false;
    if (overMarker && panel < 2) {
        // Three pixels expressed in master units, 1.5 for a length of 360 on 720 pixels. The first
        // point within that distance is taken, not the nearest.
        const double near = 3 * m_dMasterLength / m_chart.Width();
        for (const tagCamLine& point : m_points)
            if (std::abs(point.dMaster - master) <= near) {
                x = point.dMaster;
                y = panel == 0 ? point.dSlave : point.dSlope;
                found = true;
                break;
            }
    } else if (!overMarker) {
        // The first point beyond the cursor ends the segment, so i is both that point's index and
        // the segment number. This relies on rising masters; at or past the last point nothing is
        // found.
        for (int i = 1; i < int(m_points.size()); ++i)
            if (m_points[size_t(i)].dMaster > master) {
                const CamEvalPoint value = EvaluateSegment(i, master);
                x = master;
                y = panel == 0 ? value.dSlave : panel == 1 ? value.dSpeed : value.dAccel;
                found = true;
                break;
            }
    }
    if (!found)
        return;
    const int decimals = panel == 0 ? (mm ? 2 : 0) : panel == 1 ? 2 : 6;
    const QString text = QStringLiteral("X=%1 \r\nY=%2")
                             .arg(QString::number(double(float(x)), 'f', mm ? 2 : 0),
                                  QString::number(double(float(y)), 'f', decimals));
    if (text == m_strTip)
        return;
    m_strTip = text;
    QToolTip::showText(global, text, m_pChart);
}
