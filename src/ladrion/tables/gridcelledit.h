#pragma once
// One cell change of a table: the element of the copy buffer, of the grid's undo steps and of the clipboard
// cell block.

#include <QString>

#include <vector>

struct tagGridCellEdit {
    qint32 nCol = 0;
    qint32 nRow = 0;
    QString strText;    // the cell's text after the change (a copied cell's text)
    QString strOldText; // the cell's text before the change (empty in copied cells)
};

using GridCellEdits = std::vector<tagGridCellEdit>;
using GridRowList = std::vector<qint32>;
