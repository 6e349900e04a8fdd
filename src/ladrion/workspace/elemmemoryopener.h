#pragma once
// The element memory table entries of the project tree open the element memory dialog of the maintenance
// folder (which may not use the tree's folder, so the tree installs the opener).

void RegisterElemMemoryOpener();
