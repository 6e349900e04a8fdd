#pragma once
// Sets up a grid's columns from one language text that holds all titles separated by '|'.

#include <QString>

class QTableWidget;

// An empty text changes nothing; otherwise the font becomes the language text of "Font", the column count
// the number of '|' plus one, and each piece (empty ones included) the title of its column.
void SetColumnHeaderKeys(QTableWidget* grid, const QString& text);
