/*
 * Two stacked arrow buttons step the number in a buddy edit. Both feed Step, which reads the
 * edit's text afresh each time, so typed changes count and no separate value is kept. Without a
 * buddy, or once it is destroyed, a step does nothing.
 */
#include "baslet/widgets/spinbutton.h"

#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

CSpinButton::CSpinButton(QWidget* parent) : QWidget(parent) {
    auto* up = new QToolButton(this);
    up->setArrowType(Qt::UpArrow);
    auto* down = new QToolButton(this);
    down->setArrowType(Qt::DownArrow);
    for (QToolButton* button : {up, down}) {
        button->setAutoRepeat(true);
        // Keeps the keyboard focus in the edit while an arrow is clicked.
        button->setFocusPolicy(Qt::NoFocus);
        button->setFixedSize(16, 11);
    }
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(up);
    layout->addWidget(down);
    connect(up, &QToolButton::clicked, this, [this] { Step(1); });
    connect(down, &QToolButton::clicked, this, [this] { Step(-1); });
}

// Takes the bounds in either order; the buddy's present text stays until the next step.
void CSpinButton::SetRange32(qint32 lowest, qint32 highest) {
    m_nLowest = qMin(lowest, highest);
    m_nHighest = qMax(lowest, highest);
}

void CSpinButton::Step(int direction) {
    if (!m_pBuddy)
        return;
    bool ok = false;
    // 64 bits, so that adding the step at the qint32 limits cannot overflow.
    const qint64 current = m_pBuddy->text().trimmed().toLongLong(&ok);
    qint64 next = 0;
    if (!ok)
        next = direction > 0 ? m_nLowest : m_nHighest;
    else if (current < m_nLowest || current > m_nHighest)
        next = std::clamp<qint64>(current, m_nLowest, m_nHighest); // back into the range first
    else
        next = current + direction > m_nHighest  ? m_nLowest
               : current + direction < m_nLowest ? m_nHighest
                                                 : current + direction;
    m_pBuddy->setText(QString::number(next));
}
