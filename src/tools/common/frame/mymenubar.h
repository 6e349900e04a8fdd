#pragma once
// The menu bar of the project tools, and the translation of menus built with language keys as texts.

#include <QMenuBar>

class CMyMenuBar : public QMenuBar {
    Q_OBJECT
public:
    using QMenuBar::QMenuBar;
};

// Every item of the menu or bar, sub-menus included: a non-empty text that is a key of the language table
// with a text becomes that text; the item keeps its command.
void TranslateMenu(QWidget* menu);
