/*
 * Translates COM numbers to Linux device paths and back, with the mapping kept in the settings
 * store. Lookups read the store afresh each time and fall back to the ttyS default, so no state is
 * cached here. Listing ports is not read-only: ListSerialPorts stores a mapping for a device that
 * cannot have its default number.
 */
#include "platform/serialpath.h"

#include "platform/settings.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>

namespace platform {
namespace {

const QString kSubKey = QStringLiteral("SerialPorts");

QString ValueName(int comNumber) {
    return QStringLiteral("COM%1").arg(comNumber);
}

} // namespace

int ComPortNumber(const QString& name) {
    // At most four digits match, so toInt cannot overflow: "COM12345" gives 0, the same as a text
    // that is no COM name.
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
    // "COM0" also yields 0 and is therefore taken as a path.
    return number > 0 ? SerialDevicePath(number) : portName.trimmed();
}

QList<int> MappedComPorts() {
    QList<int> numbers;
    for (const QString& name : Settings().ValueNames(kSubKey)) {
        const int number = ComPortNumber(name);
        // Two names can parse to one number, COM3 and COM03 both to 3, so each number is added
        // once.
        if (number > 0 && !Settings().ReadString(kSubKey, name).isEmpty() && !numbers.contains(number))
            numbers.append(number);
    }
    std::sort(numbers.begin(), numbers.end());
    return numbers;
}

QStringList PresentSerialDevices(const QStringList& reported, const QString& folder) {
    QStringList devices = reported;
    const QDir dir(folder);
    // QDir::System is needed because device nodes are not regular files and would otherwise be
    // left out.
    for (const QString& name : dir.entryList({QStringLiteral("ttyUSB*"), QStringLiteral("ttyACM*")},
                                             QDir::System | QDir::Files | QDir::NoDotAndDotDot))
        devices.append(dir.absoluteFilePath(name));
    // This is text order: ttyUSB10 comes before ttyUSB2.
    devices.sort();
    devices.removeDuplicates();
    return devices;
}

QList<SerialPortEntry> ListSerialPorts(const QStringList& devices) {
    QList<SerialPortEntry> entries;
    const QList<int> mapped = MappedComPorts();
    for (const int number : mapped) {
        const QString path = SerialDevicePath(number);
        if (QFileInfo::exists(path))
            entries.append({number, path});
    }
    // A mapped number counts as taken even while its device is absent, so an unplugged adapter
    // does not lose its number to another device.
    const auto inUse = [&entries, &mapped](int number) {
        return mapped.contains(number) || std::any_of(entries.begin(), entries.end(),
                                                      [number](const auto& e) { return e.number == number; });
    };
    static const QRegularExpression standard(QStringLiteral("^/dev/ttyS([0-9]{1,4})$"));
    for (const QString& device : devices) {
        if (std::any_of(entries.begin(), entries.end(),
                        [&device](const auto& e) { return e.path == device; }))
            continue;
        const QRegularExpressionMatch match = standard.match(device);
        // ttyS3 becomes COM4 when that is free. Nothing is stored, since SerialDevicePath gives
        // the same path by default.
        if (match.hasMatch() && !inUse(match.captured(1).toInt() + 1)) {
            entries.append({match.captured(1).toInt() + 1, device});
            continue;
        }
        // Gaps are not filled: with COM3 listed and COM7 mapped but absent, next goes to 4, then
        // 8. A second new device gets 9, because the first is in entries by then.
        int next = 1;
        for (const auto& entry : entries)
            next = std::max(next, entry.number + 1);
        for (const int number : mapped)
            next = std::max(next, number + 1);
        SetSerialDevicePath(next, device);
        entries.append({next, device});
    }
    std::sort(entries.begin(), entries.end(),
              [](const auto& a, const auto& b) { return a.number < b.number; });
    return entries;
}

} // namespace platform
