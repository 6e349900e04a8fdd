#pragma once
// Records that the ESI reader of the model database fills from an ESI device description.

#include <QByteArray>
#include <QList>
#include <QString>

// One mapped entry of a PDO of a device or module.
struct tagXmlEntry {
    quint16 wPdoIndex = 0; // the PDO the entry belongs to
    quint16 wIndex = 0;
    quint8 bySub = 0;
    quint16 wBitLen = 0;
    QString strName;
    QString strDataType;
};

// One CoE start-up command of a device or module.
struct tagXmlCoeInitCmd {
    QString strTransition; // "PS", "SO", ... joined
    quint16 wIndex = 0;
    quint8 bySub = 0;
    qint32 bComplete = 0;
    QByteArray data;
    QString strComment;
};

// Owned entries and start-up commands, deleted with the record.
struct tagXmlDescribed {
    tagXmlDescribed() = default;
    tagXmlDescribed(const tagXmlDescribed&) = delete;
    tagXmlDescribed& operator=(const tagXmlDescribed&) = delete;
    virtual ~tagXmlDescribed();

    quint32 dwIdent = 0; // the device's product code, the module's identifier
    QString strType;
    QString strName;
    QList<tagXmlEntry*> arrRxEntries;
    QList<tagXmlEntry*> arrTxEntries;
    QList<tagXmlCoeInitCmd*> arrInitCmds;
};

struct tagXmlDevice : tagXmlDescribed {
    quint32 dwRevision = 0;
    quint16 wProfile = 0;
    QString strGroup;
};

struct tagXmlModule : tagXmlDescribed {
    QString strClass;
};

// One object of a device's object dictionary and its sub-entries, for the motion pages.
struct tagEthObjBase {
    quint32 dwSub = 0; // as the description numbers it
    QString strName;
    QString strDataType;
    quint8 byBitLen = 0;
    quint32 dwAccess = 1; // 1 read-only, 0 read-write
    quint32 dwDefault = 0;

    bool operator==(const tagEthObjBase&) const = default;
};

struct tagEthObject {
    quint32 dwIndex = 0;
    QString strName;
    QString strDataType;
    quint8 byBitLen = 0;
    quint32 dwAccess = 1;
    quint32 dwDefault = 0;
    QList<tagEthObjBase> lstSubs;

    bool operator==(const tagEthObject&) const = default;
};

// One mappable object of a drive. Its own namespace keeps it apart from the operand record of the same name.
namespace esi {
struct tagPdoObject {
    quint32 dwIndex = 0;
    quint32 dwSub = 0;
    quint8 byBitLen = 0;
    QString strName;
    QString strDataType;

    bool operator==(const tagPdoObject&) const = default;
};
} // namespace esi
