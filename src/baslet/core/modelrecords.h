#pragma once
// Records that the model database fills from a controller model's description.

#include <QString>
#include <QStringList>

#include <cstdint>

// One installed controller model.
struct tagZqmLib {
    std::uint32_t dwModelCode = 0; // compared with the controller's 16-bit code; bit 15: second registration
    QString strDisplayName;        // filled by the IDE: the name key's language text
    QString strLibPath;            // model library, given to IDobrinCreater
    QString strNameKey;            // first field of the identifier text
    QString strSeriesKey;          // last field of the identifier text
    QString strDescKey;
    QString strHardwareFile; // file name of the model library, without folder
};

// Memory capacities of the controller's storage. Absent values stay 0.
struct tagZqmCapability {
    std::uint32_t UcdCapability = 0;
    std::uint32_t SbkCapability = 0;
    std::uint32_t DbkCapability = 0;
    std::uint32_t DbkWordCount = 0;
    std::uint32_t PouCapability = 0;
    std::uint32_t GvtCapability = 0;
    std::uint32_t DbsCapability = 0;
    std::uint32_t VarCapability = 0;
    std::uint32_t VarHold = 0; // bit address just past the retentive variable area (starts at 0xE000000)
    std::uint32_t VarUnhold = 0;
    std::uint32_t VarPointer = 0;
};

// Program limits: sixteen numbers in description order, 0 when the model gives none.
struct tagProgLimit {
    std::uint32_t MaxSubProg = 0;
    std::uint32_t MaxSubProgPar = 0;
    std::uint32_t MaxCallDepth = 0;
    std::uint32_t MaxForDepth = 0;
    std::uint32_t MaxProgLbl = 0;
    std::uint32_t MaxEnEu = 0;
    std::uint32_t MaxHcnt = 0;
    std::uint32_t MaxFGen = 0;
    std::uint32_t MaxERom = 0;
    std::uint32_t MaxModbusIns = 0;
    std::uint32_t MaxPID = 0; // the eleventh number: also the entry limit of one Modbus link table
    std::uint32_t MaxHTOUCH = 0;
    std::uint32_t MaxFbProg = 0;
    std::uint32_t MaxFcProg = 0;
    std::uint32_t MaxTimer = 0;
    std::uint32_t MaxCANXMT = 0;
};
static_assert(sizeof(tagProgLimit) == 64);

// Capability record: 16-bit words named after the ModCharacter elements, then the 32-bit SupportFun.
// An element the model lacks reads as 0 here (IHardwareDobrin::GetModCharacterValue tells absent apart).
struct tagModCharacter {
    std::uint16_t BatterySupport = 0;
    std::uint16_t FreeHighLowByte = 0;
    std::uint16_t ModbusASC = 0;
    std::uint16_t DBSSupport = 0;
    std::uint16_t InOutOnline = 0;
    std::uint16_t NeedSolidity = 0;
    std::uint16_t SpecModSupport = 0;
    std::uint16_t MaxModalCount = 0;
    std::uint16_t IntPriSupport = 0;
    std::uint16_t FilterMode = 0;
    std::uint16_t SaveAreaMode = 0;
    std::uint16_t KelbusSupport = 0;
    std::uint16_t CryptSupport = 0;
    std::uint16_t POUCompress = 0;
    std::uint16_t DBCompress = 0;
    std::uint16_t FormatForbid = 0;
    std::uint16_t UploadForbid = 0;
    std::uint16_t SupportedGuide = 0;
    std::uint16_t CommCount = 0;
    std::uint16_t MDILibSupp = 0;
    std::uint16_t SaveGroupNum = 0;
    std::uint16_t CommModalSupport = 0;
    std::uint16_t EROMLowLimit = 0;
    std::uint16_t MDIConfigSupport = 0;
    std::uint16_t DispBatteryInfo = 0;
    std::uint16_t DispCOM1Info = 0;
    std::uint16_t Support485Modal = 0;
    std::uint16_t SupportCanOpenModal = 0;
    std::uint16_t Comm0SupportModbusM = 0;
    std::uint16_t SelfHasCom2 = 0;
    std::uint16_t InputPoint0to17 = 0;
    std::uint16_t MenuEPXUPRG = 0;
    std::uint16_t GraphicMonitor = 0;
    std::uint16_t HighSpeedModbus = 0;
    std::uint16_t SupportETC = 0;
    std::uint16_t ModbusSupport0 = 0;
    std::uint16_t Com0SupportCPPP = 0;
    std::uint16_t LimitY0Y1High = 0;
    std::uint16_t MODRWNolySurport1 = 0;
    std::uint16_t EthernetSurport = 0;
    std::uint16_t ModListSupport = 0;
    std::uint16_t CanOnMain = 0;
    std::uint16_t CamNumSupport = 0;
    std::uint16_t MotionSupport = 0;
    std::uint16_t EthernetDIPSwitch = 0;
    std::uint16_t CanopenDIPSwitch = 0;
    std::uint16_t CamModelSuppert = 0;
    std::uint16_t SupportElemW = 0;
    std::uint16_t BatterySaveR = 0;
    std::uint16_t OnlySupportSlave = 0;
    std::uint16_t ElemMemoryType = 0;
    std::uint16_t OldSysBlock = 0;
    std::uint16_t SupportElemVD = 0;
    std::uint16_t SupportCustomVar = 0;
    std::uint16_t SupportInitHold = 0;
    std::uint16_t SupportST = 0;
    std::uint16_t Com0Protocol = 0;
    std::uint16_t SupportLeftExtend = 0;
    std::uint16_t RightExtendLeft = 0;
    std::uint16_t RightExtendOffset = 0;
    std::uint16_t SupportEndMode = 0;
    std::uint16_t OnlineNew = 0;
    std::uint16_t MainPic = 0;
    std::uint16_t SupportCom3 = 0;
    std::uint32_t SupportFun = 0;
};

// Sets the capability record's field named like its ModCharacter element; false for an unknown name.
bool SetModCharacterField(tagModCharacter& record, const QString& name, std::uint32_t value);
// The value of the field named like its ModCharacter element; false for an unknown name.
bool GetModCharacterField(const tagModCharacter& record, const QString& name, std::uint32_t& value);
// The ModCharacter element names that the record holds, in record order.
const QStringList& ModCharacterFieldNames();
