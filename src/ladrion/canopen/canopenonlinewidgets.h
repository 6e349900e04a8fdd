#pragma once
// The painted controls of the CANopen online tools: the green stop button and a static that shows its
// text in black over a colour band.

#include <QColor>
#include <QLabel>
#include <QPushButton>

class QLineEdit;
class QTreeWidget;

// Green fill, sunken while pressed and raised otherwise, its text in black and centred on one line.
class CCanStopButton : public QPushButton {
    Q_OBJECT
public:
    using QPushButton::QPushButton;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// Black text over the band colour.
class CCanColourStatic : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;
    void SetBandColour(const QColor& colour);
    QColor GetBandColour() const { return m_colour; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_colour{210, 210, 210};
};

// A report list of the tools: full-row selection, grid lines, not editable.
QTreeWidget* MakeCanReportList(QWidget* parent, int id, const QStringList& headers);
QLineEdit* MakeCanReadOnlyEdit(QWidget* parent, int id);
// The controller answers its run state: the tools start monitoring only then.
bool CanControllerReachable();
