#pragma once

// The CANopen document of template 14 with its views and menus, the CAN port dialog of the project
// tree's CAN node, the master and slave sheets the network view opens, and the sheet of the system block's
// CANopen communication modules.
void RegisterCanopen();
