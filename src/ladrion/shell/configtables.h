#pragma once
// Placeholder until the configuration tables land: loads the controller fault tables at start-up.

void LoadConfigTables();
