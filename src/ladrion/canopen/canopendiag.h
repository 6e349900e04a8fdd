#pragma once
// What the two CANopen online tools share: the names of the NMT states the master reports, the
// formatting of an emergency message and of the start-up SDO error, and the INT elements of their watch
// lists.

#include <QColor>
#include <QString>
#include <QStringList>

#include <optional>

class CMonitElemBuffer;
class CSoftAddrMap;
class QObject;

// The name of an NMT state value as the master reports it; "--" for any other value and for an empty one.
QString NmtStateText(const QString& value);

// The element's value text, or nothing when the map lacks it.
std::optional<QString> DiagValue(const CSoftAddrMap& map, const QString& name);
// The value read as a decimal number (0 for text that is none).
int DiagNumber(const QString& value);
// Adds the registers as INT elements, keyed as the buffer expects.
void AddDiagElements(CSoftAddrMap& map, const QStringList& names);
// The buffer's list replaced by the registers and sent as the watch list; window receives the answer.
void SendDiagWatchList(CMonitElemBuffer& buffer, const QStringList& names, QObject* window);

// The last emergency the master reports: empty when none (no node, or code 0).
struct CanEmergency {
    int node = 0;
    int code = 0;          // the 16-bit code
    QString codeText;      // "0x8130"
    QString errorRegister; // "0x01", empty when not read
    QString manufacturer;  // "00_34_12_78_56"
};
std::optional<CanEmergency> ReadEmergency(const CSoftAddrMap& map);

// The start-up SDO error: the three texts, all empty when the master reports none.
struct CanSdoError {
    QString node;
    QString step;
    QString code;
};
CanSdoError ReadSdoError(const CSoftAddrMap& map);

// The band colour of a bus load in percent.
QColor BusLoadColour(double percent);
inline const QColor kIdleLoadColour(210, 210, 210);

// The last four hexadecimal digits of a register value, so that a word read back negative keeps its bits.
QString Hex4(int value);
// The PC's local time as the emergency lists show it.
QString EmergencyTimeText();
