#pragma once
// The IDE's help: HTML pages in Manual/Help_CN or Manual/Help_EN beside the program (by the user-interface
// language), a contents page and an index page whose anchors are message codes. Pages open through one
// replaceable opener (the desktop's browser in the program).

#include <QString>
#include <QUrl>

#include <functional>

// The help folder of the current language.
QString HelpFolder();
// Opens the contents page.
void ShowHelpContents();
// Opens the index at the keyword; a keyword the index does not hold shows the index itself.
void ShowHelpIndex(const QString& keyword);

using HelpOpener = std::function<void(const QUrl&)>;
// Installs the opener (empty: the desktop's); returns the previous one.
HelpOpener SetHelpOpener(HelpOpener opener);
