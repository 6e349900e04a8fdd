#pragma once
// The main frame's menus in the menu table: the menu bar, the toolbar list and the two tab menus.

namespace framemenu {
inline constexpr int kMainMenu = 128;
inline constexpr int kToolBarList = 131;
inline constexpr int kTabDroppedMenu = 133;
inline constexpr int kTabMenu = 247;
} // namespace framemenu

// Puts the frame's menus into the menu table (the frame does it before it builds its menu bar).
void RegisterFrameMenus();
