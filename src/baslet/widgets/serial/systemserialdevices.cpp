#include "baslet/widgets/serial/systemserialdevices.h"

#include <QSerialPortInfo>

QStringList SystemSerialDevices() {
    QStringList devices;
    for (const QSerialPortInfo& port : QSerialPortInfo::availablePorts())
        devices << port.systemLocation();
    return devices;
}
