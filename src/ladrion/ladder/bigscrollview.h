#pragma once
// A scroll view that paints through its own zoom: logical units are unzoomed pixels, scroll positions
// are zoomed pixels. Positions are full ints, so a thumb dragged over a very tall diagram lands where it
// was let go. A partner view (the other side of a compare) follows every scroll and zoom step.

#include "platform/widgets/view.h"

#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QSize>

class QPainter;
class QScrollBar;

class CBigScrollView : public CView {
    Q_OBJECT
public:
    static constexpr float kMinZoom = 0.2f;
    static constexpr float kMaxZoom = 10.0f;

    explicit CBigScrollView(QWidget* parent = nullptr);

    void SetPartner(CBigScrollView* partner) { m_pPartner = partner; }
    CBigScrollView* GetPartner() const { return m_pPartner; }
    float GetZoomFactor() const { return m_fZoom; }
    void SetZoomFactor(float factor);

    // Sizes in zoomed pixels; the bars' ranges follow.
    void SetScrollSizes(const QSize& total, const QSize& page, const QSize& line);
    bool HasScrollSizes() const { return m_bSizesSet; }
    QSize GetTotalSize() const { return m_total; }
    QPoint GetScrollPosition() const;
    void ScrollToPosition(const QPoint& position);
    // The area the diagram shows in, without the bars (widget pixels).
    QRect GetClientRect() const;
    QScrollBar* HorizontalBar() const { return m_pHBar; }
    QScrollBar* VerticalBar() const { return m_pVBar; }

    // Scrolls by lines (positive down or right); the partner follows.
    void ScrollLines(int rows, int cols = 0);

protected:
    // Paints the logical area; the painter is zoomed, its origin is the client's top left.
    virtual void OnDraw(QPainter& painter) = 0;
    // After every change of the scroll position.
    virtual void OnScroll() {}
    // Ctrl with the wheel: steps > 0 towards the screen.
    virtual void OnZoomWheel(int steps) { Q_UNUSED(steps); }
    // Sets the painter's mapping before OnDraw: the zoom, origin at the client's top left.
    virtual void PrepareDrawing(QPainter& painter) const;

    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void LayoutBars();
    void OnBarMoved();

    QScrollBar* m_pHBar;
    QScrollBar* m_pVBar;
    QPointer<CBigScrollView> m_pPartner;
    float m_fZoom = 1.0f;
    QSize m_total;
    QSize m_page{1, 1};
    QSize m_line{1, 1};
    bool m_bSizesSet = false;
    bool m_bFollowing = false;
};
