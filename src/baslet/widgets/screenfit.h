#pragma once
// Keeps a window on the screen: its size within the screen's available area, frame included, and its place
// inside that area. Every dialog and sheet base places itself through here, so no dialog runs off the screen.

#include <QRect>
#include <QSize>

class QWidget;

// A window's owner is its parent's window, else the active window it opens from.
// The available area of the screen the window shows on: its owner's screen, else its own; empty without one.
QRect AvailableScreenArea(const QWidget* window);
// Gives the window the size, bounded to the available area, and places it: centred over its owner window (or
// on the screen without one) when centre is set, else where it is; either way wholly inside the area. Answers
// the size given.
QSize FitOnScreen(QWidget* window, QSize size, bool centre);
