// The main dialog's chart: the six series, bands and automatic scale, the view commands, zoom and pan
// with the wheel and the arrow keys, and the tooltip of the values under the mouse.
#include "tools/stepwatch/stepwatchdlg.h"

#include "baslet/widgets/flexgrid.h"
#include "baslet/widgets/ldfindelemdlg.h"
#include "platform/widgets/chart/chartctrl.h"
#include "platform/widgets/chart/chartcustomaxisx.h"
#include "platform/widgets/chart/chartcustomaxisy.h"
#include "platform/widgets/chart/chartcustomlinecursor.h"
#include "platform/widgets/chart/chartdefs.h"
#include "platform/widgets/chart/chartlineserie.h"
#include "platform/widgets/chart/chartnavigation.h"
#include "platform/widgets/chart/chartoscilloscope.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QToolTip>
#include <QWheelEvent>

#include <cmath>

namespace stepwatch {

void CStepwatchDlg::CreateChart() {
    m_pChart = new CChartCtrl(GetClient());
    m_pChart->Create(GetClient(), QRect(0, 0, 100, 100), IDC_CHART);
    m_pChart->setObjectName(QString::number(IDC_CHART));
    m_pChart->SetBackGradientEnabled(false);
    m_pChart->SetZoomRectColor(QColor(255, 255, 0));
    m_pChart->SetMouseTracking(true);
    SetUpOscilloChart(m_pChart, m_pAxisX, m_pAxisY, QString());
    m_pAxisX->SetTickStep(m_state.nTimeStep);
    m_pAxisX->ResetRange();
    m_pAxisY->SetMinMax(-kValueRange, kValueRange);
    // The callbacks are static members without an object, so the dialog's address travels as an
    // integer and each callback casts it back. The dialog must therefore outlive the chart's
    // calls.
    const auto context = reinterpret_cast<quintptr>(this);
    m_pChart->SetCallbackContext(context);
    m_pChart->SetViewChangedCallback(&CStepwatchDlg::OnChartViewChanged);
    m_pChart->SetMouseMoveCallback(&CStepwatchDlg::OnChartMouseMoved);
    m_pChart->SetPlotDblClickCallback(&CStepwatchDlg::OnChartDblClick);
    m_pAxisX->SetRangeChangedCallback(&CStepwatchDlg::OnTimeAxisChanged, context);
    m_pChart->RemoveAllSeries();
    // The six series are made once and stay hidden until a channel uses them. Series i belongs to
    // channel position i, which is how the other methods index m_series.
    for (int i = 0; i < kMaxChannels; ++i) {
        CChartLineSerie* serie = m_pChart->CreateLineSerie();
        serie->SetWidth(2);
        serie->m_nChannelIndex = i;
        serie->SetColor(ColorFromColorRef(SequenceDefaultColor(i)));
        serie->SetVisible(false);
        m_series[size_t(i)] = serie;
    }
    for (size_t i = 0; i < m_cursors.size(); ++i) {
        m_cursors[i] = new CChartCustomLineCursor(m_pChart, m_pAxisX);
        m_pChart->AttachCustomCursor(m_cursors[i]);
        m_cursors[i]->SetColor(QColor(0, 255, 255));
        m_cursors[i]->SetVisible(m_bCursors);
        // A first placement at 30 and 70 percent of the width; resizeEvent repeats it when the
        // chart has its real size.
        m_cursors[i]->SetRelativePosition(i == 0 ? 0.3 : 0.7);
        m_cursors[i]->SetMovedCallback(&CStepwatchDlg::OnCursorMoved, context);
    }
    m_pChart->installEventFilter(this);
    m_pChart->setMouseTracking(true);
    // A click or Tab can now give the chart the keyboard, which the arrow keys in eventFilter
    // depend on.
    m_pChart->setFocusPolicy(Qt::StrongFocus);
}

void CStepwatchDlg::ApplyAutoScale() {
    if (!m_bAutoScale)
        return;
    const int n = int(m_state.channels.size());
    // The axis runs from -kValueRange to kValueRange, so n stacked bands are each kValueRange / n
    // high on either side of their centre. The target keeps 8 percent of that free: with 4
    // channels it is 0.23 of kValueRange.
    const double band = m_state.bStacked && n > 0 ? kValueRange / n : kValueRange;
    const double target = band * 0.92;
    bool changed = false;
    for (int i = 0; i < n; ++i) {
        CChartLineSerie* serie = m_series[size_t(i)];
        double minimum = 0, maximum = 0;
        if (serie->GetPointsCount() == 0 || !serie->IsVisible() || !serie->GetYMinMax(minimum, maximum))
            continue;
        const double factor = AutoScaleFactor(minimum, maximum, target);
        // Compared without the sign, since a negative scale is a valid setting that is kept below.
        if (factor == std::fabs(serie->m_dScale))
            continue;
        // Only the size of the scale is replaced: with a factor of 2, a scale of -0.5 becomes -2.
        serie->m_dScale = serie->m_dScale < 0 ? -factor : factor;
        m_pTable->SetTextMatrix(i + 1, COL_SCALE, QString::asprintf("%f", serie->m_dScale));
        changed = true;
    }
    if (changed)
        m_pChart->RefreshCtrl();
}

void CStepwatchDlg::ApplyStacking(bool reset) {
    const int n = int(m_state.channels.size());
    if (n == 0)
        return;
    for (int i = 0; i < n; ++i) {
        // Centres the bands from the top down. Two channels get +1/2 and -1/2 of kValueRange; with
        // three the middle one lies at 0. Without stacking, offsets return to 0 only on reset, so
        // the person's own offsets can survive.
        if (m_state.bStacked)
            m_series[size_t(i)]->m_dOffset = kValueRange - (kValueRange / n) * (2 * i + 1);
        else if (reset)
            m_series[size_t(i)]->m_dOffset = 0;
    }
    m_pChart->RefreshCtrl();
    // Comes after the offsets because the room for a curve depends on stacking; it does nothing
    // while automatic scale is off.
    ApplyAutoScale();
}

// Takes the first and last point of each series as its limits, which needs points in ascending
// time. Series from 100 to 500 and from 50 to 400 give 50 to 500.
void CStepwatchDlg::GetDataExtent(double& first, double& last) const {
    bool any = false;
    for (int i = 0; i < m_state.channels.size(); ++i) {
        const CChartLineSerie* serie = m_series[size_t(i)];
        if (serie->GetPointsCount() == 0)
            continue;
        const double from = serie->GetXPointValue(0);
        const double to = serie->GetXPointValue(serie->GetPointsCount() - 1);
        first = any ? std::min(first, from) : from;
        last = any ? std::max(last, to) : to;
        any = true;
    }
    // Without points, or with none after time 0, a span of 10 seconds stands in so that the axis
    // never gets an empty range from here.
    if (!any || last <= 0) {
        first = 0;
        last = 10000;
    }
}

void CStepwatchDlg::FitView() {
    m_pChart->EnableRefresh(false);
    m_pAxisX->ResetRange();
    double first = 0, last = 0;
    GetDataExtent(first, last);
    m_pAxisX->SetMinMax(first, last);
    m_pAxisX->SetTickStep(m_state.nTimeStep);
    m_pAxisX->SetMinMax(first, last);
    m_pAxisY->SetMinMax(-kValueRange, kValueRange);
    m_pChart->EnableRefresh(true);
}

// Empties the six series and their trigger marks but keeps the channels and their settings.
void CStepwatchDlg::ClearSamples() {
    m_pChart->EnableRefresh(false);
    for (CChartLineSerie* serie : m_series) {
        serie->ClearSerie();
        serie->m_dTriggerMark = -1;
    }
    m_pAxisX->ResetRange();
    m_pAxisY->SetMinMax(-kValueRange, kValueRange);
    m_pChart->EnableRefresh(true);
    RebuildChannelTable();
}

QString CStepwatchDlg::PlotTipText() const {
    if (m_sampler.IsSampling() || !m_pChart->IsTrackingActive())
        return QString();
    double t = m_pAxisX->ScreenToValue(m_pChart->GetLastMousePos().x());
    for (const CChartCustomLineCursor* cursor : m_cursors) {
        // A cursor being dragged takes the place of the mouse position, so the tip shows the
        // values at the cursor line.
        if (cursor->IsVisible() && cursor->IsDragged())
            t = cursor->GetValue();
    }
    QString lines;
    bool any = false;
    double at = 0;
    for (int i = 0; i < m_state.channels.size(); ++i) {
        const CChartLineSerie* serie = m_series[size_t(i)];
        const QString label = m_pTable->TextMatrix(i + 1, COL_NAME);
        size_t index = 0;
        // A hidden channel or one without a matching point keeps its line, with dashes for the
        // value.
        if (!serie->IsVisible() || !serie->FindNearestPoint(t, index, true)) {
            lines += u"\r\n"_qs + label + u"=--"_qs;
            continue;
        }
        any = true;
        // Overwritten by each channel that has a point, so the heading shows the last one's time:
        // points found at 100 and then 120 give X=120.000.
        at = serie->GetXPointValue(index);
        lines += u"\r\n"_qs + label + u'=' +
                 FormatValue(serie->GetYPointValue(index), int(m_state.channels[i].dwDataType));
    }
    return any ? QString::asprintf("X=%.03f", at) + lines : QString();
}

void CStepwatchDlg::UpdatePlotTip() {
    ShowOscilloTip(m_pChart, PlotTipText(), m_strLastTip);
}

void CStepwatchDlg::OnTimeStepEdited() {
    bool ok = false;
    int value = m_pTimeStep->text().trimmed().toInt(&ok);
    // Text that is no positive whole number falls back to 1000 ms, and the edit is rewritten to
    // show the step really used.
    if (!ok || value <= 0)
        value = 1000;
    m_pTimeStep->setText(QString::number(value));
    m_state.nTimeStep = value;
    const double start = m_pAxisX->GetMinValue();
    m_pAxisX->SetTickStep(value);
    // The left edge stays and ten divisions follow it: from 2000 ms, a step of 500 shows 2000 to
    // 7000.
    m_pAxisX->SetMinMax(start, start + 10.0 * value);
    UpdateCursorReadout();
}

void CStepwatchDlg::ZoomByWheel(const QPoint& position, int delta, bool valueAxis) {
    if (valueAxis)
        ZoomAxisByWheel(*m_pAxisY, position.y(), delta);
    else
        ZoomAxisByWheel(*m_pAxisX, position.x(), delta);
    // The mouse has not moved, but the same pixel now stands for another time or value, so the
    // texts are worked out anew.
    UpdatePlotTip();
    UpdateCursorReadout();
}

bool CStepwatchDlg::HandleChartKey(int key) {
    switch (key) {
    case Qt::Key_Left:
    case Qt::Key_Right:
        StepTimeAxis(*m_pAxisX, key == Qt::Key_Left, m_state.nTimeStep);
        UpdateCursorReadout();
        return true;
    case Qt::Key_Up:
    case Qt::Key_Down:
        StepValueAxis(*m_pAxisY, key == Qt::Key_Up);
        return true;
    default:
        return false;
    }
}

bool CStepwatchDlg::eventFilter(QObject* watched, QEvent* e) {
    // Not swallowed: the resize still reaches the table through the base class below.
    if (watched == m_pTable->viewport() && e->type() == QEvent::Resize)
        ResizeTableColumns();
    if (watched == m_pChart) {
        const bool inside = m_pChart->rect().contains(m_pChart->mapFromGlobal(QCursor::pos())) ||
                            m_pChart->testAttribute(Qt::WA_UnderMouse);
        // While the name list is open the arrow keys are left alone here. Keys that HandleChartKey
        // does not know also travel on.
        if (e->type() == QEvent::KeyPress && !m_pCompletion->isVisible() &&
            HandleChartKey(static_cast<QKeyEvent*>(e)->key()))
            return true;
        if (e->type() == QEvent::Wheel && inside) {
            auto* wheel = static_cast<QWheelEvent*>(e);
            ZoomByWheel(wheel->position().toPoint(), wheel->angleDelta().y(),
                        wheel->modifiers().testFlag(Qt::ControlModifier));
            // Swallowed, so the chart does not handle the same wheel turn a second time.
            return true;
        }
        if (e->type() == QEvent::Leave)
            QToolTip::hideText();
    }
    return CScrollDialog::eventFilter(watched, e);
}

void CStepwatchDlg::OnChartViewChanged(quintptr context) {
    auto* dialog = reinterpret_cast<CStepwatchDlg*>(context);
    dialog->UpdateCursorReadout();
    dialog->UpdateValueColumns();
}

void CStepwatchDlg::OnChartMouseMoved(quintptr context) {
    reinterpret_cast<CStepwatchDlg*>(context)->UpdatePlotTip();
}

// A double click restores the full value range only; the time range shown stays as it is.
void CStepwatchDlg::OnChartDblClick(quintptr context) {
    auto* dialog = reinterpret_cast<CStepwatchDlg*>(context);
    dialog->m_pChart->EnableRefresh(false);
    dialog->m_pAxisY->SetMinMax(-kValueRange, kValueRange);
    dialog->m_pChart->EnableRefresh(true);
}

void CStepwatchDlg::OnTimeAxisChanged(quintptr context) {
    auto* dialog = reinterpret_cast<CStepwatchDlg*>(context);
    // CreateChart registers this callback before CreatePanel makes the edit, so a change reported
    // in between has nowhere to go.
    if (!dialog->m_pTimeStep)
        return;
    // The edit shows the step of the range now shown; the time step itself changes when it is edited.
    dialog->m_pTimeStep->setText(QString::number(std::lround(dialog->m_pAxisX->GetTickStep())));
}

void CStepwatchDlg::OnCursorMoved(quintptr context) {
    reinterpret_cast<CStepwatchDlg*>(context)->UpdateCursorReadout(true);
}

} // namespace stepwatch
