/*
 * Splits a cursor into shared state and the behaviour a derived class supplies. The chart forwards
 * presses, moves and releases to the virtual handlers, then reads the dragged and hot flags and
 * the position to decide on repainting and the pointer shape. The base only clears those flags, so
 * derived handlers must set them, and they call CursorMoved to reach the listeners.
 */
#pragma once
// The cursor base of the chart: colour, visibility, mouse state and the listeners told where a drag
// moved it.

#include <QColor>

#include <vector>

class QPainter;
class CChartCtrl;
class CChartCursor;

class CChartCursorListener {
public:
    virtual ~CChartCursorListener() = default;
    virtual void OnCursorMoved(CChartCursor* cursor, double xValue, double yValue) = 0;
};

class CChartCursor {
public:
    virtual int GetPosition() const = 0;
    virtual ~CChartCursor() = default;
    virtual void OnMouseMove(int x, int y) = 0;
    virtual void OnMouseButtonDown(int x, int y) = 0;
    virtual void OnMouseButtonUp(int x, int y) = 0;
    virtual void Draw(QPainter& painter) = 0;

    // A copy would carry the same id, which must stay unique.
    CChartCursor(const CChartCursor&) = delete;
    CChartCursor& operator=(const CChartCursor&) = delete;

    unsigned GetCursorId() const { return m_uCursorId; }
    CChartCtrl* GetParent() const { return m_pParent; }
    // Both redraw the chart.
    virtual void SetColor(const QColor& color);
    virtual void SetVisible(bool visible);
    QColor GetColor() const { return m_color; }
    bool IsVisible() const { return m_bIsVisible; }
    bool IsDragged() const { return m_bDragged; }
    bool IsHot() const { return m_bHot; }

    void RegisterListener(CChartCursorListener* listener);
    void UnregisterListener(CChartCursorListener* listener);

protected:
    explicit CChartCursor(CChartCtrl* parent);
    void CursorMoved(double xValue, double yValue);

    CChartCtrl* m_pParent;
    QColor m_color = QColor(0, 0, 0);
    bool m_bIsVisible = true;
    bool m_bDragged = false;
    bool m_bHot = false;

private:
    unsigned m_uCursorId;
    // Not owned: a listener must unregister before it is destroyed.
    std::vector<CChartCursorListener*> m_listeners;
};
