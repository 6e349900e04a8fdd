/*
 * Turns a scroll dialog into a page embedded in the wizard's frame. Qt's show and hide events lead
 * to OnShowWindow, so a derived page refreshes itself there, whichever call changed its
 * visibility.
 */
#include "wizards/common/pagebase.h"

#include <QKeyEvent>

CPageBase::CPageBase(int templateId, QWidget* parent) : CScrollDialog(templateId, parent) {
    // A dialog is a window of its own by default; this flag makes it an ordinary child widget.
    setWindowFlags(Qt::Widget);
    m_bScroll = false;
}

void CPageBase::Create(QWidget* parent) {
    setParent(parent, Qt::Widget);
    // Showing once runs the initialisation; the frame then places the page.
    setVisible(true);
    setVisible(false);
    // Lifts any fixed size, so that the frame can size the page freely.
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
}

bool CPageBase::Collect(tagGuideNames*) {
    return true;
}

void CPageBase::SetRecord(tagGuideNames* record) {
    if (record)
        m_pRecord = record;
}

void CPageBase::ShowPageWindow(bool show) {
    setVisible(show);
}

void CPageBase::OnShowWindow(bool) {}

void CPageBase::keyPressEvent(QKeyEvent* event) {
    // Enter and Escape belong to the frame's buttons.
    event->ignore();
}

void CPageBase::showEvent(QShowEvent* event) {
    CScrollDialog::showEvent(event);
    OnShowWindow(true);
}

void CPageBase::hideEvent(QHideEvent* event) {
    CScrollDialog::hideEvent(event);
    OnShowWindow(false);
}
