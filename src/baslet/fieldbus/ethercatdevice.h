#pragma once
// EtherCAT device records: start parameters and PDO groups, object-dictionary entries, slot modules,
// the identity head shared by a device description and a configured slave, and the description
// read from an ESI file. Plain records, copied deeply by value.

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

// One start-up parameter (an SDO written when the bus starts), and in a PDO group one mapped entry.
struct tagStartParam {
    quint16 wIndex = 0;
    quint8 bySub = 0;
    quint16 wBitSize = 0;  // 8, 16 or 32 for a parameter; the bit length of a PDO entry
    quint8 byComplete = 0; // complete access
    quint32 dwValue = 0;
    // PDO entries only, stored for the controller as the word wMapA << 16 | wMapB (wMapA keeps bits 16-27
    // and 31 of it); what the controller reads from them is not ours to interpret.
    quint16 wMapA = 0;
    quint16 wMapB = 0;
    QString strComment; // the parameter's comment, the entry's name
    QString strText;    // the entry's data type text

    bool operator==(const tagStartParam&) const = default;
};

// One PDO.
struct tagGroupPDO {
    quint16 wIndex = 0; // 0x1600.., 0x1A00..
    quint8 bySub = 0;   // sub-index of the entry count
    quint8 byAssigned = 0;
    quint16 wSm = 0; // sync manager
    QList<tagStartParam> lstEntry;
    QString strName;
    qint32 bFixed = 0;
    QList<quint16> arrExclude; // PDOs that must not be assigned together with this one
    QString strModule; // instance name of the slot module the PDO came from; empty for the device's own

    bool operator==(const tagGroupPDO&) const = default;
};

// One object-dictionary entry or sub-item of a description.
struct tagEtherCATItem {
    quint32 dwIndex = 0;
    quint32 dwSub = 0;
    quint32 dwBitSize = 0;
    QString strName;
    QString strText; // data type text
    QString strDefault;
    quint32 dwAccess = 0; // 1 read-only
    quint32 dwPdoMapping = 0;
    quint32 dwDefault = 0;
    QString strAccess;
    quint32 dwMin = 0;
    quint32 dwMax = 0;

    bool operator==(const tagEtherCATItem&) const = default;
};

// One object of a dictionary: the object itself and its sub-items (none for a simple object).
struct tagEtherCATObject {
    tagEtherCATItem head;
    QList<tagEtherCATItem> lstSubItems;

    bool operator==(const tagEtherCATObject&) const = default;
};

using EtherCATObjectMap = QMap<quint32, tagEtherCATObject>;

// Texts of a start parameter from an object map: the object itself for sub-index 0 without sub-items,
// else the sub-item of that sub-index. 1 when found; nothing changes otherwise.
int LookupObjectTexts(tagStartParam& param, const EtherCATObjectMap& objects);

// What a slot module is, and so which channel dialog configures it.
enum EnumEtherCATModuleKind : quint32 {
    kModuleDigitalOutputs8 = 1, // 8 outputs per channel
    kModuleDigitalInputs = 2,
    kModuleDigitalInOut = 3, // half of the channels each
    kModuleAnalogOutputs = 4,
    kModuleDigitalOutputs4 = 5, // 4 outputs per channel
    kModuleAnalogInputs = 8,
    kModuleResistanceTemperature = 16,
    kModuleThermocouple = 32,
    kModuleWeighing = 33,
    kModuleCounter = 34,
    kModuleSerial = 35,
};

// One slot module of a modular device.
struct tagEtherCATModule {
    quint16 wObjInc = 0; // object index step from one slot to the next
    quint16 wPdoInc = 0; // PDO index step from one slot to the next
    quint32 dwIdent = 0;
    QString strName;
    QString strType;
    QList<tagGroupPDO> arrTxPdo;
    QList<tagGroupPDO> arrRxPdo;
    QList<tagStartParam> lstStartParam;
    EtherCATObjectMap mapObjects;
    quint32 dwValue1 = 0; // the module kind (EnumEtherCATModuleKind)
    quint32 dwValue2 = 0; // the channel count; 0 = no channel dialog
    QString strClass;
    QString strText;

    bool operator==(const tagEtherCATModule&) const = default;

    quint32 Kind() const { return dwValue1; }
    void SetKind(quint32 kind) { dwValue1 = kind; }
    quint32 ChannelCount() const { return dwValue2; }
    void SetChannelCount(quint32 count) { dwValue2 = count; }

    // 1 when the module has a PDO of that direction and index; the group then takes its name, fixed
    // flag and exclusions.
    int UpdatePdoParam(tagGroupPDO& group, int transmit) const;
};

// The slot modules a modular device offers.
struct tagEtherCATModules {
    quint16 wObjOffset = 0; // object index offset between two slots
    quint16 wPdoOffset = 0;
    quint32 dwValue = 0;
    QList<tagEtherCATModule> arrModules;
    QMap<QString, quint32> mapNames; // module name -> identifier
    quint32 dwValue2 = 0;
    // The 16 x 14 picture of each module class as hexadecimal text, for the slot pane; read with the
    // description and never stored.
    QMap<QString, QString> mapClassImages;

    bool operator==(const tagEtherCATModules&) const = default;

    // 1 and the module placed in slot s (indexes shifted, instance name set); 0 and out untouched when no
    // module has the identifier.
    int GetModuleData(quint32 ident, int slot, tagEtherCATModule& out) const;
    // "name_(s+1)"; "Unknown_(s+1)" for an identifier the list lacks; empty for identifier 0.
    QString GetModuleName(quint32 ident, int slot) const;
    QString GetModuleClass(quint32 ident) const;

private:
    const tagEtherCATModule* Find(quint32 ident) const;
};

// Identity head of a device description and of a configured slave.
struct tagEtherCATSlaveInfo {
    quint32 dwVendorId = 0;
    QString strName; // vendor name
    quint32 dwProductCode = 0;
    quint32 dwRevision = 0; // in a slave, 0 matches any revision
    QString strText1;       // device name
    QString strText2;       // catalogue text
    QString strText3;       // device type
    quint16 wDevFlags = 0;  // profile number
    QString strText4;       // ESI file name, without folder
    QString strGroup = QStringLiteral("Unknown");
    quint32 dwDev1 = 0;
    quint32 dwDev2 = 0;
    tagEtherCATModules lstModules;
    quint32 dwDev3 = 0;
    qint32 nPresent = 1;     // the slave is enabled
    qint32 bAxisCapable = 0; // set when the slave can drive an axis or an axis is bound to it

    bool operator==(const tagEtherCATSlaveInfo&) const = default;
    // What a person calls the device: its name, else its device group (a description without a name).
    const QString& DeviceName() const { return strText1.isEmpty() ? strGroup : strText1; }
};
using tagEtherCATDevice = tagEtherCATSlaveInfo;

// A device description read from an ESI file.
struct tagEtherCATCfg : tagEtherCATSlaveInfo {
    QStringList arrOpModes; // distributed-clock operation mode names
    QList<tagGroupPDO> arrTxPdo;
    QList<tagGroupPDO> arrRxPdo;
    EtherCATObjectMap mapObjects;

    bool operator==(const tagEtherCATCfg&) const = default;

    // Texts of the parameter from the description's own dictionary.
    void UpdateStartParam(tagStartParam& param) const;
    // 1 and the item overwritten with the object (sub-index 0 without sub-items) or sub-item it names.
    int GetStartParam(tagEtherCATItem& item) const;
    int UpdatePdoParam(tagGroupPDO& group, int transmit) const;
};
