#pragma once
// The device paths of the serial ports present, as the port lists take them.

#include <QStringList>

QStringList SystemSerialDevices();
