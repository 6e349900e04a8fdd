/*
 * Puts a filter box above the instruction tree and rebuilds the tree whenever the palette kind or
 * the filter changes. Both ways run through SetPaletteKind, which hands the current kind and the
 * upper-cased filter to the tree's Build. The bar holds these two values; the entries, the
 * insertion and the context menu are the tree's work.
 */
#include "ladrion/workspace/instructionbar.h"

#include "ladrion/workspace/instructiontree.h"

#include "ladrion/shell/frameids.h"
#include "ladrion/shell/mainframe.h"
#include "ladrion/shell/tamberlinapp.h"

#include "baslet/core/csvdatamanager.h"

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDockWidget>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>

CInstructionBar::CInstructionBar(CMainFrame* frame, QWidget* parent)
    : QWidget(parent), m_pTree(new CInstructionTreeCtrl(frame, this)), m_pFilter(new QLineEdit(this)) {
    setObjectName(u"CInstructionBar"_qs);
    m_pTree->setFrameShape(QFrame::NoFrame);
    m_pFilter->setObjectName(QString::number(IDC_FILTER));
    m_pFilter->setFocusPolicy(Qt::StrongFocus);
    connect(m_pFilter, &QLineEdit::textChanged, this, &CInstructionBar::OnFilterChanged);
    m_pFilter->installEventFilter(this);
    setTabOrder(m_pFilter, m_pTree);
}

void CInstructionBar::SetPaletteKind(int kind) {
    // Painting is held back so that the emptied and half-filled tree never shows.
    setUpdatesEnabled(false);
    // Must precede SetTitle, which chooses its text by m_nKind.
    m_nKind = kind;
    SetTitle();
    m_pTree->Build(kind, m_strFilter);
    if (!m_pTree->GetImageList().isEmpty())
        setWindowIcon(m_pTree->GetImageList().first());
    setUpdatesEnabled(true);
    if (CMainFrame* frame = theApp.GetMainFrame(); frame && kind != CInstructionTreeCtrl::KIND_NONE)
        frame->FitPaneToContent(frameid::kPalettePane);
}

void CInstructionBar::ClearTree() {
    // The filter text is kept, so the next SetPaletteKind applies it again.
    m_pTree->Build(CInstructionTreeCtrl::KIND_NONE, {});
    m_nKind = 0;
}

void CInstructionBar::SetTitle() {
    if (auto* pane = qobject_cast<QDockWidget*>(parentWidget()))
        pane->setWindowTitle(g_language.GetString(
            m_nKind == CInstructionTreeCtrl::KIND_MODULES ? u"210902"_qs : u"210519"_qs, 1));
}

void CInstructionBar::OnFilterChanged(const QString& text) {
    m_strFilter = text.toUpper();
    // Only these kinds can be filtered. For the others the text is just remembered until a
    // filterable palette is built.
    if (m_nKind == CInstructionTreeCtrl::KIND_LD || m_nKind == CInstructionTreeCtrl::KIND_IL ||
        m_nKind == CInstructionTreeCtrl::KIND_ST)
        SetPaletteKind(m_nKind);
}

bool CInstructionBar::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_pFilter && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Down) {
        if (QTreeWidgetItem* first = m_pTree->GetFirstVisibleRef().Item()) {
            m_pTree->setFocus();
            m_pTree->setCurrentItem(first);
        }
        // The key is consumed even when the tree is empty, so the filter box itself never acts on
        // Down.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

QSize CInstructionBar::sizeHint() const {
    // The 2 extra pixels are the border columns left and right of the tree.
    return {m_pTree->ContentWidth() + 2, QWidget::sizeHint().height()};
}

void CInstructionBar::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // At 200 x 300 the box takes 199 x 20 and the tree 198 x 277 from (1, 22), which leaves one
    // pixel on each side for the frame drawn in paintEvent. The lower bound of 0 keeps a tiny pane
    // from giving negative sizes.
    m_pFilter->setGeometry(0, 0, std::max(0, width() - 1), 20);
    m_pTree->setGeometry(1, 22, std::max(0, width() - 2), std::max(0, height() - 23));
}

void CInstructionBar::paintEvent(QPaintEvent* event) {
    QWidget::paintEvent(event);
    QPainter painter(this);
    painter.fillRect(m_pFilter->geometry(), Qt::white);
    painter.setPen(palette().color(QPalette::Dark));
    painter.drawRect(m_pTree->geometry().adjusted(-1, -1, 0, 0));
}

void CInstructionBar::contextMenuEvent(QContextMenuEvent* event) {
    // The position has to be in viewport coordinates, since the event is delivered there and not
    // to the bar.
    QContextMenuEvent forwarded(event->reason(), m_pTree->viewport()->mapFromGlobal(event->globalPos()),
                                event->globalPos());
    QCoreApplication::sendEvent(m_pTree->viewport(), &forwarded);
}

void RegisterInstructionBar() {
    RegisterPane(frameid::kPalettePane, [](CMainFrame* frame) { return new CInstructionBar(frame); });
    CInstructionTreeCtrl::RegisterMenus();
}
