#pragma once
// The tree's commands that change the project: adding units, folders and tables (treeadd.cpp), deleting
// them (treedelete.cpp), renaming them in place (treerename.cpp), the ports' children (treeports.cpp), the
// motion, EtherCAT and cam nodes (treemotion.cpp), copy and paste of structures and variable files
// (treeclipboard.cpp), and the unit and project commands (treeproject.cpp).
// Moving by drag and drop is a part of the tree itself (treedragdrop.cpp).

#include <QString>

class CWorkSpaceTreeCtrl;

// Registers the handlers with the tree (at start, with the tree's menus).
void RegisterTreeCommands();

void RegisterAddCommands();
void RegisterDeleteCommands();
void RegisterRenameCommands();
void RegisterPortCommands();
// The name of what a port node's Add command adds under it (the link table, the CANopen configuration or
// the Modbus TCP connections); empty for a node of another category.
QString PortChildName(int category);
void RegisterMotionCommands();
void RegisterUnitCommands();
void RegisterClipboardCommands();
