/*
 * Shows a chart in a scroll area by letting a canvas as large as the grid draw the elements. A
 * document update reaches UpdateExtents, which sizes the canvas from the last occupied cell and
 * then collects the elements in the scrolled area; scrolling collects them again. Painting asks
 * the chart for the elements of the exposed area and leaves that collected set alone.
 */
#include "ladrion/editors/sfcchartpreview.h"

#include "ladrion/editors/sfcdoc.h"

#include "baslet/sfc/sfcdata.h"

#include <QPainter>
#include <QPaintEvent>
#include <QPalette>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

namespace {
// The chart's margin around its cells, in pixels.
constexpr int kMargin = 5;
} // namespace

class CSFCChartPreview::Canvas : public QWidget {
public:
    explicit Canvas(CSFCChartPreview* owner) : m_pOwner(owner) { setAutoFillBackground(true); }

protected:
    void paintEvent(QPaintEvent* event) override {
        const CSFCDoc* doc = m_pOwner->GetSFCDoc();
        if (!doc)
            return;
        QPainter painter(this);
        CSFCElemMap area;
        doc->GetSFCData()->GetElemInArea(event->rect(), area);
        for (const auto& entry : area) {
            if (entry.value)
                entry.value->Draw(&painter);
        }
    }

private:
    CSFCChartPreview* m_pOwner;
};

CSFCChartPreview::CSFCChartPreview(QWidget* parent)
    : CView(parent), m_pScroll(new QScrollArea(this)), m_pCanvas(new Canvas(this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_pScroll);
    m_pScroll->setWidget(m_pCanvas);
    // With resizing on, the scroll area would override the canvas size that UpdateExtents sets.
    m_pScroll->setWidgetResizable(false);
    for (QScrollBar* bar : {m_pScroll->horizontalScrollBar(), m_pScroll->verticalScrollBar()})
        connect(bar, &QScrollBar::valueChanged, this, [this] { UpdateVisibleElements(); });
}

// Null without a document or with one of another class, so the callers here check before use.
CSFCDoc* CSFCChartPreview::GetSFCDoc() const {
    return qobject_cast<CSFCDoc*>(GetDocument());
}

void CSFCChartPreview::OnInitialUpdate() {
    UpdateExtents();
    CView::OnInitialUpdate();
}

void CSFCChartPreview::OnUpdate(CView*, qint64, QObject*) {
    UpdateExtents();
    // Resizing to the same size repaints nothing, so an edit inside the old extents needs this
    // update.
    m_pCanvas->update();
}

void CSFCChartPreview::UpdateExtents() {
    const CSFCDoc* doc = GetSFCDoc();
    if (!doc)
        return;
    const int width = int(CSFCElemBase::GetWidth());
    const int height = int(CSFCElemBase::GetHeight());
    // One is added to turn the last index into a count, and one leaves an empty cell at the end.
    // Last column 3 at width 100 gives 5 * 100 + 10 = 510 pixels.
    const int cols = int(std::max(doc->GetLastCol(), 0L)) + 2;
    const int rows = int(std::max(doc->GetLastRow(), 0L)) + 2;
    m_pCanvas->resize(cols * width + 2 * kMargin, rows * height + 2 * kMargin);
    UpdateVisibleElements();
}

void CSFCChartPreview::UpdateVisibleElements() {
    const CSFCDoc* doc = GetSFCDoc();
    if (!doc)
        return;
    const QRect shown(
        QPoint(m_pScroll->horizontalScrollBar()->value(), m_pScroll->verticalScrollBar()->value()),
        m_pScroll->viewport()->size());
    doc->GetSFCData()->GetElemInArea(shown, m_visible);
}

void CSFCChartPreview::GotoPosition(int row, int col, int, int) {
    SetCursorCell(row, col);
    const int width = int(CSFCElemBase::GetWidth());
    const int height = int(CSFCElemBase::GetHeight());
    m_pScroll->ensureVisible(kMargin + col * width + width / 2, kMargin + row * height + height / 2, width,
                             height);
    setFocus();
}

void CSFCChartPreview::SetCursorCell(int row, int col) {
    m_cursor = tagCoordinate(row, col);
}

void CSFCChartPreview::SetMonitorMode(int mode) {
    m_nMonitorMode = mode;
    // The status is static, so it is shared with the elements of other open charts.
    CSFCElemBase::SetDebugStatus(mode == 1);
    RedrawChart();
}

void CSFCChartPreview::RedrawChart() {
    m_pCanvas->update();
}
