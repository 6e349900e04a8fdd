#pragma once
// A view's accelerator table: keys with their modifiers and the commands they stand for. While the view has
// the focus its own keys win over the frame's shortcuts.

#include <Qt>

#include <vector>

class QEvent;

struct Accelerator {
    int key;
    Qt::KeyboardModifiers modifiers;
    int command;
};

// The command of the key in the table (Ctrl, Shift and Alt count); 0 for none.
int FindAccelerator(const std::vector<Accelerator>& table, int key, Qt::KeyboardModifiers modifiers);
// Accepts a shortcut override for a key of the table, so that the key reaches the view; true when taken.
bool TakeAcceleratorOverride(QEvent* event, const std::vector<Accelerator>& table);
