#pragma once

// The CANopen document of template 14 with its views and menus, the CAN port dialog of the project
// tree's CAN node, and the master and slave sheets the network view opens.
void RegisterCanopen();
