#pragma once
// A combo box that ignores the mouse wheel while its list is closed, so scrolling a dialog or page over
// it never changes its selection.

#include <QComboBox>

class CCustomComboBox : public QComboBox {
    Q_OBJECT
public:
    using QComboBox::QComboBox;

protected:
    void wheelEvent(QWheelEvent* event) override;
};
