/*
 * Looks a key up in a view's table and claims the shortcut override when it is found, so that Qt
 * delivers the key to the view.
 */
#include "platform/widgets/accelerators.h"

#include <QKeyEvent>

int FindAccelerator(const std::vector<Accelerator>& table, int key, Qt::KeyboardModifiers modifiers) {
    // Other flags, such as the keypad's, would make the equality test fail.
    modifiers &= (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier);
    for (const Accelerator& entry : table) {
        if (entry.key == key && entry.modifiers == modifiers)
            return entry.command;
    }
    return 0;
}

bool TakeAcceleratorOverride(QEvent* event, const std::vector<Accelerator>& table) {
    if (event->type() != QEvent::ShortcutOverride)
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    if (FindAccelerator(table, key->key(), key->modifiers()) == 0)
        return false;
    event->accept();
    return true;
}
