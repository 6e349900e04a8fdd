#pragma once
// The painted controls of the CANopen online tools: the green stop button and a static that shows its
// text in black over a colour band.

#include <QColor>
#include <QLabel>
#include <QPushButton>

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
