#pragma once
// The monitors' completion list under a channel name being typed: the project's variables whose names
// begin with the typed text. Unlike the ladder editor's, the first move after a fill takes the first entry,
// and a click anywhere outside the list closes it.

#include "baslet/elements/oscilloelem.h"
#include "baslet/widgets/ldfindelemdlg.h"

#include <QList>
#include <QStringList>

#include <memory>

class CVSFlexGrid;

std::unique_ptr<CLDFindElemDlg> CreateFindList(QWidget* owner);
// The names (up to "#") of the variables that begin with typed in any case, in their order.
QStringList VariableCompletions(const QList<tagOscilloElem>& variables, const QString& typed);
// Shows the completions of typed under the grid's current cell (ShowFindListUnderCell); hides the list for
// an empty text or when no name begins with it.
void ShowVariableCompletions(CLDFindElemDlg& list, const CVSFlexGrid& grid,
                             const QList<tagOscilloElem>& variables, const QString& typed);
// Fills the list with the entries and shows it under the grid's current cell without taking the
// activation: as wide as the longest entry (in bytes of the legacy code page), at least the cell, at most
// six rows high; above the cell when it would pass the bottom of the screen.
void ShowFindListUnderCell(CLDFindElemDlg& list, const CVSFlexGrid& grid, const QStringList& entries);
