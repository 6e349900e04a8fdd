#pragma once
// Where the find and replace sheet opens: the stored position, kept on the screen.

#include <QPoint>
#include <QRect>
#include <QSize>

// The settings value that means "not placed yet".
inline constexpr long kUnplacedSheet = 0xFFFF;

// The sheet's top-left corner for a stored position: none (the system places it) when either coordinate
// is unplaced; a corner within 10 pixels of the screen's right or bottom edge moves so that the sheet ends
// at that edge.
bool FindSheetPosition(long x, long y, const QSize& sheet, const QRect& screen, QPoint& position);
