#pragma once
// The tree's commands that change the project: adding units, folders and tables (treeadd.cpp), deleting
// them (treedelete.cpp), renaming them in place (treerename.cpp) and the ports' children (treeports.cpp).
// Moving by drag and drop is a part of the tree itself (treedragdrop.cpp).

class CWorkSpaceTreeCtrl;

// Registers the handlers with the tree (at start, with the tree's menus).
void RegisterTreeCommands();

void RegisterAddCommands();
void RegisterDeleteCommands();
void RegisterRenameCommands();
void RegisterPortCommands();
