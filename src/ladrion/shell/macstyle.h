#pragma once
// The IDE's own look (skin 32988): grey bars, dotted grippers, flat toolbar buttons that show a rounded
// body when hot or pressed, and pane captions in black. Menus keep the platform's look.

#include <QColor>
#include <QProxyStyle>

class CMacStyle : public QProxyStyle {
    Q_OBJECT
public:
    CMacStyle();

    // Each channel of a plus half the way to b, the halving taking the floor.
    static QColor Midpoint(const QColor& a, const QColor& b);

    const QColor& FaceColor() const { return m_face; }
    const QColor& PressedColor() const { return m_pressed; }
    const QColor& EdgeColor() const { return m_edge; }

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;
    QIcon standardIcon(StandardPixmap icon, const QStyleOption* option = nullptr,
                       const QWidget* widget = nullptr) const override;

private:
    // The body of a toolbar button: pressed, or hot.
    void DrawButtonBody(QPainter* painter, const QRect& rect, bool pressed) const;
    void DrawGripper(QPainter* painter, const QRect& rect, bool horizontal) const;

    QColor m_face{221, 221, 221};
    QColor m_shadow;
    QColor m_highlight;
    QColor m_darkShadow;
    QColor m_light;
    QColor m_pressed;
    QColor m_edge;
};
