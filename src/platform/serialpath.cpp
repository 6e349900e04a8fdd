#include "platform/serialpath.h"

#include "platform/settings.h"

#include <QRegularExpression>

namespace platform {
namespace {

const QString kSubKey = QStringLiteral("SerialPorts");

QString ValueName(int comNumber) {
    return QStringLiteral("COM%1").arg(comNumber);
}

} // namespace

int ComPortNumber(const QString& name) {
    static const QRegularExpression com(QStringLiteral("^\\s*COM\\s*([0-9]{1,4})\\s*$"),
                                        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = com.match(name);
    return match.hasMatch() ? match.captured(1).toInt() : 0;
}

QString SerialDevicePath(int comNumber) {
    if (comNumber < 1)
        return {};
    const QString path = Settings().ReadString(kSubKey, ValueName(comNumber));
    return path.isEmpty() ? QStringLiteral("/dev/ttyS%1").arg(comNumber - 1) : path;
}

void SetSerialDevicePath(int comNumber, const QString& path) {
    if (comNumber < 1)
        return;
    Settings settings;
    if (path.isEmpty())
        settings.RemoveValue(kSubKey, ValueName(comNumber));
    else
        settings.WriteString(kSubKey, ValueName(comNumber), path);
}

QString DevicePathForPortName(const QString& portName) {
    const int number = ComPortNumber(portName);
    return number > 0 ? SerialDevicePath(number) : portName.trimmed();
}

} // namespace platform
