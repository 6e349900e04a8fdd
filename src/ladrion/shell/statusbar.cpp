/*
 * Builds a row of indicator panes and keeps each wide enough for its text. SetPaneWidths stores
 * the shares from PaneWidths in m_widths and fits all panes; SetPaneText changes one pane's
 * content and fits that pane again, so both end in the width rule of FitPane. A double-click
 * travels from the pane's doubleClicked signal to paneCommand, carrying the indicator id.
 */
#include "ladrion/shell/statusbar.h"

#include "ladrion/shell/frameids.h"

#include <QMouseEvent>
#include <QPainter>

// The order is the pane order: entry 0 belongs to pane 1, since pane 0 has no CStatusPane.
const std::array<int, CMainStatusBar::kPaneCount - 1> CMainStatusBar::kIndicators = {
    frameid::kIndicatorModem,       frameid::kIndicatorRunState, frameid::kIndicatorScanTime,
    frameid::kIndicatorStatusValue, frameid::kIndicatorFault,    frameid::kIndicatorOverwrite,
    frameid::kIndicatorScrollLock};

CStatusPane::CStatusPane(int indicator, QWidget* parent) : QLabel(parent), m_nIndicator(indicator) {
    setObjectName(QString::number(indicator));
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    setTextFormat(Qt::PlainText);
}

void CStatusPane::SetContent(const QString& text, const QIcon& icon) {
    // Kept apart from the label, because a label showing a pixmap has no text of its own while
    // FitPane and GetPaneText still need it.
    m_text = text;
    // A label keeps its picture when it is given the text it already has (empty beside a picture).
    clear();
    if (icon.isNull()) {
        setText(text);
        return;
    }
    // Icon and text side by side in one picture.
    const QPixmap picture = icon.pixmap(16, 16);
    // A picture 16 wide, the gap of 4 and a text 50 wide give 70.
    QPixmap combined(picture.width() + 4 + fontMetrics().horizontalAdvance(text),
                     qMax(16, fontMetrics().height()));
    combined.fill(Qt::transparent);
    QPainter painter(&combined);
    painter.drawPixmap(0, (combined.height() - picture.height()) / 2, picture);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(QRect(picture.width() + 4, 0, combined.width(), combined.height()), Qt::AlignVCenter,
                     text);
    painter.end();
    setPixmap(combined);
}

void CStatusPane::mouseDoubleClickEvent(QMouseEvent* event) {
    emit doubleClicked(m_nIndicator);
    QLabel::mouseDoubleClickEvent(event);
}

CMainStatusBar::CMainStatusBar(QWidget* parent) : QStatusBar(parent) {
    setObjectName(QString::number(frameid::kStatusBar));
    setSizeGripEnabled(false);
    for (size_t i = 0; i < m_panes.size(); ++i) {
        m_panes[i] = new CStatusPane(kIndicators[i], this);
        connect(m_panes[i], &CStatusPane::doubleClicked, this, &CMainStatusBar::paneCommand);
        addPermanentWidget(m_panes[i]);
    }
    SetPaneWidths(1000);
}

std::array<int, CMainStatusBar::kPaneCount - 1> CMainStatusBar::PaneWidths(int clientWidth) {
    // At 1000 the shares of 70 and 100 are raised to the minimums 85 and 120; at 2000 they are 140
    // and 200.
    const int narrow = qMax(85, int(clientWidth * 0.07));
    const int wide = qMax(120, int(clientWidth * 0.1));
    return {10, narrow, narrow, wide, narrow, narrow, wide};
}

void CMainStatusBar::SetPaneWidths(int clientWidth) {
    m_widths = PaneWidths(clientWidth);
    for (size_t i = 0; i < m_panes.size(); ++i)
        FitPane(i);
    repaint();
}

void CMainStatusBar::FitPane(size_t index) {
    CStatusPane* pane = m_panes[index];
    // 20 is the 16 pixel icon plus the gap of 4 that SetContent leaves. With an icon, a text 100
    // wide and a frame of 1, needed is 100 + 20 + 2 + 8 = 130, which beats a share of 120.
    const int picture = pane->pixmap().isNull() ? 0 : 20;
    const int needed =
        pane->fontMetrics().horizontalAdvance(pane->Text()) + picture + 2 * pane->frameWidth() + 8;
    pane->setFixedWidth(qMax(m_widths[index], pane->Text().isEmpty() ? 0 : needed));
}

CStatusPane* CMainStatusBar::Pane(int index) const {
    // Null for pane 0 or an index out of range, which the callers below test for.
    return index >= 1 && index < kPaneCount ? m_panes[size_t(index - 1)] : nullptr;
}

void CMainStatusBar::SetPaneText(int index, const QString& text, const QIcon& icon) {
    if (CStatusPane* pane = Pane(index)) {
        pane->SetContent(text, icon);
        FitPane(size_t(index - 1));
    }
}

QString CMainStatusBar::GetPaneText(int index) const {
    const CStatusPane* pane = Pane(index);
    return pane ? pane->Text() : QString();
}

int CMainStatusBar::GetPaneWidth(int index) const {
    const CStatusPane* pane = Pane(index);
    return pane ? pane->width() : 0;
}

void CMainStatusBar::EnablePane(int index, bool enable) {
    if (CStatusPane* pane = Pane(index))
        pane->setEnabled(enable);
}
