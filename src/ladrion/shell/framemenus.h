#pragma once
// The main frame's menus in the menu table: the menu bar, the toolbar list and the two tab menus.

namespace framemenu {
inline constexpr int kMainMenu = 128;
inline constexpr int kToolBarList = 131;
inline constexpr int kTabDroppedMenu = 133;
inline constexpr int kTabMenu = 247;
// The row menu of the grid pages and dialogs (the inverter table, the Modbus link tables).
inline constexpr int kRowEditMenu = 412;
inline constexpr int kRowFillDown = 33083;
inline constexpr int kRowInsert = 33109;
inline constexpr int kRowDelete = 33110;
inline constexpr int kRowAppend = 33111;
} // namespace framemenu

// Puts the frame's menus into the menu table (the frame does it before it builds its menu bar).
void RegisterFrameMenus();
// Puts the row menu of the grid pages into the menu table; the frame does it too, pages opened without the
// frame call it themselves.
void RegisterRowEditMenu();
