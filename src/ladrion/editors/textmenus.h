#pragma once
// The text editors' menus in the menu table: what the menu bar adds while an IL or ST unit is active
// (resource 182) and the two context menus, 264 while editing and 305 while monitoring; the data-block
// editor's menu bar additions (183) and its context menu (263).

inline constexpr int kTextEditorMenu = 182;
inline constexpr int kTextContextMenu = 264;
inline constexpr int kTextDebugContextMenu = 305;
inline constexpr int kDBEditorMenu = 183;
inline constexpr int kDBContextMenu = 263;

void RegisterTextEditorMenus();
void RegisterDBEditorMenus();
