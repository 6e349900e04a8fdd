// Editing the cam graph dialog's points with the mouse: a point of the position chart (master and slave) or
// of the speed chart (speed) is grabbed, dragged as a marker and dropped into the table.
#include "ladrion/cam/camgraphdlg.h"

#include "ladrion/cam/camcommon.h"
#include "ladrion/cam/stgrid.h"

#include "baslet/widgets/flexgrid.h"
#include "platform/widgets/chart/chartaxis.h"
#include "platform/widgets/chart/chartpointsserie.h"

// Moves count as a drag while the button is held. A release is passed on even without a press,
// which OnChartMouseUp tolerates because nothing is grabbed then.
void CCustomMouseListener::OnMouseEventPlotArea(MouseEvent event, const QPoint& point) {
    switch (event) {
    case LButtonDown:
        m_bButtonHeld = true;
        m_pDialog->OnChartMouseDown(m_pChart, point);
        break;
    case MouseMove:
        if (m_bButtonHeld)
            m_pDialog->OnChartMouseDrag(m_pChart, point);
        break;
    case LButtonUp:
        m_bButtonHeld = false;
        m_pDialog->OnChartMouseUp(m_pChart, point);
        break;
    default:
        break;
    }
}

void CCamGraphDlg::OnChartMouseDown(CSTGrid* chart, const QPoint& at) {
    // A marker left from an unfinished drag goes first, while m_pGrabChart still names the chart
    // its id belongs to.
    if (m_nMarker >= 0 && m_pGrabChart)
        m_pGrabChart->RemoveSerie(unsigned(m_nMarker));
    m_nMarker = -1;
    m_nGrabbed = -1;
    m_pGrabChart = chart;
    // The search on the position chart starts at row 2, so the first point cannot be moved there,
    // while its speed can. On the third chart nothing is grabbed.
    if (chart == m_charts[0])
        m_nGrabbed = PointNear(chart, at, 2, Rows(), COL_SLAVE);
    else if (chart == m_charts[1])
        m_nGrabbed = PointNear(chart, at, 1, Rows(), COL_SPEED);
}

void CCamGraphDlg::OnChartMouseDrag(CSTGrid* chart, const QPoint& at) {
    if (m_nGrabbed < 0 || chart != m_pGrabChart)
        return;
    const int row = m_nGrabbed;
    // The master stays at the table's value on the speed chart and for the last row. Other points
    // are held between their neighbours: with 100 and 200 beside it, a pointer at 250 gives 200.
    double master = Cell(row, COL_MASTER);
    const double value = chart->GetLeftAxis()->ScreenToValue(at.y());
    if (chart == m_charts[0] && row < Rows())
        master = std::clamp(chart->GetBottomAxis()->ScreenToValue(at.x()), Cell(row - 1, COL_MASTER),
                            Cell(row + 1, COL_MASTER));
    CChartPointsSerie* marker = nullptr;
    // The first move creates the marker series; later moves empty and refill it, so it holds a
    // single point, which OnChartMouseUp reads at index 0.
    if (m_nMarker < 0) {
        marker = chart->CreatePointsSerie();
        marker->SetPointSize(6, 6);
        marker->SetColor(kCamSegmentPoint);
        m_nMarker = int(marker->GetSerieId());
    } else {
        marker = dynamic_cast<CChartPointsSerie*>(chart->GetSerie(unsigned(m_nMarker)));
        marker->ClearSerie();
    }
    marker->AddPoint(master, value);
}

void CCamGraphDlg::OnChartMouseUp(CSTGrid* chart, const QPoint&) {
    if (m_nGrabbed < 0 || chart != m_pGrabChart) {
        m_nGrabbed = -1;
        return;
    }
    const int row = m_nGrabbed;
    m_nGrabbed = -1;
    // A click without a move made no marker and leaves the table alone.
    if (m_nMarker < 0)
        return;
    auto* marker = dynamic_cast<CChartPointsSerie*>(chart->GetSerie(unsigned(m_nMarker)));
    // Both values are copied out before RemoveSerie takes the series from the chart.
    const double master = marker->GetXPointValue(0);
    const double value = marker->GetYPointValue(0);
    chart->RemoveSerie(unsigned(m_nMarker));
    m_nMarker = -1;
    if (chart == m_charts[0]) {
        const QString masterText = FormatValue(master);
        // The clamp lets a point land on its neighbour's master, so equal masters are refused
        // here. They are compared as formatted text, the form the table stores, and a refused drop
        // leaves the row unchanged.
        for (int r = 1; r <= Rows(); ++r)
            if (r != row &&
                m_pGrid->TextMatrix(r, COL_MASTER).compare(masterText, Qt::CaseInsensitive) == 0) {
                CamWarn("210846");
                return;
            }
        m_pGrid->SetTextMatrix(row, COL_MASTER, masterText);
        m_pGrid->SetTextMatrix(row, COL_SLAVE, FormatValue(value));
        AfterEditRules(row, COL_MASTER);
    } else {
        m_pGrid->SetTextMatrix(row, COL_SPEED, QString::asprintf("%.2f", value));
        AfterEditRules(row, COL_SPEED);
    }
}
