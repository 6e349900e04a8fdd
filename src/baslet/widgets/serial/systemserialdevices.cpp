/*
 * Gathers the system location of each serial port Qt reports and returns what
 * platform::PresentSerialDevices makes of them.
 */
#include "baslet/widgets/serial/systemserialdevices.h"

#include "platform/serialpath.h"

#include <QSerialPortInfo>

QStringList SystemSerialDevices() {
    QStringList devices;
    for (const QSerialPortInfo& port : QSerialPortInfo::availablePorts())
        devices << port.systemLocation();
    return platform::PresentSerialDevices(devices);
}
