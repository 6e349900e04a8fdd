#pragma once
// The controller's CANopen master configuration: master settings, slaves with their start-up SDOs,
// PDOs and mapped objects, supervision and axis parameters, and the configuration image (lead, head,
// blocks E300 to E305, CRC) that serves both the project's system block file and the controller.

#include <QString>
#include <QStringList>

#include <vector>

class CArchive;

struct tagCanMaster {
    QString strName = QStringLiteral("PLC"); // not serialised
    qint32 nReserved1 = 0;
    qint32 bSyncProducer = 0;
    qint32 bHeartbeatProducer = 0;
    qint32 bNoAccessWhileRunning = 0; // no SDO or NMT access while running
    qint32 bContinueOnSdoError = 0;
    qint32 bNodeMonitoring = 1;
    quint32 dwSyncCobId = 0x80; // not serialised
    quint32 dwSyncPeriod = 200; // ms; the image holds microseconds
    qint32 nReserved2 = 0;
    quint16 wHeartbeatTime = 300;
    quint16 wSdoTimeout = 500;
    quint16 wMonitorStart = 7800;
    qint32 bAutoAssign = 1;
    quint16 wRxMappingStart = 7000; // first D register of the data the slaves receive
    quint16 wTxMappingStart = 7400; // first D register of the data the slaves send
};

struct tagCanMapping {
    quint16 wIndex = 0;
    quint8 bySubIndex = 0;
    QString str1;
    QString str2;
    quint32 dwBits = 0; // the object's length in bits
    QString str3;
    quint32 dw1 = 0;
    quint32 dw2 = 0;
    quint32 dw3 = 0;
};

struct tagCanPdo {
    qint32 bValid = 0;
    quint16 wCommIndex = 0; // 0x1400 + n receive, 0x1800 + n transmit
    quint32 dwCobId = 0;
    quint8 byTransType = 0;
    quint16 wInhibit = 0;
    quint16 wEvent = 0;
    QString strName; // "Rx" or "Tx"
    quint8 byBits = 0;
    QString strText1;
    quint16 wMapIndex = 0; // communication index + 0x200
    QString strText2;
    std::vector<tagCanMapping> arrMapping;
    quint16 wFirstReg = 0;
    quint16 wLastReg = 0;

    // Number of D words the PDO occupies; sets the last register. One word per object counts a 32-bit
    // object as two words and any other as one; otherwise the PDO's length in bits decides.
    int UpdateRegisterRange(int oneWordPerObject);
};

struct tagCanSdo {
    // KIND_PLAIN: a communication entry made from the slave's settings; KIND_EDS_DEFAULT: the default of a
    // writable object of the device file, kept while the slave takes all of them; KIND_ADDED: added by the
    // user or by the drive set-up; the axis kinds: parameters of the master's object 0x2000 + node id.
    enum Kind : quint8 {
        KIND_PLAIN = 0,
        KIND_EDS_DEFAULT = 1,
        KIND_ADDED = 2,
        KIND_AXIS_OLD = 6,
        KIND_AXIS = 7
    };
    quint16 wIndex = 0;
    quint8 bySubIndex = 0;
    QString strComment;
    quint16 wDataType = 0; // the device file's DataType code
    quint32 dwValue = 0;
    quint16 wBits = 0;
    qint32 bFlag = 0;
    quint8 byKind = KIND_PLAIN;
};

struct tagCanHeartBeat {
    qint32 bEnabled = 0;
    qint32 nProducerNode = 0;
    qint32 nTime = 750; // ms
};

// Axis parameters of a drive slave; they travel as start-up SDOs of kind 7 at 0x2000 + node id.
struct tagCanAxis {
    qint32 bEnabled = 0;
    qint32 nScale1 = 1048576;
    qint32 nScale2 = 1;
    qint32 nScale3 = 1;
    qint32 nScale4 = 1;
    qint32 nTerm5 = 1;
    qint32 nHomingMethod = 34;
    qint32 nHomingSpeed1 = 10;
    qint32 nHomingAcc = 100;
    qint32 nHomingSpeed2 = 2;
    quint16 wExtra = 50000;
    qint32 bExtraPresent = 0;

    // Takes an axis parameter SDO's value by its sub-index; other sub-indexes set nothing.
    void SetBySubIndex(quint8 subIndex, quint32 value);
};

struct tagCanSlave {
    quint8 byNodeId = 0;
    qint32 nIconKind = 4; // 4: no device file found
    QString strEdsFile;
    QString strProductName;
    quint32 dwProductCode = 0;
    QString strVendorName;
    quint32 dwVendorId = 0;
    quint32 dwDeviceType = 0;
    QString strOrderCode;
    qint32 nRevision = 0; // -1 accepts any revision
    QString strDescription;
    qint32 bNodeGuarding = 0;
    quint16 wGuardTime = 200;
    quint8 byLifeFactor = 3;
    qint32 bHeartbeat = 1;
    quint16 wHeartbeatTime = 300;
    std::vector<tagCanHeartBeat> arrConsumers;
    qint32 bHasSyncObject = 0;
    qint32 bSyncProducer = 0;
    quint32 dwSyncCobId = 0x80;
    quint32 dwSyncPeriod = 200;
    qint32 nReserved1 = 0;
    qint32 bEmcyEnabled = 0;
    quint32 dwEmcyCobId = 0;
    qint32 bFactorySettings = 0;
    quint8 byRestoreChoice = 0;
    QStringList arrRestoreChoices;
    qint32 bContinueOnSdoError = 0;
    qint32 bCreateAllSdos = 0;
    qint32 bNoInit = 0;
    qint32 bCheckVendor = 0;
    qint32 bCheckProduct = 0;
    qint32 bCheckRevision = 0;
    std::vector<tagCanPdo> lstRxPdo; // PDOs the slave receives
    std::vector<tagCanPdo> lstTxPdo; // PDOs the slave sends
    qint32 bPdoMapped = 1;           // the slave's PDOs own D registers (a configured node)
    std::vector<tagCanSdo> arrSdo;   // in the order they are sent
    tagCanAxis axis;
    qint32 bNoSupervision = 0; // not serialised

    // Receive and transmit PDOs with at least one mapped object: the ones the image describes.
    int MappedPdoCount() const;
};

class CanopenData {
public:
    CanopenData() = default;
    CanopenData(const CanopenData&) = default;
    CanopenData& operator=(const CanopenData&) = default;
    CanopenData(CanopenData&&) noexcept = default;
    CanopenData& operator=(CanopenData&&) noexcept = default;
    virtual ~CanopenData();

    int GetDeviceNum() const { return int(lstSlaves.size()) + 1; }
    // The register after the highest last register of the receive (or transmit) PDOs of the configured
    // slaves, at least the range's start; registers below it and gaps are never given out again.
    quint16 GetNextPdoAddress(bool receive) const;
    // The smallest node id 1 to 63 no slave has and, unless the network was taken over from the module,
    // that is not the master's; 0 when none is free.
    quint8 FindFreeNodeId() const;
    // The whole configuration; image 1 for the controller image (CRC filled in, no names in E301), 0 for
    // the project file. Returns 1, or 0 when reading stopped at a block whose marker did not match: what
    // was read stays and the rest of the image is left unread. Archive faults raise.
    int Serialize(CArchive& ar, int image);

    qint16 nVersion = 20;  // not taken over when reading
    quint8 byProtocol = 0; // 2: CANopen master, the only value that carries the blocks
    quint8 byNodeId = 1;
    quint8 byConfigured = 0; // the project tree shows the network
    quint8 byBaudIndex =
        2; // 0 = 1000, 1 = 800, 2 = 500, 3 = 250, 4 = 125, 5 = 100, 6 = 50, 7 = 20, 8 = 10 kbit/s
    tagCanMaster master;
    std::vector<tagCanSlave> lstSlaves;
    qint32 bTakenOver = 0;   // taken over from the older module; not serialised
    qint32 bDownloadSdo = 1; // not serialised

private:
    quint32 GetDataSize(int& pad) const;
    void SaveE300Data(CArchive& ar) const;
    void SaveE301Data(CArchive& ar, int image) const;
    void SaveE302Data(CArchive& ar) const;
    void SaveE303Data(CArchive& ar) const;
    void SaveE304Data(CArchive& ar) const;
    void SaveE305Data(CArchive& ar) const;
    int LoadE300Data(CArchive& ar);
    int LoadE301Data(CArchive& ar, int image);
    int LoadE302Data(CArchive& ar);
    int LoadE303Data(CArchive& ar);
    int LoadE304Data(CArchive& ar);
    int LoadE305Data(CArchive& ar);
    void Store(CArchive& ar, int image) const;
    int Load(CArchive& ar, int image);
};
