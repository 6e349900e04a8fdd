#pragma once
// The IDE's settings in Baslet's typed store: every key registered with its default at start, the editors'
// drawing pool filled from the colour and font settings, and the PC-to-controller link handed to Trellink.

#include "trellink/commtypes.h"

#include "baslet/core/sharedtypes.h"

#include <QString>

#include <variant>
#include <vector>

class CGDIItems;
class QObject;

// The link between PC and controller as the main frame holds it.
struct CLinkSettings {
    tagSerialInfo serial; // own protocol
    tagModbusSerialInfo modbus;
    EnumProtocalType protocol = PROTOCOL_CPP;
    EnumInterfaceType linkInterface = INTERFACE_COM;
};

// One registered setting: its key and its default, whose type is the setting's type.
struct SettingDefault {
    QString key;
    std::variant<int, long, unsigned long, bool, QString, tagSerialInfo> value;
};
// The settings registered at start, in their order; colours of the system's palette as it is now.
std::vector<SettingDefault> IdeSettingDefaults();

// Stores the default of every setting that is missing or held with another type; a value of the right
// type stays whatever it is.
void RegisterSettingDefaults();
// The pens, brushes, fonts and bitmaps the editors draw with.
void FillDrawingPool(CGDIItems& pool);
// Fills the drawing pool, reads the link settings into link and hands them to Trellink with window as the
// receiver of its messages, and switches symbols off.
void ApplyStartupSettings(CGDIItems& pool, CLinkSettings& link, QObject* window);
// Writes the link settings back to the store (after the link dialog).
void WriteLinkSettings(const CLinkSettings& link);

// Keys read by the shell itself.
namespace settingkey {
inline const QString kShowSymbol = QStringLiteral("bShowSymbol");
inline const QString kCommConfig = QStringLiteral("CommunicaterConfig");
inline const QString kCommConfigModbus = QStringLiteral("CommunicaterConfigModbus");
inline const QString kCommProtocol = QStringLiteral("CommunicaterProtocal");
inline const QString kConnMode = QStringLiteral("PlcConnMode");
inline const QString kEthernetIp = QStringLiteral("EPMIP");
inline const QString kEthernetPort = QStringLiteral("EPMPORT");
inline const QString kNetCardIp = QStringLiteral("NetCardIp");
inline const QString kDefaultModel = QStringLiteral("DefaultPLCModel");
// The GPRS terminal's factory password: the first login, terminal and SMS password and terminal ID offered.
inline const QString kGprsDefaultPassword = QStringLiteral("GprsDefaultPassword");
} // namespace settingkey
