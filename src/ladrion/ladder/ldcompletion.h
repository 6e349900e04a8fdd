#pragma once
// The operand candidates every completion list of the ladder editor offers, and the size of the list.

#include <QSize>
#include <QStringList>

class CLDFindElemDlg;
class CVSFlexGrid;
class QPoint;
class CLVTList;

// Local symbols with an address ("#symbol [address]comment") whose name contains the text; unless the text
// starts with "#" (local only) then the global symbols and variables. A function block or function (a
// local table with its own variable set) offers its variables and the globals for the text as typed.
QStringList CollectOperandCompletions(CLVTList* locals, const QString& text);

// The list's size for its entries: at most six lines; as wide as the longest entry + 20 pixels, 10 less
// with fewer than seven entries, never narrower than minWidth. A list of six or fewer has no scroll bar.
QSize CompletionListSize(CLDFindElemDlg& list, const QStringList& entries, int minWidth);

// Fills the list (sorted without case when asked), sizes it and shows it on top without activation with
// its top left at the screen point.
void ShowCompletionAt(CLDFindElemDlg& list, const QStringList& entries, bool sorted, const QPoint& at,
                      int minWidth);
// The same, sorted, directly under the grid's current cell and at least as wide as the cell.
void ShowCompletionUnderCell(CLDFindElemDlg& list, const QStringList& entries, CVSFlexGrid& grid);
