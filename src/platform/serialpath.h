#pragma once
// "COM n" names the serial ports in the system's settings and texts. Each maps to a device path through a
// setting (sub-key "SerialPorts", value "COMn"); the default is /dev/ttyS(n-1). Any path is accepted,
// a USB adapter (/dev/ttyUSB0) or one end of a pty pair alike.

#include <QList>
#include <QString>
#include <QStringList>

namespace platform {

// The port number of "COM3", "COM 3" or "com3"; 0 when the text is no such name.
int ComPortNumber(const QString& name);
// The device path of COM n (n >= 1); empty for n < 1.
QString SerialDevicePath(int comNumber);
// Maps COM n to path; an empty path restores the default.
void SetSerialDevicePath(int comNumber, const QString& path);
// The device of a port text: a COM name through its mapping, anything else taken as a path.
QString DevicePathForPortName(const QString& portName);

// The COM numbers the settings map to a device, ascending.
QList<int> MappedComPorts();

struct SerialPortEntry {
    int number = 0; // COM n
    QString path;
    bool operator==(const SerialPortEntry&) const = default;
};
// The serial devices present: those reported (by the system's serial port module) and every USB adapter and
// ACM device of the folder ("ttyUSB*", "ttyACM*"), which that module misses where no device manager runs;
// each once, in name order.
QStringList PresentSerialDevices(const QStringList& reported, const QString& folder = QStringLiteral("/dev"));

// The PC's serial ports in ascending number order: every mapped port whose device exists, and every one of
// the devices found. A found device without a mapping gets one: /dev/ttySk the default COM(k+1) where
// that number is free, any other the next number above all in use, stored so that it keeps it.
QList<SerialPortEntry> ListSerialPorts(const QStringList& devices);

} // namespace platform
