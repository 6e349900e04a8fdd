#pragma once
// Adding the elements chosen in an editor to a monitor table: the editors' context menus get a submenu
// of the project's first eight monitor tables, and the chosen command adds each operand to its table.

#include <QPoint>

#include <memory>

class QMenu;
class QString;
class QWidget;

inline constexpr int kFirstMonitorTableCommand = 33074; // to 33081, one per listed table
inline constexpr int kMonitorTableSlots = 8;
inline constexpr int kFastMonitorCommand = 33208;

// A new menu of the project's monitor tables in file-table order (at most the first eight), each item
// carrying its command; the command table remembers which table each command means.
std::unique_ptr<QMenu> BuildMonitorTableMenu(QWidget* parent = nullptr);
// Shows the editor context menu of the resource with the monitor-table submenu (text "221") appended,
// greyed unless allowMonitorTables, and runs the chosen command (TrackContextMenu); the shared menu is
// left as it was.
void ShowContextMenu(int menuId, const QPoint& position, QWidget* owner, bool allowMonitorTables);
// Adds the element to the fast monitor (33208) or to the monitor table of the command: an open table's
// document is marked modified, a closed table is written back. A table that exists but does not read is
// left as it is and the user told.
void AddElemsToMonitorTable(int command, const QString& element, int dataType);
