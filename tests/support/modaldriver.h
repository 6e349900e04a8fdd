#pragma once
// Drives dialogs as a person does: the next modal dialog once it shows, and controls by their ids.

#include <QString>
#include <QWidget>

#include <functional>

// Runs act on the next modal dialog as soon as it shows (from the event loop of that dialog); the test
// fails when none shows within a few seconds.
void AnswerNextModal(std::function<void(QWidget*)> act);
// The child widget of the dialog by its control id.
template <typename T> T* Control(QWidget* dialog, int id) {
    return dialog->findChild<T*>(QString::number(id));
}
// Clicks the dialog's push button of the control id.
void Press(QWidget* dialog, int id);
