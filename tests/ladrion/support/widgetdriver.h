#pragma once
// Drives the IDE's widgets as a person does: the main frame's commands by id, the next modal dialog once
// it shows, and grid cells typed into; saves the main frame's picture scripts/screenshot asks for.

#include "modaldriver.h"

#include <QString>
#include <QWidget>

class CVSFlexGrid;
class QAction;
class QTreeWidget;
class QTreeWidgetItem;

// The action of the command id, its state as the routing decides it now.
QAction* FindCommand(int id);
// Triggers the command as a menu choice does; false while it is disabled.
bool TriggerCommand(int id);
// Double-clicks the tree's item as a person does and runs act on the modal dialog that opens; false when
// none opened.
bool DoubleClickForModal(QTreeWidget* tree, QTreeWidgetItem* item, std::function<void(QWidget*)> act);
// A right click on the tree item and the command, enabled, chosen from the menu that opens.
void ChooseFromItemMenu(QTreeWidget* tree, QTreeWidgetItem* item, int command);
// Types into a grid cell through its in-place editor.
void TypeIntoCell(CVSFlexGrid& grid, int row, int col, const QString& text);
// Enters the cell as the keyboard does, so the grid's owner decides what may be edited there.
void EnterCell(CVSFlexGrid& grid, int row, int col);
// Enters the cell as the keyboard does and types into it through its in-place editor.
void EditCellText(CVSFlexGrid& grid, int row, int col, const QString& text);
// Types a cell's text with the keyboard: F2, the text, Return.
void KeyIntoCell(CVSFlexGrid& grid, int row, int col, const QString& text);
// scripts/screenshot asks for a picture by naming its file in the environment variable: the main frame at
// this size is saved there.
void SaveFramePicture(const char* variable, int width, int height);
// The same for a dialog or any other window, at the size it has.
void SaveWindowPicture(const char* variable, QWidget* window);
