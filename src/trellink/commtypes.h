#pragma once
// Enumerations and records of the communication library that its callers pass in or get back.

#include "baslet/core/projectrecords.h"
#include "baslet/core/sharedtypes.h"
#include "baslet/elements/oscilloelem.h"
#include "platform/messagenumbers.h"

#include <QString>
#include <QVector>

#include <array>
#include <cstdint>

class CSoftAddrMap;

// Command byte of the controller's frame; also the key from which the Modbus master derives its function.
enum EnumCommunicaterCmd : std::uint8_t {
    CMD_READ_WORDS = 70,   // word series; element memory read blocks
    CMD_WRITE_MEMORY = 71, // element memory write blocks
    CMD_WRITE_WATCH = 72,
    CMD_READ_WATCH = 73,
    CMD_READ_FORCE_TABLE = 76,
    CMD_UNFORCE_ALL = 77,
    CMD_DOWNLOAD_END = 79,
    CMD_RUN = 84,
    CMD_STOP = 85,
    CMD_SET_PASSWORD1 = 87,
    CMD_CHECK_PASSWORD1 = 88,
    CMD_SET_PASSWORD2 = 89,
    CMD_CHECK_PASSWORD2 = 90,
    CMD_SET_PASSWORD3 = 91,
    CMD_CHECK_PASSWORD3 = 92,
    CMD_DOWNLOAD_UCD = 93, // 93-98: PLCAPP.UCD, .SSC, .DB, .POU, .GVT, .VAR
    CMD_DOWNLOAD_VAR = 98,
    CMD_UPLOAD_UCD = 99, // 99-104: the same six files
    CMD_UPLOAD_VAR = 104,
    CMD_SET_NAME = 105,
    CMD_READ_CLOCK = 106,
    CMD_SET_CLOCK = 107,
    CMD_READ_NAME = 111,
    CMD_READ_INFO = 116,
    CMD_PROGRAM_CHECK = 117,
    CMD_READ_STATE = 120,
    CMD_FORCE_LIST = 121,
    CMD_UNFORCE_LIST = 122,
    CMD_READ_ELEMS = 123,
    CMD_WRITE_ELEMS = 124,
    CMD_FORCE_ONE = 125,
    CMD_UNFORCE_ONE = 126,
    CMD_WRITE_ONE = 128,
    CMD_SET_BAUD = 130,
    CMD_MAIN_WINDOW_CLOSED = 131,
    CMD_MODEM_DIAL = 133, // completion identifiers only, never sent
    CMD_MODEM_HANGUP = 134,
    CMD_LONG_DATA = 137,
    CMD_READ_MDI = 138,
    CMD_TUNNEL_SEND = 139,
    CMD_TUNNEL_RECEIVE = 140,
    // The storage-card operations: the controller's codes are ours to choose among the unused ones (the
    // card password takes 172, as 144 is the firmware header check).
    CMD_CARD_CLEAR = 141,
    CMD_CARD_TO_PLC = 142,
    CMD_PLC_TO_CARD = 143,
    CMD_CHECK_FIRMWARE_HEADER = 144, // the 8-byte package header, offered before the transfer
    CMD_CHECK_FPGA_HEADER = 145,
    CMD_SCOPE_SET = 146,
    CMD_SCOPE_DATA = 147,
    CMD_SCOPE_RUN = 148,
    CMD_READ_ERRORS = 149,
    CMD_READ_ERRORS_LONG = 150,
    CMD_ERRORS_NO_REPLY = 151,
    CMD_SHAKE_HAND = 152,
    CMD_DOWNLOAD_FPGA = 153,
    CMD_SET_PASSWORD4 = 154,
    CMD_CLEAR_PASSWORD4 = 155,
    CMD_CHECK_PASSWORD4 = 156,
    CMD_DOWNLOAD_FIRMWARE = 157,
    CMD_READ_MEMORY_LONG = 158,
    CMD_WRITE_MEMORY_LONG = 159,
    CMD_UPLOAD_LONG_UCD = 160, // 160-165: uploads with long frames
    CMD_UPLOAD_LONG_VAR = 165,
    CMD_DOWNLOAD_LONG_UCD = 166, // 166-171: downloads with 1280-byte frames
    CMD_DOWNLOAD_LONG_VAR = 171,
    CMD_CARD_PASSWORD = 172,
};

enum EnumExecuteMode : int { EXECUTE_ASYNC = 0, EXECUTE_SYNC = 1 };
enum EnumCommandLevel : int { LEVEL_URGENT = 0, LEVEL_BACKGROUND = 1 };
enum EnumProtocalType : int { PROTOCOL_CPP = 0, PROTOCOL_MODBUS = 1 };
// Own protocol: 0 COM port, 1 TCP, 2 USB. Modbus: 0 RTU over a COM port, 1 Modbus TCP.
enum EnumInterfaceType : int { INTERFACE_COM = 0, INTERFACE_TCP = 1, INTERFACE_USB = 2 };
enum EnumZQMState : int { ZQM_STATE_STOP = 0, ZQM_STATE_RUN = 1 };

// The remote I/O couplers: their information reply has a layout of its own (slot and coupler words).
inline bool g_IsCouplerModel(int model) {
    switch (model) {
    case 20:
    case 25:
    case 30:
    case 35:
    case 36:
    case 37:
    case 38:
    case 160:
    case 163:
    case 164:
        return true;
    default:
        return false;
    }
}

// Controller information (reply of command 116). Members 1 to 41 in reply order; the name part follows.
struct tagZQMInfo {
    std::uint16_t wModel = 0;                // 1
    std::uint16_t wMember2 = 0;              // 2
    std::array<std::uint16_t, 12> words3{};  // 3-14
    std::array<std::uint32_t, 4> dwords15{}; // 15-18 (older models: words 0-7 of sixteen)
    std::array<std::uint32_t, 4> dwords19{}; // 19-22 (older models: words 8-15 of sixteen)
    std::array<std::uint16_t, 6> words23{};  // 23-28
    std::uint16_t wMember29 = 0;             // 29
    std::uint16_t wMember30 = 0;             // 30
    std::uint16_t wMember31 = 0;             // 31
    std::array<std::uint32_t, 5> dwords32{}; // 32-36
    std::uint32_t dwMember37 = 0;            // 37
    std::uint16_t wMember38 = 0;             // 38
    std::array<std::uint16_t, 7> words39{};  // 39 (older models only)
    std::uint32_t dwMember40 = 0;            // 40: 1 when the long form arrived
    std::array<std::uint8_t, 13> bytes41{};  // 41: CAN protocol, station, baud index; IP; station address
    tagPlcName name;
    QString strText1;
    QString strText2;
    std::uint32_t dwNameReadAllowed = 0; // non-zero allows the name read after the information

    // What the members mean, by name.
    std::uint16_t ModelCode() const { return wModel; }
    std::uint16_t FirmwareVersion() const { return wMember2; }
    // The six part sizes in bytes: user code, system block, POU table, data block, global variables,
    // user-defined variables.
    enum Part {
        PART_USER_CODE,
        PART_SYSTEM_BLOCK,
        PART_POU_TABLE,
        PART_DATA_BLOCK,
        PART_GLOBAL_VARS,
        PART_VARS
    };
    std::uint32_t PartSize(Part part) const { return part < PART_VARS ? dwords32[size_t(part)] : dwMember37; }
    std::uint16_t FormatWord() const { return words3[0]; }
    std::uint16_t FaultCode1() const { return words3[1]; }
    std::uint16_t FaultCode2() const { return words3[2]; }
    std::uint16_t BatteryVoltage() const { return words3[3]; } // tenths of a volt
    // Scan times in tenths of a millisecond.
    std::uint16_t TimeA() const { return words3[4]; }
    std::uint16_t TimeC() const { return words3[5]; }
    std::uint16_t TimeB() const { return words3[6]; }
    std::uint16_t RunState() const { return words3[7]; }
    std::uint16_t BatteryState() const { return words3[8]; }
    std::uint16_t CountWord1() const { return words3[10]; }
    std::uint16_t CountWord2() const { return words3[11]; }
    std::uint16_t CountWord3() const { return words23[0]; }
    // The sixteen extension module words (a coupler's slot words): members 15 to 22 word by word, the low
    // word of each first.
    static constexpr int kExtensionWords = 16;
    std::uint16_t ExtensionWord(int index) const {
        const std::uint32_t pair = index < 8 ? dwords15[size_t(index / 2)] : dwords19[size_t(index / 2 - 4)];
        return std::uint16_t(index % 2 ? pair >> 16 : pair);
    }
    static constexpr int kCommWords = 4;
    std::uint16_t CommWord(int index) const { return words23[size_t(2 + index)]; }
    std::uint16_t LeftModuleCode() const { return wMember29; } // 0 or 0xFFFF: none
    std::uint16_t SecondVersion() const { return wMember30; }
    std::uint16_t MotionWord() const { return wMember31; }
    static constexpr int kCouplerWords = 7;
    std::uint16_t CouplerWord(int index) const { return words39[size_t(index)]; }
    bool HasNetworkTail() const { return dwMember40 != 0; }
    std::uint8_t CanProtocol() const { return bytes41[0]; }
    std::uint8_t CanStation() const { return bytes41[1]; }
    std::uint8_t CanBaudIndex() const { return bytes41[2]; }
    std::uint16_t Flags() const { return wMember38; }
    bool HasFlag(std::uint16_t bit) const { return (wMember38 & bit) != 0; }
    // The controller's IPv4 address, first octet first.
    std::array<std::uint8_t, 4> IpAddress() const { return {bytes41[3], bytes41[4], bytes41[5], bytes41[6]}; }
    std::array<std::uint8_t, 6> StationAddress() const {
        return {bytes41[7], bytes41[8], bytes41[9], bytes41[10], bytes41[11], bytes41[12]};
    }
};

// Bits of the information's flags word.
inline constexpr std::uint16_t kZQMFlagElemMemory = 0x8000;
inline constexpr std::uint16_t kZQMFlagVarsAndName =
    0x4000; // user-defined variables; the controller has a name
inline constexpr std::uint16_t kZQMFlagCanopen = 0x2000;
inline constexpr std::uint16_t kZQMFlagST = 0x1000;
inline constexpr std::uint16_t kZQMFlagPlainModelCode = 0x0800; // also: compiles for online edit
inline constexpr std::uint16_t kZQMFlagHoldVars = 0x0400;
inline constexpr std::uint16_t kZQMFlagLongFrames = 0x0200;

struct tagZQMTime {
    std::uint16_t wYear = 0;
    std::uint16_t wMonth = 0;
    std::uint16_t wDay = 0;
    std::uint16_t wHour = 0;
    std::uint16_t wMinute = 0;
    std::uint16_t wSecond = 0;
    std::uint16_t wWeekday = 0;
};

struct tagMDIInfo {
    std::array<std::uint16_t, 10> words{};
};

// Controller error record (replies of 149 and 150).
struct tagErrorInfo {
    std::uint16_t wCode = 0;
    std::uint32_t dwValue = 0;
    std::uint32_t dwElapsed = 0; // 1: hours, minutes and seconds are an elapsed time; the date is unset
    std::uint16_t wYear = 0;
    std::uint16_t wMonth = 0;
    std::uint16_t wDay = 0;
    std::uint16_t wHour = 0;
    std::uint16_t wMinute = 0;
    std::uint16_t wSecond = 0;
};

struct tagOscilloSetting {
    std::uint8_t bStart = 0;
    std::uint16_t wPeriod = 0;         // requested period
    std::uint16_t wAcceptedPeriod = 0; // filled from the controller's reply
    QVector<tagOscilloElem> channels;  // name, bit (axis parameter) and data type of each channel
};

struct tagOscilloSample {
    std::uint32_t dwNumber = 0;
    QVector<std::uint32_t> values; // one per channel
};

struct tagOscilloData {
    int nChannels = 0;
    QVector<int> channelTypes;     // EnumZQMDataType per channel
    QVector<bool> channelLowFirst; // a 32-bit value of the channel arrives low word first
    QVector<tagOscilloSample> samples;
};

// Element memory transfer: the image file and, for D, M, R and W, an enable flag and a range.
struct tagElemMemoryFlag {
    QString strFilePath;
    struct Range {
        bool bEnabled = false;
        std::uint32_t nFirst = 0;
        std::uint32_t nLast = 0;
    };
    std::array<Range, 4> areas; // D, M, R, W
    std::array<std::uint32_t, 4> areaSizes{};
    std::uint32_t nVarWords = 0; // variable area words, 0 = not transferred
};

// Result record posted with message 1227 after a write, force or unforce; the receiver deletes it.
struct tagCommunicateResult {
    tagCommunicateResult() = default;
    tagCommunicateResult(EnumCommExecuteResult result, int command, CSoftAddrMap* map)
        : eResult(result), nCommand(command), pMap(map) {}
    tagCommunicateResult(const tagCommunicateResult&) = delete;
    tagCommunicateResult& operator=(const tagCommunicateResult&) = delete;
    virtual ~tagCommunicateResult() = default;

    QString strText;
    EnumCommExecuteResult eResult = COMM_RESULT_FAILED;
    int nCommand = 0;
    CSoftAddrMap* pMap = nullptr; // passed on with the message, deleted by the receiver
};
