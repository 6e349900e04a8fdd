#pragma once
// What the views with an oscilloscope look share (the IDE's trace view, the module tool's trajectory view):
// series reset for a channel, the arrow keys on the time and value axes, and the hover tip.

#include <QColor>
#include <QString>

class CChartAxis;
class CChartCtrl;
class CChartCustomAxisX;
class CChartCustomAxisY;
class CChartLineSerie;

// The look: black plot, white frame, the division grid, and a custom time and value axis in white, the time
// axis with its title; the chart owns the axes.
void SetUpOscilloChart(CChartCtrl* chart, CChartCustomAxisX*& timeAxis, CChartCustomAxisY*& valueAxis,
                       const QString& timeTitle);
// Empty, hidden, of the colour, with its level marker, no offsets, gain 1, no steps and no trigger mark.
void ResetOscilloSerie(CChartLineSerie* serie, int channelIndex, const QColor& colour);
// Right arrow: the time window one division earlier, stopping at 0; left: one later. Up and down: the value
// window one division down or up. False for any other key.
bool MoveOscilloAxesByKey(CChartCustomAxisX* timeAxis, CChartCustomAxisY* valueAxis, int key);
// Shows the text (lines split by "\n" or "\r\n") beside the mouse at most 200 pixels wide, hides the tip for
// an empty one; sent again only when it changed or the tip is gone. lastTip keeps what was sent.
void ShowOscilloTip(CChartCtrl* chart, const QString& text, QString& lastTip);
