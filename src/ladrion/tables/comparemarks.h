#pragma once
// What the compare panes of the variable tables share: the colour of a row's compare mark and the walk
// to the next marked row. The mark's low seven bits say how the row differs; the top bit is free for the
// table's own use.

#include <QColor>

#include <functional>

// Black when unmarked, red when changed, orange when only on this side, purple when only on the other.
QColor CompareMarkColour(quint8 mark);

// The first row after (or before) current among rows 0..count-1 whose mark says it differs; -1 if none.
int NextDifferentRow(int current, bool forward, int count, const std::function<quint8(int)>& markOf);
