#pragma once

// The EtherCAT document of template 13, its view class, its panes and the module channel dialogs.
void RegisterEtherCAT();
