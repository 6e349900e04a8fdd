#pragma once
// The user's device library (the Public folder) on the program's first start: the device files the program
// ships (Config/esi and Config/eds) are copied in, so the EtherCAT and CANopen pickers find devices at once.

#include <QString>

// When the Public folder does not exist yet, makes it and copies the shipped ESI and EDS files into it;
// a folder that exists is the person's own and left as it is. False when a file could not be copied.
bool SetUpPublicDevices(const QString& configFolder, const QString& publicFolder);
