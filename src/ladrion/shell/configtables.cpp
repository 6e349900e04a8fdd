#include "ladrion/shell/configtables.h"

void LoadConfigTables() {}
