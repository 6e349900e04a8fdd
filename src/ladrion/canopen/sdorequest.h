#pragma once
// The SDO tool without its window: the object browser over a slave's EDS, the register sequences of the
// SDO and NMT requests, the reading and range check of a value, and the decoding of the request status.

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

class CEdsProfile;
class CSoftAddrMap;

// Data types 2 to 7 of the EDS: their names, sizes and full ranges; 0 for any other code.
QString SdoTypeName(int code);
int SdoTypeBytes(int code);
bool IsSdoType(int code);
bool IsSignedSdoType(int code);

// Browser lists: the indices as "%X" of the three object sections, the sub-indices of an index whose
// access is not 0.
QStringList EdsObjectIndices(const CEdsProfile& eds);
QStringList EdsSubIndices(const CEdsProfile& eds, const QString& index);
// The section that describes the object's type and limits, and the one that holds its access.
QString EdsObjectSection(const CEdsProfile& eds, const QString& index, const QString& sub);
QString EdsAccessSection(const CEdsProfile& eds, const QString& index, const QString& sub);
// Bit 0 readable, bit 1 writable.
int EdsObjectAccess(const CEdsProfile& eds, const QString& index, const QString& sub);
// The data type code, 0 when it is not 2 to 7.
int EdsObjectType(const CEdsProfile& eds, const QString& index, const QString& sub);

// Request codes of SD361.
enum : int {
    kSdoWrite = 0x0100,
    kSdoRead = 0x0101,
    kNmtStart = 258,
    kNmtStop = 259,
    kNmtPreOperational = 260,
    kNmtResetNode = 261,
    kNmtResetCommunication = 262,
};
// The watch list of a mode: 0 the node's diagnosis, 1 a read pending, 2 a write pending.
QStringList SdoWatchRegisters(int mode, int nodeId);

using RegisterWrites = QList<std::pair<QString, QString>>;
RegisterWrites SdoReadRequest(int nodeId, const QString& index, const QString& sub, int typeCode);
RegisterWrites SdoWriteRequest(int nodeId, const QString& index, const QString& sub, int typeCode,
                               quint32 value);
RegisterWrites NmtRequest(int nodeId, int code);

// A value typed for a write: the 32-bit value, or the bounds (as the message shows them) it left.
struct SdoValueCheck {
    bool inRange = false;
    quint32 value = 0;
    QString lowest;
    QString highest;
};
SdoValueCheck CheckSdoValue(const QString& text, bool decimal, int typeCode, const QString& lowLimit,
                            const QString& highLimit);
// The value read ("%04X%04X" of the high and low words) as the format shows it.
QString FormatSdoValue(const QString& hex8, bool decimal, int typeCode);
// The value field's text in the other format; empty text stays empty.
QString ConvertSdoValue(const QString& text, bool toDecimal, int typeCode);

// The status of a pending request: not yet answered, or answered ok or failed with the value words.
struct SdoStatus {
    bool answered = false;
    bool ok = false;
    bool read = false;
    QString value; // eight hexadecimal digits, high word first
};
// stillRunningFails: the master's time-out has passed, so a status still holding the request code counts
// as a failure.
SdoStatus DecodeSdoStatus(const CSoftAddrMap& map, bool stillRunningFails);
