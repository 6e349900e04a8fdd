#pragma once
// The CANopen master module: its slaves with PDOs, supervision and start-up SDOs, written as the
// configuration image (length in its head, CRC-16 at its end) that the controller takes over unchanged.

#include "baslet/sysblock/commmodals.h"

#include <QString>

#include <array>

class CanopenData;

struct tagPdoParam_Cfg {
    quint8 byA = 0;
    quint8 byB = 0;
    quint8 byTransType = 0;
    quint8 byEntryCount = 0; // mapped objects, at most 8
    quint16 wCommIndex = 0;  // 0x1400+k or 0x1800+k
    quint16 wInhibit = 0;
    quint16 wEvent = 0;
    quint32 dwCobId = 0;
    std::array<quint32, 8> adwEntry{}; // index << 16 | sub-index << 8 | bit length
    std::array<quint8, 8> abySize{};
    std::array<quint16, 8> awElem{0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF};

    // The 78-byte image record.
    void Serialize(CArchive& ar);
};

struct tagSdoEntry {
    quint16 wIndex = 0;
    quint8 bySubIndex = 0;
    QString strName;
    quint16 wDataType = 0;
    quint32 dwValue = 0;
    quint16 wBits = 0;
    qint32 bHasValue = 0;
    quint8 byAccess = 0;
};

struct tagSLAVEINFO {
    tagSLAVEINFO();

    quint32 dwVendorId = 0;
    quint32 dwProductCode = 0;
    quint32 dwDeviceType = 0;
    quint32 dwTxMask = 0;
    std::array<quint32, 4> adwTxCobId{};
    quint32 dwRxMask = 0;
    std::array<quint32, 4> adwRxCobId{};
    quint8 byNodeId = 0;
    quint8 byRwSub5 = 0;
    quint8 byRwMapping = 0;
    quint8 byGuardMode = 0;  // bits 0-1: 1 heartbeat, 2 node guarding
    quint8 byTxPdoCount = 0; // PDOs in use, the records the image holds for the slave
    quint8 byRxPdoCount = 0;
    quint16 wHeartbeatTime = 200;
    quint8 byHeartbeatNode = 0;
    quint8 byHeartbeatIndex = 0;
    quint8 byConsumerOn = 0;
    quint16 wConsumerTime = 0;
    quint16 wGuardTime = 300;
    quint8 byLifeFactor = 2;
    quint8 byReserved = 0;
    std::array<tagPdoParam_Cfg, 4> rxPdo;
    std::array<tagPdoParam_Cfg, 4> txPdo;
    qint32 nCfgFlag1 = 0;
    qint32 nCfgFlag2 = 0;
    std::array<quint32, 12> adwNmtParam{0, 1048576, 1, 1, 1, 1, 34, 10, 100, 2, 50000, 0};
    std::vector<tagSdoEntry> arrSdo;

    // How many PDO records of each direction the device has (0 to 4): from its description file, or, for a
    // slave read from an image, up to the last record that names its communication object. Not stored.
    quint8 byTxPdoDevice = 0;
    quint8 byRxPdoDevice = 0;
    // The device counts of a slave whose description file is not at hand: from its PDO records.
    void CountDevicePdos();

    int GuardMode() const { return byGuardMode & 3; }
};

class CCommCanOpen : public CCommModalBase {
public:
    CCommCanOpen();
    CCommCanOpen(const CCommCanOpen& other);
    CCommCanOpen& operator=(const CCommCanOpen& other);
    void Copy(const CCommCanOpen& source);

    void Serialize(CArchive& ar) override;
    std::unique_ptr<CCommModalBase> Clone() const override { return std::make_unique<CCommCanOpen>(*this); }

    // Image length in bytes including the two CRC bytes.
    int GetConfigLen() const;
    // CRC-16/XMODEM (polynomial 0x1021, initial 0), table-driven.
    static quint16 GetCRCValue(const quint8* data, size_t length);
    quint8 GetPdoNum() const;
    int GetMonFlagCount() const;
    int GetNodeGuardCount() const;
    int UpdateHasSdoFlag();
    tagSLAVEINFO* FindSlaveById(quint8 nodeId) const;
    void FindSlaveAndSet(const tagPdoParam_Cfg& pdo);
    void ResetSlaveDelembyVarMap();
    void releaseSLAVEINFOList() { lstSlaves.clear(); }
    // Fills the newer CANopen master data from this module; master node id, baud rate and heartbeat time
    // stay as they are.
    void GetCanopenData(CanopenData& data) const;
    // Rebuilds the module from the newer data, reading each slave's device description from the folder.
    // Returns 0 and changes nothing when a slave's file name is not a plain file name inside the folder.
    int SetCanopenData(const CanopenData& data, const QString& edsFolder);
    void SetFileVersion(int version) { nFileVersion = version; }
    bool IsSupportVersion(int version) const { return nFileVersion >= version; }

    quint8 byHead[4] = {0x00, 0x00, 0x55, 0xAA};
    quint8 byMaster = 127;
    qint32 nMasterParam1 = 6;
    quint16 wMasterParam2 = 0;
    quint16 wMasterParam3 = 128;
    std::vector<std::unique_ptr<tagSLAVEINFO>> lstSlaves;
    quint16 wRxReserved = 0; // entries of the receive table
    quint16 wRxStartD = 7400;
    std::array<quint8, 512> abyRxSize{};
    std::array<quint16, 512> awRxElem;
    quint16 wTxReserved = 0; // entries of the transmit table
    quint16 wTxStartD = 7000;
    std::array<quint8, 512> abyTxSize{};
    std::array<quint16, 512> awTxElem;
    quint8 bHasSdo = 0;
    quint8 byMasterFlag = 1;
    int nFileVersion = 116;

private:
    static bool PdoInUse(quint32 mask, int k, const tagPdoParam_Cfg& pdo) {
        return (mask & (1u << k)) || pdo.byEntryCount != 0;
    }
    void WriteImage(CArchive& ar);
    void ReadImage(CArchive& ar);
    void ReadSdoPart(CArchive& ar);
};
