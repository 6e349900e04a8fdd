#pragma once
// Drives a ladder view as a person does: a click in a cell, and a contact or coil placed through the
// operand wizard that its command opens, answered through the wizard's controls.

#include "widgetdriver.h"

#include "ladrion/ladder/ldview.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

// A window point inside the cell, a little right of its left edge and halfway down.
inline QPoint LadderCellPoint(CLDView* view, int row, int col) {
    CLDDoc* doc = view->GetLDDoc();
    const QPoint inCell(doc->GetLeftMargin() + col * int(CLDElement::m_nGridWidth) + 5,
                        doc->GetRowTop(row) + int(CLDElement::m_nGridHeight) / 2);
    return inCell - view->GetVisibleRect().topLeft();
}

inline void ClickLadderCell(CLDView* view, int row, int col) {
    QTest::mouseClick(view, Qt::LeftButton, {}, LadderCellPoint(view, row, col));
}

// Ctrl + key opens the wizard; the kind is chosen, the number typed and OK pressed.
inline void PlaceByWizard(CLDView* view, int key, const QString& kind, const QString& number) {
    AnswerNextModal([kind, number](QWidget* dialog) {
        auto* kinds = Control<QComboBox>(dialog, 1045);
        kinds->setCurrentIndex(kinds->findText(kind));
        auto* field = Control<QLineEdit>(dialog, 1065);
        field->selectAll();
        QTest::keyClicks(field, number);
        QTest::mouseClick(Control<QPushButton>(dialog, 1), Qt::LeftButton);
    });
    QTest::keyClick(view, Qt::Key(key), Qt::ControlModifier);
}
