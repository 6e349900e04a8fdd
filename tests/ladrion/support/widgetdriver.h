#pragma once
// Drives the IDE's widgets as a person does: the main frame's commands by id, and the next modal dialog
// once it shows.

#include <QString>
#include <QWidget>

#include <functional>

class QAction;

// The action of the command id, its state as the routing decides it now.
QAction* FindCommand(int id);
// Triggers the command as a menu choice does; false while it is disabled.
bool TriggerCommand(int id);
// Runs act on the next modal dialog as soon as it shows (from the event loop of that dialog); the test
// fails when none shows within a few seconds.
void AnswerNextModal(std::function<void(QWidget*)> act);
// The child widget of the dialog by its control id.
template <typename T> T* Control(QWidget* dialog, int id) {
    return dialog->findChild<T*>(QString::number(id));
}
