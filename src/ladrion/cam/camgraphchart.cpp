// The chart side of the cam graph dialog: the three charts, the segment list that mirrors the table, and
// inserting and deleting points from the grid's icons and the position chart's context menu.
#include "ladrion/cam/camgraphdlg.h"

#include "ladrion/cam/camcommon.h"
#include "ladrion/cam/stgrid.h"
#include "ladrion/shell/menus.h"

#include "baslet/widgets/flexgrid.h"
#include "platform/widgets/chart/chartaxis.h"
#include "platform/widgets/chart/chartstandardaxis.h"
#include "platform/widgets/chart/charttitle.h"

#include <QMenu>

#include <cmath>
#include <cstdlib>

namespace {

constexpr int kHitPixels = 3;
// In master units, unlike the hit distance above, so it does not depend on the size of the chart.
constexpr double kSameMaster = 0.002;

} // namespace

// Refresh is off for the lifetime of the object, and the destructor turns it on again on every way
// out of the scope.
CCamGraphDlg::RefreshHold::RefreshHold(CSTGrid* const (&charts)[3]) : m_charts(charts) {
    for (CSTGrid* chart : m_charts)
        chart->EnableRefresh(false);
}

CCamGraphDlg::RefreshHold::~RefreshHold() {
    for (CSTGrid* chart : m_charts)
        chart->EnableRefresh(true);
}

// Rounds to the nearest pixel instead of cutting off, so hit tests are centred on the point.
QPoint CCamGraphDlg::ValueToPixel(const CSTGrid* chart, double master, double value) {
    return QPoint(int(std::lround(chart->GetBottomAxis()->ValueToScreen(master))),
                  int(std::lround(chart->GetLeftAxis()->ValueToScreen(value))));
}

CamSegmentCharts CCamGraphDlg::Charts() const {
    CamSegmentCharts charts;
    charts.position = m_charts[0];
    charts.speed = m_charts[1];
    charts.accel = m_charts[2];
    charts.resolution = m_nResolution;
    // Read from the text on each call, so a changed length takes effect with the next drawing.
    // Text that is not a number gives 0.
    charts.masterRange = std::strtod(m_strMasterLength.toLatin1().constData(), nullptr);
    return charts;
}

void CCamGraphDlg::SetupCharts() {
    const char* titles[] = {"210872", "210873", "210874"};
    const int decimals = m_nUnit == 1 ? 2 : 0;
    for (int c = 0; c < 3; ++c) {
        CSTGrid* chart = m_charts[c];
        chart->CreateStandardAxis(CChartCtrl::BottomAxis);
        CChartAxis* left = chart->CreateStandardAxis(CChartCtrl::LeftAxis);
        chart->GetTitle()->AddString(CamText(titles[c]));
        chart->m_bAutoTicks = true;
        chart->SetPanEnabled(false);
        chart->SetZoomEnabled(false);
        if (c > 0) {
            // The speed and acceleration axes choose their own tick steps. The position axis gets
            // a fixed step from ApplySlaveRange().
            left->SetTickIncrement(true, 1);
            left->SetDecimals(c == 1 ? 2 : 6);
        } else {
            left->SetDecimals(decimals);
        }
    }
    SetMasterAxes(std::strtod(m_strMasterLength.toLatin1().constData(), nullptr));
    // One sample per pixel of the position chart's plot over the full master length.
    CSTGrid* position = m_charts[0];
    // A chart not yet laid out can be smaller than its minimum. It is enlarged first and then
    // refreshed, because the plotting rectangle read below sets the number of samples.
    if (position->width() < position->minimumWidth() || position->height() < position->minimumHeight())
        position->resize(position->minimumSize().expandedTo(position->size()));
    position->RefreshCtrl();
    m_nResolution = std::max(10, position->GetPlottingRect().Width());
    // The dialog owns the listeners and the charts receive bare pointers, so a listener must not
    // be replaced while its chart still uses it. The acceleration chart has none.
    m_listeners[0] = std::make_unique<CCustomMouseListener>(this, m_charts[0]);
    m_listeners[1] = std::make_unique<CCustomMouseListener>(this, m_charts[1]);
    m_charts[0]->SetMouseListener(m_listeners[0].get());
    m_charts[1]->SetMouseListener(m_listeners[1].get());
}

void CCamGraphDlg::SetMasterAxes(double length) {
    for (CSTGrid* chart : m_charts) {
        CChartAxis* bottom = chart->GetBottomAxis();
        bottom->SetMinMax(0, length);
        // Ten steps across the axis, 36 for a length of 360. A length of 0 keeps the previous
        // step, since a step of 0 would be useless.
        if (length > 0)
            bottom->SetTickIncrement(false, length / 10);
        bottom->SetDecimals(m_nUnit == 1 ? 2 : 0);
    }
}

void CCamGraphDlg::ApplySlaveRange() {
    CSTGrid* position = m_charts[0];
    position->m_dValueMin = std::strtod(m_strSlaveLower.toLatin1().constData(), nullptr);
    position->m_dValueMax = std::strtod(m_strSlaveUpper.toLatin1().constData(), nullptr);
    CChartAxis* left = position->GetLeftAxis();
    left->SetMinMax(position->m_dValueMin, position->m_dValueMax);
    const double span = position->m_dValueMax - position->m_dValueMin;
    // An empty or reversed range keeps the previous tick step; a span of 200 gives steps of 20.
    if (span > 0)
        left->SetTickIncrement(false, span / 10);
    left->SetDecimals(m_nUnit == 1 ? 2 : 0);
    position->RefreshCtrl();
}

// Segment k counts from 0 and table rows from 1, so segment 0 joins rows 1 and 2. The shape
// belongs to the row where the segment ends.
STLineParam CCamGraphDlg::SegmentFromTable(int k) const {
    const int from = k + 1;
    const int to = k + 2;
    STLineParam segment;
    segment.startMaster = Cell(from, COL_MASTER);
    segment.startSlave = Cell(from, COL_SLAVE);
    segment.startSpeed = Cell(from, COL_SPEED);
    segment.endMaster = Cell(to, COL_MASTER);
    segment.endSlave = Cell(to, COL_SLAVE);
    segment.endSpeed = Cell(to, COL_SPEED);
    segment.shape = ShapeOf(to);
    return segment;
}

void CCamGraphDlg::RebuildSegments() {
    const CamSegmentCharts charts = Charts();
    // One drawing of each chart at the end, not one per segment.
    const RefreshHold hold(m_charts);
    // The old series are removed while m_segments still holds their numbers; clearing the list
    // first would leave them on the charts.
    for (const STLineParam& segment : m_segments)
        CamRemoveSegment(segment, charts);
    m_segments.clear();
    // A table of n rows gives n - 1 segments: 4 rows give k = 0, 1 and 2. Fewer than two rows
    // leave the list empty.
    for (int k = 0; k + 1 < Rows(); ++k) {
        m_segments.push_back(SegmentFromTable(k));
        CamDrawSegment(m_segments.back(), true, charts);
    }
}

// Redraws the segments that end or start at the given rows. Rows 3 and 4 give 1, 2, 2, 3, and the
// repeated 2 is skipped. The list must already match the table, and done has room for four rows at
// two segments each.
void CCamGraphDlg::DeriveRows(std::initializer_list<int> rows) {
    const CamSegmentCharts charts = Charts();
    const RefreshHold hold(m_charts);
    int done[8];
    int count = 0;
    for (int row : rows)
        for (int k : {row - 2, row - 1}) {
            if (k < 0 || k >= int(m_segments.size()) || std::find(done, done + count, k) != done + count)
                continue;
            done[count++] = k;
            RedrawSegment(k, charts);
        }
}

void CCamGraphDlg::RedrawSegment(int k, const CamSegmentCharts& charts) {
    // A segment built from the table does not know its series, so the number is carried over and
    // the drawing call reuses that series instead of adding one.
    const int serie = m_segments[size_t(k)].firstSerie;
    m_segments[size_t(k)] = SegmentFromTable(k);
    m_segments[size_t(k)].firstSerie = serie;
    CamDrawSegment(m_segments[size_t(k)], false, charts);
}

void CCamGraphDlg::InsertRow(int row, const QString& master, const QString& slave) {
    m_pGrid->InsertRow(row);
    m_pGrid->SetTextMatrix(row, COL_MASTER, master);
    m_pGrid->SetTextMatrix(row, COL_SLAVE, slave);
    // The old point has moved to row + 1. If a line ends there, the new point lies on a line too
    // and takes its speed; otherwise it starts at 0.00.
    m_pGrid->SetTextMatrix(row, COL_SPEED,
                           IsLine(row + 1) ? m_pGrid->TextMatrix(row + 1, COL_SPEED) : u"0.00"_qs);
    m_pGrid->SetTextMatrix(row, COL_SHAPE, ShapeText(1));
    DecorateRows();
    // The segment that spanned the neighbours keeps its series up to the new row; the rest is new.
    const int k = row - 2;
    const CamSegmentCharts charts = Charts();
    // Read after the grid has grown. Inserting at row 3 gives k = 1: the new segment 2 joins rows
    // 3 and 4, and segment 1 is redrawn to end at row 3.
    STLineParam second = SegmentFromTable(k + 1);
    CamDrawSegment(second, true, charts);
    m_segments.insert(m_segments.begin() + k + 1, second);
    RedrawSegment(k, charts);
}

void CCamGraphDlg::InsertMidpoint(int row) {
    const int n = Rows();
    // The midpoint goes between row - 1 and row, so row 1 has no place for it. A full table is
    // left as it is.
    if (row < 2 || row > n || n >= kMaxPoints)
        return;
    QString master;
    QString slave;
    if (m_nUnit == 0) {
        // Unit 0 works in whole numbers, and the division drops the fraction: 10 and 13 give 11.
        // Neighbours 10 and 11 give 10, which the comparison below turns down.
        master =
            QString::number((qlonglong(Cell(row - 1, COL_MASTER)) + qlonglong(Cell(row, COL_MASTER))) / 2);
        slave = QString::number((qlonglong(Cell(row - 1, COL_SLAVE)) + qlonglong(Cell(row, COL_SLAVE))) / 2);
    } else {
        master = FormatValue((Cell(row - 1, COL_MASTER) + Cell(row, COL_MASTER)) / 2);
        slave = FormatValue((Cell(row - 1, COL_SLAVE) + Cell(row, COL_SLAVE)) / 2);
    }
    // A midpoint on a neighbour's master would make a segment of no length.
    if (master == m_pGrid->TextMatrix(row - 1, COL_MASTER) ||
        master == m_pGrid->TextMatrix(row, COL_MASTER)) {
        CamWarn("210844");
        return;
    }
    InsertRow(row, master, slave);
}

void CCamGraphDlg::OnInsertPoint(const QPoint& at) {
    const int n = Rows();
    if (n < 2 || n >= kMaxPoints)
        return;
    const double master = m_charts[0]->GetBottomAxis()->ScreenToValue(at.x());
    const double slave = m_charts[0]->GetLeftAxis()->ScreenToValue(at.y());
    // A click within the tolerance of one of these points is refused with a warning instead of
    // adding a second point at nearly the same master.
    for (int row = 2; row <= n; ++row)
        if (std::abs(Cell(row, COL_MASTER) - master) <= kSameMaster) {
            CamWarn("210846");
            return;
        }
    // Only between the first and the last point: before the first the new segment would run backward.
    if (!(master > Cell(1, COL_MASTER)))
        return;
    // The new point goes in front of the first row with a greater master: with masters 0, 100 and
    // 200, a click at 150 inserts at row 3. A click beyond the last point adds nothing.
    for (int row = 2; row <= n; ++row)
        if (Cell(row, COL_MASTER) > master) {
            InsertRow(row, FormatValue(master), FormatValue(slave));
            return;
        }
}

void CCamGraphDlg::DeleteRow(int row) {
    const int n = Rows();
    // The first and last points cannot be deleted, so both neighbours exist in the steps below.
    if (row < 2 || row >= n)
        return;
    // Must be read before RemoveRow(), after which this row number belongs to the next point.
    const bool removedLine = IsLine(row);
    m_pGrid->RemoveRow(row);
    // row now holds the point that followed the removed one.
    if (IsLine(row)) {
        LineSlopeBack(row);
    } else if (removedLine && IsCurve(row - 1)) {
        // The line that left row - 1 is gone and a curve now follows another curve, so the speed
        // at that point goes back to 0.00.
        m_pGrid->SetTextMatrix(row - 1, COL_SPEED, u"0.00"_qs);
    }
    const CamSegmentCharts charts = Charts();
    const int k = row - 2;
    // Deleting row 3 gives k = 1: segment 2, from the removed point to the next, is dropped, and
    // segment 1 is stretched over the gap by DeriveRows(). The series must go before the erase,
    // because the element holds its number.
    CamRemoveSegment(m_segments[size_t(k + 1)], charts);
    m_segments.erase(m_segments.begin() + k + 1);
    DecorateRows();
    // Runs after the erase, when list and table agree again. Both rows are passed because the
    // speed at row - 1 may have changed, which also affects the segment ending there.
    DeriveRows({row - 1, row});
}

// Tests the given rows in table order and returns the first hit, or -1. valueCol must name the
// column that the chart shows.
int CCamGraphDlg::PointNear(CSTGrid* chart, const QPoint& at, int first, int last, int valueCol) const {
    for (int row = first; row <= last; ++row) {
        const QPoint point = ValueToPixel(chart, Cell(row, COL_MASTER), Cell(row, valueCol));
        if (std::abs(point.x() - at.x()) <= kHitPixels && std::abs(point.y() - at.y()) <= kHitPixels)
            return row;
    }
    return -1;
}

void CCamGraphDlg::OnDeletePoint(const QPoint& at) {
    // Searches the inner points only, again from the click position, so no row number has to be
    // kept while the menu is open.
    const int row = PointNear(m_charts[0], at, 2, Rows() - 1, COL_SLAVE);
    if (row > 0)
        DeleteRow(row);
}

void CCamGraphDlg::OnGridClick() {
    const int row = m_pGrid->MouseRow();
    const int col = m_pGrid->MouseCol();
    // Row 0 and anything above it is not a point. The upper limits are checked by the two methods
    // called here.
    if (row < 1)
        return;
    if (col == COL_INSERT)
        InsertMidpoint(row);
    else if (col == COL_DELETE)
        DeleteRow(row);
}

void CCamGraphDlg::OnContextMenu(const QPoint& at) {
    // Saved because the pointer has moved onto the menu by the time a command is chosen, while the
    // point belongs where the menu was opened.
    m_contextAt = at;
    std::unique_ptr<QMenu> menu = LoadMenu(kPointMenu);
    QMenu* popup = menu ? GetTemplatePopupMenu(menu.get()) : nullptr;
    if (!popup)
        return;
    // With two rows there is no inner point, so deleting needs at least three. The same search as
    // in OnDeletePoint() keeps the menu's state and the action in agreement.
    const bool deletable = Rows() >= 3 && PointNear(m_charts[0], at, 2, Rows() - 1, COL_SLAVE) > 0;
    ContextMenuCommands commands;
    commands.isEnabled = [deletable](int command) {
        return command == ID_INSERT_POINT || (command == ID_DELETE_POINT && deletable);
    };
    commands.run = [this](int command) {
        if (command == ID_INSERT_POINT)
            OnInsertPoint(m_contextAt);
        else if (command == ID_DELETE_POINT)
            OnDeletePoint(m_contextAt);
    };
    TrackContextMenu(*popup, m_charts[0]->mapToGlobal(at), this, commands);
}
