#pragma once
// The drawing of a speed outline: logical x from 0 to 2000 over the whole distance, y 200 at the minimum
// speed up to 1000 at the highest step, y upwards; each step ramps to its speed and holds it, the last
// one falls back to the minimum speed.

#include "wizards/pto/ptoguide.h"

#include <QList>
#include <QPolygonF>

class QPainter;
class QRect;

namespace pto {

// The corners of the outline in logical units, from (0, 200) to (2000, 200); starts receives the index of
// the point each step's lines begin at.
QPolygonF OutlinePoints(quint32 minSpeed, const QList<tagPTOStepData>& steps,
                        QList<qsizetype>* starts = nullptr);
// Draws into viewport of painter; the step at current (-1: none) in blue.
void DrawOutline(QPainter& painter, const QRect& viewport, quint32 minSpeed,
                 const QList<tagPTOStepData>& steps, int current);

} // namespace pto
