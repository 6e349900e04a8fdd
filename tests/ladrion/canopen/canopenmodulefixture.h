#pragma once
// Device description fixtures of the CANopen module sheet, written into a folder as files: an I/O coupler
// with receive PDOs 1600h and 1602h (no 1601h), a "$NODEID+384" transmit COB-ID, a default mapping entry of
// an invalid length and heartbeat support; a drive with node guarding only and plain-number COB-IDs.

#include "baslet/fieldbus/edslibrary.h"

#include <QDir>
#include <QFile>
#include <QString>

#include <memory>

inline constexpr const char* kCouplerEds = R"([FileInfo]
Description=Sixteen channel coupler
ModifiedBy=Lab
ModificationDate=03-14-2025
[DeviceInfo]
VendorName=Orvanel
ProductName=IO Coupler
[1000]
ParameterName=Device type
DefaultValue=0x191
[1017]
ParameterName=Producer heartbeat time
AccessType=rw
DefaultValue=0
[1018sub1]
DefaultValue=0x100
[1018sub2]
DefaultValue=0x22
[1400sub1]
DefaultValue=$NODEID+0x200
AccessType=rw
[1400sub2]
DefaultValue=255
AccessType=rw
[1400sub5]
AccessType=rw
[1402sub1]
DefaultValue=0x0
[1402sub2]
DefaultValue=1
AccessType=ro
[1600]
ParameterName=RPDO1 mapping
[1600sub0]
DefaultValue=2
AccessType=rw
[1600sub1]
DefaultValue=0x62000108
[1600sub2]
DefaultValue=0x62000210
[1602]
ParameterName=RPDO3 mapping
[1602sub0]
DefaultValue=2
[1602sub1]
DefaultValue=0x20010032
[1602sub2]
DefaultValue=0x62000108
[1800sub1]
DefaultValue=$NODEID+384
[1800sub2]
DefaultValue=254
AccessType=rw
[1800sub3]
DefaultValue=10
AccessType=rw
[1800sub5]
DefaultValue=100
AccessType=rw
[1801sub1]
DefaultValue=0X80000000
[1801sub2]
DefaultValue=1
AccessType=ro
[1A00]
ParameterName=TPDO1 mapping
[1A00sub0]
DefaultValue=3
[1A00sub1]
DefaultValue=0x60000120
[1A00sub2]
DefaultValue=0x60000210
[1A00sub3]
DefaultValue=0x60000308
[1A01]
ParameterName=TPDO2 mapping
[1A01sub0]
DefaultValue=0
[6000sub1]
ParameterName=Input word 32
DataType=0x0007
AccessType=ro
PDOMapping=1
[6000sub2]
ParameterName=Input word 16
DataType=0x0006
AccessType=ro
PDOMapping=1
[6000sub3]
ParameterName=Input byte
DataType=0x0005
AccessType=ro
PDOMapping=1
[6000sub4]
ParameterName=Input flag
DataType=0x0001
AccessType=ro
PDOMapping=1
[6000sub5]
ParameterName=Input real
DataType=0x0008
AccessType=ro
PDOMapping=1
[6000sub6]
ParameterName=Not mappable
DataType=0x0005
AccessType=ro
PDOMapping=0
[6200sub1]
ParameterName=Output byte
DataType=0x0005
AccessType=rw
PDOMapping=1
[6200sub2]
ParameterName=Output word
DataType=0x0006
AccessType=wo
PDOMapping=1
[6300]
ParameterName=Whole output
DataType=0x0006
AccessType=rw
PDOMapping=1
)";

inline constexpr const char* kDriveEds = R"([FileInfo]
Description=Servo drive
[DeviceInfo]
VendorName=Orvanel
ProductName=Servo Drive
[1000]
DefaultValue=0x20192
[100C]
DefaultValue=0
[1018sub1]
DefaultValue=0x100
[1018sub2]
DefaultValue=0x33
[1400sub1]
DefaultValue=0x205
[1600]
ParameterName=RPDO1 mapping
[1600sub0]
DefaultValue=1
[1600sub1]
DefaultValue=0x60400010
[1800sub1]
DefaultValue=0x185
[1A00]
ParameterName=TPDO1 mapping
[1A00sub0]
DefaultValue=1
[1A00sub1]
DefaultValue=0x60410010
[6040]
ParameterName=Controlword
DataType=0x0006
AccessType=rw
PDOMapping=1
[6041]
ParameterName=Statusword
DataType=0x0006
AccessType=ro
PDOMapping=1
)";

// Writes the text into the folder under the name; the file's path.
inline QString WriteEdsFile(const QString& folder, const QString& name, const QByteArray& text) {
    QDir().mkpath(folder);
    const QString path = QDir(folder).filePath(name);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(QByteArray(text).replace("\n", "\r\n"));
    return path;
}

// The file read as a library entry.
inline std::unique_ptr<CEdsCfgData> ReadEdsFile(const QString& path) {
    auto eds = std::make_unique<CEdsCfgData>();
    eds->LoadCfgData(path);
    return eds;
}
