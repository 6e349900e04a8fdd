#pragma once
// The chart's title: lines of text centred above the plot.

#include "platform/widgets/chart/chartdefs.h"

#include <QColor>
#include <QFont>
#include <QStringList>

class QPainter;
class CChartCtrl;

class CChartTitle {
public:
    explicit CChartTitle(CChartCtrl* parent) : m_pParent(parent) {}

    void AddString(const QString& text);
    void RemoveAll();
    QStringList GetStrings() const { return m_strings; }
    void SetVisible(bool visible);
    bool IsVisible() const { return m_bIsVisible; }
    void SetColor(const QColor& color);
    void SetFont(const QFont& font);

    // Draws at the top of the area and returns the height taken (0 when empty or hidden).
    int Draw(QPainter& painter, const CChartRect& area);
    const CChartRect& GetRect() const { return m_rect; }

private:
    CChartCtrl* m_pParent;
    QStringList m_strings;
    bool m_bIsVisible = true;
    QColor m_color = QColor(0, 0, 0);
    QFont m_font;
    bool m_bOwnFont = false;
    CChartRect m_rect;
};
