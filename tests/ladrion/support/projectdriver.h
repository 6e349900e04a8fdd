#pragma once
// Makes projects as a person does: the project dialog filled through its controls.

#include "dialogrecorder.h"

#include <QString>

class QWidget;

// The display name of the installed model whose library has this name.
QString ModelOf(const QString& library);
// Picks the series and model of the library in an open project dialog.
void PickModel(QWidget* dialog, const QString& library);
// Answers the next project dialog: name typed, folder browsed to (the prompt answered), model picked, the
// editor of the main program picked (0 ladder, 1 IL; -1 keeps the dialog's choice), OK.
void AnswerProjectDialog(DialogRecorder& dialogs, const QString& name, const QString& library,
                         const QString& parent, int editorKind = -1);
// File > New as a person does it: the project <parent>/<name> of the library's model, the notice that the
// main program has no editor in the test program accepted. The project's folder.
QString NewProjectByMenu(DialogRecorder& dialogs, const QString& name, const QString& library,
                         const QString& parent);
// File > Save, File > Close and File > Open of the same project file as a person does them (the notice
// that the main program has no editor in the test program accepted). True when the project is open again.
bool ReopenProjectByMenu(DialogRecorder& dialogs);
// PLC > Simulator as a person does it: Download in the download options, Yes to run the controller. False
// when the command is disabled or the download and the start have not ended within 30 seconds.
bool RunInSimulatorByMenu(DialogRecorder& dialogs);
// PLC > Compile as a person does it: waits until the compile ends and fails the test on every error of the
// compile page.
void CompileProjectByMenu();
// The controller's value of one element, read through the communication library; "(no answer)" when the
// controller does not answer.
QString ControllerValue(const QString& name, int type);
