#pragma once
// The device paths of the serial ports the system reports, as the port lists take them.

#include <QStringList>

QStringList SystemSerialDevices();
