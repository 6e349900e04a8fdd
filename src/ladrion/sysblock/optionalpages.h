#pragma once
// The system block's optional pages (interrupt priorities, left communication modules, inverters) and the
// Ethernet port dialog of the project tree.

// Plugs the three pages into the sheet, puts the row menu in the menu table and registers the Ethernet
// dialog's tree opener.
void RegisterOptionalSysBlockPages();
