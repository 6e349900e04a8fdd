#pragma once

// The EtherCAT document of template 13, its view class and the slave information and distributed-clock
// panes.
void RegisterEtherCAT();
