/*
 * Keeps the chart as an off-screen image that paintEvent copies to the widget, with the zoom
 * rectangle and the cursors painted on top. The control owns axes, series and cursors, while
 * series and axes hold plain pointers to each other, so adding, replacing or removing one must
 * update both sides. Changes to them call RefreshCtrl, which redraws the image or, while the
 * refresh counter is not positive, only notes that a redraw is due. DrawChart depends on its
 * order: title and legend, automatic ranges, layout, and only then the parts that need the plot
 * rectangle.
 */
#include "platform/widgets/chart/chartctrl.h"

#include "platform/widgets/chart/chartcursor.h"
#include "platform/widgets/chart/chartlegend.h"
#include "platform/widgets/chart/chartlineserie.h"
#include "platform/widgets/chart/chartpointsserie.h"
#include "platform/widgets/chart/chartscrollbar.h"
#include "platform/widgets/chart/chartstandardaxis.h"
#include "platform/widgets/chart/charttitle.h"

#include <qdrawutil.h>
#include <QFontMetrics>
#include <QLinearGradient>
#include <QPainter>
#include <QPaintEvent>

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace {
// Colours of new series, by the number of series the chart holds modulo 10.
constexpr std::array<QRgb, 10> kSeriePalette = {
    qRgb(255, 0, 0),   qRgb(0, 150, 0),   qRgb(0, 0, 255),   qRgb(255, 255, 0), qRgb(0, 255, 255),
    qRgb(255, 128, 0), qRgb(128, 0, 128), qRgb(128, 128, 0), qRgb(255, 0, 255), qRgb(64, 128, 128),
};
// Space between the title and the plot area.
constexpr int kTitleGap = 12;
constexpr int kChartInset = 3;
constexpr int kGraticuleDash = 3;
constexpr int kGraticulePeriod = 6;
// Level marker shape, in pixels left of the plot.
constexpr int kMarkerTip = 1;
constexpr int kMarkerShoulder = 11;
constexpr int kMarkerBack = 25;
constexpr int kMarkerHalfHeight = 10;
constexpr int kMarkerTextCentre = 15;
constexpr int kMarkerHitBack = 24;
} // namespace

CChartCtrl::CChartCtrl(QWidget* parent)
    : QWidget(parent), m_pLegend(std::make_unique<CChartLegend>(this)),
      m_pTitle(std::make_unique<CChartTitle>(this)), m_backColor(palette().color(QPalette::Button)) {
    // Moves come without a button too: cursors turn hot and markers show the move pointer.
    QWidget::setMouseTracking(true);
    // paintEvent covers the whole widget, so Qt need not erase it first, which would flicker.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

CChartCtrl::~CChartCtrl() {
    // Series and cursors point to the axes: they go first.
    m_cursors.clear();
    m_series.clear();
}

bool CChartCtrl::Create(QWidget* parent, const QRect& rect, int controlId) {
    setParent(parent);
    setGeometry(rect);
    setObjectName(QString::number(controlId));
    RefreshCtrl();
    return true;
}

void CChartCtrl::AttachCustomAxis(CChartAxis* axis, int position) {
    // Ownership passes here at once: an axis given with an invalid position is deleted on return,
    // and the caller must not use it again.
    std::unique_ptr<CChartAxis> owned(axis);
    if (position < LeftAxis || position > TopAxis || !axis)
        return;
    owned->Attach(this, position);
    // Series bound to the axis being replaced move to the new one instead of keeping a dangling axis.
    if (CChartAxis* old = m_axes[position].get())
        for (auto& [id, serie] : m_series) {
            // All pointers to the old axis have to be replaced before the assignment to m_axes
            // below destroys it.
            if (serie->m_pHorizontalAxis == old)
                serie->m_pHorizontalAxis = owned.get();
            if (serie->m_pVerticalAxis == old)
                serie->m_pVerticalAxis = owned.get();
            // Tested after both pointers are settled, so that a serie moved to the new axis is
            // registered with it once.
            if (serie->m_pHorizontalAxis == owned.get() || serie->m_pVerticalAxis == owned.get())
                owned->RegisterSerie(serie.get());
        }
    m_axes[position] = std::move(owned);
    RefreshCtrl();
}

CChartStandardAxis* CChartCtrl::CreateStandardAxis(int position) {
    // Checked here as well, because AttachCustomAxis would delete the axis for a bad position and
    // the returned pointer would dangle.
    if (position < LeftAxis || position > TopAxis)
        return nullptr;
    auto* axis = new CChartStandardAxis;
    AttachCustomAxis(axis, position);
    return axis;
}

CChartAxis* CChartCtrl::GetAxis(int position) const {
    return (position >= LeftAxis && position <= TopAxis) ? m_axes[position].get() : nullptr;
}

void CChartCtrl::AddSerie(CChartSerie* serie, bool secondaryHorizontal, bool secondaryVertical) {
    // The count is read before the serie is inserted: the first one gets entry 0, and the eleventh
    // gets entry 0 again.
    serie->m_color = QColor(kSeriePalette[m_series.size() % kSeriePalette.size()]);
    // Binds to the axes present now. An axis created later at an empty position does not pick the
    // serie up, so axes have to be created before the series.
    serie->m_pHorizontalAxis = GetAxis(secondaryHorizontal ? TopAxis : BottomAxis);
    serie->m_pVerticalAxis = GetAxis(secondaryVertical ? RightAxis : LeftAxis);
    m_series.emplace(serie->GetSerieId(), std::unique_ptr<CChartSerie>(serie));
    if (serie->m_pHorizontalAxis)
        serie->m_pHorizontalAxis->RegisterSerie(serie);
    if (serie->m_pVerticalAxis)
        serie->m_pVerticalAxis->RegisterSerie(serie);
    RefreshCtrl();
}

CChartLineSerie* CChartCtrl::CreateLineSerie(bool secondaryHorizontal, bool secondaryVertical) {
    auto* serie = new CChartLineSerie(this);
    AddSerie(serie, secondaryHorizontal, secondaryVertical);
    return serie;
}

CChartPointsSerie* CChartCtrl::CreatePointsSerie(bool secondaryHorizontal, bool secondaryVertical) {
    auto* serie = new CChartPointsSerie(this);
    AddSerie(serie, secondaryHorizontal, secondaryVertical);
    return serie;
}

CChartSerie* CChartCtrl::GetSerie(unsigned id) const {
    const auto it = m_series.find(id);
    return it == m_series.end() ? nullptr : it->second.get();
}

void CChartCtrl::RemoveSerie(unsigned id) {
    const auto it = m_series.find(id);
    if (it == m_series.end())
        return;
    // The serie leaves the map but stays alive in this local until the function returns: the axes
    // still hold its pointer and recompute their ranges while they let go of it.
    std::unique_ptr<CChartSerie> serie = std::move(it->second);
    m_series.erase(it);
    for (auto& axis : m_axes)
        if (axis)
            axis->UnregisterSerie(serie.get());
    if (m_nSelectedMarker == int(id))
        m_nSelectedMarker = -1;
    RefreshCtrl();
}

void CChartCtrl::RemoveAllSeries() {
    std::map<unsigned, std::unique_ptr<CChartSerie>> removed;
    // The map is emptied first, so the redraw below finds no series, and the objects die only
    // after every axis has dropped them.
    removed.swap(m_series);
    for (auto& [id, serie] : removed)
        for (auto& axis : m_axes)
            if (axis)
                axis->UnregisterSerie(serie.get());
    m_nSelectedMarker = -1;
    RefreshCtrl();
}

void CChartCtrl::AttachCustomCursor(CChartCursor* cursor) {
    if (!cursor)
        return;
    // Takes ownership; a cursor already stored under the same id is deleted. A repaint is enough,
    // since cursors are not part of the image.
    m_cursors[cursor->GetCursorId()].reset(cursor);
    update();
}

void CChartCtrl::RemoveCursor(unsigned id) {
    m_cursors.erase(id);
    update();
}

void CChartCtrl::SetBackGradient(const QColor& top, const QColor& bottom) {
    // Only stores the colours. They show from the next RefreshCtrl on, and only while
    // m_bBackGradient is set.
    m_gradientTop = top;
    m_gradientBottom = bottom;
}

void CChartCtrl::EnableRefresh(bool enable) {
    // Calls nest: starting from 1, two calls with false lead to -1, and only the second call with
    // true gets back to 1 and draws.
    m_nRefreshCounter += enable ? 1 : -1;
    if (m_nRefreshCounter <= 0)
        return;
    // A full redraw includes the added points, and RefreshCtrl clears their list.
    if (m_bPendingRefresh) {
        m_bPendingRefresh = false;
        RefreshCtrl();
        return;
    }
    // Only points were added meanwhile: they are drawn onto what is shown.
    const std::vector<unsigned> added = std::exchange(m_pendingNewPoints, {});
    for (unsigned id : added)
        if (CChartSerie* serie = GetSerie(id))
            DrawNewPoints(serie);
}

void CChartCtrl::RefreshCtrl() {
    if (m_nRefreshCounter <= 0) {
        m_bPendingRefresh = true;
        return;
    }
    m_pendingNewPoints.clear();
    const QRect client = rect();
    // An empty widget has nothing to draw on; resizeEvent draws once it gets a size.
    if (client.isEmpty())
        return;
    if (m_image.size() != client.size())
        m_image = QImage(client.size(), QImage::Format_RGB32);
    QPainter painter(&m_image);
    painter.setFont(font());
    DrawBackground(painter, client);
    // The right and bottom edges are one past the last pixel here, unlike QRect::right() and
    // bottom(), so the sums use width and height.
    CChartRect area{client.left(), client.top(), client.left() + client.width(),
                    client.top() + client.height()};
    area.Inflate(-kChartInset, -kChartInset);
    DrawChart(painter, area);
    painter.end();
    // The scroll bars can be placed only now, because DrawChart has just set the plot rectangle
    // through LayoutAxes.
    for (auto& axis : m_axes)
        if (axis && axis->m_pScrollBar) {
            axis->m_pScrollBar->PlaceAlong(m_plottingRect);
            axis->RefreshScrollBar();
        }
    update();
}

void CChartCtrl::RefreshAxisScrollState() {
    bool changed = false;
    for (auto& axis : m_axes) {
        if (!axis)
            continue;
        // Only axes in this mode depend on what another axis shows, so scrolling or panning one
        // can change their range.
        if (axis->GetAutomaticMode() == CChartAxis::ScreenAutomatic)
            changed = axis->RefreshAutoAxis() || changed;
        axis->RefreshScrollBar();
    }
    if (changed)
        RefreshCtrl();
}

bool CChartCtrl::RefreshAutoAxes() {
    bool changed = false;
    // The call stands to the left of the "or" so that it runs for each axis; the other way round,
    // the first change would skip the remaining ones.
    for (auto& axis : m_axes)
        if (axis)
            changed = axis->RefreshAutoAxis() || changed;
    if (changed)
        RefreshCtrl();
    return changed;
}

void CChartCtrl::DrawNewPoints(CChartSerie* serie) {
    if (m_nRefreshCounter <= 0) {
        // While drawing is held back, the serie's id is queued once, and not at all if a full
        // redraw is due anyway.
        if (!m_bPendingRefresh && std::find(m_pendingNewPoints.begin(), m_pendingNewPoints.end(),
                                            serie->GetSerieId()) == m_pendingNewPoints.end())
            m_pendingNewPoints.push_back(serie->GetSerieId());
        return;
    }
    if (m_image.isNull()) {
        RefreshCtrl();
        return;
    }
    QPainter painter(&m_image);
    // The extra pixel lets points lying exactly on the right and bottom border show in full.
    painter.setClipRect(QRect(m_plottingRect.left, m_plottingRect.top, m_plottingRect.Width() + 1,
                              m_plottingRect.Height() + 1));
    // Draws onto the existing image without a new layout, so the axis ranges must still be those
    // the image was made with.
    serie->Draw(painter);
    painter.end();
    update();
}

void CChartCtrl::DrawBackground(QPainter& painter, const QRect& client) const {
    if (m_bBackGradient) {
        QLinearGradient gradient(client.topLeft(), client.bottomLeft());
        gradient.setColorAt(0, m_gradientTop);
        gradient.setColorAt(1, m_gradientBottom);
        painter.fillRect(client, gradient);
    } else
        painter.fillRect(client, m_backColor);
    if (m_bEdgeRaised)
        qDrawWinPanel(&painter, client, palette(), false);
}

void CChartCtrl::LayoutAxes(QPainter& painter, CChartRect& area) {
    const auto spanOver = [](CChartAxis& axis, const CChartRect& r) {
        if (axis.IsHorizontal())
            axis.SetPixelSpan(r.left, r.right);
        else
            axis.SetPixelSpan(r.bottom, r.top);
        axis.RefreshTickIncrement();
        axis.RefreshFirstTick();
    };
    for (int position = LeftAxis; position <= TopAxis; ++position) {
        m_axisMargins[position] = 0;
        if (CChartAxis* axis = m_axes[position].get()) {
            // Two passes are needed: a margin depends on the labels, these on the ticks, and the
            // ticks may depend on the axis length. The first pass measures with the whole area,
            // the second sets the final span once the plot is known.
            spanOver(*axis, area);
            m_axisMargins[position] = axis->GetMargin(painter);
        }
    }
    CChartRect plot = area;
    plot.left += m_axisMargins[LeftAxis];
    plot.bottom -= m_axisMargins[BottomAxis];
    plot.right -= m_axisMargins[RightAxis];
    plot.top += m_axisMargins[TopAxis];
    // The last label of a horizontal axis is centred on the right edge: it must not be cut off, and it
    // keeps clear of the inset, where a raised edge or a frame around the chart is drawn.
    int overhang = 0;
    for (int position : {BottomAxis, TopAxis})
        if (const CChartAxis* axis = m_axes[position].get())
            overhang = std::max(overhang, axis->GetLabelOverhang(painter));
    // Only what the right axis's margin does not already cover is taken away: an overhang of 13
    // costs 13 pixels without a right axis and nothing beside a margin of 30.
    plot.right -= std::max(0, overhang - m_axisMargins[RightAxis]);
    // At least one pixel is left in each direction, so a tiny window does not turn the plot inside
    // out or lead to a division by zero.
    plot.right = std::max(plot.right, plot.left + 1);
    plot.bottom = std::max(plot.bottom, plot.top + 1);
    for (auto& axis : m_axes)
        if (axis)
            spanOver(*axis, plot);
    m_plottingRect = plot;
}

void CChartCtrl::DrawChart(QPainter& painter, CChartRect rect) {
    std::vector<CChartSerie*> series;
    series.reserve(m_series.size());
    for (auto& [id, serie] : m_series)
        series.push_back(serie.get());

    const int titleHeight = m_pTitle->Draw(painter, rect);
    rect.top += titleHeight + kTitleGap;
    m_pLegend->Layout(painter, series, rect);

    // Has to come before the layout, since the new range decides how wide the labels are. This
    // also brings a pan or zoom of the horizontal axis into the same drawing.
    for (auto& axis : m_axes)
        if (axis && axis->GetAutomaticMode() == CChartAxis::ScreenAutomatic)
            axis->RefreshAutoAxis();
    LayoutAxes(painter, rect);
    // All grids are drawn before the first axis, so that no grid line runs over an axis line or a
    // label.
    for (auto& axis : m_axes)
        if (axis)
            axis->DrawGrid(painter, m_plottingRect);
    for (auto& axis : m_axes)
        if (axis)
            axis->Draw(painter, m_plottingRect);

    painter.setPen(QPen(m_borderColor, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(m_plottingRect.ToQRect());
    if (m_bGraticule)
        DrawGraticule(painter);
    DrawLevelMarkers(painter);

    painter.save();
    painter.setClipRect(QRect(m_plottingRect.left, m_plottingRect.top, m_plottingRect.Width() + 1,
                              m_plottingRect.Height() + 1));
    for (CChartSerie* serie : series)
        serie->DrawAll(painter);
    painter.setClipRect(m_plottingRect.ToQRect());
    // A second pass over the series, so that a curve drawn later does not cover the labels of an
    // earlier one.
    for (CChartSerie* serie : series)
        serie->DrawLabels(painter);
    // Lifts the clipping, as the legend may lie outside the plot.
    painter.restore();
    m_pLegend->Draw(painter, series);
}

void CChartCtrl::DrawGraticule(QPainter& painter) const {
    const CChartRect& plot = m_plottingRect;
    painter.setPen(QPen(QColor(128, 128, 128), 1));
    for (int i = 1; i <= 9; ++i) {
        // Nine lines make ten divisions: with the plot from 100 to 300, the third line is at 160.
        const int y = int(plot.top + i * (plot.bottom - plot.top) * 0.1);
        // Each period of 6 pixels has a dash of 3. drawLine includes both end points, hence the
        // -1, and the limit keeps the last dash off the border.
        for (int x = plot.left; x < plot.right; x += kGraticulePeriod)
            painter.drawLine(x, y, std::min(x + kGraticuleDash - 1, plot.right - 1), y);
    }
    for (int i = 1; i <= 9; ++i) {
        const int x = int(plot.left + i * (plot.right - plot.left) * 0.1);
        for (int y = plot.bottom; y > plot.top; y -= kGraticulePeriod)
            painter.drawLine(x, y, x, std::max(y - kGraticuleDash + 1, plot.top + 1));
    }
}

// Drawing and hit testing both take the row from here, so a marker is hit where it is seen.
bool CChartCtrl::LevelMarkerRow(const CChartSerie* serie, int& row) const {
    const CChartAxis* axis = GetLeftAxis();
    if (!axis || !serie->m_bLevelMarker || !serie->IsVisible())
        return false;
    const double minimum = axis->GetMinValue(), maximum = axis->GetMaxValue();
    const double level = serie->m_dOffset;
    // Written as a negated test so that a level that is not a number is refused too; an empty
    // range would divide by zero below.
    if (!(level >= minimum && level <= maximum) || maximum == minimum)
        return false;
    // With the range -5 to 5 on rows 100 to 300, a level of 2.5 gives 100 + 2.5 * 200 / 10 = 150.
    row = int(m_plottingRect.top +
              (maximum - level) * (m_plottingRect.bottom - m_plottingRect.top) / (maximum - minimum));
    return true;
}

void CChartCtrl::DrawLevelMarkers(QPainter& painter) const {
    const int left = m_plottingRect.left;
    const QFontMetrics metrics(painter.font());
    for (const auto& [id, serie] : m_series) {
        int row = 0;
        if (!LevelMarkerRow(serie.get(), row))
            continue;
        // A box with its point towards the plot: for left 60 and row 150 the tip is at 59, the
        // shoulders at 49 and the back at 35, and it reaches from 140 to 160.
        const QPolygon shape({QPoint(left - kMarkerTip, row),
                              QPoint(left - kMarkerShoulder, row - kMarkerHalfHeight),
                              QPoint(left - kMarkerBack, row - kMarkerHalfHeight),
                              QPoint(left - kMarkerBack, row + kMarkerHalfHeight),
                              QPoint(left - kMarkerShoulder, row + kMarkerHalfHeight)});
        painter.setPen(QPen(QColor(240, 240, 240), 1));
        painter.setBrush(serie->GetColor());
        painter.drawPolygon(shape);
        painter.setBrush(Qt::NoBrush);
        // Channel indexes count from 0, the numbers shown from 1.
        const QString number = QString::number(serie->m_nChannelIndex + 1);
        const int width = metrics.horizontalAdvance(number), height = metrics.height();
        painter.setPen(Qt::white);
        painter.drawText(QRect(left - kMarkerTextCentre - width / 2, row - height / 2, width, height),
                         Qt::AlignCenter, number);
    }
}

int CChartCtrl::HitTestLevelMarker(const QPoint& point) const {
    const int left = m_plottingRect.left;
    // Both limits are exclusive: with the plot starting at 60, columns 37 to 59 count as the
    // marker.
    if (!GetLeftAxis() || !(point.x() > left - kMarkerHitBack && point.x() < left))
        return -1;
    for (const auto& [id, serie] : m_series) {
        int row = 0;
        if (LevelMarkerRow(serie.get(), row) && point.y() >= row - kMarkerHalfHeight &&
            point.y() <= row + kMarkerHalfHeight)
            return int(id);
    }
    return -1;
}

bool CChartCtrl::SnapToSeriePoint(int& screenX) const {
    for (const auto& [id, serie] : m_series) {
        // Goes from the pixel to a value, to the nearest point and back to that point's pixel.
        // Series that are hidden, have no x axis or hold no matching point are passed over; the
        // first one left, in order of ids, decides. If none is left, screenX stays as it was.
        const auto* xy = dynamic_cast<const CChartXYSerie*>(serie.get());
        const CChartAxis* axis = serie->GetHorizontalAxis();
        std::size_t index = 0;
        if (!xy || !axis || !serie->IsVisible() ||
            !xy->FindNearestPoint(axis->ScreenToValue(screenX), index, false))
            continue;
        screenX = int(std::lround(axis->ValueToScreen(xy->GetXPointValue(index))));
        return true;
    }
    return false;
}

void CChartCtrl::UndoPanZoom() {
    // Each axis asks for a redraw of its own; holding them back leaves a single one at the end. If
    // the caller already holds drawing back, it stays due until the caller lets go.
    EnableRefresh(false);
    for (int position : {BottomAxis, LeftAxis, TopAxis, RightAxis})
        if (CChartAxis* axis = GetAxis(position))
            axis->UndoZoom();
    RefreshCtrl();
    EnableRefresh(true);
}

void CChartCtrl::Notify(ChartCallback callback) const {
    if (callback)
        callback(m_callbackContext);
}

bool CChartCtrl::SaveAsImage(const QString& path) {
    // Brings the image up to date, unless drawing is held back. grab() then paints the widget
    // through paintEvent, so the cursors are in the picture as well.
    RefreshCtrl();
    return grab().toImage().save(path);
}

void CChartCtrl::paintEvent(QPaintEvent*) {
    if (m_bFirstPaint) {
        // Cleared first, because RefreshCtrl asks for another paint, which would otherwise redraw
        // the image again and again.
        m_bFirstPaint = false;
        RefreshCtrl();
    }
    QPainter painter(this);
    // There is no image yet while drawing has been held back since the start or since a resize.
    if (m_image.isNull())
        painter.fillRect(rect(), m_backColor);
    else
        painter.drawImage(0, 0, m_image);
    if (m_bRMouseDown) {
        painter.setPen(QPen(m_zoomRectColor, 1, m_zoomRectPenStyle));
        // The corners may be in any order, as the drag can go in any direction; four single lines
        // need no sorting. Moving the rectangle takes only a repaint, since the image stays
        // untouched.
        const QPoint a = m_zoomStart, b = m_zoomEnd;
        painter.drawLine(a.x(), a.y(), b.x(), a.y());
        painter.drawLine(b.x(), a.y(), b.x(), b.y());
        painter.drawLine(b.x(), b.y(), a.x(), b.y());
        painter.drawLine(a.x(), b.y(), a.x(), a.y());
    }
    for (auto& [id, cursor] : m_cursors)
        cursor->Draw(painter);
}

void CChartCtrl::resizeEvent(QResizeEvent*) {
    // Dropped at once so that no image of the old size is shown if the redraw is held back.
    m_image = QImage();
    RefreshCtrl();
}
