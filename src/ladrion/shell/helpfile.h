#pragma once
// The IDE's help: the manual in Config/Help beside the program (HTML pages written when the program is
// built), shown in the program's own viewer. A topic is an anchor name of a page: an instruction's name, a
// section of the user guide, or a picture of it; a topic the manual lacks opens its contents page.

#include <QList>
#include <QString>

class QWidget;

// The manual's folder.
QString HelpFolder();
// Opens the contents page.
void ShowHelpContents();
// Opens the page that holds the topic, at the topic; an empty or unknown topic shows the contents page.
void ShowHelpIndex(const QString& keyword);

// Gives a dialog (or a page of one) the help id whose topic F1 opens; without one a dialog's own template
// id serves.
void SetHelpId(QWidget* widget, int helpId);
// Opens the topic of a help id; an id without a topic shows the contents page.
void ShowHelpId(int helpId);
// The topic of a help id (empty for none), and every help id that has one.
QString HelpTopic(int helpId);
QList<int> HelpIds();
// F1 that reaches a dialog unhandled opens the help of the dialog (the help id nearest the focus), and on
// the main window the contents page. Installed once for the application.
void InstallF1Help();
