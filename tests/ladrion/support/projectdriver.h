#pragma once
// Makes a project through File, New as a person does: the folder browsed to, the name typed, the series and
// model picked in the project dialog.

#include "dialogrecorder.h"

#include <QString>

// The display name of the installed model whose library has this name.
QString ModelOfLibrary(const QString& library);
// Queues the answers of the project dialog and its folder prompt.
void AnswerProjectDialog(DialogRecorder& dialogs, const QString& name, const QString& library,
                         const QString& parent);
