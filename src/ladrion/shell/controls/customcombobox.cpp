/*
 * A closed box accepts the wheel event, so no parent receives it either.
 */
#include "ladrion/shell/controls/customcombobox.h"

#include <QAbstractItemView>
#include <QWheelEvent>

void CCustomComboBox::wheelEvent(QWheelEvent* event) {
    if (view() && view()->isVisible())
        QComboBox::wheelEvent(event);
    else
        event->accept();
}
