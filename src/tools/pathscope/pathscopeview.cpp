// The track chart: six plane series of which one shows, the fitting of the axes, the history and the
// readout under the mouse.
#include "tools/pathscope/pathscopedlg.h"

#include "tools/common/pathscopeaxis.h"

#include "baslet/core/csvdatamanager.h"
#include "baslet/elements/oscillovalues.h"
#include "platform/widgets/chart/chartctrl.h"
#include "platform/widgets/chart/chartlineserie.h"

#include <QToolTip>

#include <cmath>

namespace pathscope {

namespace {

// The samples' values on one plane's axes.
void PlanePoints(const tagTrackItem* items, size_t count, int plane, std::vector<double>& x,
                 std::vector<double>& y) {
    // The plane's two numbers are indexes into dValue: 0 and 2 would put X across and Z up. The
    // vectors are resized to the count, so a caller can reuse them from plane to plane.
    const tagTrackPlane& axes = TrackPlane(plane);
    x.resize(count);
    y.resize(count);
    for (size_t i = 0; i < count; ++i) {
        x[i] = items[i].dValue[axes.nHorizontal];
        y[i] = items[i].dValue[axes.nVertical];
    }
}

// The sample list grows by this many entries at a time.
constexpr size_t kSampleGrowth = 100000;

} // namespace

void CPathscopeDlg::CreateChart() {
    m_pChart = new CChartCtrl(GetClient());
    m_pChart->setObjectName(QString::number(IDC_CHART));
    m_pChart->SetBackColor(Qt::black);
    m_pChart->SetBorderColor(Qt::white);
    m_pChart->SetZoomRectColor(QColor(255, 255, 0));
    m_pChart->SetZoomRectPenStyle(Qt::DotLine);
    m_pChart->SetMouseTracking(true);
    // This is QWidget's own switch: without it, move events arrive only while a button is held,
    // and the readout has to follow a free mouse.
    m_pChart->setMouseTracking(true);
    // The callback carries no object, only a number, so the dialog's address travels as the
    // context and is cast back in the lambda.
    m_pChart->SetCallbackContext(reinterpret_cast<quintptr>(this));
    m_pChart->SetMouseMoveCallback(
        [](quintptr context) { reinterpret_cast<CPathscopeDlg*>(context)->UpdatePlotTip(); });
    m_pChart->setMinimumSize(320, 240);

    m_pBottomAxis = new CPathscopeAxis;
    m_pLeftAxis = new CPathscopeAxis;
    m_pChart->AttachCustomAxis(m_pBottomAxis, CChartCtrl::BottomAxis);
    m_pChart->AttachCustomAxis(m_pLeftAxis, CChartCtrl::LeftAxis);
    for (CPathscopeAxis* axis : {m_pBottomAxis, m_pLeftAxis}) {
        axis->SetTextColor(Qt::white);
        axis->SetAxisColor(Qt::white);
        axis->SetTitleColor(Qt::white);
        axis->SetGridVisible(false);
    }
    for (int plane = 0; plane < kTrackPlaneCount; ++plane) {
        CChartLineSerie* serie = m_pChart->CreateLineSerie();
        // A path may run back and forth along the horizontal axis, so its points have to keep the
        // order of sampling.
        serie->SetOrdered(false);
        serie->SetWidth(2);
        serie->SetPenStyle(Qt::SolidLine);
        // All series start hidden; ApplyPlane shows the one that is selected.
        serie->SetVisible(false);
        m_series[size_t(plane)] = serie;
    }
    // Comes after the loop because it goes through all entries of m_series, which are null until
    // then.
    ApplyLineColour();
}

void CPathscopeDlg::ApplyLineColour() {
    for (CChartLineSerie* serie : m_series)
        serie->SetColor(ColorFromColorRef(m_state.dwLineColor));
}

// Changing the plane moves no points: all six series are kept filled, and only visibility, titles
// and axis ranges change. ValidTrackPlane guards the index, as the number in the state may come
// from a file.
void CPathscopeDlg::ApplyPlane() {
    m_pChart->EnableRefresh(false);
    const tagTrackPlane& plane = TrackPlane(m_state.nPlane);
    m_pBottomAxis->SetTitle(g_language.GetString(QString::fromLatin1(plane.pszBottomTitleKey)));
    m_pLeftAxis->SetTitle(g_language.GetString(QString::fromLatin1(plane.pszLeftTitleKey)));
    for (int i = 0; i < kTrackPlaneCount; ++i)
        m_series[size_t(i)]->SetVisible(i == ValidTrackPlane(m_state.nPlane));
    RescaleAxes(true);
    m_pChart->EnableRefresh(true);
}

// Fits the axes to the visible series when automatic fitting is on and there are points. When no
// fit is possible, reset decides: true puts back the configured ranges, false leaves the axes as
// they are, including a zoom by the user.
void CPathscopeDlg::RescaleAxes(bool reset) {
    m_pChart->EnableRefresh(false);
    const CChartLineSerie* serie = m_series[size_t(ValidTrackPlane(m_state.nPlane))];
    tagTrackRange horizontal, vertical;
    if (m_state.bAutoFit && serie->GetPointsCount() > 0 &&
        serie->GetSerieXMinMax(horizontal.dMin, horizontal.dMax) &&
        serie->GetSerieYMinMax(vertical.dMin, vertical.dMax)) {
        // An equal scale depends on how long each axis is drawn, so both lengths go in. They are
        // taken as absolute values because an axis may run in either direction on the screen.
        FitTrackRanges(horizontal, vertical, m_state.bEqualScale != 0,
                       std::abs(m_pBottomAxis->GetEndPos() - m_pBottomAxis->GetStartPos()),
                       std::abs(m_pLeftAxis->GetEndPos() - m_pLeftAxis->GetStartPos()));
        m_pLeftAxis->SetMinMax(vertical.dMin, vertical.dMax);
        m_pBottomAxis->SetMinMax(horizontal.dMin, horizontal.dMax);
    } else if (reset) {
        ResetAxes();
    }
    m_pChart->EnableRefresh(true);
}

void CPathscopeDlg::ResetAxes() {
    const tagTrackPlane& plane = TrackPlane(m_state.nPlane);
    m_pBottomAxis->SetMinMax(m_state.dMin[plane.nHorizontal], m_state.dMax[plane.nHorizontal]);
    m_pLeftAxis->SetMinMax(m_state.dMin[plane.nVertical], m_state.dMax[plane.nVertical]);
}

void CPathscopeDlg::AppendSamples(const tagOscilloData& block) {
    // A block that does not carry exactly the three channels is not drawn.
    if (!block.samples.isEmpty() && block.channelTypes.size() == 3) {
        std::vector<tagTrackItem> items;
        items.reserve(size_t(block.samples.size()));
        for (const tagOscilloSample& sample : std::as_const(block.samples)) {
            // A record with too few values is dropped on its own; the rest of the block is still
            // drawn.
            if (sample.values.size() < 3)
                continue;
            tagTrackItem item;
            item.nIndex = qint32(sample.dwNumber);
            for (int k = 0; k < 3; ++k)
                item.dValue[k] = OscilloRawToValue(sample.values[k], block.channelTypes[k]);
            items.push_back(item);
        }
        m_pChart->EnableRefresh(false);
        AddTrackItems(items.data(), items.size());
        // Without a possible fit the axes stay put, so incoming blocks do not undo the user's
        // view.
        RescaleAxes(false);
        m_pChart->RefreshCtrl();
        m_pChart->EnableRefresh(true);
    }
}

// Keeps m_state.samples and the six series in step: each gets the same items in the same order.
// The items must not point into m_state.samples, which may be reallocated here.
void CPathscopeDlg::AddTrackItems(const tagTrackItem* items, size_t count) {
    std::vector<tagTrackItem>& samples = m_state.samples;
    // Capacity grows in whole steps of 100,000. With a capacity of 100,000, 99,990 samples and 30
    // new ones, 20 do not fit; (20 + 99,999) / 100,000 is 1, so the capacity becomes 200,000. The
    // condition also keeps the unsigned subtraction from going below zero.
    if (samples.size() + count > samples.capacity())
        samples.reserve(samples.capacity() +
                        (samples.size() + count - samples.capacity() + kSampleGrowth - 1) / kSampleGrowth *
                            kSampleGrowth);
    samples.insert(samples.end(), items, items + count);
    std::vector<double> x, y;
    for (int plane = 0; plane < kTrackPlaneCount; ++plane) {
        PlanePoints(items, count, plane, x, y);
        m_series[size_t(plane)]->AddPoints(x.data(), y.data(), count);
    }
    // Comes last, since trimming removes equally many entries from the list and from each series,
    // and the new points have to be in all of them by then.
    TrimBuffer();
}

void CPathscopeDlg::TrimBuffer() {
    const qsizetype removed = TrimTrackHistory(m_state.samples);
    if (removed == 0)
        return;
    // The same number goes from the front of each series, so a point's index still matches its
    // sample's index in the list.
    for (CChartLineSerie* serie : m_series)
        serie->RemovePointsFromBegin(size_t(removed));
}

// Replaces the points of all series from the stored samples, for when the list was exchanged as a
// whole. AddTrackItems passes on only the new ones.
void CPathscopeDlg::RebuildSeries() {
    m_pChart->EnableRefresh(false);
    std::vector<double> x, y;
    for (int plane = 0; plane < kTrackPlaneCount; ++plane) {
        PlanePoints(m_state.samples.data(), m_state.samples.size(), plane, x, y);
        m_series[size_t(plane)]->SetPoints(x.data(), y.data(), x.size());
    }
    m_pChart->EnableRefresh(true);
}

void CPathscopeDlg::ClearSamples() {
    m_pChart->EnableRefresh(false);
    // Swapping with an empty vector gives the memory back; clear() would keep the capacity, which
    // can be large after a long run.
    std::vector<tagTrackItem>().swap(m_state.samples);
    for (CChartLineSerie* serie : m_series)
        serie->ClearSerie();
    // No points are left to fit, so the configured ranges apply directly.
    ResetAxes();
    m_pChart->EnableRefresh(true);
}

QString CPathscopeDlg::FormatValue(double value, int channel) const {
    // value() yields a default element for a missing channel, so a track with fewer than three
    // channels can still be shown.
    return FormatOscilloValue(value, int(m_state.channels.value(channel).dwDataType));
}

// Runs on each mouse move over the chart. The point has to lie on the visible series and inside
// the plotting area, and there is no readout during a run.
void CPathscopeDlg::UpdatePlotTip() {
    QString tip;
    const QPoint mouse = m_pChart->GetLastMousePos();
    const CChartLineSerie* serie = m_series[size_t(ValidTrackPlane(m_state.nPlane))];
    size_t index = 0;
    if (!m_bSampling && m_pChart->GetPlottingRect().ToQRect().contains(mouse) &&
        serie->IsPointOnSerie(mouse, index)) {
        const tagTrackPlane& plane = TrackPlane(m_state.nPlane);
        const QString name = QString::fromLatin1(plane.pszName);
        // The first two letters of the plane's name label the two lines, so a plane's name needs
        // at least two characters. Each value is formatted by the type of the channel on its axis.
        tip = QStringLiteral("%1=%2\r\n%3=%4")
                  .arg(name.at(0), FormatValue(serie->GetXPointValue(index), plane.nHorizontal), name.at(1),
                       FormatValue(serie->GetYPointValue(index), plane.nVertical));
    }
    // Moves that leave the text unchanged end here, so the tip is not set and shown again each
    // time.
    if (tip == m_strPlotTip)
        return;
    m_strPlotTip = tip;
    m_pChart->setToolTip(tip);
    if (tip.isEmpty())
        QToolTip::hideText();
    else if (m_pChart->isVisible())
        QToolTip::showText(m_pChart->mapToGlobal(mouse), tip, m_pChart);
}

} // namespace pathscope
